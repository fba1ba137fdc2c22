#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class IMainWindow;
class IPrompter;

namespace deletion {

// The time source of a deletion run; tests fix it.
using Clock = std::function<QDateTime()>;

// DelDate as the bin stores and matches it.
QString delDateText(const QDateTime &time);

} // namespace deletion

// Writes a bin entry, stamped `DelDate`, for every row selected in lsvMain whose record exists.
// Runs inside the caller's transaction and moves no photo: the caller does that after commit.
[[nodiscard]] bool Data_DELHSZ(IMainWindow &main, const QString &DelDate, QString *error);

// The command "删除": asks, then copies the selected records into the bin and deletes them in
// one transaction, moves their photos to DelPhoto after the commit, rebuilds the main list with
// ListFilter and reports how many records were deleted.
void deleteIntoBin(IMainWindow &main, IPrompter &prompter, const deletion::Clock &now);
