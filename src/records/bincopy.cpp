/*
 * Builds the SQL that carries a record's columns between two tables, and fences each entry of a
 * larger transaction with a savepoint. A command calls begin() for an entry, runs its statements,
 * then ends it with either release() or undo() before the next begin().
 */
#include "bincopy.h"

#include "core/preparedstatements.h"
#include "core/schema.h"

namespace bincopy {

QStringList copiedColumns(const QStringList &fieldNames)
{
    // Position 0, the key, is left out, and so are names past the column count; a shorter list
    // gives what it has after the key.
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
        // nullif turns an empty text into Null, so coalesce falls through to the target: source ''
        // over target 'x' keeps 'x', source 'y' gives 'y'.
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
    // Rolling back to a savepoint undoes its work but leaves it open; the release closes it, so
    // that the next entry doesn't nest inside it.
    return m_statements.run(Statement(QStringLiteral("rollback to bin_entry")), error)
           && m_statements.run(Statement(QStringLiteral("release bin_entry")), error);
}

void noteUnnamed(const ListControl &lsv, const std::vector<ListControl::StoredRow> &named, int idColumn,
                 QStringList *gone)
{
    auto next = named.cbegin();
    for (const int row : lsv.selectedRows()) {
        // One pass over both lists, which needs both in ascending row order: selected 2, 5, 7
        // against named 2, 7 notes row 5.
        while (next != named.cend() && next->row < row)
            ++next;
        if (next == named.cend() || next->row != row)
            gone->append(lsv.itemText(row, idColumn));
    }
}

} // namespace bincopy
