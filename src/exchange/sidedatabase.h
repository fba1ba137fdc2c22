#pragma once

#include "core/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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

// The statements that write a record into mavren by position, both directions alike: `insert`
// makes the key-only row (the key bound), `update` then sets the columns 1 to `columns` - 1 of
// `FieldNames` from values bound in that order, the key last. A Null bound keeps the row's value.
struct RecordWrite
{
    QString insert;
    QString update;
};
RecordWrite recordWrite(const QStringList &FieldNames, qsizetype columns);

} // namespace exchange
