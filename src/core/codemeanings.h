#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <array>

// The meanings of the nineteen code tables, loaded once at start-up and never reloaded, so that
// lists and documents decode codes as they were when the program started.
class CodeDictionary
{
public:
    static constexpr int TableCount = 19;

    // Tables 12, 14 and 16 hold groups, indexed by their code_name; the others by position.
    static bool isGroupTable(int n) { return n == 12 || n == 14 || n == 16; }
    static QString tableName(int n); // "CODE_01" .. "CODE_19"

    // Loads every table; on failure `error` names the table and the cause.
    [[nodiscard]] bool load(const QSqlDatabase &db, QString *error);
    bool isLoaded() const { return m_loaded; }

    // Member n (1 to 19).
    const QStringList &member(int n) const;

private:
    std::array<QStringList, TableCount> m_members;
    bool m_loaded = false;
};

// The program-wide dictionary.
CodeDictionary &CodeMeanings();

// Element c - 1 of `array`: the meaning of code c of a flat table, or of code_name c - 1 of a
// group table. The empty text for 0, for an element outside the array and for c outside the
// 16-bit range.
QString CodeMeaningAt(const QStringList &array, int c);

// Rows of a code table in stored order.
QString codeTableStoredOrder();
