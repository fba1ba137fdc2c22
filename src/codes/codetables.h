#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class IPrompter;

// The work of code maintenance on the nine maintainable code tables, free of widgets. Every
// change is made in the main database and in the same table of the blank exchange database
// DB/Templete.mdb within one transaction: both or neither.
//
// A flat code table keeps code_name equal to the row's position, which the records and the code
// dictionary rely on. So a row never moves: a code that is retired in the middle of the table
// becomes a free row (a meaning of one blank) and keeps its place, only the highest code is
// removed for good, and an add fills the first free row or appends the highest code + 1.
namespace codes {

struct CodeTable
{
    QString entry;   // the left list's entry, " 职称"
    QString name;    // as the statements name it, "code_07"
    int builtInRows; // the installation's rows, the first of the table
    QString caption() const { return entry.mid(1); }
};

// The nine tables in the order of the left list.
const QList<CodeTable> &maintainedTables();
const CodeTable *tableOfCaption(const QString &caption);
const CodeTable *tableNamed(const QString &name); // regardless of letter case

// A line of the code list: the code, ". ", the meaning; a code below 10 gets one leading blank.
QString codeLine(int code, const QString &meaning);
// The text after the line's first "." and the character that follows it; empty without a ".".
QString lineMeaning(const QString &line);
// The number before the line's first ".".
std::optional<int> lineCode(const QString &line);

// The lines of `table` in ascending code; rows without a meaning and free rows (a meaning of
// one blank) are left out. Any other meaning is listed, blanks only too: a row that no line
// shows could be neither edited nor deleted, and no add reuses it.
std::optional<QStringList> codeLines(const QString &table, QString *error);

struct CodeRow
{
    int code = 0;
    QString meaning;
};
// The row of `code`; nothing, with `error` set, when it fails or there is none.
std::optional<CodeRow> readCode(const QString &table, int code, QString *error);

inline const QString NotChangedMessage = QStringLiteral("代码表未修改：%1");

enum class Outcome {
    Done,         // written to both databases
    Refused,      // a refusal was shown; nothing written
    Declined,     // the question was answered No; nothing written
    WriteFailed,  // reported; nothing written
    LookupFailed, // a read before any question failed; reported
};

// "删除" of the code `code` whose line shows `meaning`: refuses, in this order, no choice, a code
// that specialists use, a built-in code; asks; then retires the code in both databases.
Outcome deleteCode(const QString &table, int code, const QString &meaning, IPrompter &prompter);

struct SaveInput
{
    QString table;
    bool adding = false;
    QString current; // the meaning looked up: the typed one in add mode, the edited one in edit mode
    int code = 0;    // the edited row's code
    QString text;    // the meaning box
};
struct SaveResult
{
    Outcome outcome;
    QString text; // the meaning box afterwards: one blank after an edit saved empty
};

// The editor's save: adds a new meaning or rewrites the edited row, and repeats it in the blank
// exchange database, whose codes follow its own rows.
SaveResult SaveCode(const SaveInput &input, IPrompter &prompter);

} // namespace codes
