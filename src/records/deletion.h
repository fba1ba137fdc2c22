#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class IMainWindow;
class IPrompter;

namespace deletion {

// The time source of a deletion run; tests fix it.
using Clock = std::function<QDateTime()>;

// DelDate as the bin stores and matches it.
QString delDateText(const QDateTime &time);

// What a deletion run did: the records deleted and the IDs that named them, the selected records
// no longer there (by ID), and the records left as they were, each "ID：reason".
struct Outcome
{
    int deleted = 0;
    QStringList ids;
    QStringList gone;
    QStringList failed;
};

} // namespace deletion

// Moves every record selected in lsvMain into the bin: an entry stamped `DelDate`, then the
// record deleted, each record under its own savepoint so that one that fails is left whole and
// the others go on. Runs inside the caller's transaction and moves no photo: the caller does
// that after the commit. False only for a failure that ends the run.
[[nodiscard]] bool Data_DELHSZ(IMainWindow &main, const QString &DelDate, deletion::Outcome *outcome,
                               QString *error);

// The command "删除": asks, then moves the selected records into the bin in one transaction,
// moves their photos to DelPhoto after the commit, rebuilds the main list with ListFilter and
// reports how many records were deleted, and which could not be.
void deleteIntoBin(IMainWindow &main, IPrompter &prompter, const deletion::Clock &now);
