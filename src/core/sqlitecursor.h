#pragma once

#include "statement.h"

#include <QSqlDatabase>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// Steps through the rows of one statement on a connection of Qt's SQLite driver with SQLite's
// own interface, for the walks over every row of a list: the driver turns every column of every
// row into a variant first, which costs more than the read. The values a list's condition holds
// (texts, numbers, Null) are bound, and columns read back, as the driver binds and reads them.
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

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_failed = false;
};
