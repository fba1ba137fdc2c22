#pragma once

#include <QList>
#include <QStringList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

class IMainWindow;
class IPrompter;

namespace exchange {

// The file dialog of the import, asked again after a name that names no file or does not end in
// "mdb" (letter case counts). Nothing when the user cancels.
std::optional<QString> chooseImportFile(IPrompter &prompter);

// An exchange row of the older format: position 33 (CODE_10_ID) holds something other than 4, or
// the row has no position 33. A Null there counts as the current format.
bool isOldFormat(const QVariantList &row);

// The values an exchange row gives the main record's positions 1 to `columns` - 1, Null where
// the record keeps its own value (the row holds a Null or lacks the position). An older-format row
// is converted: its awards text joins mvn_zyyj and its competent authority is renumbered.
// CODE_10_ID is always 4.
QVariantList importedValues(const QVariantList &row, int columns);

// importedValues() in the kinds of the main columns `FieldNames`. Nothing, with `why` naming the
// column and its value, when one of them cannot hold its value: such a row is not imported.
std::optional<QVariantList> storedValues(const QVariantList &row, const QStringList &FieldNames, QString *why);

// The rows of an exchange database's mavren in stored order, Nulls kept.
struct ExchangeRows
{
    QList<QVariantList> rows;
    bool oldFormat = false; // one older-format row anywhere
};

// Reads the exchange database whole before anything is written. Nothing, with the message for the
// user in `problem`, when it lacks mavren, its mavren has fewer columns than the import reads or
// cannot be read, or (when the code tables would be merged) it lacks one of them.
std::optional<ExchangeRows> readExchange(const QSqlDatabase &exchange, QString *problem);

// "数据导入" (Cmd_DataIn, DR): the records of an exchange database the user chooses, with their
// photos and, on request, its code tables. A cancelled file dialog sets DialogCancelCode.
void Data_In(IMainWindow &main);

} // namespace exchange
