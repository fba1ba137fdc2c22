#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class IProgressSink;
class IPrompter;
class ListControl;

// The work of the recycle-bin window on the rows of its list (text the name, sub-item 2 the ID
// number, sub-item 3 the deletion time as DelDate holds it).
namespace recyclebin {

// Every entry of the bin, whatever the main query.
std::optional<int> countEntries(QString *error);

enum class Outcome { Done, Cancelled, Failed };

// What became of the selected entries besides those done.
struct Report
{
    int done = 0;              // entries purged
    QStringList gone;          // IDs of listed entries no longer in the bin
    QStringList failed;        // "ID：reason" of entries left as they were
    QStringList photoProblems; // photo moves that failed after the commit
};

// Restores the selected entries into mavren, asking before it overwrites an existing record
// (Yes: this one, No: this and all later ones, Cancel: stop, keeping what was restored before).
// The whole selection is one transaction, each entry under its own savepoint: an entry that fails
// is left out and the others are restored. Their bin photos are copied to Photo after the commit
// and stay in the bin. `restored` counts the entries restored. On Failed, `error` says why and
// nothing is restored.
Outcome restoreSelected(const ListControl &lsv, IPrompter &prompter, IProgressSink &bar, int *restored,
                        QString *error, Report *report = nullptr);

// Removes the selected entries for good, in one transaction. The bin photo of an ID goes only
// with its last entry, since the others would restore it. Without `report`, a failed photo
// removal is a failure too.
[[nodiscard]] bool purgeSelected(const ListControl &lsv, IProgressSink &bar, QString *error,
                                 Report *report = nullptr);

} // namespace recyclebin
