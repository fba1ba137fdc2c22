#include "mdlmain.h"

#include "codemeanings.h"
#include "dbrecord.h"
#include "photomoves.h"
#include "programfolder.h"
#include "prompter.h"
#include "singleinstance.h"

#include <QDir>
#include <QWidget>

namespace Mdlmain {

namespace {
QStringList operatorCaptions;
QStringList sqlOperators;
QStringList compareOperators;
} // namespace

QString DatabasePath() { return ProgramFolder::resolve(QStringLiteral("DB/MVNDB.mdb")).trimmed(); }

const QStringList &StartUpTables()
{
    static const QStringList tables{QStringLiteral("mavren"), QStringLiteral("code"), QStringLiteral("field")};
    return tables;
}

const QStringList &OperatorCaptions() { return operatorCaptions; }
const QStringList &SqlOperators() { return sqlOperators; }
const QStringList &CompareOperators() { return compareOperators; }

void InitOperatorCaptions()
{
    operatorCaptions = {QStringLiteral("包含(like)"), QStringLiteral("等于(=)"), QStringLiteral("大于(>)"),
                        QStringLiteral("大于等于(>=)"), QStringLiteral("小于(<)"), QStringLiteral("小于等于(<=)"),
                        QStringLiteral("不等于(<>)")};
}

void InitSqlOperators()
{
    sqlOperators = {QStringLiteral(" like "), QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
                    QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>")};
}

void InitCompareOperators() { compareOperators = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")}; }

QWidget *StartUp(IPrompter &prompter, SingleInstance &instance, const std::function<QWidget *()> &createMainWindow)
{
    // Without the database's folder there is no database either, which the open then tells.
    const QString database = DatabasePath();
    QString error;
    switch (instance.tryLock(database, &error)) {
    case SingleInstance::Result::OtherCopy:
        prompter.message(SecondCopyMessage, MessageTitle, Icon::Critical, Buttons::Ok);
        return nullptr;
    case SingleInstance::Result::Failed:
        prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return nullptr;
    case SingleInstance::Result::Locked:
        break;
    }
    // An empty or foreign file opens as a database; it fails here, not on the first code table.
    if (!dbRecord::dbConect(QLatin1String(db::MainConnectionName), database, prompter, db::OpenMode::ReadWrite,
                            StartUpTables()))
        return nullptr;
    // The program keeps the database in one self-contained file. An import cut short leaves it in
    // write-ahead mode with committed records in the log beside it: they go into the file now.
    (void)db::scalar(db::MainConnection(), Statement("pragma journal_mode = delete"));
    // Photo moves that a kill cut short after their commit are finished before anything else.
    if (QStringList problems; !PhotoMoves::finishPending(db::MainConnection(), &problems))
        prompter.message(QStringLiteral("上次未完成的照片移动没能完成：\n") + problems.join(QLatin1Char('\n')),
                         MessageTitle, Icon::Exclamation, Buttons::Ok);
    InitOperatorCaptions();
    InitSqlOperators();
    InitCompareOperators();
    if (!CodeMeanings().load(db::MainConnection(), &error)) {
        prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return nullptr;
    }
    QWidget *window = createMainWindow();
    if (!window)
        return nullptr;
    window->show();
    // Told now, over the main window, rather than by every later write.
    if (!db::canWrite(db::MainConnection(), &error))
        prompter.message(ReadOnlyMessage.arg(QDir::toNativeSeparators(database), error), MessageTitle,
                         Icon::Exclamation, Buttons::Ok);
    return window;
}

} // namespace Mdlmain
