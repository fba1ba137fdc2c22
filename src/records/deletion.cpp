#include "deletion.h"

#include "bincopy.h"

#include "core/appstate.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/errortext.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/preparedstatements.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// The list's ID number column: its stored value names the record, whatever the list shows of it.
constexpr int IdColumn = 2;

void advance(IProgressSink &bar, int i, int n)
{
    bar.setProgress(progressAfter(i, n, bar.maximum()));
}

// Deletes the selected records; `deleted` counts the rows really gone, `ids` names them.
bool deleteSelectedRecords(IMainWindow &main, int *deleted, QStringList *ids, QString *error)
{
    ListControl &lsv = main.lsvMain();
    const int n = lsv.itemCount();
    const auto selected = lsv.selectedStoredValues({IdColumn}, error);
    if (!selected)
        return false;
    auto next = selected->cbegin();
    PreparedStatements statements(db::MainConnection());
    for (int i = 0; i < n; ++i) {
        if (next != selected->cend() && next->row == i) {
            const QString id = (next++)->values.constFirst().toString();
            int affected = 0;
            if (!statements.run(Statement(QStringLiteral("delete from mavren where MVN_IDCARD=?"), {id}), error,
                                &affected))
                return false;
            if (affected > 0) {
                *deleted += affected;
                ids->append(id);
            }
        }
        advance(main.PgrBar(), i + 1, n);
    }
    main.PgrBar().setProgress(0);
    return true;
}

} // namespace

namespace deletion {

QString delDateText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace deletion

bool Data_DELHSZ(IMainWindow &main, const QString &DelDate, QString *error)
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
    auto next = selected->cbegin();
    PreparedStatements statements(db);
    for (int i = 0; i < n; ++i) {
        if (next != selected->cend() && next->row == i) {
            const QString id = (next++)->values.constFirst().toString();
            QSqlQuery *read
                = statements.run(Statement(QStringLiteral("select * from mavren where MVN_IDCARD=?"), {id}), error);
            if (!read)
                return false;
            QList<QVariantList> rows;
            const int columns = read->record().count();
            while (read->next()) {
                QVariantList row;
                for (int k = 0; k < columns; ++k)
                    row.append(read->value(k));
                rows.append(std::move(row));
            }
            if (read->lastError().isValid()) {
                if (error)
                    *error = describeError(read->lastError());
                return false;
            }
            for (const QVariantList &row : rows) {
                // The stored key, not the list's text of it, names the entry.
                const Statement insert = bincopy::insertRow(
                    QStringLiteral("BackUp"), {FieldNames->at(0), QStringLiteral("DelDate")},
                    {row.value(0), DelDate}, bincopy::nonEmptyColumns(*FieldNames, row));
                if (!statements.run(insert, error))
                    return false;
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

    // The bin copies and the deletions stand or fall together.
    QString error;
    int deleted = 0;
    QStringList deletedIds;
    {
        Transaction tx(db::MainConnection(), &error);
        const bool done = tx.isActive() && Data_DELHSZ(main, deletion::delDateText(now()), &error)
                          && deleteSelectedRecords(main, &deleted, &deletedIds, &error) && tx.commit(&error);
        if (!done) {
            main.PgrBar().setProgress(0);
            prompter.inform(error, Icon::Critical);
            return;
        }
    }

    // The bin keeps one photo per ID: the latest deletion's. No photo leaves a bin photo as it was.
    QStringList photoErrors;
    const PhotoStore::FolderListing photos(PhotoStore::Folder::Photo);
    PhotoStore::FolderListing binPhotos(PhotoStore::Folder::DelPhoto);
    for (const QString &id : deletedIds) {
        if (!photos.hasPhoto(id))
            continue;
        QString photoError;
        const QString to = *binPhotos.photoPath(id);
        if (PhotoStore::moveReplace(*photos.photoPath(id), to, &photoError))
            binPhotos.added(to);
        else
            photoErrors.append(photoError);
    }

    main.refreshList(state::ListFilter);
    prompter.inform(QStringLiteral("已经成功删除了（ ") + QString::number(deleted)
                    + QStringLiteral(" ）个专家的数据，要恢复请去回收站!"));
    if (!photoErrors.isEmpty())
        prompter.inform(photoErrors.join(QLatin1Char('\n')), Icon::Exclamation);
}
