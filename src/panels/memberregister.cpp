/*
 * Exports the placed candidates to a separate Access database. writeMemberRegister() asks for the
 * path and shows the result, while writeRegister() reads the rows, copies the blank register to a
 * temporary file, has fillRegister() insert the rows there and moves the file into place last.
 * With no placed candidates the result is a register without added rows, not an error.
 */
#include "memberregister.h"
#include "panelcommands.h"

#include "core/database.h"
#include "core/dbrecord.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/prompter.h"

#include <QFile>
#include <QFileInfo>

namespace panels {

namespace {

const QString RegisterConnection = QStringLiteral("RegisterConnection");

bool fillRegister(const QString &path, const QList<QVariantList> &rows, QString *error)
{
    if (!db::open(RegisterConnection, path, db::OpenMode::ReadWrite, error))
        return false;
    bool ok = false;
    {
        // The inner block ends the life of this connection copy and of the transaction before
        // db::close(): Qt expects no copy to be in use when a connection is removed.
        const QSqlDatabase registerDb = QSqlDatabase::database(RegisterConnection, false);
        Transaction tx(registerDb, error);
        ok = tx.isActive();
        // The first failed insert ends the loop and skips the commit, so a partly filled register
        // is never reported as done.
        for (int i = 0; ok && i < rows.size(); ++i) {
            const QString name = rows.at(i).value(0).toString();
            const QString remark = registerRemark(rows.at(i).value(1).toInt());
            ok = db::exec(
                registerDb,
                Statement(QStringLiteral("insert into 专家注册表 (专家姓名, 备注) values (?, ?)"), {name, remark}),
                error);
        }
        ok = ok && tx.commit(error);
    }
    db::close(RegisterConnection);
    return ok;
}

// The program's own databases, the open main database among them, which a register must never replace.
bool isOwnDatabase(const QString &path)
{
    // The canonical path resolves links and relative parts, so another spelling of the same file
    // is recognized. It is empty for a file that does not exist, and a new file cannot be one of
    // the program's own.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const QStringList own{db::MainConnection().databaseName(), ProgramFolder::resolve(QStringLiteral("DB/MVNDB.mdb")),
                          ProgramFolder::resolve(QStringLiteral("DB/Register.mdb")),
                          ProgramFolder::resolve(QStringLiteral("DB/Templete.mdb")),
                          ProgramFolder::resolve(QStringLiteral("rprint.mdb"))};
    for (const QString &file : own) {
        if (QFileInfo(file).canonicalFilePath() == target)
            return true;
    }
    return false;
}

} // namespace

QString registerRemark(int realPsjg)
{
    switch (realPsjg) {
    case 40:
        return QStringLiteral("评委会主任");
    case 41:
        return QStringLiteral("评委会副主任");
    case 1:
        return QStringLiteral("一组");
    case 2:
        return QStringLiteral("二组");
    case 3:
        return QStringLiteral("三组");
    case 4:
        return QStringLiteral("四组");
    case 5:
        return QStringLiteral("五组");
    case 6:
        return QStringLiteral("六组");
    default:
        return QString();
    }
}

bool writeRegister(const QString &path, QString *error)
{
    if (isOwnDatabase(path)) {
        if (error)
            *error = QStringLiteral("不能覆盖本程序的数据库文件：") + path;
        return false;
    }
    // Sorted by place number, so groups 1, 2 and so on come before the chairman (40) and
    // vice-chairman (41); within a place the stored order holds.
    const auto rows =
        dbRecord::GetRows(Statement(QStringLiteral(
                              "select mvn_name, realpsjg from SelectedMvn where realpsjg<>0 order by realpsjg, rowid")),
                          error);
    if (!rows)
        return false;
    const QString blank = ProgramFolder::resolve(QStringLiteral("DB/Register.mdb"));
    if (!QFile::exists(blank)) {
        if (error)
            *error = blank + QStringLiteral("不存在");
        return false;
    }
    // Built in the target's own folder. The steps below run in order and stop at the first
    // failure, so only the final move touches a file already at the chosen path.
    const QString part = path + QStringLiteral(".part");
    const bool ok = PhotoStore::copyReplace(blank, part, error, PhotoStore::Links::Follow) &&
                    fillRegister(part, *rows, error) && PhotoStore::moveReplace(part, path, error);
    // Also runs when the copy itself failed; removing a file that is not there does no harm.
    if (!ok)
        QFile::remove(part);
    return ok;
}

void writeMemberRegister(IMainWindow &main)
{
    IPrompter &prompter = main.prompter();
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.filter = QStringLiteral("ACCESS数据库文件 (*.mdb)");
    spec.folderKey = QStringLiteral("MemberRegister");
    const auto chosen = prompter.fileName(spec);
    // One path for the copy and the connection: the name as chosen, without outer blanks.
    const QString path = chosen.value_or(QString()).trimmed();
    // A cancelled dialog and a name of blanks both end here, without a message.
    if (path.isEmpty())
        return;
    QString error;
    if (!writeRegister(path, &error)) {
        prompter.message(QStringLiteral("专家注册表生成失败：") + error, MessageTitle, Icon::Critical, Buttons::Ok);
        return;
    }
    prompter.message(QStringLiteral("专家注册表生成成功！"), MessageTitle, Icon::Information, Buttons::Ok);
}

} // namespace panels
