/*
 * Runs read statements on an SQL connection and hands the results back as plain Qt values, so that
 * callers hold no open query. The reads share no state: each works on a query of its own and on
 * the connection it is given. Statements with bound values go through db::select, while the column
 * lookup runs its own text. A failure comes back as false or as an empty optional, which for
 * GetRows differs from an empty list, the answer for a result without rows.
 */
#include "dbrecord.h"

#include "errortext.h"
#include "prompter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Needs the query to stand on a row, so it is called only after a next() that succeeded.
QVariant cellValue(const QSqlQuery &query, int column)
{
    const QVariant value = query.value(column);
    return value.isNull() ? QVariant(QStringLiteral("")) : value;
}

} // namespace

bool dbRecord::dbConect(const QString &connectionName, const QString &path, IPrompter &prompter,
                        db::OpenMode mode, const QStringList &tables)
{
    QString error;
    if (db::open(connectionName, path, mode, &error, tables))
        return true;
    prompter.message(QStringLiteral("数据库连接错误！"), QStringLiteral("信息提示"), Icon::None, Buttons::Ok);
    return false;
}

bool dbRecord::GetRSContent(const Statement &sqlstring, int I, QVariantList &RowValues,
                            const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!db::select(query, sqlstring, nullptr) || !query.next())
        return false;
    // Taken before the steps below, so that a row past the end still gets one element per column.
    const int columns = query.record().count();
    bool found = true;
    for (int k = 0; k < I && found; ++k)
        found = query.next();
    QVariantList row;
    row.reserve(columns);
    for (int k = 0; k < columns; ++k)
        row.append(found ? cellValue(query, k) : QVariant(QStringLiteral("")));
    RowValues = std::move(row);
    return found;
}

std::optional<int> dbRecord::GetRSCount(const Statement &sqlstring, QString *error, const QSqlDatabase &db)
{
    // The statement becomes a subquery, so it must be a select that can stand in brackets; its
    // bound values go along unchanged.
    const Statement count(QStringLiteral(" select count(*)as s from (") + sqlstring.text + QStringLiteral(")"),
                          sqlstring.values);
    QSqlQuery query(db);
    if (!db::select(query, count, error))
        return std::nullopt;
    if (!query.next()) {
        if (error)
            *error = QStringLiteral("count returned no row");
        return std::nullopt;
    }
    return query.value(QStringLiteral("s")).toInt();
}

std::optional<QString> dbRecord::GetFromSql(QString *error, const QSqlDatabase &db)
{
    QString p = QStringLiteral("(mavren left JOIN code_01 ON code_01.Code_name=mavren.code_01_ID)");
    const auto tables = GetRows(Statement(QStringLiteral("select * from Code order by 1")), error, db);
    if (!tables)
        return std::nullopt;
    // Row 0 is passed over, as p already joins code_01. A row naming code_02 wraps p once more, as
    // "(p left join code_02 on code_02.CODE_NAME=mavren.code_02_ID)".
    for (int i = 1; i < tables->size(); ++i) {
        const QString t = tables->at(i).value(1).toString();
        p = QStringLiteral("(") + p + QStringLiteral(" left join ") + t + QStringLiteral(" on ") + t
            + QStringLiteral(".CODE_NAME=mavren.") + t + QStringLiteral("_ID)");
    }
    return QStringLiteral(" from") + p;
}

std::optional<QStringList> dbRecord::GetFieldsName(const QString &Table, const QSqlDatabase &Conection,
                                                   QString *error)
{
    QSqlQuery query(Conection);
    // The limit fetches no rows but still describes the columns, so an empty table gives its names
    // too.
    if (!query.exec(QStringLiteral("select * from ") + quoteName(Table) + QStringLiteral(" limit 0"))) {
        if (error)
            *error = describeError(query.lastError());
        return std::nullopt;
    }
    const QSqlRecord record = query.record();
    QStringList names;
    for (int k = 0; k < record.count(); ++k)
        names.append(record.fieldName(k));
    return names;
}

std::optional<QList<QVariantList>> dbRecord::GetRows(const Statement &sqlstring, QString *error,
                                                     const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!db::select(query, sqlstring, error))
        return std::nullopt;
    QList<QVariantList> rows;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int k = 0; k < columns; ++k)
            row.append(cellValue(query, k));
        rows.append(std::move(row));
    }
    // next() answers false at the end and on a failure alike; without this check a read broken off
    // midway would pass for a complete one.
    if (query.lastError().isValid()) {
        if (error)
            *error = describeError(query.lastError());
        return std::nullopt;
    }
    return rows;
}
