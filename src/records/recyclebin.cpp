#include "recyclebin.h"

#include "bincopy.h"

#include "core/database.h"
#include "core/dbrecord.h"
#include "core/errortext.h"
#include "core/listcontrol.h"
#include "core/preparedstatements.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"

#include <QFile>
#include <QSqlError>

namespace {

// The list's columns whose stored values name a bin entry, whatever the list shows of them.
constexpr int IdColumn = 2;
constexpr int DelDateColumn = 3;

Statement countOf(const QString &id)
{
    return Statement(QStringLiteral("select count(*) from mavren where MVN_IDCARD=?"), {id});
}

// `head` followed by the condition that names one entry: its ID number and deletion time. The
// list shows a Null time as an empty text, which "=" never matches (and an empty QString binds as
// Null).
Statement entryStatement(const QString &head, const QString &id, const QString &delDate)
{
    return Statement(head + QStringLiteral(" where MVN_IDCARD=? and (DelDate=ifnull(?, '') or "
                                           "(DelDate is null and ifnull(?, '')=''))"),
                     {id, delDate, delDate});
}

// Restores one entry in one transaction: a new record gets the key and the entry's non-empty
// columns in one insert, an existing one those columns in one update. An entry no longer in the
// bin restores nothing. `key` gets the restored record's key.
bool restoreEntry(const QStringList &FieldNames, const QString &id, const QString &delDate, QString *key,
                  QString *error)
{
    const QSqlDatabase db = db::MainConnection();
    Transaction tx(db, error);
    if (!tx.isActive())
        return false;
    const auto rows = dbRecord::GetRows(
        entryStatement(QStringLiteral("select * from BackUp"), id, delDate), error, db);
    if (!rows)
        return false;
    if (rows->isEmpty())
        return true;
    const QVariantList &row = rows->first();
    const bincopy::Columns columns = bincopy::nonEmptyColumns(FieldNames, row);
    const auto existing = db::scalar(db, countOf(id), error);
    if (!existing)
        return false;
    const Statement write
        = existing->toInt() > 0
              ? bincopy::updateRow(QStringLiteral("mavren"), columns, FieldNames.at(0), id)
              : bincopy::insertRow(QStringLiteral("mavren"), {FieldNames.at(0)}, {row.value(0)}, columns);
    if (!write.isEmpty() && !db::exec(db, write, error))
        return false;
    if (!tx.commit(error))
        return false;
    *key = existing->toInt() > 0 ? id : row.value(0).toString();
    return true;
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
                        QString *error)
{
    *restored = 0;
    const auto FieldNames = dbRecord::GetFieldsName(QStringLiteral("mavren"), db::MainConnection(), error);
    if (!FieldNames)
        return Outcome::Failed;
    bool overwriteAll = false;
    const int n = lsv.itemCount();
    const auto selected = lsv.selectedStoredValues({IdColumn, DelDateColumn}, error);
    if (!selected)
        return Outcome::Failed;
    auto next = selected->cbegin();
    const PhotoStore::FolderListing binPhotos(PhotoStore::Folder::DelPhoto);
    PhotoStore::FolderListing photos(PhotoStore::Folder::Photo);
    for (int i = 0; i < n; ++i) {
        if (next != selected->cend() && next->row == i) {
            const QVariantList &entry = (next++)->values;
            const QString id = entry.at(0).toString();
            const auto existing = db::scalar(db::MainConnection(), countOf(id), error);
            if (!existing)
                return Outcome::Failed;
            if (existing->toInt() > 0 && !overwriteAll) {
                const QString question = QStringLiteral("原库中已存在姓名为  ‘") + lsv.itemText(i)
                                         + QStringLiteral("’  身份证号为  ‘") + lsv.itemText(i, IdColumn)
                                         + QStringLiteral("’  的专家信息，是否覆盖可点击‘是’单项覆盖，点击‘否’全部覆盖，点击‘取消’返回。");
                const Answer answer = prompter.message(question, MessageTitle, Icon::None, Buttons::YesNoCancel);
                if (answer == Answer::No)
                    overwriteAll = true;
                else if (answer != Answer::Yes)
                    return Outcome::Cancelled;
            }
            QString key;
            if (!restoreEntry(*FieldNames, id, entry.at(1).toString(), &key, error))
                return Outcome::Failed;
            if (!key.isEmpty())
                ++*restored;
            if (!key.isEmpty() && binPhotos.hasPhoto(key)) {
                const auto to = photos.photoPath(key);
                if (!PhotoStore::copyReplace(*binPhotos.photoPath(key), *to, error))
                    return Outcome::Failed;
                photos.added(*to);
            }
        }
        bar.setProgress(progressAfter(i + 1, n, bar.maximum()));
    }
    return Outcome::Done;
}

bool purgeSelected(const ListControl &lsv, IProgressSink &bar, QString *error)
{
    const QSqlDatabase db = db::MainConnection();
    QStringList purgedIds;
    {
        Transaction tx(db, error);
        if (!tx.isActive())
            return false;
        const int n = lsv.itemCount();
        const auto selected = lsv.selectedStoredValues({IdColumn, DelDateColumn}, error);
        if (!selected)
            return false;
        auto next = selected->cbegin();
        PreparedStatements statements(db);
        for (int i = 0; i < n; ++i) {
            if (next != selected->cend() && next->row == i) {
                const QVariantList &entry = (next++)->values;
                const QString id = entry.at(0).toString();
                if (!statements.run(
                        entryStatement(QStringLiteral("delete from BackUp"), id, entry.at(1).toString()), error))
                    return false;
                purgedIds.append(id);
            }
            bar.setProgress(progressAfter(i + 1, n, bar.maximum()));
        }
        if (!tx.commit(error))
            return false;
    }
    PreparedStatements statements(db);
    const PhotoStore::FolderListing binPhotos(PhotoStore::Folder::DelPhoto);
    for (const QString &id : purgedIds) {
        QSqlQuery *left = statements.run(
            Statement(QStringLiteral("select count(*) from BackUp where MVN_IDCARD=?"), {id}), error);
        if (!left)
            return false;
        if (!left->next()) {
            if (error)
                *error = describeError(left->lastError());
            return false;
        }
        if (left->value(0).toInt() == 0 && binPhotos.hasPhoto(id) && !QFile::remove(*binPhotos.photoPath(id))) {
            if (error)
                *error = describeSystemError(errno, *binPhotos.photoPath(id));
            return false;
        }
    }
    return true;
}

} // namespace recyclebin
