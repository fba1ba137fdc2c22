#pragma once

#include <QSqlDatabase>
#include <QStringList>

class IPrompter;

namespace exchange {

// The code tables an exchange database carries, in the order both directions handle them. The
// committees, technical fields and their groups (CODE_11 to CODE_16) and the months stay behind.
const QStringList &exchangedCodeTables();

// Replaces the eleven code tables of the exchange database with the main database's rows, one per
// code (of a code held twice, the first in stored order). One transaction: on failure the
// exchange tables stay as they were and `error` says why.
[[nodiscard]] bool ExportCodeTables(const QSqlDatabase &exchange, QString *error);

enum class CodeMerge { Suppressed, Declined, Merged, Failed };

// Unless `OldFormatFound` is set, asks "是否要导入代码？" and on Yes merges the exchange database's
// eleven code tables into the main database: a code the main table lacks is inserted, a present
// code whose meaning the main table holds under no code takes that meaning, anything else stays.
// One transaction: on failure (Failed) the main tables stay as they were and `error` says why.
CodeMerge ImportCodeTables(int OldFormatFound, const QSqlDatabase &exchange, IPrompter &prompter, QString *error);

} // namespace exchange
