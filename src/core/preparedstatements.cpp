/*
 * Runs a statement through a query kept under its text, so that a repeated text is parsed once and
 * later runs only bind new values and execute.
 */
#include "preparedstatements.h"

#include "errortext.h"

#include <QSqlError>

QSqlQuery *PreparedStatements::run(const Statement &statement, QString *error, int *rowsAffected)
{
    QSqlQuery *query = nullptr;
    const auto found = m_queries.find(statement.text);
    if (found != m_queries.end()) {
        query = &found->second;
        // Ends the last run's result, so rows not yet read from it are lost.
        query->finish();
    } else {
        QSqlQuery fresh(m_db);
        fresh.setForwardOnly(true);
        if (!fresh.prepare(statement.text)) {
            if (error)
                *error = describeError(fresh.lastError());
            return nullptr;
        }
        if (m_queries.size() < Limit) {
            query = &m_queries.emplace(statement.text, std::move(fresh)).first->second;
        } else {
            // There is one spare: the next text without a kept query replaces it, so its rows must
            // be read before then.
            m_spare = std::move(fresh);
            query = &m_spare;
        }
    }
    for (int i = 0; i < statement.values.size(); ++i)
        query->bindValue(i, statement.values.at(i));
    if (!query->exec()) {
        if (error)
            *error = describeError(query->lastError());
        return nullptr;
    }
    if (rowsAffected)
        *rowsAffected = query->numRowsAffected();
    return query;
}
