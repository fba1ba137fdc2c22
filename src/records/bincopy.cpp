#include "bincopy.h"

#include "core/preparedstatements.h"
#include "core/schema.h"

namespace bincopy {

Columns nonEmptyColumns(const QStringList &fieldNames, const QVariantList &row)
{
    Columns columns;
    const qsizetype last = std::min({row.size(), fieldNames.size(), qsizetype(Schema::MavrenColumnCount)});
    for (qsizetype p = 1; p < last; ++p) {
        const QVariant &value = row.at(p);
        if (value.isNull() || value.toString().isEmpty())
            continue;
        columns.names.append(fieldNames.at(p));
        columns.values.append(value);
    }
    return columns;
}

Statement insertRow(const QString &table, const QStringList &fixedNames, const QVariantList &fixedValues,
                    const Columns &columns)
{
    QStringList names;
    for (const QString &name : fixedNames + columns.names)
        names.append(quoteName(name));
    QStringList marks(names.size(), QStringLiteral("?"));
    return Statement(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     fixedValues + columns.values);
}

Statement updateRow(const QString &table, const Columns &columns, const QString &keyName, const QVariant &key)
{
    if (columns.names.isEmpty())
        return {};
    QStringList sets;
    for (const QString &name : columns.names)
        sets.append(quoteName(name) + QStringLiteral("=?"));
    return Statement(QStringLiteral("update %1 set %2 where %3=?")
                         .arg(quoteName(table), sets.join(QLatin1Char(',')), quoteName(keyName)),
                     columns.values + QVariantList{key});
}

QStringList copiedColumns(const QStringList &fieldNames)
{
    return fieldNames.mid(1, std::min(fieldNames.size(), qsizetype(Schema::MavrenColumnCount)) - 1);
}

QString copyNonEmptyText(const QString &target, const QString &source, const QStringList &columns,
                         const QString &sourceCondition, const QString &targetCondition)
{
    QStringList names, values;
    const QString table = quoteName(target);
    for (const QString &column : columns) {
        const QString name = quoteName(column);
        names.append(name);
        values.append(QStringLiteral("coalesce(nullif(s.%1,''),%2.%1)").arg(name, table));
    }
    return QStringLiteral("update %1 set (%2) = (select %3 from %4 as s where %5) where %6")
        .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), quoteName(source), sourceCondition,
             targetCondition);
}

bool EntrySavepoint::begin(QString *error)
{
    return m_statements.run(Statement(QStringLiteral("savepoint bin_entry")), error);
}

bool EntrySavepoint::release(QString *error)
{
    return m_statements.run(Statement(QStringLiteral("release bin_entry")), error);
}

bool EntrySavepoint::undo(QString *error)
{
    return m_statements.run(Statement(QStringLiteral("rollback to bin_entry")), error)
           && m_statements.run(Statement(QStringLiteral("release bin_entry")), error);
}

} // namespace bincopy
