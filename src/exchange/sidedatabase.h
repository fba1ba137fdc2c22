#pragma once

#include "core/database.h"

#include <QSqlDatabase>
#include <QString>

namespace exchange {

// One record's statements inside a longer transaction: rolled back alone unless released.
class Savepoint
{
public:
    Savepoint(const QSqlDatabase &db, QString *error);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    bool isActive() const { return m_active; }
    [[nodiscard]] bool release(QString *error);

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

// True when `db` holds a table (or view) of that name, in any letter case.
bool hasTable(const QSqlDatabase &db, const QString &table);

} // namespace exchange
