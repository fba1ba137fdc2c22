#pragma once

#include "core/database.h"

#include <QSqlDatabase>
#include <QString>

namespace exchange {

// A second database opened for the length of one export or import, closed when it goes out of
// scope. Never creates the file.
class SideDatabase
{
public:
    SideDatabase(const QString &path, db::OpenMode mode, QString *error);
    ~SideDatabase();
    SideDatabase(const SideDatabase &) = delete;
    SideDatabase &operator=(const SideDatabase &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const;

private:
    QString m_name;
    bool m_open = false;
};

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
