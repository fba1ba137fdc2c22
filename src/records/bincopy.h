#pragma once

#include "core/statement.h"

#include <QStringList>
#include <QVariantList>

// Moving a record between mavren and the recycle bin copies its columns by position.
namespace bincopy {

// Positions 1 to 47 of `row` (the record's columns but the key; a bin row's DelDate and spare
// column are never copied) whose value is not an empty text, named by `fieldNames` (mavren's
// columns in order). Numbers, 0 included, are never empty; Nulls read as empty texts.
struct Columns
{
    QStringList names;
    QVariantList values;
};
Columns nonEmptyColumns(const QStringList &fieldNames, const QVariantList &row);

// "insert into <table> (<fixed names>, <columns>) values (?, ...)".
Statement insertRow(const QString &table, const QStringList &fixedNames, const QVariantList &fixedValues,
                    const Columns &columns);

// "update <table> set <columns> = ? ... where <keyName> = ?"; empty when there is nothing to set.
Statement updateRow(const QString &table, const Columns &columns, const QString &keyName,
                    const QVariant &key);

} // namespace bincopy
