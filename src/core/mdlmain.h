#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class IPrompter;
class QWidget;
class SingleInstance;

// Start-up, and what it sets for the whole run.
namespace Mdlmain {

// The program's folder followed by "/DB/MVNDB.mdb" (letter case of the folder names as on disk).
QString DatabasePath();

// The tables the opening of the main database probes: without them no main window can be shown.
// A missing code table is told by the loading of the code tables, which names it.
const QStringList &StartUpTables();

// The query window's vocabulary, filled once at start-up.
const QStringList &OperatorCaptions();
const QStringList &SqlOperators();
const QStringList &CompareOperators();
void InitOperatorCaptions();
void InitSqlOperators();
void InitCompareOperators();

// Names this platform's program and the desktop's process viewer.
inline const QString SecondCopyMessage = QStringLiteral(
    "Lirestan的一个副本正在运行中，请从系统监视器中结束“mavren”进程后再运行本程序");

// Told once at start-up when the main database cannot be written: %1 the database, %2 why.
inline const QString ReadOnlyMessage = QStringLiteral(
    "数据库“%1”不能写入：%2\n本程序仍可查看数据，但所做的修改都不能保存。");

// Refuses a second copy on the database (by its runtime lock and the lock beside it), opens
// MainConnection, fills the operator tables, loads the code tables and shows the window that
// `createMainWindow` makes; a database that cannot be written is told then, and the program goes
// on for reading. Answers that window, or nullptr when the program must end.
QWidget *StartUp(IPrompter &prompter, SingleInstance &instance,
                 const std::function<QWidget *()> &createMainWindow);

} // namespace Mdlmain
