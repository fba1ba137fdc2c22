#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class IMainWindow;
class IProgressSink;

namespace exchange {

// Where an export chosen as D/F goes: the folder D/B (B is F less its last four characters),
// the database D/B/F and the photo folder D/B/Photo.
struct ExportTarget
{
    QString folder;
    QString database;
    QString photoFolder;
};

// The target of a chosen file name, or nothing for a name the export refuses: one that does not
// end in "mdb" (letter case counts) or leaves no folder name.
std::optional<ExportTarget> exportTarget(const QString &chosen);

// Makes the exchange at `target` from a fresh copy of the blank exchange database: the records of
// `ids` that the main database holds, in that order, their photos and the code tables. False, with
// `error`, when the exchange database cannot be made at all; a record, photo or code-table step that
// fails is told in `problems` and the rest goes on. The bar follows the IDs and ends at 0.
[[nodiscard]] bool writeExchange(const ExportTarget &target, const QStringList &ids, IProgressSink &bar,
                                 QStringList *problems, QString *error);

// "数据导出" (Cmd_DC, DC): the selected records into an exchange database the user names.
void Data_Out(IMainWindow &main);

} // namespace exchange
