#pragma once

#include <QString>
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

// Restores the selected entries into mavren, asking before it overwrites an existing record
// (Yes: this one, No: this and all later ones, Cancel: stop). Each entry is one transaction; its
// bin photo is copied to Photo after the commit and stays in the bin. `restored` counts the
// entries found and restored (an entry gone from the bin restores nothing). On Failed, `error`
// says why and the entries restored before stay restored.
Outcome restoreSelected(const ListControl &lsv, IPrompter &prompter, IProgressSink &bar, int *restored,
                        QString *error);

// Removes the selected entries for good, in one transaction. The bin photo of an ID goes only
// with its last entry, since the others would restore it.
[[nodiscard]] bool purgeSelected(const ListControl &lsv, IProgressSink &bar, QString *error);

} // namespace recyclebin
