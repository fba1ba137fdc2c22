#pragma once

#include "statement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <map>

// Keeps the statements of a loop prepared, so that one that runs for every row of a large
// selection is parsed once per text rather than once per row. Must go before the transaction it
// runs in is committed.
class PreparedStatements
{
public:
    explicit PreparedStatements(const QSqlDatabase &db) : m_db(db) {}

    // Binds the values of `statement` to its prepared query and runs it, forward-only. The query,
    // or nullptr with `error` set; a select's rows are read off it before the next run of the
    // same text.
    QSqlQuery *run(const Statement &statement, QString *error, int *rowsAffected = nullptr);

private:
    // A loop whose texts vary without end (inserts of differing columns) prepares afresh past this.
    static constexpr size_t Limit = 64;
    QSqlDatabase m_db;
    std::map<QString, QSqlQuery> m_queries;
    QSqlQuery m_spare;
};
