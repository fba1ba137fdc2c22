#include "mdlmain.h"

#include "codemeanings.h"
#include "dbrecord.h"
#include "programfolder.h"
#include "prompter.h"
#include "singleinstance.h"

#include <QWidget>

namespace Mdlmain {

namespace {
QStringList operatorCaptions;
QStringList sqlOperators;
QStringList compareOperators;
} // namespace

QString DatabasePath() { return ProgramFolder::resolve(QStringLiteral("DB/MVNDB.mdb")).trimmed(); }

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
    if (!instance.tryLock()) {
        prompter.message(SecondCopyMessage, MessageTitle, Icon::Critical, Buttons::Ok);
        return nullptr;
    }
    if (!dbRecord::dbConect(QLatin1String(db::MainConnectionName), DatabasePath(), prompter))
        return nullptr;
    InitOperatorCaptions();
    InitSqlOperators();
    InitCompareOperators();
    QString error;
    if (!CodeMeanings().load(db::MainConnection(), &error)) {
        prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return nullptr;
    }
    QWidget *window = createMainWindow();
    if (window)
        window->show();
    return window;
}

} // namespace Mdlmain
