// The main window: its commands, list, sorting, enabled state and exit.
#include "support/docxbuild.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/clslistview.h"
#include "core/codemeanings.h"
#include "core/listcontrol.h"
#include "core/mdlmain.h"
#include "core/progress.h"
#include "documents/recommendationform.h"
#include "mainwindow/frmain.h"
#include "mainwindow/frmchoosecolumn.h"
#include "mainwindow/frmsearch.h"
#include "records/frmbackup.h"
#include "records/frmmavreninfo.h"
#include "panels/panelcommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads one column from the first row to the last as displayed, so comparing the result with a
// list checks the order of the records as well as their presence. An empty list gives an empty
// QStringList.
QStringList names(const ListControl &lsv, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < lsv.itemCount(); ++row)
        texts.append(lsv.itemText(row, column));
    return texts;
}

// Sends a real mouse click to the header instead of calling a sort method, so the whole path from
// click to sorted rows is tested. The list must already be shown and laid out, or the section
// positions mean nothing.
void clickHeader(ListControl &lsv, int column)
{
    QHeaderView *header = lsv.header();
    // sectionViewportPosition() allows for horizontal scrolling. The middle of the section is used
    // because a press near its edge can start a column resize instead of a click.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    // QHeaderView is a scroll area, so its mouse events arrive at the viewport and not at the
    // header widget itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The one shown top-level window of type T (nullptr when there is none, or several).
template <typename T>
T *shownWindow()
{
    // Each match overwrites the last, so with several windows this holds an arbitrary one; count
    // decides whether it may be returned.
    T *found = nullptr;
    int count = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(top); window && window->isVisible()) {
            found = window;
            ++count;
        }
    // Two shown windows give nullptr just as none does, so a caller's QVERIFY on the result also
    // proves that a command did not open a second window.
    return count == 1 ? found : nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared here, apart from init(), cleanup() and the
// _data() slots. A _data() slot fills the table for the test of the same name, and init() and
// cleanup() surround each row of it.
class tst_mainwindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void window();
    void buttons_data();
    void buttons();
    void menuEntries_data();
    void menuEntries();
    void emptyDatabase();
    void listsSpecialists();
    void recordCommands();
    void binCommands();
    void commandsActOnListedRecord_data();
    void commandsActOnListedRecord();
    void sortByHeader();
    void listFillsWindow_data();
    void listFillsWindow();
    void enabledState();
    void importRebuild();
    void failedRebuildIsReported();
    void help();
    void queryNarrowsTheList();
    void columnChooserChangesTheColumns();
    void exitClosesEveryWindow();
    void disabledWindowRefusesToClose();
    void pacedProgress();

private:
    // Made anew by init() and dropped by cleanup(), so no record added by one test or data row
    // reaches the next. A test's own locals, the main window among them, are destroyed before
    // cleanup() runs.
    std::unique_ptr<Fixture> m_fixture;
};

// Builds the fixture first, as the code meanings are loaded from its database, and puts the shared
// state back to its start. A test that wants a filter must set it after this and before it
// constructs frmain.
void tst_mainwindow::init()
{
    m_fixture = std::make_unique<Fixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    QString error;
    QVERIFY2(CodeMeanings().load(m_fixture->db(), &error), qPrintable(error));
    // The filter and the cancel code live in a namespace, not in the window, so a value set by an
    // earlier test would still be there and change what the next window lists.
    state::ListFilter = {};
    state::DialogCancelCode = 0;
    Mdlmain::InitOperatorCaptions();
    Mdlmain::InitSqlOperators();
    Mdlmain::InitCompareOperators();
}

void tst_mainwindow::cleanup()
{
    m_fixture.reset();
    state::ListFilter = {};
}

// Checks what the constructor alone sets up; the window is never shown here.
void tst_mainwindow::window()
{
    ScriptedPrompter prompter;
    frmain main(prompter);
    QCOMPARE(main.windowTitle(), QStringLiteral("Talvenor(V1.1)"));
    QVERIFY(main.windowState() & Qt::WindowMaximized);
    QVERIFY(!(main.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(main.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(main.font().bold());
    QCOMPARE(main.font().pointSize(), 12);
    auto *bar = main.findChild<QProgressBar *>("PgrBar");
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(main.findChild<QLabel *>("Label1"));
    // The child found by name and the one from the accessor must be the same object, since the
    // other tests use lsvMain() throughout.
    QCOMPARE(main.findChild<ListControl *>("lsvMain"), &main.lsvMain());
    QVERIFY(main.lsvMain().multiSelect());
}

// The column names and types must match the QFETCH lines in buttons(), and each row must give its
// values in the order in which the columns are added.
void tst_mainwindow::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("face");
    // A default-constructed QColor is invalid. It marks the buttons whose colour buttons() does
    // not check.
    const QColor plain;
    // Every command whose window is still to come is disabled.
    QTest::newRow("Cmd_XDLM") << "Cmd_XDLM" << "选定栏目" << true << true << plain;
    QTest::newRow("Cmd_NEW") << "Cmd_NEW" << "添加" << true << true << plain;
    QTest::newRow("Cmd_FZTJ") << "Cmd_FZTJ" << "复制添加" << true << true << plain;
    QTest::newRow("Cmd_EDIT") << "Cmd_EDIT" << "编辑" << true << true << plain;
    QTest::newRow("Cmd_DELETE") << "Cmd_DELETE" << "删除" << true << true << plain;
    QTest::newRow("Cmd_DC") << "Cmd_DC" << "数据导出" << true << true << plain;
    QTest::newRow("Cmd_DataIn") << "Cmd_DataIn" << "数据导入" << true << true << plain;
    QTest::newRow("Cmd_Search") << "Cmd_Search" << "数据查询" << true << true << plain;
    QTest::newRow("Command1") << "Command1" << "添加拟选专家" << true << true << QColor(0xC0, 0xFF, 0xFF);
    QTest::newRow("Cmd_EditResult") << "Cmd_EditResult" << "编辑拟选专家" << true << true
                                    << QColor(0xC0, 0xFF, 0xC0);
    // The one row expected to be hidden and disabled; its button must still exist, as buttons()
    // looks it up before checking either state.
    QTest::newRow("Cmd_AddInto") << "Cmd_AddInto" << "导入评审机构" << false << false << plain;
}

// Builds a new window for each row and compares one button with the table.
void tst_mainwindow::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QColor, face);
    ScriptedPrompter prompter;
    frmain main(prompter);
    // isVisible() is true for a child only once its window is shown, so without this every row
    // expecting a visible button would fail.
    main.show();
    auto *button = main.findChild<QPushButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->isVisible(), visible);
    QCOMPARE(button->isEnabled(), enabled);
    // Rows given the plain colour stop here, because an invalid QColor would never equal the
    // palette's.
    if (face.isValid())
        QCOMPARE(button->palette().color(QPalette::Button), face);
}

// An empty menu column means that the entry sits on the menu bar itself; otherwise it holds the
// object name of the menu that must contain the entry.
void tst_mainwindow::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("ZJXXTJ") << "ZJXXGL" << "ZJXXTJ" << "添加" << true << true;
    QTest::newRow("FZTJ") << "ZJXXGL" << "FZTJ" << "复制添加" << true << true;
    QTest::newRow("ZJXXXG") << "ZJXXGL" << "ZJXXXG" << "编辑" << true << true;
    QTest::newRow("ZJXXSC") << "ZJXXGL" << "ZJXXSC" << "删除" << true << true;
    QTest::newRow("XGSFZH") << "ZJXXGL" << "XGSFZH" << "修改身份证号" << true << true;
    QTest::newRow("XDLM") << "ZJXXGL" << "XDLM" << "选定栏目" << true << true;
    QTest::newRow("DC") << "SJWH" << "DC" << "数据导出" << true << true;
    QTest::newRow("DR") << "SJWH" << "DR" << "数据导入" << true << true;
    QTest::newRow("CX") << "SJWH" << "CX" << "数据查询" << true << true;
    QTest::newRow("BJCX") << "SJWH" << "BJCX" << "编辑拟选专家" << true << true;
    QTest::newRow("ZJZC") << "SJWH" << "ZJZC" << "生成评审专家注册信息" << false << false;
    QTest::newRow("ZJTJ") << "BBGL" << "ZJTJ" << "生成专家推荐表" << true << true;
    QTest::newRow("KBTJ") << "BBGL" << "KBTJ" << "生成空白推荐表" << true << true;
    QTest::newRow("TJZJHZB") << "BBGL" << "TJZJHZB" << "生成推荐专家汇总表" << true << true;
    QTest::newRow("ZJHZ") << "BBGL" << "ZJHZ" << "生成评审专家汇总表" << false << false;
    QTest::newRow("ZDYBB") << "BBGL" << "ZDYBB" << "自定义报表" << true << true;
    QTest::newRow("DMWH") << "XTWH" << "DMWH" << "代码维护" << true << true;
    QTest::newRow("HSZ") << "XTWH" << "HSZ" << "回收站" << true << true;
    // Qt reports a hidden entry as disabled; help() triggers it all the same.
    QTest::newRow("help") << "" << "help" << "帮助(&H)" << false << false;
    QTest::newRow("TC") << "" << "TC" << "退出" << true << true;
}

// Looks the entry up where it belongs rather than anywhere in the window, so an entry that moved
// to another menu fails. The window need not be shown, since an action's visible state does not
// depend on that.
void tst_mainwindow::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    ScriptedPrompter prompter;
    frmain main(prompter);
    const QList<QAction *> topLevel = main.menuBar()->actions();
    QAction *action = nullptr;
    if (menu.isEmpty()) {
        for (QAction *entry : topLevel)
            if (entry->objectName() == name)
                action = entry;
    } else {
        auto *owner = main.findChild<QMenu *>(menu);
        QVERIFY(owner);
        // Finding the menu by name is not enough: it could exist as a child of the window without
        // being attached to the bar.
        QVERIFY(topLevel.contains(owner->menuAction()));
        // Only the menu's direct entries are searched; one moved into a submenu would not be
        // found.
        for (QAction *entry : owner->actions())
            if (entry->objectName() == name)
                action = entry;
    }
    // One check for both branches: action is still nullptr when no object name matched, and the
    // message then gives the name sought.
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->isVisible(), visible);
    QCOMPARE(action->isEnabled(), enabled);
}

// With no records the window still sets up its 15 columns and its count, shows no tool tip on the
// list, and reports nothing to the user.
void tst_mainwindow::emptyDatabase()
{
    ScriptedPrompter prompter;
    frmain main(prompter);
    QCOMPARE(main.statusText(), QStringLiteral("共0个专家"));
    QCOMPARE(main.findChild<QLabel *>("Label1")->text(), QStringLiteral("共0个专家"));
    QCOMPARE(main.lsvMain().columnHeaderCount(), 15);
    QCOMPARE(main.lsvMain().itemCount(), 0);
    QCOMPARE(main.lsvMain().toolTip(), QString());
    QCOMPARE(main.findChild<QProgressBar *>("PgrBar")->value(), 0);
    QVERIFY(prompter.shown().isEmpty());
}

// The window loads with ListFilter; the menu bar lists the six top-level entries in order.
void tst_mainwindow::listsSpecialists()
{
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}, {"CODE_01_ID", 1}}));
    QVERIFY(m_fixture->addSpecialist("A2", {{"MVN_NAME", "李娜"}, {"CODE_01_ID", 2}}));
    // Must be set before frmain is constructed, because the constructor fills the list with it.
    // The 2 is bound to the placeholder, so of the two records only 李娜 passes.
    state::ListFilter = Statement(" where CODE_01_ID = ?", {2});
    ScriptedPrompter prompter;
    frmain main(prompter);
    QCOMPARE(names(main.lsvMain()), QStringList{"李娜"});
    // The record stores the code 2 while the list shows its meaning, so this also covers the
    // meanings loaded in init().
    QCOMPARE(main.lsvMain().itemText(0, 1), QStringLiteral("女"));
    QCOMPARE(main.statusText(), QStringLiteral("共1个专家"));
    // The tip is there only with rows to act on; emptyDatabase() checks that it is empty
    // otherwise.
    QCOMPARE(main.lsvMain().toolTip(), clsListview::MainListTip);

    QStringList captions;
    for (QAction *entry : main.menuBar()->actions())
        captions.append(entry->text());
    // actions() includes hidden entries, so 帮助 is counted here although menuEntries() expects it
    // to be invisible.
    QCOMPARE(captions, (QStringList{"专家信息管理(&M)", "数据维护(&D)", "报表管理(&R)", "系统维护(&S)", "帮助(&H)", "退出"}));
}

// "添加", "编辑" (button and double click) and "复制添加" open the record form; a save shows in the list.
void tst_mainwindow::recordCommands()
{
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}}));
    ScriptedPrompter prompter;
    frmain main(prompter);
    // Skips forms that are not visible, so one that is closed but not yet deleted is never taken
    // for the form the next command opens.
    const auto openForm = []() -> frmMavrenInfo * {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<frmMavrenInfo *>(window); form && form->isVisible())
                return form;
        }
        return nullptr;
    };

    // No row is chosen first: the list selects its first row when filled, and the command acts on
    // that.
    main.findChild<QPushButton *>("Cmd_EDIT")->click();
    // A QPointer turns null when the form is deleted, so the same variable can be reused for each
    // form without dangling in between.
    QPointer<frmMavrenInfo> form = openForm();
    QVERIFY(form);
    QCOMPARE(state::EditState, QStringLiteral("EDIT"));
    QCOMPARE(form->text(1), QStringLiteral("张伟"));
    QVERIFY(!main.isEnabled());
    form->setText(1, QStringLiteral("张伟民"));
    // The answer has to be queued before the click, since the question is asked and answered
    // inside click().
    prompter.answer(Answer::Yes);
    form->Command1()->click();
    form->close();
    // Closing can leave a deletion posted for later, and no event loop runs here to carry it out.
    // Delivering the DeferredDelete events by hand lets the checks below see the state after the
    // form is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.isEnabled());
    QCOMPARE(names(main.lsvMain()), QStringList{"张伟民"});
    // The save refilled the list, and a row must be selected again afterwards, or the next command
    // would have no record to act on.
    QCOMPARE(main.lsvMain().selectedRows(), QList<int>{0});

    // Emits the list's own signal for row 0, which tests the connection to the edit command
    // without depending on where the row is drawn.
    emit main.lsvMain().itemDoubleClicked(0);
    // Assigns and tests in one step; the inner parentheses show that the assignment is meant.
    QVERIFY((form = openForm()));
    QCOMPARE(state::EditState, QStringLiteral("EDIT"));
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    main.findChild<QPushButton *>("Cmd_FZTJ")->click();
    QVERIFY((form = openForm()));
    QCOMPARE(state::EditState, QStringLiteral("COPYADD"));
    // Field 1 holds the name, as the edit above shows. Copy-add starts with it empty instead of
    // carrying over 张伟民.
    QVERIFY(form->text(1).isEmpty());
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    main.findChild<QPushButton *>("Cmd_NEW")->click();
    QVERIFY((form = openForm()));
    QCOMPARE(state::EditState, QStringLiteral("ADD"));
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.isEnabled());
}

// "删除" moves the selected record into the bin; "回收站" shows it over a disabled main window.
void tst_mainwindow::binCommands()
{
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}}));
    QVERIFY(m_fixture->addSpecialist("B2", {{"MVN_NAME", "李娜"}}));
    ScriptedPrompter prompter;
    frmain main(prompter);
    // The delete below relies on this: no row is selected by the test itself.
    QCOMPARE(main.lsvMain().selectedRows(), QList<int>{0});
    // Column 2 holds the ID. It is read from the list rather than assumed, so the test does not
    // depend on which of the two records is listed first.
    const QString first = main.lsvMain().itemText(0, 2);

    prompter.answer(Answer::Yes);
    main.findChild<QPushButton *>("Cmd_DELETE")->click();
    QVERIFY(prompter.verifyDone());
    QCOMPARE(main.lsvMain().itemCount(), 1);
    // Looks for the very ID that was in row 0, so moving the other record into the bin would fail
    // even though the counts would look right.
    QCOMPARE(m_fixture->value("select count(*) from BackUp where MVN_IDCARD=?", {first}).toInt(), 1);
    QCOMPARE(main.statusText(), QStringLiteral("共1个专家"));

    main.findChild<QAction *>("HSZ")->trigger();
    QPointer<frmBackUp> bin;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<frmBackUp *>(window); found && found->isVisible())
            bin = found;
    }
    QVERIFY(bin);
    QVERIFY(!main.isEnabled());
    bin->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.isEnabled());
}

// Crosses six commands with the two cases, which makes twelve rows. Every command name used here
// needs its own branch in commandsActOnListedRecord(); a name without one would run only the
// common checks.
void tst_mainwindow::commandsActOnListedRecord_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("reused");
    for (const char *command : {"Cmd_DELETE", "Cmd_EDIT", "XGSFZH", "Command1", "ZJTJ", "Cmd_DC"}) {
        // reused is true when another record has taken over the rowid, and false when the same ID
        // exists again under a different one.
        QTest::newRow(QByteArray(command) + ", rowid given to another record") << command << true;
        QTest::newRow(QByteArray(command) + ", record made again") << command << false;
    }
}

// Between the fill and a command another program removes the listed 田海 and inserts 新人, to whom
// SQLite gives 田海's rowid; or makes 田海 again under a new rowid. Each command acts on the
// record whose ID the list showed: the gone 田海 is told by his ID and 新人 is left alone; the
// 田海 made again is acted on.
void tst_mainwindow::commandsActOnListedRecord()
{
    QFETCH(QString, command);
    QFETCH(bool, reused);
    const QString tian = QStringLiteral("110101198001010011"), other = QStringLiteral("110101198001010029"),
                  stranger = QStringLiteral("11010119800101003X"), renamed = QStringLiteral("110101198001010045");
    Fixture &f = *m_fixture;
    // The order of these two matters. SQLite normally gives a new row the highest rowid plus one,
    // so 田海 must be added last for his rowid to be given out again. With rowids 1 and 2, deleting
    // 2 leaves 1 as the highest, and the next insert gets 2.
    QVERIFY(f.addSpecialist(other, {{"MVN_NAME", "李娜"}}));
    QVERIFY(f.addSpecialist(tian, {{"MVN_NAME", "田海"}}));
    QString error;
    // Only the ZJTJ rows produce a document from this template, but it is installed for every row
    // to keep the setup in one place.
    QVERIFY2(testdocx::installTemplate(f.root(), QStringLiteral("ZJTJ"), &error), qPrintable(error));
    QTemporaryDir out;
    ScriptedPrompter prompter;
    frmain main(prompter);
    ListControl &lsv = main.lsvMain();
    QTRY_VERIFY(!lsv.listModel().namesLater()); // as before any command a user gives
    QCOMPARE(lsv.itemText(1, 0), QStringLiteral("田海")); // what the user sees
    // The list allows several selected rows and selects the first one when filled. Without
    // clearing, the commands would act on 李娜 as well.
    lsv.clearSelection();
    lsv.setCurrentItem(1);
    lsv.setItemSelected(1, true);

    // Has to be read before the delete, as the row is gone afterwards.
    const QVariant rowid = f.value("select rowid from mavren where MVN_IDCARD = ?", {tian});
    QVERIFY(f.exec("delete from mavren where MVN_IDCARD = ?", {tian}));
    if (reused) {
        QVERIFY(f.addSpecialist(stranger, {{"MVN_NAME", "新人"}}));
        // Checks the premise of the reused case: if SQLite gave 新人 some other rowid, the checks
        // below would pass without testing anything.
        QCOMPARE(f.value("select rowid from mavren where MVN_IDCARD = ?", {stranger}), rowid);
    } else {
        // The company is a marker that the first 田海 lacked. Finding it later proves that a command
        // used the record as it is now in the database.
        QVERIFY(f.addSpecialist(tian, {{"MVN_NAME", "田海"}, {"MVN_COMPANY", "又建的"}}));
        // The new row would otherwise get the old rowid back, for the same reason as above. Moving
        // it to 100 means that a lookup by the remembered rowid finds nothing.
        QVERIFY(f.exec("update mavren set rowid = 100 where MVN_IDCARD = ?", {tian}));
    }
    // The default for values lets queries without placeholders be called with the SQL alone.
    const auto count = [&](const QString &sql, const QVariantList &values = {}) { return f.value(sql, values).toInt(); };
    const QVariantList both{tian, stranger};

    if (command == "Cmd_DELETE") {
        prompter.answer(Answer::Yes);
        main.findChild<QPushButton *>(command)->click();
        // The question is built from what the list showed, so it names 田海 even when his record is
        // already gone. Only the closing message tells the two cases apart.
        QCOMPARE(prompter.texts().first(), QStringLiteral("是否要删除所选的 '田海' 等( 1 )个专家？"));
        QCOMPARE(prompter.lastText(), reused ? QStringLiteral("以下选中的专家已不存在，没有删除：") + tian
                                             : QStringLiteral("已经成功删除了（ 1 ）个专家的数据，要恢复请去回收站!"));
        QCOMPARE(count("select count(*) from BackUp where MVN_IDCARD in (?, ?)", both), reused ? 0 : 1);
        QCOMPARE(count("select count(*) from BackUp where MVN_COMPANY = '又建的'"), reused ? 0 : 1);
        // In the reused case the one remaining record is 新人, who must survive; in the other case
        // 田海 has been moved out and nobody remains.
        QCOMPARE(count("select count(*) from mavren where MVN_IDCARD in (?, ?)", both), reused ? 1 : 0);
    } else if (command == "Cmd_EDIT") {
        main.findChild<QPushButton *>(command)->click();
        auto *form = shownWindow<frmMavrenInfo>();
        if (reused) {
            // shownWindow() also gives nullptr for several forms, but the next line, which demands
            // exactly one message saying the record cannot be opened, settles that none was.
            QVERIFY(!form);
            QCOMPARE(prompter.texts(), QStringList{"数据库中没有身份证号为" + tian + "的专家记录，无法打开。"});
        } else {
            QVERIFY(form);
            QCOMPARE(form->storedKey(), tian);
            QCOMPARE(form->text(1), QStringLiteral("田海"));
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } else if (command == "XGSFZH") {
        // Only the record made again gets as far as asking for a new number. In the reused case
        // the command ends with its message, so an answer queued here would be left over.
        if (!reused)
            prompter.answerInput(renamed);
        main.findChild<QAction *>(command)->trigger();
        if (reused)
            QCOMPARE(prompter.texts(), QStringList{"数据库中没有身份证号为（" + tian + "）的专家，身份证号没有修改！"});
        // The name is part of the condition, so giving the new number to some other record would
        // not count.
        QCOMPARE(count("select count(*) from mavren where MVN_IDCARD = ? and MVN_NAME = '田海'", {renamed}),
                 reused ? 0 : 1);
        QCOMPARE(count("select count(*) from mavren where MVN_IDCARD = ?", {stranger}), reused ? 1 : 0);
    } else if (command == "Command1") {
        main.findChild<QPushButton *>(command)->click();
        QCOMPARE(prompter.lastText(), reused ? "你所选择的专家添加完毕！\n以下专家已不在数据库中，没有添加：\n" + tian
                                             : QStringLiteral("你所选择的专家添加完毕！"));
        // Counts the whole table first, then the one ID, so an extra record such as 新人 would be
        // noticed.
        QCOMPARE(count("select count(*) from selectedmvn"), reused ? 0 : 1);
        QCOMPARE(count("select count(*) from selectedmvn where MVN_IDCARD = ?", {tian}), reused ? 0 : 1);
        // Closes the windows of the panels before the common checks at the end, which expect the
        // main window to be enabled.
        panels::closePanelWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else if (command == "ZJTJ") {
        const QString document = out.filePath("tj.docx");
        // A file name is asked for only when there is a record to print; the check below also
        // makes sure that no file is left behind otherwise.
        if (!reused)
            prompter.answerFile(document);
        main.findChild<QAction *>(command)->trigger();
        QCOMPARE(prompter.lastText(), reused ? "数据库中没有身份证号为" + tian + "的专家记录，无法生成专家推荐表。"
                                             : documents::RecommendationDone);
        QCOMPARE(QFileInfo::exists(document), !reused);
    } else if (command == "Cmd_DC") {
        // Both answers are queued in both cases, because the export asks its question and for the
        // file before it finds that the record is gone.
        prompter.answer(Answer::Yes).answerFile(out.filePath("Data.mdb"));
        main.findChild<QPushButton *>(command)->click();
        QCOMPARE(prompter.lastText(), reused ? "数据导出未能全部完成：\n" + tian + "：主数据库中已没有这条记录"
                                             : QStringLiteral("数据导出成功"));
        {
            // This block ends the life of the query and the connection object before
            // removeDatabase(), which Qt requires: the connection must not be in use when it is
            // removed.
            QSqlDatabase exchange = QSqlDatabase::addDatabase("QSQLITE", "exported");
            // The name chosen was Data.mdb, but the export goes into a folder named after it, so
            // the file is at Data/Data.mdb. It is read as an SQLite database whatever its
            // extension says.
            exchange.setDatabaseName(out.filePath("Data/Data.mdb"));
            QVERIFY(exchange.open());
            QSqlQuery query(exchange);
            QVERIFY(query.exec("select group_concat(MVN_IDCARD || '/' || MVN_COMPANY) from mavren") && query.next());
            // group_concat over no rows gives NULL, which reads as an empty string. So in the
            // reused case the export holds no record at all, not even 新人.
            QCOMPARE(query.value(0).toString(), reused ? QString() : tian + "/又建的");
        }
        // The connection name is global to the program and the two Cmd_DC rows both use it, so it
        // has to be given back.
        QSqlDatabase::removeDatabase("exported");
    }
    // Run for every command: the prompter's script must be finished and the main window usable
    // again.
    QVERIFY(prompter.verifyDone());
    QVERIFY(main.isEnabled());
}

// The names are digits so as to show that sorting compares text: ascending gives 10, 2, 9, because
// the character 1 comes before 2 and 9, where a numeric sort would give 2, 9, 10.
void tst_mainwindow::sortByHeader()
{
    QVERIFY(m_fixture->addSpecialist("C3", {{"MVN_NAME", "9"}}));
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "10"}}));
    QVERIFY(m_fixture->addSpecialist("B2", {{"MVN_NAME", "2"}}));
    ScriptedPrompter prompter;
    frmain main(prompter);
    main.show();
    // Until the window is exposed the header may not have its final geometry, and the clicks could
    // miss their column.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ListControl &lsv = main.lsvMain();

    // The first column is already the key: the first click descends, the next ascends.
    clickHeader(lsv, 0);
    QCOMPARE(names(lsv), (QStringList{"9", "2", "10"}));
    clickHeader(lsv, 0);
    QCOMPARE(names(lsv), (QStringList{"10", "2", "9"}));
    // Another column sorts ascending first.
    clickHeader(lsv, 2);
    QCOMPARE(names(lsv, 2), (QStringList{"A1", "B2", "C3"}));
    clickHeader(lsv, 2);
    QCOMPARE(names(lsv, 2), (QStringList{"C3", "B2", "A1"}));
    // Going back to a column counts as choosing another one, so it starts ascending again.
    clickHeader(lsv, 0);
    QCOMPARE(names(lsv), (QStringList{"10", "2", "9"}));
    // Once sorted, a rebuild keeps the order; its first row is the current one.
    clickHeader(lsv, 0);
    // Added behind the list's back; it appears only with the refresh below. In descending text
    // order 3 belongs between 9 and 2, so a row merely appended at the end would fail.
    QVERIFY(m_fixture->addSpecialist("D4", {{"MVN_NAME", "3"}}));
    main.refreshList({});
    QCOMPARE(names(lsv), (QStringList{"9", "3", "2", "10"}));
    QCOMPARE(lsv.currentItem(), 0);
    QCOMPARE(lsv.selectedRows(), QList<int>{0});
}

// The list takes the room between the toolbar and the status line, whatever the window's size.
void tst_mainwindow::listFillsWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1000x600") << QSize(1000, 600);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void tst_mainwindow::listFillsWindow()
{
    QFETCH(QSize, size);
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}}));
    ScriptedPrompter prompter;
    frmain main(prompter);
    // The constructor asks for a maximised window, and a maximised window does not keep a size
    // given by resize().
    main.setWindowState(Qt::WindowNoState);
    main.resize(size);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // A window manager may limit the window, for example to a screen smaller than 1920x1080. The
    // checks below would then measure a different size from the row's.
    if (main.size() != size)
        QSKIP("the platform does not give the window that size");
    const ListControl &lsv = main.lsvMain();
    // Written as a lambda to run both before and after a refresh. The test macros leave with a
    // plain return, so a failed check ends the lambda and not the test function.
    auto check = [&] {
        const QWidget *client = main.centralWidget();
        const QRect list = lsv.geometry();
        QVERIFY(list.top() >= main.findChild<QWidget *>("toolbar")->geometry().bottom());
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. In a client area
        // 500 high, a list reaching the lower edge therefore has bottom 499.
        QCOMPARE(list.bottom(), client->height() - 1);
        // Requires equal margins left and right. With a client width of 1000 and a left edge at 5,
        // the right edge must be 994, since 1000 - 1 - 994 = 5.
        QCOMPARE(list.left(), client->width() - 1 - list.right());
        QVERIFY(list.width() > size.width() - 20);
        // Its last rows and its scroll bar stay clear of the status line.
        QCOMPARE(lsv.mapTo(&main, QPoint(0, lsv.height())).y(), main.statusBar()->geometry().top());
    };
    check();
    main.refreshList({});
    check();
}

// Disabling the main window leaves its secondary windows usable; a guard enables it again.
void tst_mainwindow::enabledState()
{
    ScriptedPrompter prompter;
    frmain main(prompter);
    main.show();
    // Has no parent, so it is a window of its own and not part of the main window's widget tree,
    // whose disabled state children inherit.
    QPointer<QWidget> secondary = new QWidget;
    auto *button = new QPushButton("ok", secondary);
    secondary->setAttribute(Qt::WA_DeleteOnClose);
    secondary->show();
    {
        // Made before the window is disabled. Its destructor enables the window at the closing
        // brace, so the checks after the block see the effect of the guard alone.
        MainEnabler enabler(main);
        main.setMainEnabled(false);
        QVERIFY(!main.isMainEnabled());
        QVERIFY(!main.lsvMain().isEnabled());
        QVERIFY(secondary->isEnabled());
        QVERIFY(button->isEnabled());
    }
    QVERIFY(main.isMainEnabled());
    QVERIFY(main.lsvMain().isEnabled());
    // The list gets its focus back, or its selection stays hidden.
    QCOMPARE(main.focusWidget(), &main.lsvMain());
    secondary->close();
    // With WA_DeleteOnClose the deletion is deferred, so the check has to let the event loop run
    // until the pointer is null.
    QTRY_VERIFY(secondary.isNull());
}

void tst_mainwindow::importRebuild()
{
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}, {"CODE_01_ID", 1}}));
    state::ListFilter = Statement(" where CODE_01_ID = ?", {1});
    ScriptedPrompter prompter;
    frmain main(prompter);
    QCOMPARE(main.lsvMain().itemCount(), 1);

    // A cancelled file dialog leaves the list as it was.
    main.runImport([&] {
        QVERIFY(m_fixture->addSpecialist("A2", {{"MVN_NAME", "李娜"}, {"CODE_01_ID", 2}}));
        state::DialogCancelCode = state::CancelCode;
    });
    QCOMPARE(names(main.lsvMain()), QStringList{"张伟"});
    // The code is put back to 0 afterwards, or the next import would start out as already
    // cancelled.
    QCOMPARE(state::DialogCancelCode, 0);

    // Otherwise every record is listed, and the query stays for the next rebuild.
    main.runImport([&] { QCOMPARE(state::DialogCancelCode, 0); });
    QCOMPARE(main.lsvMain().itemCount(), 2);
    QCOMPARE(main.statusText(), QStringLiteral("共2个专家"));
    QCOMPARE(state::ListFilter, Statement(" where CODE_01_ID = ?", {1}));
    // Applying the kept filter brings the list back from two rows to one, which proves that the
    // full listing above did not replace it.
    main.refreshList(state::ListFilter);
    QCOMPARE(names(main.lsvMain()), QStringList{"张伟"});
}

void tst_mainwindow::failedRebuildIsReported()
{
    ScriptedPrompter prompter;
    frmain main(prompter);
    // Done after the window has loaded, so the constructor's own fill succeeds and the refresh is
    // the first to meet the missing column.
    QVERIFY(m_fixture->exec("update field set field_relate = 'NO_SUCH_COLUMN' where ID = 5"));
    main.refreshList({});
    // Exactly one message: the failure is reported once, and the window carries on with an empty
    // list and a matching count.
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY(prompter.lastText().contains("NO_SUCH_COLUMN"));
    QCOMPARE(prompter.shown().first().title, QStringLiteral("信息提示"));
    QCOMPARE(main.statusText(), QStringLiteral("共0个专家"));
}

// The entry is hidden, so it is triggered through its action. The title, icon and buttons are
// checked along with the text, since together they make up the message box.
void tst_mainwindow::help()
{
    ScriptedPrompter prompter;
    frmain main(prompter);
    main.findChild<QAction *>("help")->trigger();
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().text, QStringLiteral("无法显示帮助目录，该工程没有相关联的帮助。"));
    QCOMPARE(prompter.shown().first().title, QStringLiteral("Talvenor(V1.1)"));
    QCOMPARE(prompter.shown().first().icon, Icon::Information);
    QCOMPARE(prompter.shown().first().buttons, Buttons::Ok);
}

// "数据查询" opens a new query window over the disabled main window; its "确定" narrows the list.
void tst_mainwindow::queryNarrowsTheList()
{
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}, {"MVN_BIRTH", 1935}}));
    QVERIFY(m_fixture->addSpecialist("A2", {{"MVN_NAME", "李娜"}, {"MVN_BIRTH", 1965}}));
    ScriptedPrompter prompter;
    frmain main(prompter);
    main.show();
    QCOMPARE(main.lsvMain().itemCount(), 2);

    // The first query is opened from the menu and dismissed, the second from the button, so both
    // ways in are covered.
    main.findChild<QAction *>("CX")->trigger();
    QPointer<frmSearch> first = shownWindow<frmSearch>();
    QVERIFY(first);
    QVERIFY(!main.isMainEnabled());
    QCOMPARE(state::DialogCancelCode, 0);
    QTest::mouseClick(first->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QVERIFY(main.isMainEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The first window must really be gone, which makes the one opened next a new window and not
    // the old one shown again.
    QVERIFY(!first);

    QTest::mouseClick(main.findChild<QPushButton *>("Cmd_Search"), Qt::LeftButton);
    QPointer<frmSearch> window = shownWindow<frmSearch>();
    QVERIFY(window);
    auto *fields = window->findChild<QComboBox *>("Combo1");
    fields->setCurrentIndex(fields->findText("出生年月"));
    window->findChild<QComboBox *>("Combo2")->setCurrentIndex(2); // 小于(<)
    // Together with the field and the operator chosen above, this asks for births before 1940:
    // 1935 passes and 1965 does not.
    window->findChild<QLineEdit *>("Text1")->setText("1940");
    QTest::mouseClick(window->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton *>("Command2"), Qt::LeftButton);
    QVERIFY(main.isMainEnabled());
    QCOMPARE(names(main.lsvMain()), QStringList{"张伟"});
    QCOMPARE(main.statusText(), QStringLiteral("共1个专家"));
}

// "选定栏目" opens the chooser; what it writes shapes the list when it closes.
void tst_mainwindow::columnChooserChangesTheColumns()
{
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}}));
    ScriptedPrompter prompter;
    frmain main(prompter);
    main.show();
    QCOMPARE(main.lsvMain().columnHeaderCount(), 15);

    QTest::mouseClick(main.findChild<QPushButton *>("Cmd_XDLM"), Qt::LeftButton);
    QPointer<frmChooseColumn> chooser = shownWindow<frmChooseColumn>();
    QVERIFY(chooser);
    QVERIFY(!main.isMainEnabled());
    main.findChild<QAction *>("XDLM")->trigger(); // the one chooser stays the one
    // A second chooser would make shownWindow() return nullptr, so this one comparison covers both
    // a duplicate and a replacement.
    QCOMPARE(shownWindow<frmChooseColumn>(), chooser.data());

    QTest::mouseClick(chooser->findChild<QAbstractButton *>("CmdMoveAllLeft"), Qt::LeftButton);
    QTest::mouseClick(chooser->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QVERIFY(main.isMainEnabled());
    // Moving everything out of the choice still leaves 3 of the 15 columns, and the name remains
    // the first of them.
    QCOMPARE(main.lsvMain().columnHeaderCount(), 3);
    QCOMPARE(names(main.lsvMain()), QStringList{"张伟"});
}

// "退出" closes the main window and with it every other window, shown or hidden.
void tst_mainwindow::exitClosesEveryWindow()
{
    ScriptedPrompter prompter;
    frmain main(prompter);
    main.show();
    QPointer<QWidget> shown = new QWidget;
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    // Never shown, so it would be missed by code that closes only visible windows.
    // WA_DeleteOnClose makes the close observable through the QPointer.
    QPointer<QWidget> hidden = new QWidget;
    hidden->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(!hidden->isVisible());

    main.findChild<QAction *>("TC")->trigger();
    QVERIFY(!main.isVisible());
    QTRY_VERIFY(shown.isNull());
    // The pointer becomes null only if the hidden window was closed too; being invisible proves
    // nothing, as it was so from the start.
    QTRY_VERIFY(hidden.isNull());
}

// Under the record form, the main window's close box is refused: the typed data stays, and the
// program ends only once the form is gone.
void tst_mainwindow::disabledWindowRefusesToClose()
{
    ScriptedPrompter prompter;
    frmain main(prompter);
    main.show();
    main.findChild<QPushButton *>("Cmd_NEW")->click();
    QPointer<frmMavrenInfo> form;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<frmMavrenInfo *>(window); found && found->isVisible())
            form = found;
    QVERIFY(form);
    form->setText(1, QStringLiteral("张伟"));
    QVERIFY(!main.isEnabled());

    // close() returns false when the window refuses the close event, which is what a click on the
    // close box would meet.
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    // Carries out any deletion the refused close might have posted, so that the form is checked
    // after such an effect and not before it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->text(1), QStringLiteral("张伟"));

    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.isEnabled());
    // The same call now succeeds, so the refusal came from the open form and not from a lasting
    // state of the window.
    QVERIFY(main.close());
    QVERIFY(!main.isVisible());
}

// The sink keeps the exact value; within its interval the bar shows only the end and the return to 0.
void tst_mainwindow::pacedProgress()
{
    QProgressBar bar;
    bar.setRange(0, 100);
    // The interval is far longer than the test, so no value held back by it can come due while the
    // checks run.
    PacedProgressBarSink sink(&bar, 60000);
    sink.setProgress(0.4);
    QCOMPARE(sink.progress(), 0.4);
    // The bar holds whole numbers, so 0.4 reads as 0 there, while the sink keeps the fraction.
    QCOMPARE(bar.value(), 0);
    sink.setProgress(37.5);
    QCOMPARE(sink.progress(), 37.5);
    QCOMPARE(bar.value(), 0);
    // The end value does not wait for the interval; otherwise a finished job could leave the bar
    // short of full.
    sink.setProgress(100);
    QCOMPARE(bar.value(), 100);
    sink.setProgress(0);
    QCOMPARE(bar.value(), 0);
    QCOMPARE(sink.maximum(), 100);

    // A value held back shows once the event loop runs after the interval, as under a question
    // that a long loop asks; never one older than the last value given.
    PacedProgressBarSink quick(&bar, 20);
    quick.setProgress(10);
    // A sink's first value is shown at once. It also starts the interval in which the next two are
    // held back.
    QCOMPARE(bar.value(), 10);
    quick.setProgress(17);
    quick.setProgress(23.2);
    QCOMPARE(bar.value(), 10);
    // Of the two values held back only the later one appears, cut to a whole number: 23.2 shows as
    // 23, and 17 is never seen.
    QTRY_COMPARE(bar.value(), 23);
    quick.setProgress(40);
    // The return to 0 shows at once and must also drop the 40 if that is still held back.
    quick.setProgress(0);
    QCOMPARE(bar.value(), 0);
    // Waits for three intervals with the event loop running, long enough for a held 40 to appear
    // wrongly.
    QTest::qWait(60);
    QCOMPARE(bar.value(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
