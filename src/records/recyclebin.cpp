/*
 * Counts, restores and purges entries of the BackUp table, where deleted mavren records are kept.
 * Both commands read the stored ID and deletion time of the selected rows, then walk the whole
 * list, running each entry's statements under a savepoint inside one transaction. Photo moves are
 * only gathered during the walk and handed to PhotoMoves::commitAndPerform together with the
 * transaction, so no file is touched for work that was not committed. A failure of one entry goes
 * into the Report and the walk goes on, while a failed savepoint, count or commit ends the command
 * through `error`.
 */
#include "recyclebin.h"

#include "bincopy.h"

#include "core/database.h"
#include "core/dbrecord.h"
#include "core/errortext.h"
#include "core/listcontrol.h"
#include "core/photomoves.h"
#include "core/preparedstatements.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"

#include <QSet>
#include <QSqlError>

namespace {

// The list's columns whose stored values name a bin entry, whatever the list shows of them.
constexpr int IdColumn = 2;
constexpr int DelDateColumn = 3;

Statement countOf(const QString &id)
{
    return Statement(QStringLiteral("select count(*) from mavren where MVN_IDCARD=?"), {id});
}

// The condition that names one entry, on the columns of `table` (a name or an alias): its ID
// number and deletion time as stored. A Null time and an empty one are two entries, though the
// list shows both as empty.
struct EntryCondition
{
    // Holds one `?` for each of `values`, in the same order, so a statement that repeats the text
    // must repeat the values as well.
    QString text;
    QVariantList values;
};
// For table "s", ID "A" and time "T" this gives "s.MVN_IDCARD=? and s.DelDate=?" with {A, T}. With
// a Null time it gives "s.MVN_IDCARD=? and s.DelDate is null" with {A} alone.
EntryCondition entryCondition(const QString &table, const QString &id, const QVariant &delDate)
{
    const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
    const QString key = prefix + QStringLiteral("MVN_IDCARD=? and ") + prefix;
    // Null has to be tested before the text, since toString() makes an empty string of it too. It
    // also needs its own wording, as `DelDate=?` matches no row when Null is bound.
    if (delDate.isNull())
        return {key + QStringLiteral("DelDate is null"), {id}};
    const QString text = delDate.toString();
    if (text.isEmpty())
        return {key + QStringLiteral("DelDate=''"), {id}};
    return {key + QStringLiteral("DelDate=?"), {id, text}};
}

// `head` must end before its where clause and name a single table, since the columns are written
// without a prefix.
Statement entryStatement(const QString &head, const QString &id, const QVariant &delDate)
{
    const EntryCondition condition = entryCondition(QString(), id, delDate);
    return Statement(head + QStringLiteral(" where ") + condition.text, condition.values);
}

// Restores one entry: a new record gets the key, then the entry's non-empty columns in one update
// (an existing record only the update). An entry no longer in the bin restores nothing, and
// leaves `restoredOne` false.
bool restoreEntry(PreparedStatements &statements, const QStringList &FieldNames, const QString &id,
                  const QVariant &delDate, bool existing, bool *restoredOne, QString *error)
{
    *restoredOne = false;
    const EntryCondition inBin = entryCondition(QString(), id, delDate);
    // The update further down can only write to a mavren row that is there, so a new record gets
    // its key first. `limit 1` keeps two bin rows of the same ID and time from inserting that key
    // twice.
    if (!existing) {
        int inserted = 0;
        if (!statements.run(Statement(QStringLiteral("insert into mavren (MVN_IDCARD) select MVN_IDCARD from BackUp "
                                                     "where ") + inBin.text + QStringLiteral(" limit 1"),
                                      inBin.values),
                            error, &inserted))
            return false;
        // Nothing was selected from BackUp, so the entry has gone. That is no error: the answer is
        // true with `restoredOne` still false.
        if (inserted == 0)
            return true;
    }
    const EntryCondition source = entryCondition(QStringLiteral("s"), id, delDate);
    // For an existing record the insert is skipped, so the `exists` test is what notices an entry
    // that has gone. Without it the update would still match the mavren row and count as a
    // restore. Among several bin rows of the same entry, the one with the lowest rowid is the
    // source.
    const QString copy = bincopy::copyNonEmptyText(
        QStringLiteral("mavren"), QStringLiteral("BackUp"), bincopy::copiedColumns(FieldNames),
        source.text + QStringLiteral(" order by s.rowid limit 1"),
        QStringLiteral("MVN_IDCARD=? and exists (select 1 from BackUp as s where ") + source.text + QLatin1Char(')'));
    int updated = 0;
    // The values follow the marks in the text: the source condition, the target ID, then the
    // source condition again inside `exists`. For ID A and time T that is A, T, A, A, T; with a
    // Null time it is A, A, A.
    if (!statements.run(Statement(copy, source.values + QVariantList{id} + source.values), error, &updated))
        return false;
    *restoredOne = updated > 0;
    return true;
}

// Runs a statement that answers with a single number. A count(*) yields a row even when nothing
// matches, so a missing row is treated as an error of the query and not as zero.
std::optional<int> countWith(PreparedStatements &statements, const Statement &count, QString *error)
{
    QSqlQuery *query = statements.run(count, error);
    if (!query)
        return std::nullopt;
    if (!query->next()) {
        if (error)
            *error = describeError(query->lastError());
        return std::nullopt;
    }
    return query->value(0).toInt();
}

} // namespace

namespace recyclebin {

std::optional<int> countEntries(QString *error)
{
    const auto n = db::scalar(db::MainConnection(), Statement(QStringLiteral("select count(*) as s from BACKUP ")),
                              error);
    if (!n)
        return std::nullopt;
    return n->toInt();
}

Outcome restoreSelected(const ListControl &lsv, IPrompter &prompter, IProgressSink &bar, int *restored,
                        QString *error, Report *report)
{
    *restored = 0;
    // Lets the code below fill in `told` without testing each time whether the caller passed a
    // report.
    Report ignored;
    Report &told = report ? *report : ignored;
    const QSqlDatabase db = db::MainConnection();
    const auto FieldNames = dbRecord::GetFieldsName(QStringLiteral("mavren"), db, error);
    if (!FieldNames)
        return Outcome::Failed;
    bool overwriteAll = false;
    const int n = lsv.itemCount();
    // Each result carries its row and the values in the order asked for here: at(0) is the ID,
    // at(1) the deletion time.
    const auto selected = lsv.selectedStoredValues({IdColumn, DelDateColumn}, error);
    if (!selected)
        return Outcome::Failed;
    bincopy::noteUnnamed(lsv, *selected, IdColumn, &told.gone);
    Outcome outcome = Outcome::Done;
    QList<PhotoMoves::Entry> moves;
    Transaction tx(db, error);
    if (!tx.isActive())
        return Outcome::Failed;
    {
        // The block ends before the commit, so the savepoint and the prepared statements are
        // destroyed by then. The savepoint uses `statements` and so is declared after it.
        PreparedStatements statements(db);
        bincopy::EntrySavepoint savepoint(statements);
        const PhotoStore::FolderListing binPhotos(PhotoStore::Folder::DelPhoto);
        auto next = selected->cbegin();
        // Unselected rows are walked too, so that the bar moves with the list. `next` waits until
        // its row is reached, which needs `selected` in ascending row order: with rows 1 and 3
        // selected, it is taken at i=1 and then waits for i=3.
        for (int i = 0; i < n && outcome == Outcome::Done; ++i) {
            if (next != selected->cend() && next->row == i) {
                const QVariantList &entry = (next++)->values;
                const QString id = entry.at(0).toString();
                // Counted afresh for each entry, inside the transaction. When two selected entries
                // share an ID, the first may create the record and the second then finds it and
                // asks before overwriting it.
                const auto existing = countWith(statements, countOf(id), error);
                if (!existing)
                    return Outcome::Failed;
                if (*existing > 0 && !overwriteAll) {
                    const QString question = QStringLiteral("原库中已存在姓名为  ‘") + lsv.itemText(i)
                                             + QStringLiteral("’  身份证号为  ‘") + lsv.itemText(i, IdColumn)
                                             + QStringLiteral("’  的专家信息，是否覆盖可点击‘是’单项覆盖，点击‘否’全部覆盖，点击‘取消’返回。");
                    const Answer answer = prompter.message(question, MessageTitle, Icon::None, Buttons::YesNoCancel);
                    if (answer == Answer::No) {
                        overwriteAll = true;
                    } else if (answer != Answer::Yes) {
                        // What was restored before stays restored.
                        outcome = Outcome::Cancelled;
                        // Leaves only the loop and not the function, so the commit and the photo
                        // moves still run for the earlier entries.
                        break;
                    }
                }
                bool restoredOne = false;
                QString failure;
                if (!savepoint.begin(error))
                    return Outcome::Failed;
                // The entry's own failure goes to `failure` and not to `error`, as it is reported
                // for this ID while the loop continues.
                if (restoreEntry(statements, *FieldNames, id, entry.at(1), *existing > 0, &restoredOne, &failure)) {
                    if (!savepoint.release(error))
                        return Outcome::Failed;
                    if (!restoredOne) {
                        told.gone.append(id);
                    } else {
                        ++*restored;
                        // The photo is only noted here, because a file copy could not be rolled
                        // back with the transaction.
                        if (binPhotos.existingPhoto(id))
                            moves.append({id, entry.at(1)});
                    }
                } else {
                    // Takes back a key already inserted when the update after it failed, so that
                    // no record holding only an ID is left in mavren.
                    if (!savepoint.undo(error))
                        return Outcome::Failed;
                    told.failed.append(id + QStringLiteral("：") + failure);
                }
            }
            bar.setProgress(progressAfter(i + 1, n, bar.maximum()));
        }
    }
    // Reached after a cancel as well. The count was raised entry by entry before the commit, so it
    // goes back to zero when that fails.
    if (!PhotoMoves::commitAndPerform(db, tx, PhotoMoves::Kind::Restore, moves, &told.photoProblems, error)) {
        *restored = 0;
        return Outcome::Failed;
    }
    return outcome;
}

bool purgeSelected(const ListControl &lsv, IProgressSink &bar, QString *error, Report *report)
{
    const QSqlDatabase db = db::MainConnection();
    Report ignored;
    Report &told = report ? *report : ignored;
    const int n = lsv.itemCount();
    const auto selected = lsv.selectedStoredValues({IdColumn, DelDateColumn}, error);
    if (!selected)
        return false;
    bincopy::noteUnnamed(lsv, *selected, IdColumn, &told.gone);
    Transaction tx(db, error);
    if (!tx.isActive())
        return false;
    QList<PhotoMoves::Entry> moves;
    {
        PreparedStatements statements(db);
        // One statement an entry, but a failure may take the whole transaction with it (SQLite
        // rolls back on some errors): the savepoint's undo then fails and the command ends,
        // rather than the later entries going on outside the transaction.
        bincopy::EntrySavepoint savepoint(statements);
        QStringList purgedIds;
        // Entries of one ID and one deletion time are purged together by the first of their rows:
        // the others were not gone before the command.
        QSet<QString> purgedEntries;
        // Null becomes "N" and a text gets a leading "=", so for ID A the keys of a Null, an empty
        // and a literal "N" time stay apart: "A\tN", "A\t=" and "A\t=N".
        const auto entryKey = [](const QString &id, const QVariant &delDate) {
            return id + QLatin1Char('\t') + (delDate.isNull() ? QStringLiteral("N") : QLatin1Char('=') + delDate.toString());
        };
        auto next = selected->cbegin();
        for (int i = 0; i < n; ++i) {
            if (next != selected->cend() && next->row == i) {
                const QVariantList &entry = (next++)->values;
                const QString id = entry.at(0).toString();
                QString failure;
                int affected = 0;
                if (!savepoint.begin(error))
                    return false;
                const bool deleted = statements.run(entryStatement(QStringLiteral("delete from BackUp"), id, entry.at(1)),
                                                    &failure, &affected);
                if (!(deleted ? savepoint.release(error) : savepoint.undo(error)))
                    return false;
                if (!deleted)
                    told.failed.append(id + QStringLiteral("：") + failure);
                else if (affected == 0) {
                    if (!purgedEntries.contains(entryKey(id, entry.at(1))))
                        told.gone.append(id);
                } else {
                    // One delete removes all rows of that ID and time. Two such rows add 2 here;
                    // the second listed row then deletes 0, finds its key in purgedEntries and is
                    // not told as gone.
                    told.done += affected;
                    purgedIds.append(id);
                    purgedEntries.insert(entryKey(id, entry.at(1)));
                }
            }
            bar.setProgress(progressAfter(i + 1, n, bar.maximum()));
        }
        // The bin photo of an ID goes only with its last entry, since the others would restore it.
        const PhotoStore::FolderListing binPhotos(PhotoStore::Folder::DelPhoto);
        // Runs after all the deletes and inside the same transaction, so the count sees what the
        // whole command leaves. If two of three entries of an ID were purged, 1 is left and the
        // photo stays.
        for (const QString &id : std::as_const(purgedIds)) {
            if (!binPhotos.existingPhoto(id))
                continue;
            const auto left = countWith(
                statements, Statement(QStringLiteral("select count(*) from BackUp where MVN_IDCARD=?"), {id}), error);
            if (!left)
                return false;
            if (*left == 0)
                moves.append({id, QVariant()});
        }
    }
    if (!PhotoMoves::commitAndPerform(db, tx, PhotoMoves::Kind::Purge, moves, &told.photoProblems, error))
        return false;
    // Without a report nobody would see the problems gathered in `ignored`, so they become the
    // error text. The entries are already purged at this point: false does not mean here that
    // nothing was removed.
    if (!told.photoProblems.isEmpty() && !report) {
        if (error)
            *error = told.photoProblems.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

} // namespace recyclebin
