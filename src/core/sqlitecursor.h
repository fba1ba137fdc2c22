#pragma once

#include "statement.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// Steps through the rows of one statement on a connection of Qt's SQLite driver with SQLite's
// own interface, for the walks over every row of a list: the driver turns every column of every
// row into a variant first, which costs more than the read. The values a list's condition holds
// (texts, numbers, Null) are bound, and columns read back, as the driver binds and reads them.
// Where the driver's handle is not a connection of the SQLite library this program calls (a
// driver built with its own copy), the rows are read through the driver instead.
class SqliteCursor
{
public:
    explicit SqliteCursor(const QSqlDatabase &db);
    ~SqliteCursor();
    SqliteCursor(const SqliteCursor &) = delete;
    SqliteCursor &operator=(const SqliteCursor &) = delete;

    [[nodiscard]] bool exec(const Statement &statement, QString *error);
    // Moves to the next row; false at the end and on a failure (then failed() tells).
    bool next();
    bool failed() const { return m_failed; }
    QString errorText() const;

    qint64 int64(int column) const;
    QVariant value(int column) const;
    // A value as SQLite holds it, without a variant made of it, where cursors read directly:
    // its SQLite type, and for a text (UTF-8) or blob its bytes, valid until the next step.
    // A number's bytes are its text.
    bool readsDirectly() const { return !m_query; }
    int storedType(int column) const;
    QByteArrayView storedBytes(int column) const;

    // Whether cursors on `db` read through SQLite's own interface.
    static bool readsDirectly(const QSqlDatabase &db);
    // Off, every cursor reads through the driver (the tests compare both ways).
    static void setDirectReads(bool on);

private:
    QSqlDatabase m_connection;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    std::optional<QSqlQuery> m_query; // reading through the driver
    bool m_failed = false;
};
