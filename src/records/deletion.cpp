#include "deletion.h"

#include "bincopy.h"

#include "core/appstate.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/photomoves.h"
#include "core/preparedstatements.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/shortlist.h"

namespace {

// The list's ID number column: its stored value names the record, whatever the list shows of it.
constexpr int IdColumn = 2;

void advance(IProgressSink &bar, int i, int n)
{
    bar.setProgress(progressAfter(i, n, bar.maximum()));
}

// The statements that move one record into the bin, as the bin's layout has it: the entry gets
// the key and the deletion time, then the record's non-empty columns in one update.
struct MoveStatements
{
    explicit MoveStatements(const QStringList &FieldNames)
        : insert(QStringLiteral("insert into BackUp (%1, DelDate) select %1, ? from mavren where %1=?")
                     .arg(quoteName(FieldNames.at(0)))),
          copy(bincopy::copyNonEmptyText(QStringLiteral("BackUp"), QStringLiteral("mavren"),
                                         bincopy::copiedColumns(FieldNames),
                                         QStringLiteral("s.%1=?").arg(quoteName(FieldNames.at(0))),
                                         QStringLiteral("rowid=last_insert_rowid()"))),
          remove(QStringLiteral("delete from mavren where %1=?").arg(quoteName(FieldNames.at(0))))
    {
    }
    QString insert, copy, remove;
};

// Copies the record `id` into the bin and deletes it; `deleted` counts the rows gone.
bool moveRecord(PreparedStatements &statements, const MoveStatements &texts, const QString &id,
                const QString &DelDate, int *deleted, QString *error)
{
    int entries = 0;
    if (!statements.run(Statement(texts.insert, {DelDate, id}), error, &entries))
        return false;
    if (entries == 0)
        return true;
    return statements.run(Statement(texts.copy, {id}), error)
           && statements.run(Statement(texts.remove, {id}), error, deleted);
}

} // namespace

namespace deletion {

QString delDateText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace deletion

bool Data_DELHSZ(IMainWindow &main, const QString &DelDate, deletion::Outcome *outcome, QString *error)
{
    const QSqlDatabase db = db::MainConnection();
    const auto FieldNames = dbRecord::GetFieldsName(QStringLiteral("mavren"), db, error);
    if (!FieldNames)
        return false;
    ListControl &lsv = main.lsvMain();
    const int n = lsv.itemCount();
    const auto selected = lsv.selectedStoredValues({IdColumn}, error);
    if (!selected)
        return false;
    // A selected row whose record the list can no longer name is gone: told by the ID it showed.
    bincopy::noteUnnamed(lsv, *selected, IdColumn, &outcome->gone);
    auto next = selected->cbegin();
    PreparedStatements statements(db);
    bincopy::EntrySavepoint savepoint(statements);
    const MoveStatements texts(*FieldNames);
    for (int i = 0; i < n; ++i) {
        if (next != selected->cend() && next->row == i) {
            const QString id = (next++)->values.constFirst().toString();
            QString failure;
            int deleted = 0;
            if (!savepoint.begin(error))
                return false;
            if (moveRecord(statements, texts, id, DelDate, &deleted, &failure)) {
                if (!savepoint.release(error))
                    return false;
                if (deleted > 0) {
                    outcome->deleted += deleted;
                    outcome->ids.append(id);
                } else {
                    outcome->gone.append(id);
                }
            } else {
                if (!savepoint.undo(error))
                    return false;
                outcome->failed.append(id + QStringLiteral("：") + failure);
            }
        }
        advance(main.PgrBar(), i + 1, n);
    }
    main.PgrBar().setProgress(0);
    return true;
}

void deleteIntoBin(IMainWindow &main, IPrompter &prompter, const deletion::Clock &now)
{
    ListControl &lsv = main.lsvMain();
    const QList<int> selected = lsv.selectedRows();
    if (selected.isEmpty()) {
        prompter.inform(QStringLiteral("请选择要删除的专家？"));
        return;
    }
    const QString question = QStringLiteral("是否要删除所选的 '") + lsv.itemText(selected.first(), 0)
                             + QStringLiteral("' 等( ") + QString::number(selected.size())
                             + QStringLiteral(" )个专家？");
    if (prompter.message(question, MessageTitle, Icon::None, Buttons::YesNo) != Answer::Yes)
        return;

    // One transaction for the whole selection; each record's bin copy and deletion stand or fall
    // together. The photos move after the commit, from a list written before it.
    QString error;
    deletion::Outcome outcome;
    QStringList photoErrors;
    {
        const QSqlDatabase db = db::MainConnection();
        Transaction tx(db, &error);
        bool done = tx.isActive() && Data_DELHSZ(main, deletion::delDateText(now()), &outcome, &error);
        if (done) {
            // The bin keeps one photo per ID: the latest deletion's. No photo leaves a bin photo as it was.
            QList<PhotoMoves::Entry> moves;
            const PhotoStore::FolderListing photos(PhotoStore::Folder::Photo);
            for (const QString &id : std::as_const(outcome.ids)) {
                if (photos.existingPhoto(id))
                    moves.append({id, QVariant()});
            }
            done = PhotoMoves::commitAndPerform(db, tx, PhotoMoves::Kind::Delete, moves, &photoErrors, &error);
        }
        if (!done) {
            main.PgrBar().setProgress(0);
            prompter.inform(error, Icon::Critical);
            return;
        }
    }

    main.refreshList(state::ListFilter);
    prompter.inform(QStringLiteral("已经成功删除了（ ") + QString::number(outcome.deleted)
                    + QStringLiteral(" ）个专家的数据，要恢复请去回收站!"));
    QStringList leftOver;
    if (!outcome.gone.isEmpty())
        leftOver.append(QStringLiteral("以下选中的专家已不存在，没有删除：") + shortList(outcome.gone, QStringLiteral("、")));
    if (!outcome.failed.isEmpty())
        leftOver.append(QStringLiteral("以下专家未能删除：\n") + shortList(outcome.failed, QStringLiteral("\n")));
    if (!leftOver.isEmpty())
        prompter.inform(leftOver.join(QLatin1Char('\n')), Icon::Exclamation);
    if (!photoErrors.isEmpty())
        prompter.inform(QStringLiteral("照片未能移动：\n") + photoErrors.join(QLatin1Char('\n')), Icon::Exclamation);
}
