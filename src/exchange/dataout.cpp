#include "dataout.h"

#include "codeexchange.h"
#include "outcome.h"
#include "sidedatabase.h"

#include "core/database.h"
#include "core/dbrecord.h"
#include "core/errortext.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/preparedstatements.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/waitcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>

namespace exchange {

namespace {

const QString DatabaseFilter = QStringLiteral("数据库文件(*.mdb)");

// Empty texts (and Nulls, which read as empty) are left to the blank database's defaults.
bool isEmptyValue(const QVariant &value) { return value.isNull() || value.toString().isEmpty(); }

// The main record of `id` by position, or nothing (with `error` empty) when there is none.
std::optional<QVariantList> mainRecord(PreparedStatements &main, const QString &id, QString *error)
{
    QSqlQuery *query = main.run(Statement(QStringLiteral("select * from mavren where MVN_IDCARD = ?"), {id}), error);
    if (!query)
        return std::nullopt;
    if (!query->next()) {
        if (query->lastError().isValid() && error)
            *error = describeError(query->lastError());
        return std::nullopt;
    }
    QVariantList row;
    const int columns = query->record().count();
    row.reserve(columns);
    for (int k = 0; k < columns; ++k)
        row.append(query->value(k));
    return row;
}

// The exchange rows of the records of `ids` that the main database holds, in one transaction,
// each record whole or not at all. `exported` marks the IDs written.
bool writeRecords(const QSqlDatabase &exchange, const QStringList &ids, std::vector<char> *exported,
                  QStringList *problems, QString *error)
{
    const auto FieldNames = dbRecord::GetFieldsName(QStringLiteral("mavren"), exchange, error);
    const auto mainNames = dbRecord::GetFieldsName(QStringLiteral("mavren"), db::MainConnection(), error);
    if (!FieldNames || !mainNames)
        return false;
    if (FieldNames->size() < mainNames->size()) {
        if (error)
            *error = QStringLiteral("空白交换数据库的 mavren 表只有 %1 列，少于主数据库的 %2 列")
                         .arg(FieldNames->size())
                         .arg(mainNames->size());
        return false;
    }
    // Columns by position: position k of the main row goes to the exchange column at k. A Null
    // bound for an empty value keeps what the blank database gave the new row.
    const RecordWrite statements = recordWrite(*FieldNames, mainNames->size());

    Transaction tx(exchange, error);
    if (!tx.isActive())
        return false;
    PreparedStatements main(db::MainConnection());
    PreparedStatements writes(exchange);
    exported->assign(size_t(ids.size()), 0);
    for (int i = 0; i < ids.size(); ++i) {
        const QString &id = ids.at(i);
        QString problem;
        const auto row = mainRecord(main, id, &problem);
        if (!row) {
            problems->append(id + QStringLiteral("：")
                             + (problem.isEmpty() ? QStringLiteral("主数据库中已没有这条记录") : problem));
            continue;
        }
        QVariantList values;
        for (int k = 1; k < row->size(); ++k)
            values.append(isEmptyValue(row->at(k)) ? QVariant() : row->at(k));
        values.append(id);
        Savepoint record(exchange, &problem);
        if (record.isActive() && writes.run(Statement(statements.insert, {id}), &problem)
            && writes.run(Statement(statements.update, values), &problem) && record.release(&problem))
            (*exported)[size_t(i)] = 1;
        else
            problems->append(id + QStringLiteral("：") + problem);
    }
    return tx.commit(error);
}

// A fresh copy of the blank exchange database at `path`. A journal left beside an earlier file of
// that name would otherwise be played back into the copy.
bool copyBlank(const QString &path, QString *error)
{
    const QString blank = ProgramFolder::resolve(QStringLiteral("DB/Templete.mdb"));
    if (!QFileInfo(blank).isFile()) {
        if (error)
            *error = QStringLiteral("空白交换数据库 %1 不存在").arg(blank);
        return false;
    }
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return PhotoStore::copyReplace(blank, path, error);
}

void copyPhotos(const ExportTarget &target, const QStringList &ids, const std::vector<char> &exported,
                IProgressSink &bar, QStringList *problems)
{
    if (std::find(exported.begin(), exported.end(), 1) != exported.end() && !QDir().mkpath(target.photoFolder))
        problems->append(QStringLiteral("无法建立照片文件夹 ") + target.photoFolder);
    const PhotoStore::FolderListing photos(PhotoStore::Folder::Photo);
    for (int i = 0; i < ids.size(); ++i) {
        const QString &id = ids.at(i);
        if (exported[size_t(i)] && photos.hasPhoto(id)) {
            QString problem;
            if (!PhotoStore::copyReplace(*photos.photoPath(id), target.photoFolder + QLatin1Char('/') + id, &problem))
                problems->append(id + QStringLiteral("：照片未能复制：") + problem);
        }
        bar.setProgress(progressAfter(i + 1, int(ids.size()), bar.maximum()));
    }
}

} // namespace

std::optional<ExportTarget> exportTarget(const QString &chosen)
{
    if (!chosen.endsWith(QLatin1String("mdb")))
        return std::nullopt;
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    const QString file = chosen.mid(slash + 1);
    const QString base = file.left(file.size() - 4);
    if (base.isEmpty())
        return std::nullopt;
    ExportTarget target;
    target.folder = folder + base;
    target.database = target.folder + QLatin1Char('/') + file;
    target.photoFolder = target.folder + QStringLiteral("/Photo");
    return target;
}

bool writeExchange(const ExportTarget &target, const QStringList &ids, IProgressSink &bar, QStringList *problems,
                   QString *error)
{
    // An export that cannot be made leaves nothing of its own behind: the exchange folder when it
    // made it, else the copy of the blank database it put there.
    const bool folderMade = !QFileInfo::exists(target.folder);
    bool copied = false;
    bool made = false;
    const auto undo = qScopeGuard([&] {
        if (made)
            return;
        if (folderMade)
            QDir(target.folder).removeRecursively();
        else if (copied)
            for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                QFile::remove(target.database + QLatin1String(suffix));
    });
    if (!QDir().mkpath(target.folder)) {
        if (error)
            *error = QStringLiteral("无法建立文件夹 ") + target.folder;
        return false;
    }
    if (!copyBlank(target.database, error))
        return false;
    copied = true;
    db::ScopedConnection exchange(target.database, db::OpenMode::ReadWrite, error);
    if (!exchange.isOpen())
        return false;
    std::vector<char> exported;
    if (!writeRecords(exchange.db(), ids, &exported, problems, error))
        return false;
    made = true;
    copyPhotos(target, ids, exported, bar, problems);
    QString codeError;
    if (!ExportCodeTables(exchange.db(), &codeError))
        problems->append(QStringLiteral("代码表未能导出：") + codeError);
    bar.setProgress(0);
    return true;
}

void Data_Out(IMainWindow &main)
{
    IPrompter &prompter = main.prompter();
    ListControl &lsv = main.lsvMain();
    if (lsv.currentItem() < 0) {
        prompter.inform(QStringLiteral("请选择要导出项目"));
        return;
    }
    if (prompter.message(QStringLiteral("是否导出已选择数据？"), MessageTitle, Icon::None, Buttons::YesNo)
        != Answer::Yes)
        return;

    // The dialog proposes the name chosen last, also after a refusal.
    static QString lastChosen;
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.filter = DatabaseFilter;
    spec.folderKey = QStringLiteral("DataOut");
    // The chosen file itself is never written: the database goes into the folder named after it.
    spec.askBeforeReplace = false;
    std::optional<ExportTarget> target;
    while (!target) {
        spec.fileName = lastChosen;
        const auto chosen = prompter.fileName(spec);
        if (!chosen)
            return;
        lastChosen = *chosen;
        target = exportTarget(*chosen);
        if (!target)
            prompter.inform(QStringLiteral("数据库文件名选择错误,不要有后缀！"));
    }

    QStringList problems;
    QString error;
    std::optional<WaitCursor> wait(std::in_place);
    // The ID numbers as stored (the list shows them trimmed), in list order.
    QStringList gone;
    const auto ids = lsv.selectedIdNumbers(&error, &gone);
    // Selected rows whose records another program removed since the list was filled: told as the
    // records the export finds gone are.
    for (const QString &id : gone)
        problems.append(id + QStringLiteral("：主数据库中已没有这条记录"));
    if (!ids || !writeExchange(*target, *ids, main.PgrBar(), &problems, &error)) {
        wait.reset();
        main.PgrBar().setProgress(0);
        prompter.inform(QStringLiteral("数据导出失败：") + error, Icon::Critical);
        return;
    }
    wait.reset();
    if (problems.isEmpty())
        prompter.inform(QStringLiteral("数据导出成功"));
    else
        prompter.inform(problemReport(QStringLiteral("数据导出未能全部完成："), problems),
                        Icon::Exclamation);
}

} // namespace exchange
