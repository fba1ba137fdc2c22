/*
 * Lets an export or import write records one by one inside a longer transaction, so that one
 * failed record does not cost the others. A Savepoint is opened before a record's statements from
 * recordWrite() run, and release() keeps them.
 */
#include "sidedatabase.h"

namespace exchange {

Savepoint::Savepoint(const QSqlDatabase &db, QString *error) : m_db(db)
{
    m_active = db::exec(m_db, Statement("savepoint record"), error);
}

Savepoint::~Savepoint()
{
    if (!m_active)
        return;
    // In SQLite "rollback to" undoes the changes but leaves the savepoint open, so it must also be
    // released.
    QString ignored;
    (void)db::exec(m_db, Statement("rollback to record"), &ignored);
    (void)db::exec(m_db, Statement("release record"), &ignored);
}

bool Savepoint::release(QString *error)
{
    if (!m_active || !db::exec(m_db, Statement("release record"), error))
        return false;
    // Cleared only after success: a failed release still gets the rollback in the destructor.
    m_active = false;
    return true;
}

bool hasTable(const QSqlDatabase &db, const QString &table)
{
    const auto count = db::scalar(
        db, Statement(QStringLiteral("select count(*) from sqlite_master where type in ('table', 'view') "
                                     "and name = ? collate nocase"),
                      {table}));
    return count && count->toInt() > 0;
}

// `columns` may not exceed the size of FieldNames. With names K, A, B and 3 columns the update
// sets A and B from the first two bound values and finds the row by K, the third.
RecordWrite recordWrite(const QStringList &FieldNames, qsizetype columns)
{
    const QString key = quoteName(FieldNames.at(0));
    QStringList assignments;
    for (qsizetype k = 1; k < columns; ++k) {
        const QString column = quoteName(FieldNames.at(k));
        assignments.append(column + QStringLiteral(" = coalesce(?, ") + column + QLatin1Char(')'));
    }
    return {QStringLiteral("insert into mavren (") + key + QStringLiteral(") values (?)"),
            QStringLiteral("update mavren set ") + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ")
                + key + QStringLiteral(" = ?")};
}

} // namespace exchange
