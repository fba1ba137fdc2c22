#pragma once

#include "core/listcontrol.h"
#include "core/statement.h"

#include <QStringList>
#include <vector>

class PreparedStatements;

// Moving a record between mavren and the recycle bin copies its columns by position.
namespace bincopy {

// The columns by position 1 to 47 of `fieldNames` (mavren's columns in order): those copied.
QStringList copiedColumns(const QStringList &fieldNames);

// "update <target> set (<columns>) = (select ... from <source> as s where <sourceCondition>)
// where <targetCondition>": every column of the source row that is not Null or an empty text
// replaces the target's, the others keep the target's value; what nonEmptyColumns() does, in one
// statement that SQLite prepares once for a whole selection.
QString copyNonEmptyText(const QString &target, const QString &source, const QStringList &columns,
                         const QString &sourceCondition, const QString &targetCondition);

// One entry of a command over a selection, within the command's one transaction: its statements
// stand or fall together, and a failed entry is undone alone while the others go on.
class EntrySavepoint
{
public:
    explicit EntrySavepoint(PreparedStatements &statements) : m_statements(statements) {}
    [[nodiscard]] bool begin(QString *error);
    // Keeps the entry's statements.
    [[nodiscard]] bool release(QString *error);
    // Undoes the entry's statements; false only when even that failed, and the command must end.
    [[nodiscard]] bool undo(QString *error);

private:
    PreparedStatements &m_statements;
};

// The selected rows of `lsv` that `named` (its selectedStoredValues()) has no entry for are gone:
// each is added to `gone` by the ID the list showed in `idColumn`.
void noteUnnamed(const ListControl &lsv, const std::vector<ListControl::StoredRow> &named, int idColumn,
                 QStringList *gone);

} // namespace bincopy
