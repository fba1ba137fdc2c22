#include "sidedatabase.h"

#include <QAtomicInt>

namespace exchange {

namespace {

QString uniqueName()
{
    static QAtomicInt counter;
    return QStringLiteral("ExchangeConnection%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

SideDatabase::SideDatabase(const QString &path, db::OpenMode mode, QString *error) : m_name(uniqueName())
{
    m_open = db::open(m_name, path, mode, error);
}

SideDatabase::~SideDatabase()
{
    if (m_open)
        db::close(m_name);
}

QSqlDatabase SideDatabase::db() const { return QSqlDatabase::database(m_name, false); }

Savepoint::Savepoint(const QSqlDatabase &db, QString *error) : m_db(db)
{
    m_active = db::exec(m_db, Statement("savepoint record"), error);
}

Savepoint::~Savepoint()
{
    if (!m_active)
        return;
    QString ignored;
    (void)db::exec(m_db, Statement("rollback to record"), &ignored);
    (void)db::exec(m_db, Statement("release record"), &ignored);
}

bool Savepoint::release(QString *error)
{
    if (!m_active || !db::exec(m_db, Statement("release record"), error))
        return false;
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

} // namespace exchange
