// The report manager lb and the template wizard dybb through their windows: the list and its
// commands, the enabled states, the wizard's steps, the lock messages at each command, the reports a
// command refuses (no row selected, a name that names no file, a row gone meanwhile), and one
// report designed, saved, printed and deleted.
#include "support/docxbuild.h"
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/recordingviewer.h"
#include "support/reportfiles.h"
#include "support/scriptedprompter.h"
#include "support/widgetfind.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "core/programfolder.h"
#include "documents/docx.h"
#include "documents/dybb.h"
#include "documents/lb.h"
#include "documents/reportcatalogue.h"
#include "documents/reportgenerator.h"
#include "documents/reportstate.h"
#include "mainwindow/frmain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace reportfiles;

namespace {

// The default query returns bbmc, bbbt, sm, bbzd and zdc in that order, and callers index into it:
// at(1) is the title and at(3) the field list. Sorting by id makes first() the row with the
// smallest id, which for addTwoReports is ZDY_Report1. A caller that passes its own sql should
// keep an order by, since the results are compared as ordered lists.
QList<QVariantList> catalogue(const QString &sql = "select bbmc,bbbt,sm,bbzd,zdc from bxx order by id")
{
    return catalogueRows(sql);
}

// A QVERIFY2 in a helper returns from the helper alone: the test is marked failed, but the caller
// runs on with its next line. The enabled check matters because QAbstractButton::click() does
// nothing on a disabled button, and a test would then examine a command that never ran. The click
// is synchronous, so an answer to a question that the command asks has to be queued on m_prompter
// beforehand.
void click(QWidget *window, const char *name)
{
    auto *button = child<QAbstractButton>(window, name);
    QVERIFY2(button && button->isEnabled(), name);
    button->click();
}

// Reads one column from top to bottom through the top-level items, so a hidden column such as 1
// can be read too.
QStringList column(const QTreeWidget *list, int k)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(k));
    return texts;
}

// Two saved reports: 1 (name, sex) with its template, 2 (the committee pair) with a Null description.
void addTwoReports(const Fixture &f)
{
    // sjbs is 1 in the first row and 0 in the second, which managerListsTheCatalogue expects back
    // as a ticked and an unticked row. zdc is 2 in both, the count of names in bbzd; a test that
    // changes one of them has to keep the two in step.
    QVERIFY(onCatalogue(Statement("insert into bxx (id,bbmc,bbbt,sm,ctime,sjbs,bbzd,zdc) values "
                                  "(1,'ZDY_Report1','专家名单','第一份','2024/3/5',1,'MVN_NAME,CODE_01_ID',2),"
                                  "(2,'ZDY_Report2','评委会',NULL,'2024/3/6',0,'CODE_11_ID,CODE_12_ID',2)")));
    // Both rows get a placeholder as saved template. touch leaves the single byte x in a file,
    // which later checks use to tell an untouched file from a rewritten one; a test that loads the
    // template as a document has to build or install a real one.
    QVERIFY(touch(f.path("Templete/ZDY_Report1.docx")));
    QVERIFY(touch(f.path("Templete/ZDY_Report2.docx")));
}

// A file that can't be opened yields the text "(none)" instead of empty bytes, so a comparison
// tells a missing file from an empty one and fails with a readable value.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Every file under `root`, hidden ones included, with its content.
QMap<QString, QByteArray> filesUnder(const QString &root)
{
    // Keyed by full path, so two snapshots differ if a file was added, removed, renamed or
    // rewritten in between. Tests take one before a refused command and compare it with one taken
    // afterwards.
    QMap<QString, QByteArray> files;
    // Hidden files have to be listed because both the lock files (.~lock.*) and the templates
    // moved aside (.~del.*) start with a dot. Folders are not entries here, so a newly made empty
    // folder goes unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, contentOf(path));
    }
    return files;
}

// The names in the template folder, hidden ones included.
QStringList templateFolder(const Fixture &f)
{
    // Sorted by name, so the result can be compared directly with a literal list. A template left
    // aside under its .~del. name shows up as an extra entry.
    return QDir(f.path("Templete")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one and once
// per row where a matching _data slot exists. Tests therefore share nothing but m_home and the
// global report state, which init puts back.
class tst_reportwindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void managerListsTheCatalogue();
    void emptyCatalogue();
    void managerDisablesTheMainWindow();
    void wizardDisablesTheManager_data();
    void wizardDisablesTheManager();
    void newReportNames_data();
    void newReportNames();
    void deleteAnsweredNo();
    void deleteRemovesTemplateAndRow();
    void deleteRefusedWhileTemplateOpen();
    void deleteKeepsTheTemplateWhenTheRowStays();
    void deleteCutShortIsFinished();
    void rowCommandsNeedASelectedRow_data();
    void rowCommandsNeedASelectedRow();
    void badReportNamesTouchNoFile_data();
    void badReportNamesTouchNoFile();
    void printRefusedWhileOutputOpen();
    void keepingTheLastOutput_data();
    void keepingTheLastOutput();
    void titleIsRequired();
    void modifyOpensTheReport();
    void changedFieldsAreRefused();
    void rebuildAndReopen();
    void buildRefusedWhileWorkingCopyOpen();
    void finishRefusedWhileFilesOpen_data();
    void finishRefusedWhileFilesOpen();
    void cancelRefusedWhileFilesOpen_data();
    void cancelRefusedWhileFilesOpen();
    void modifyWithoutSavedTemplate();
    void closeBoxRefusedWhileWorkingCopyOpen();
    void chooserButtonsInTheWindow();
    void menuEntryOpensTheManager();
    void designSavePrintDelete();
    void retriedSaveKeepsOneRow();
    void finishWithoutRecordsStillSaves();
    void rowGoneUnderTheWizard_data();
    void rowGoneUnderTheWizard();
    void modifyOfARowGone();

private:
    // Opens the manager on the fake main window and remembers it in m_manager.
    lb *openManager();
    // A new report through the wizard up to its built template: title, description and the
    // captions chosen by double click.
    dybb *designNewReport(const QString &title, const QStringList &captions);
    // The wizard now on screen, or nullptr if there is none; tests use the nullptr to prove that
    // it has closed.
    dybb *wizard() const;

    // The fixture supplies the program folder, the catalogue and the database of one test, and is
    // replaced in init. It outlives cleanup, so the windows are gone before their files are.
    std::unique_ptr<Fixture> m_fixture;
    // Supplies the scripted answers and records the messages shown. m_main is constructed on it,
    // so it is created before m_main and released after it.
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<FakeMainWindow> m_main;
    // A QPointer turns null by itself when the window is destroyed. managerDisablesTheMainWindow
    // waits for that, and designNewReport opens a manager only when this is null.
    QPointer<lb> m_manager;
    // Serves as the home folder for the whole run, so that the kept copy never lands in the real
    // documents folder. The folder is removed with the test object.
    QTemporaryDir m_home;
};

void tst_reportwindows::initTestCase()
{
    // Test mode moves Qt's settings and data locations away from the user's own. The documents
    // folder follows HOME, which is why the variable is set as well, before a test asks for a
    // path.
    QStandardPaths::setTestModeEnabled(true);
    // The kept copy goes to the documents folder under the home folder.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void tst_reportwindows::init()
{
    // The old fixture is released first: assigning the new one directly would build it while the
    // old one still exists, and the two would overlap for a moment.
    m_fixture.reset();
    m_fixture = std::make_unique<Fixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    QString error;
    QVERIFY2(CodeMeanings().load(m_fixture->db(), &error), qPrintable(error));
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_main = std::make_unique<FakeMainWindow>(*m_prompter);
    // These are globals and outlive a test. ActionStatus is the one that would show soonest: left
    // at 1, it makes the manager ask on closing whether to keep the last output, a question the
    // next test has no answer for. The field list, its count and the captions describe one report
    // together and are cleared together.
    state::ListFilter = Statement();
    report::ActionStatus = 0;
    report::ReportFieldList.clear();
    report::ReportFieldCount = 0;
    report::ReportFieldCaptions.clear();
    report::SelectedReportName.clear();
    // No kept copy, nor a lock beside it, carries over from another test.
    QDir(QFileInfo(report::keptCopyPath()).absolutePath()).removeRecursively();
}

void tst_reportwindows::cleanup()
{
    // Windows are deleted, not closed. Closing could ask the keep question or be refused because
    // of a lock file, as at the end of buildRefusedWhileWorkingCopyOpen, whereas deletion sends no
    // close event. It comes before the resets below, so no window outlives the main window and the
    // prompter it was opened with.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<dybb *>(window) || qobject_cast<lb *>(window))
            delete window;
    }
    QVERIFY(m_prompter->verifyDone());
    m_main.reset();
    m_prompter.reset();
}

lb *tst_reportwindows::openManager()
{
    // The pointer is stored before it is returned, so a test that discards the result can still
    // have designNewReport reuse this manager.
    m_manager = openReportManager(*m_main);
    return m_manager;
}

dybb *tst_reportwindows::wizard() const
{
    // Visibility is part of the test because a window that was closed can stay in the list of
    // top-level widgets until its deferred deletion runs. Without it, a check right after a click
    // on 取消 could find the wizard that has just been left.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<dybb *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

void tst_reportwindows::managerListsTheCatalogue()
{
    addTwoReports(*m_fixture);
    // With ids 1 and 9 the first column still has to read 1 and 2: it shows the position in the
    // list, not the id. The ids only set the order.
    QVERIFY(onCatalogue(Statement("update bxx set id=9 where bbmc='ZDY_Report2'")));
    lb *manager = openManager();
    QCOMPARE(manager->windowTitle(), QStringLiteral("自定义报表管理器"));
    auto *list = child<QTreeWidget>(manager, "ListView1");
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("表名"));
    // The report name travels in a hidden column, from which the tests read it back; the user sees
    // the number, the title, the description and the date.
    QVERIFY(list->isColumnHidden(1));
    QCOMPARE(column(list, 0), (QStringList{"1", "2"}));
    QCOMPARE(column(list, 1), (QStringList{"ZDY_Report1", "ZDY_Report2"}));
    QCOMPARE(column(list, 2), (QStringList{"专家名单", "评委会"}));
    // The Null description of the second report has to come out as an empty text.
    QCOMPARE(column(list, 3), (QStringList{"第一份", ""}));
    QCOMPARE(column(list, 4), (QStringList{"2024/3/5", "2024/3/6"}));
    QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
    QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    for (const char *name : {"com_xj", "com_xg", "com_del", "com_print"})
        QVERIFY2(child<QPushButton>(manager, name)->isEnabled(), name);
    // Ticking a row writes nothing.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(catalogue("select sjbs from bxx order by id"), (QList<QVariantList>{{1}, {0}}));
}

void tst_reportwindows::emptyCatalogue()
{
    lb *manager = openManager();
    QCOMPARE(child<QTreeWidget>(manager, "ListView1")->topLevelItemCount(), 0);
    QVERIFY(child<QPushButton>(manager, "com_xj")->isEnabled());
    // Without rows there is nothing to modify, delete or print, so only the command for a new
    // report stays on.
    for (const char *name : {"com_xg", "com_del", "com_print"})
        QVERIFY2(!child<QPushButton>(manager, name)->isEnabled(), name);
}

void tst_reportwindows::managerDisablesTheMainWindow()
{
    lb *manager = openManager();
    QVERIFY(!m_main->isMainEnabled());
    QCOMPARE(manager->windowModality(), Qt::ApplicationModal);
    QVERIFY(manager->close());
    QVERIFY(m_main->isMainEnabled());
    // Exactly one change on opening and one on closing. The check stands before the second
    // opening, which adds to the same list.
    QCOMPARE(m_main->enabledChanges(), (QList<bool>{false, true}));

    // Escape closes it as its close box does, the one way out without a window manager.
    manager = openManager();
    manager->activateWindow();
    // The key event needs an active window, and activation is asynchronous, hence the wait.
    QVERIFY(QTest::qWaitForWindowActive(manager));
    QTest::keyClick(child<QTreeWidget>(manager, "ListView1"), Qt::Key_Escape);
    // Waits in the event loop until the QPointer is null, so the window has really been destroyed
    // and not just hidden.
    QTRY_VERIFY(!m_manager);
    QVERIFY(m_main->isMainEnabled());
}

void tst_reportwindows::wizardDisablesTheManager_data()
{
    // The value is either the object name of the button to click or the word close for the
    // window's close box; the test branches on it.
    QTest::addColumn<QString>("leave");
    QTest::newRow("取消 on step 1") << "exit1";
    QTest::newRow("取消 on step 2") << "exit2";
    QTest::newRow("close box") << "close";
}

void tst_reportwindows::wizardDisablesTheManager()
{
    QFETCH(QString, leave);
    lb *manager = openManager();
    click(manager, "com_xj");
    dybb *w = wizard();
    QVERIFY(w);
    QVERIFY(!manager->isEnabled());
    QVERIFY(w->isEnabled());
    QCOMPARE(w->windowTitle(), QStringLiteral("制定报表模版"));
    // exit2 belongs to the second step, so that step has to be reached first. The title is needed
    // for it, since wc1 refuses a blank one.
    if (leave == QLatin1String("exit2")) {
        child<QLineEdit>(w, "bbt")->setText(QStringLiteral("标题"));
        click(w, "wc1");
    }
    if (leave == QLatin1String("close"))
        QVERIFY(w->close());
    else
        click(w, qPrintable(leave));
    QVERIFY(!wizard());
    QVERIFY(manager->isEnabled());
    // Leaving the wizard gives back one level only: the manager is usable again, while the main
    // window stays disabled as long as the manager is open.
    QVERIFY(!m_main->isMainEnabled());
}

void tst_reportwindows::newReportNames_data()
{
    // rows is the text of SQL value tuples placed behind "values"; an empty text means that no
    // insert is made.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty catalogue") << "" << "ZDY_Report1";
    // The number is the largest one plus one: 3 and 7 give 8. Counting the rows would give 3 and
    // taking the first free number would give 1, and the first of these would clash with a name in
    // use.
    QTest::newRow("largest id 7") << "(3,'ZDY_Report3'),(7,'ZDY_Report7')" << "ZDY_Report8";
}

void tst_reportwindows::newReportNames()
{
    QFETCH(QString, rows);
    QFETCH(QString, name);
    if (!rows.isEmpty())
        QVERIFY(onCatalogue(Statement(QStringLiteral("insert into bxx (id,bbmc) values ") + rows)));
    // A report printed last leaves its fields behind; a new report starts without them.
    report::ReportFieldList = QStringLiteral("MVN_NAME");
    report::ReportFieldCount = 1;
    report::ReportFieldCaptions = QStringList{QStringLiteral("姓名")};
    click(openManager(), "com_xj");
    dybb *w = wizard();
    QVERIFY(w);
    auto *bbm = child<QLineEdit>(w, "bbm");
    QCOMPARE(bbm->text(), name);
    // The name is generated and can't be edited, as the template and working copy files are named
    // after it.
    QVERIFY(!bbm->isEnabled());
    // Finishing stays off until a template has been built, and a new report has none yet.
    QVERIFY(!child<QPushButton>(w, "wc2")->isEnabled());
    QCOMPARE(report::ReportFieldCount, 0);
    QCOMPARE(report::ReportOutputMode, report::WizardMode);
    QVERIFY(child<QGroupBox>(w, "Frame1")->isVisible());
    QVERIFY(!child<QGroupBox>(w, "Frame2")->isVisible());
}

void tst_reportwindows::deleteAnsweredNo()
{
    addTwoReports(*m_fixture);
    // Stands for an earlier print or change in this session. Closing the manager would ask about
    // keeping the output as long as this is 1.
    report::ActionStatus = 1;
    lb *manager = openManager();
    // Queued before the click because the question is asked and answered inside click().
    m_prompter->answer(Answer::No);
    click(manager, "com_del");
    QCOMPARE(m_prompter->texts(), QStringList{lb::DeleteQuestion});
    QCOMPARE(m_prompter->shown().first().buttons, Buttons::YesNo);
    QCOMPARE(catalogue().size(), 2);
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_Report1.docx")));
    // The answer cleared ActionStatus: closing asks nothing.
    QVERIFY(manager->close());
    // Still the delete question alone; had ActionStatus stayed at 1, closing would have added the
    // keep question as a second text.
    QCOMPARE(m_prompter->texts().size(), 1);
}

void tst_reportwindows::deleteRemovesTemplateAndRow()
{
    addTwoReports(*m_fixture);
    // A working copy under the same name, in the subfolder, to show that the delete reaches the
    // saved template only.
    QVERIFY(touch(m_fixture->path("Templete/ZDY_REPORT/ZDY_Report2.docx")));
    lb *manager = openManager();
    auto *list = child<QTreeWidget>(manager, "ListView1");
    // The second row is used so that a command acting on the first row by default would be caught.
    list->setCurrentItem(list->topLevelItem(1));
    m_prompter->answer(Answer::Yes);
    click(manager, "com_del");
    QCOMPARE(report::SelectedReportName, QStringLiteral("ZDY_Report2"));
    QCOMPARE(catalogue().size(), 1);
    QVERIFY(!QFile::exists(m_fixture->path("Templete/ZDY_Report2.docx")));
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_Report1.docx")));
    // The working copy stays.
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_REPORT/ZDY_Report2.docx")));
    QCOMPARE(column(list, 0), QStringList{"1"});
    QCOMPARE(column(list, 1), QStringList{"ZDY_Report1"});
    // The last one: the row commands go off.
    m_prompter->answer(Answer::Yes);
    // No row is chosen here: the refilled list has to have selected the remaining one itself,
    // otherwise the command would answer with NoRowMessage.
    click(manager, "com_del");
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!child<QPushButton>(manager, "com_del")->isEnabled());
}

void tst_reportwindows::deleteRefusedWhileTemplateOpen()
{
    addTwoReports(*m_fixture);
    // The lock file makes the template look open in a word processor. The question is still asked
    // first, and the lock is found after the Yes, which is why the last text is compared and not
    // the only one.
    QVERIFY(lockAsOpen(m_fixture->path("Templete/ZDY_Report1.docx")));
    lb *manager = openManager();
    m_prompter->answer(Answer::Yes);
    click(manager, "com_del");
    QCOMPARE(m_prompter->lastText(), QStringLiteral("'ZDY_Report1.docx'文件打开中，若重新生成模板文件，请先关闭该文件！"));
    QCOMPARE(m_prompter->shown().last().icon, Icon::None);
    // The refusal has to come before both halves of the delete: a removed row with a template left
    // behind, or the reverse, would be the failure.
    QCOMPARE(catalogue().size(), 2);
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_Report1.docx")));
    QCOMPARE(child<QTreeWidget>(manager, "ListView1")->topLevelItemCount(), 2);
}

void tst_reportwindows::deleteKeepsTheTemplateWhenTheRowStays()
{
    addTwoReports(*m_fixture);
    const QString saved = m_fixture->path("Templete/ZDY_Report1.docx");
    {
        // The inner scope closes the file, so the text is on disk before the command moves the
        // template. Recognisable content shows later that the same file came back, not a new one.
        QFile file(saved);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the hand layout");
    }
    const QStringList folder = templateFolder(*m_fixture);
    // The catalogue refuses the delete, as a read-only rprint.mdb does.
    QVERIFY(onCatalogue(Statement("create trigger keep before delete on bxx begin "
                                  "select raise(abort, 'attempt to write a readonly database'); end")));
    lb *manager = openManager();
    m_prompter->answer(Answer::Yes);
    click(manager, "com_del");
    // Two texts, the delete question and then the error from the catalogue, the latter with the
    // critical icon, unlike the plain refusals over locks.
    QCOMPARE(m_prompter->texts().size(), 2);
    QVERIFY2(m_prompter->lastText().contains(QStringLiteral("readonly")), qPrintable(m_prompter->lastText()));
    QCOMPARE(m_prompter->shown().last().icon, Icon::Critical);
    // Row and template both stay, the template where it was with its layout.
    QCOMPARE(catalogue().size(), 2);
    QCOMPARE(contentOf(saved), QByteArray("the hand layout"));
    // Comparing the whole folder, hidden names included, proves that no .~del. file is left over.
    QCOMPARE(templateFolder(*m_fixture), folder);
    QCOMPARE(child<QTreeWidget>(manager, "ListView1")->topLevelItemCount(), 2);

    // Once the catalogue takes it, both go and nothing is left beside them.
    QVERIFY(onCatalogue(Statement("drop trigger keep")));
    m_prompter->answer(Answer::Yes);
    click(manager, "com_del");
    QCOMPARE(catalogue().size(), 1);
    QCOMPARE(templateFolder(*m_fixture), QStringList{"ZDY_Report2.docx"});
}

// A kill between moving a template aside and deleting its rows: the next listing puts back the
// template whose rows stayed and removes the one whose rows went.
void tst_reportwindows::deleteCutShortIsFinished()
{
    addTwoReports(*m_fixture);
    const QString first = m_fixture->path("Templete/ZDY_Report1.docx");
    // Rebuilds by hand the state after the kill. Report 1 has its row but its template only under
    // the .~del. name; report 3 has a template aside and no row.
    QVERIFY(QFile::remove(first));
    {
        QFile file(m_fixture->path("Templete/.~del.ZDY_Report1.docx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the hand layout");
    }
    QVERIFY(touch(m_fixture->path("Templete/.~del.ZDY_Report3.docx")));
    // Opening the manager is enough, as the listing itself does the repair. Report 1 gets its
    // template back with the content written above, and the file of report 3 disappears, so the
    // folder holds two plain names.
    openManager();
    QCOMPARE(contentOf(first), QByteArray("the hand layout"));
    QCOMPARE(templateFolder(*m_fixture), (QStringList{"ZDY_Report1.docx", "ZDY_Report2.docx"}));
}

void tst_reportwindows::rowCommandsNeedASelectedRow_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("修改报表") << "com_xg";
    QTest::newRow("删除报表") << "com_del";
    QTest::newRow("预览打印报表") << "com_print";
}

void tst_reportwindows::rowCommandsNeedASelectedRow()
{
    QFETCH(QString, command);
    addTwoReports(*m_fixture);
    // With a record and an earlier output in place, a print that wrongly went ahead would have
    // something to fill and would show up as a changed file.
    m_fixture->addSpecialist(QStringLiteral("110101196007150011"), {{"MVN_NAME", "甲"}});
    QVERIFY(touch(m_fixture->path("Templete/zdbb_print.docx")));
    // Taken before the manager opens, so a change made by the listing would be noticed as well.
    const auto before = filesUnder(m_fixture->root());
    lb *manager = openManager();
    auto *list = child<QTreeWidget>(manager, "ListView1");
    // Ctrl+click on the highlighted row clears the selection; the row stays current.
    const QPoint first = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QVERIFY(list->selectedItems().isEmpty());
    click(manager, qPrintable(command));
    QCOMPARE(m_prompter->texts(), QStringList{lb::NoRowMessage});
    QCOMPARE(m_prompter->shown().first().icon, Icon::None);
    QCOMPARE(m_prompter->shown().first().title, MessageTitle);
    QVERIFY(!wizard());
    QVERIFY(manager->isEnabled());
    QVERIFY(m_main->viewer().opened.isEmpty());
    QCOMPARE(catalogue().size(), 2);
    QCOMPARE(filesUnder(m_fixture->root()), before);
    // A refused command must not set ActionStatus, or closing would offer to keep an output that
    // this session didn't make.
    QCOMPARE(report::ActionStatus, 0);

    // A row selected while another is current: the command acts on the selected one.
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    // The three Ctrl+clicks toggle one row at a time. From an empty selection the selected rows go
    // {2}, {1, 2}, {2}, while the current row goes 2, 1, 1. That leaves row 2 selected and row 1
    // current, the state in which currentItem() would be the wrong row to act on.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>{list->topLevelItem(1)});
    // Only the delete asks a question, so only it needs an answer.
    if (command == QLatin1String("com_del"))
        m_prompter->answer(Answer::Yes);
    m_prompter->clear();
    click(manager, qPrintable(command));
    // The name is taken over from the selected row, not from the current one; had currentItem()
    // been used, this would read ZDY_Report1.
    QCOMPARE(report::SelectedReportName, QStringLiteral("ZDY_Report2"));
}

void tst_reportwindows::badReportNamesTouchNoFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    // The tag names the test row, because some of the names themselves are empty or hold a control
    // character and would make unreadable row titles.
    const struct
    {
        const char *tag;
        QString name;
    } names[] = {
        {"out of the program folder", QStringLiteral("../outside")},
        {"onto a fixed template", QStringLiteral("../ZJTJ")},
        {"empty", QString()},
        {"parent folder", QStringLiteral("..")},
        {"backslash", QStringLiteral("a\\b")},
        {"control character", QStringLiteral("a\nb")},
        // Plain names, but the program's own files in the template folder.
        {"a fixed template", QStringLiteral("ZJTJ")},
        {"a fixed template in other letters", QStringLiteral("tjzjhz")},
        {"the blank report template", QStringLiteral("Sample")},
        {"the panel template", QStringLiteral("ZJHZPS")},
        {"the last output", QStringLiteral("zdbb_print")},
    };
    // Every command is paired with every name, 3 times 11, so 33 rows. A new file of the program
    // in the template folder needs one entry above to be covered for all three commands.
    for (const char *command : {"com_xg", "com_del", "com_print"}) {
        for (const auto &n : names)
            QTest::addRow("%s, %s", command, n.tag) << command << n.name;
    }
}

void tst_reportwindows::badReportNamesTouchNoFile()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    // The name is bound as a parameter, so a backslash or a line break arrives in the catalogue
    // unchanged and needs no quoting.
    QVERIFY(onCatalogue(Statement("insert into bxx (id,bbmc,bbbt,bbzd,zdc) values (1,?,'名单','MVN_NAME',1)", {name})));
    m_fixture->addSpecialist(QStringLiteral("110101196007150011"), {{"MVN_NAME", "甲"}});
    // What such a name would reach as a saved template or a working copy.
    for (const char *fixed : {"ZJTJ", "TJZJHZ", "ZJHZPS", "sample", "zdbb_print"})
        QVERIFY(touch(m_fixture->path(QStringLiteral("Templete/%1.docx").arg(QLatin1String(fixed)))));
    // Puts a file wherever the name would lead if it were simply joined to the folder. For
    // ../outside that is outside.docx in the program folder when joined to Templete/, and
    // Templete/outside.docx when joined to the working folder. A command that followed the name
    // would then find a file to delete, copy or overwrite.
    for (const QString &folder : {QStringLiteral("Templete/"), QStringLiteral("Templete/ZDY_REPORT/")}) {
        // The program finds its files whatever their letters.
        const QString reached = QDir::cleanPath(m_fixture->path(folder + name + ".docx"));
        // The lookup ignores letter case, so tjzjhz finds the TJZJHZ.docx made above and no second
        // file is created. Two files differing only in case would leave open which of them a
        // command had reached.
        if (!QFileInfo::exists(ProgramFolder::resolve(QDir(m_fixture->root()).relativeFilePath(reached))))
            QVERIFY(touch(reached));
    }
    const auto before = filesUnder(m_fixture->root());
    lb *manager = openManager();
    click(manager, qPrintable(command));
    // One text only: the name is refused before the delete command asks its question, which is why
    // no answer is queued for it.
    QCOMPARE(m_prompter->texts(), QStringList{report::badNameMessage(name)});
    QCOMPARE(m_prompter->shown().first().icon, Icon::None);
    // Content is compared along with the paths, so overwriting one of the fixed templates would
    // fail here just as deleting it would.
    QCOMPARE(filesUnder(m_fixture->root()), before);
    QCOMPARE(catalogue().size(), 1);
    QVERIFY(!wizard());
    QVERIFY(m_main->viewer().opened.isEmpty());
    QVERIFY(manager->isEnabled());
}

void tst_reportwindows::printRefusedWhileOutputOpen()
{
    addTwoReports(*m_fixture);
    m_fixture->addSpecialist(QStringLiteral("110101196007150011"), {{"MVN_NAME", "甲"}});
    const QString output = m_fixture->path("Templete/zdbb_print.docx");
    QVERIFY(touch(output));
    // The output file has to exist as well as its lock, since a print replaces it.
    QVERIFY(lockAsOpen(output));
    lb *manager = openManager();
    click(manager, "com_print");
    QCOMPARE(m_prompter->texts(),
             QStringList{QStringLiteral("'") + QDir::toNativeSeparators(output)
                         + QStringLiteral("'文件打开中，若重新生成模板文件，请先关闭该文件！")});
    QVERIFY(m_main->viewer().opened.isEmpty());
    QVERIFY(QFile::exists(output));
    // Unlike the refusals for a missing selection, this one leaves ActionStatus at 1: it is set
    // before the output is found to be locked.
    QCOMPARE(report::ActionStatus, 1);
    // Closing still offers to keep the output.
    m_prompter->answer(Answer::No);
    QVERIFY(manager->close());
    QCOMPARE(m_prompter->lastText(), lb::KeepQuestion);
}

void tst_reportwindows::keepingTheLastOutput_data()
{
    // The columns are independent conditions: whether an output exists, what the user answers,
    // whether the documents folder is already there with an older copy in it, and whether that
    // copy is locked.
    QTest::addColumn<bool>("outputThere");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("documentsFolder");
    QTest::addColumn<bool>("keptOpen"); // in a word processor
    QTest::newRow("kept") << true << Answer::Yes << true << false;
    QTest::newRow("kept in a documents folder made for it") << true << Answer::Yes << false << false;
    QTest::newRow("no output") << false << Answer::Yes << true << false;
    QTest::newRow("answered no") << true << Answer::No << true << false;
    QTest::newRow("kept copy open in a word processor") << true << Answer::Yes << true << true;
}

void tst_reportwindows::keepingTheLastOutput()
{
    QFETCH(bool, outputThere);
    QFETCH(Answer, answer);
    QFETCH(bool, documentsFolder);
    QFETCH(bool, keptOpen);
    const QString kept = report::keptCopyPath();
    // Checked before anything is written: the test creates and overwrites this file, and init
    // deletes its whole folder, so it must lie under the temporary home.
    QVERIFY2(kept.startsWith(m_home.path()), qPrintable(kept));
    // touch creates the folder and an older copy holding just x. In the one row without it, the
    // manager has to make the folder itself.
    if (documentsFolder)
        QVERIFY(touch(kept));
    if (keptOpen)
        QVERIFY(lockAsOpen(kept));
    if (outputThere) {
        QFile output(m_fixture->path("Templete/zdbb_print.docx"));
        QVERIFY(output.open(QIODevice::WriteOnly));
        output.write("the report");
    }
    // Set by hand in place of a print, since it is what makes closing ask the question.
    report::ActionStatus = 1;
    lb *manager = openManager();
    m_prompter->answer(answer);
    // The window closes in all rows: neither a missing output nor a locked copy keeps the user in
    // the manager.
    QVERIFY(manager->close());
    QCOMPARE(report::ActionStatus, 0);
    QVERIFY(m_main->isMainEnabled());
    QFile copy(kept);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray content = copy.readAll();
    // The question comes first in all rows. Answered No, it stays the only text. Answered Yes, one
    // more follows: the lock message if the old copy is open, otherwise the path of the copy or
    // the notice that there is no output.
    QStringList expected{lb::KeepQuestion};
    if (keptOpen)
        expected.append(report::fileOpenMessage(QDir::toNativeSeparators(kept), report::TailFinish));
    else if (answer == Answer::Yes)
        expected.append(outputThere ? lb::keptMessage(kept) : lb::NoOutputMessage);
    QCOMPARE(m_prompter->texts(), expected);
    // Only when all three conditions hold is the old x replaced. In the other rows the copy made
    // by touch has to survive untouched.
    const bool copied = outputThere && answer == Answer::Yes && !keptOpen;
    QCOMPARE(content, QByteArray(copied ? "the report" : "x"));
    QVERIFY(lb::keptMessage(kept).contains(QStringLiteral("Orvandel自动报表输出.docx")));
}

void tst_reportwindows::titleIsRequired()
{
    click(openManager(), "com_xj");
    dybb *w = wizard();
    // Blanks alone count as no title, so the step must not move on. Further down, a title with
    // blanks around it is accepted.
    child<QLineEdit>(w, "bbt")->setText(QStringLiteral("   "));
    click(w, "wc1");
    QCOMPARE(m_prompter->texts(), QStringList{dybb::NoTitleMessage});
    QVERIFY(child<QGroupBox>(w, "Frame1")->isVisible());
    // Tab in the description moves on and puts no tab into it.
    QTest::keyClick(child<QPlainTextEdit>(w, "bbsm"), Qt::Key_Tab);
    QCOMPARE(child<QPlainTextEdit>(w, "bbsm")->toPlainText(), QString());
    child<QLineEdit>(w, "bbt")->setText(QStringLiteral(" 标题 "));
    click(w, "wc1");
    QVERIFY(!child<QGroupBox>(w, "Frame1")->isVisible());
    QVERIFY(child<QGroupBox>(w, "Frame2")->isVisible());
    click(w, "fh1");
    QVERIFY(child<QGroupBox>(w, "Frame1")->isVisible());
    QVERIFY(!child<QGroupBox>(w, "Frame2")->isVisible());
}

void tst_reportwindows::modifyOpensTheReport()
{
    addTwoReports(*m_fixture);
    lb *manager = openManager();
    auto *list = child<QTreeWidget>(manager, "ListView1");
    list->setCurrentItem(list->topLevelItem(1));
    click(manager, "com_xg");
    QCOMPARE(report::ActionStatus, 1);
    dybb *w = wizard();
    QVERIFY(w);
    QCOMPARE(child<QLineEdit>(w, "bbm")->text(), QStringLiteral("ZDY_Report2"));
    QCOMPARE(child<QLineEdit>(w, "bbt")->text(), QStringLiteral("评委会"));
    QCOMPARE(child<QPlainTextEdit>(w, "bbsm")->toPlainText(), QString());
    // The captions stand in the order of the stored bbzd: CODE_11_ID is the committee, CODE_12_ID
    // the group. This order also becomes the column order of the template.
    QCOMPARE(listTexts(child<QListWidget>(w, "lstDestination")),
             (QStringList{"科技奖励专业评委会", "科技奖励专业评审组"}));
    const QStringList available = listTexts(child<QListWidget>(w, "lstSource"));
    QVERIFY(available.contains(QStringLiteral("姓名")));
    // A caption is in one of the two lists at a time, so a field can't be chosen twice.
    QVERIFY(!available.contains(QStringLiteral("科技奖励专业评审组")));
    // Both are on because the saved template has been copied to the working copy: the report can
    // be finished as it is or built again. Without a saved template wc2 stays off, as
    // modifyWithoutSavedTemplate shows.
    QVERIFY(child<QPushButton>(w, "wc2")->isEnabled());
    QVERIFY(child<QPushButton>(w, "CmdOKF")->isEnabled());
    // The saved template became the working copy.
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_REPORT/ZDY_Report2.docx")));
    QCOMPARE(report::ReportFieldList, QStringLiteral("CODE_11_ID,CODE_12_ID"));
    QCOMPARE(report::ReportFieldCount, 2);

    // The close box discards the working copy and keeps ActionStatus.
    QVERIFY(w->close());
    QVERIFY(!QFile::exists(m_fixture->path("Templete/ZDY_REPORT/ZDY_Report2.docx")));
    // In this the close box differs from 取消, which sets ActionStatus back to 0.
    QCOMPARE(report::ActionStatus, 1);
}

void tst_reportwindows::changedFieldsAreRefused()
{
    addTwoReports(*m_fixture);
    const int before = catalogue().size();
    lb *manager = openManager();
    click(manager, "com_xg");
    dybb *w = wizard();
    click(w, "wc1");
    // The same captions in another order.
    auto *chosen = child<QListWidget>(w, "lstDestination");
    // Moving the second of two captions up gives the stored fields in reverse. The set is the
    // same, so only a comparison that respects order notices it; it has to, since the template's
    // columns follow that order.
    chosen->setCurrentRow(1);
    click(w, "CmdMoveUp");
    QCOMPARE(listTexts(chosen), (QStringList{"性别", "姓名"}));
    click(w, "wc2");
    QCOMPARE(m_prompter->texts(), QStringList{dybb::FieldsChangedMessage});
    // The refusal also switches the buttons: building is on and finishing is off, so the only way
    // forward is a new template that matches the fields.
    QVERIFY(child<QPushButton>(w, "CmdOKF")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "wc2")->isEnabled());
    QCOMPARE(catalogue().size(), before);
    // The row keeps the old order. Storing the new list beside the old template would later put
    // values under the wrong captions.
    QCOMPARE(catalogue().first().at(3), QVariant("MVN_NAME,CODE_01_ID"));
    QVERIFY(m_main->viewer().opened.isEmpty());
}

void tst_reportwindows::rebuildAndReopen()
{
    addTwoReports(*m_fixture);
    click(openManager(), "com_xg");
    dybb *w = wizard();
    const QString working = m_fixture->path("Templete/ZDY_REPORT/ZDY_Report1.docx");
    // Unchanged fields reopen the working copy, each time.
    click(w, "CmdOKF");
    click(w, "CmdOKF");
    QCOMPARE(m_main->viewer().opened, (QStringList{working, working}));
    // Without a working copy there is nothing to reopen.
    QVERIFY(QFile::remove(working));
    click(w, "CmdOKF");
    QCOMPARE(m_prompter->texts(), QStringList{dybb::NoWorkingCopyMessage});
    // An empty choice deletes the working copy and says nothing.
    QVERIFY(touch(working));
    click(w, "CmdMoveAllLeft");
    click(w, "CmdOKF");
    QVERIFY(!QFile::exists(working));
    // Still the one message from the step before, so the empty choice added none.
    QCOMPARE(m_prompter->texts().size(), 1);
    QVERIFY(child<QPushButton>(w, "CmdOKF")->isEnabled());
    QVERIFY(child<QPushButton>(w, "wc2")->isEnabled());
}

void tst_reportwindows::buildRefusedWhileWorkingCopyOpen()
{
    click(openManager(), "com_xj");
    dybb *w = wizard();
    const QString name = child<QLineEdit>(w, "bbm")->text();
    const QString working = m_fixture->path("Templete/ZDY_REPORT/" + name + ".docx");
    // A working copy is put there by hand, since a new report has none before its first build.
    QVERIFY(touch(working));
    QVERIFY(lockAsOpen(working));
    child<QLineEdit>(w, "bbt")->setText(QStringLiteral("标题"));
    click(w, "wc1");
    // No field chosen: the working copy is deleted, or named as open.
    click(w, "CmdOKF");
    // The two refusals differ in their middle part: with no field chosen the build is about to
    // delete the file, with a field chosen it is about to generate it anew.
    QCOMPARE(m_prompter->lastText(), QStringLiteral("'ZDY_Report1.docx'文件打开中，删除模板文件，请先关闭该文件！"));
    child<QListWidget>(w, "lstSource")->setCurrentRow(0);
    click(w, "CmdMoveRight");
    click(w, "CmdOKF");
    QCOMPARE(m_prompter->lastText(), QStringLiteral("'ZDY_Report1.docx'文件打开中，若重新生成模板文件，请先关闭该文件！"));
    // Nothing changed.
    QVERIFY(child<QPushButton>(w, "CmdOKF")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "wc2")->isEnabled());
    // The field was chosen in the list, but the global count is taken over only by a build that
    // succeeds.
    QCOMPARE(report::ReportFieldCount, 0);
    QVERIFY(m_main->viewer().opened.isEmpty());
    // Nor does the window close while the working copy is open.
    QVERIFY(!w->close());
    QCOMPARE(m_prompter->lastText(), QStringLiteral("'ZDY_Report1.docx'文件打开中，若重新生成模板文件，请先关闭该文件！"));
}

void tst_reportwindows::finishRefusedWhileFilesOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("message");
    QTest::newRow("working copy") << "Templete/ZDY_REPORT/ZDY_Report1.docx"
                                  << "'ZDY_Report1.docx'文件打开中，完成操作，请先关闭该文件！";
    // %1 stands for the full native path, filled in by the test because the fixture's folder is
    // known only at run time. The working copy is reported by its bare file name instead.
    QTest::newRow("previous preview") << "Templete/zdbb_print.docx" << "'%1'文件打开中，完成操作，请先关闭该文件！";
    QTest::newRow("saved template") << "Templete/ZDY_Report1.docx" << "'%1'文件打开中，完成操作，请先关闭该文件！";
}

void tst_reportwindows::finishRefusedWhileFilesOpen()
{
    QFETCH(QString, open);
    QFETCH(QString, message);
    addTwoReports(*m_fixture);
    m_fixture->addSpecialist(QStringLiteral("110101196007150011"), {{"MVN_NAME", "甲"}});
    click(openManager(), "com_xg");
    dybb *w = wizard();
    // A changed title makes a write visible: if the row had been updated before the lock was
    // noticed, the title in the catalogue would differ.
    child<QLineEdit>(w, "bbt")->setText(QStringLiteral("改过的标题"));
    click(w, "wc1");
    const QString output = m_fixture->path("Templete/zdbb_print.docx");
    // The earlier preview exists in all three rows, so that its x can prove below that it wasn't
    // overwritten. Finishing touches three files, and one lock on any of them has to stop it
    // before the first write.
    QVERIFY(touch(output));
    QVERIFY(lockAsOpen(m_fixture->path(open)));
    click(w, "wc2");
    message.replace(QStringLiteral("%1"), QDir::toNativeSeparators(m_fixture->path(open)));
    // Exactly one message, so finishing stops at the locked file.
    QCOMPARE(m_prompter->texts(), QStringList{message});
    QCOMPARE(report::ActionStatus, 1);
    // Nothing was written: the row, the template and the previous preview are as they were.
    QCOMPARE(catalogue().first().at(1), QVariant("专家名单"));
    QFile previous(output);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("x"));
    QVERIFY(m_main->viewer().opened.isEmpty());
    QVERIFY(wizard());
}

void tst_reportwindows::cancelRefusedWhileFilesOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("message");
    QTest::newRow("report output") << "Templete/zdbb_print.docx"
                                   << "'zdbb_print.docx'文件打开中，若重新生成模板文件，请先关闭该文件！";
    QTest::newRow("working copy") << "Templete/ZDY_REPORT/ZDY_Report1.docx"
                                  << "'ZDY_Report1.docx'文件打开中，若重新生成模板文件，请先关闭该文件！";
}

void tst_reportwindows::cancelRefusedWhileFilesOpen()
{
    QFETCH(QString, open);
    QFETCH(QString, message);
    const QString file = m_fixture->path(open);
    QVERIFY(touch(file));
    QVERIFY(lockAsOpen(file));
    report::ActionStatus = 1;
    lb *manager = openManager();
    click(manager, "com_xj");
    dybb *w = wizard();
    // Added behind the open wizard. The manager listed an empty catalogue when it opened, so this
    // name can appear in its list only through a refill.
    QVERIFY(onCatalogue(Statement("insert into bxx (bbmc) values ('ZDY_Report9')")));
    click(w, "exit1");
    QCOMPARE(m_prompter->texts(), QStringList{message});
    // The wizard stays open, and with it the manager stays disabled, until the file is closed in
    // the word processor.
    QVERIFY(wizard());
    QVERIFY(QFile::exists(file));
    // The manager's list is refilled and ActionStatus cleared all the same.
    QCOMPARE(column(child<QTreeWidget>(manager, "ListView1"), 1), QStringList{"ZDY_Report9"});
    QCOMPARE(report::ActionStatus, 0);
    QVERIFY(!manager->isEnabled());
}

void tst_reportwindows::modifyWithoutSavedTemplate()
{
    QString error;
    // A build starts from the blank template, so a real document is needed here; the placeholder
    // from touch could not be loaded.
    QVERIFY2(testdocx::installTemplate(m_fixture->root(), QStringLiteral("sample"), &error), qPrintable(error));
    addTwoReports(*m_fixture);
    QVERIFY(QFile::remove(m_fixture->path("Templete/ZDY_Report1.docx")));
    lb *manager = openManager();
    click(manager, "com_xg");
    // The missing template is announced but does not end the command, unlike a missing row in
    // modifyOfARowGone.
    QCOMPARE(m_prompter->texts(),
             QStringList{report::missingFileMessage(
                 QDir::toNativeSeparators(m_fixture->path("Templete/ZDY_Report1.docx")))});
    // The wizard opens on the stored design; the next build makes a template afresh.
    dybb *w = wizard();
    QVERIFY(w);
    // Nothing has been built and no saved template was copied, so there is no working copy that
    // could be saved.
    QVERIFY(!child<QPushButton>(w, "wc2")->isEnabled());
    QCOMPARE(listTexts(child<QListWidget>(w, "lstDestination")), (QStringList{"姓名", "性别"}));
    click(w, "wc1");
    click(w, "CmdOKF");
    const QString working = m_fixture->path("Templete/ZDY_REPORT/ZDY_Report1.docx");
    QCOMPARE(m_main->viewer().opened, QStringList{working});
    QVERIFY(child<QPushButton>(w, "wc2")->isEnabled());
    docx::Document built;
    QVERIFY2(built.load(working, &error), qPrintable(error));
    // Indexes start at 1. Row 1 holds the title and row 2 the captions, and field k stands in
    // column k + 1: the second field, 性别, is in column 3.
    QCOMPARE(built.table(1).cell(2, 3).text(), QStringLiteral("性别"));
    QVERIFY(!manager->isEnabled());
}

void tst_reportwindows::closeBoxRefusedWhileWorkingCopyOpen()
{
    addTwoReports(*m_fixture);
    lb *manager = openManager();
    click(manager, "com_xg");
    dybb *w = wizard();
    const QString working = m_fixture->path("Templete/ZDY_REPORT/ZDY_Report1.docx");
    // The working copy was made from the saved template when the wizard opened. Closing would
    // delete it, which must not happen under an open document.
    QVERIFY(lockAsOpen(working));
    QVERIFY(!w->close());
    QCOMPARE(m_prompter->texts(), QStringList{"'ZDY_Report1.docx'文件打开中，若重新生成模板文件，请先关闭该文件！"});
    QVERIFY(wizard());
    QVERIFY(!manager->isEnabled());
    QVERIFY(QFile::exists(working));
    // Closed in the word processor, the window goes.
    QVERIFY(QFile::remove(m_fixture->path("Templete/ZDY_REPORT/.~lock.ZDY_Report1.docx#")));
    QVERIFY(w->close());
    QVERIFY(manager->isEnabled());
}

void tst_reportwindows::chooserButtonsInTheWindow()
{
    click(openManager(), "com_xj");
    dybb *w = wizard();
    child<QLineEdit>(w, "bbt")->setText(QStringLiteral("标题"));
    click(w, "wc1");
    auto *source = child<QListWidget>(w, "lstSource");
    auto *chosen = child<QListWidget>(w, "lstDestination");
    // Tab reads the step from left to right, the move buttons between the lists.
    QCOMPARE(tabChain(source),
             (QStringList{"lstSource", "CmdMoveRight", "CmdMoveAllRight", "CmdMoveLeft", "CmdMoveAllLeft", "CmdMoveUp",
                          "CmdMoveDown", "lstDestination", "CmdOKF", "fh1", "wc2", "exit2"}));
    // Nothing is chosen yet, so there is nothing to move back or up.
    QVERIFY(!child<QToolButton>(w, "CmdMoveLeft")->isEnabled());
    QVERIFY(!child<QToolButton>(w, "CmdMoveUp")->isEnabled());
    QCOMPARE(child<QToolButton>(w, "CmdMoveRight")->toolTip(), QStringLiteral("将当前字段加入到『选定字段』列表中"));
    // A group brings its committee along, committee first.
    source->setCurrentRow(int(listTexts(source).indexOf(QStringLiteral("科技奖励专业评审组"))));
    click(w, "CmdMoveRight");
    QCOMPARE(listTexts(chosen), (QStringList{"科技奖励专业评委会", "科技奖励专业评审组"}));
    // After a move the first row becomes current, so the button can be pressed again without
    // choosing anew.
    QCOMPARE(source->currentRow(), 0);
    // A double click moves one caption alone.
    source->setCurrentRow(int(listTexts(source).indexOf(QStringLiteral("技术基础技术领域"))));
    // The signal is emitted directly, which runs the same slot as a real double click without
    // depending on pixel positions or the scroll state.
    emit source->itemDoubleClicked(source->currentItem());
    QCOMPARE(chosen->count(), 3);
    QCOMPARE(chosen->item(2)->text(), QStringLiteral("技术基础技术领域"));
    // The group belonging to this field stays behind; with the move button, the two kinds of
    // caption would have been kept together for the group chosen above.
    QVERIFY(listTexts(source).contains(QStringLiteral("技术基础专业组")));
    // The chosen list's selection sets the buttons.
    chosen->setCurrentRow(2);
    // With three rows, the last can only go up and the first only down.
    QVERIFY(child<QToolButton>(w, "CmdMoveUp")->isEnabled());
    QVERIFY(!child<QToolButton>(w, "CmdMoveDown")->isEnabled());
    chosen->setCurrentRow(0);
    QVERIFY(!child<QToolButton>(w, "CmdMoveUp")->isEnabled());
    QVERIFY(child<QToolButton>(w, "CmdMoveDown")->isEnabled());
    click(w, "CmdMoveAllRight");
    QCOMPARE(source->count(), 0);
    QVERIFY(!child<QToolButton>(w, "CmdMoveRight")->isEnabled());
    // The last caption moved is current afterwards.
    QCOMPARE(chosen->currentRow(), chosen->count() - 1);
    click(w, "CmdMoveAllLeft");
    QCOMPARE(chosen->count(), 0);
    QVERIFY(m_prompter->shown().isEmpty());
}

void tst_reportwindows::menuEntryOpensTheManager()
{
    // Uses the real main window in place of the fake one, to check the connection from the menu
    // action, found by its object name, to the manager.
    frmain main(*m_prompter);
    RecordingViewer viewer;
    main.setViewer(viewer);
    main.show();
    QAction *entry = main.findChild<QAction *>(QStringLiteral("ZDYBB"));
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    lb *manager = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<lb *>(window); found && found->isVisible())
            manager = found;
    QVERIFY(manager);
    QVERIFY(!main.isEnabled());
    QCOMPARE(manager->windowModality(), Qt::ApplicationModal);
    // The transient parent tells the window system which window the manager belongs to, so it
    // stays above it. Both handles exist only once the windows have been shown.
    QVERIFY(manager->windowHandle() && manager->windowHandle()->transientParent() == main.windowHandle());
    // Closes without a question because init left ActionStatus at 0.
    QVERIFY(manager->close());
    QVERIFY(main.isEnabled());
}

// Returns the wizard on its second step with the template built, or nullptr if it did not open;
// callers check this before they use it. The sample template must be installed first, since the
// last click builds from it.
dybb *tst_reportwindows::designNewReport(const QString &title, const QStringList &captions)
{
    // Keeps a manager that the test has already opened; a second one would leave the test holding
    // the wrong window.
    if (!m_manager)
        openManager();
    click(m_manager, "com_xj");
    dybb *w = wizard();
    if (!w)
        return nullptr;
    child<QLineEdit>(w, "bbt")->setText(title);
    child<QPlainTextEdit>(w, "bbsm")->setPlainText(QStringLiteral("说明"));
    click(w, "wc1");
    auto *source = child<QListWidget>(w, "lstSource");
    for (const QString &caption : captions) {
        // A caption has to be still among the available ones, since indexOf gives -1 for one that
        // is missing or already chosen. The double click moves that caption alone, so the chosen
        // list ends up exactly as the caller wrote it.
        source->setCurrentRow(int(listTexts(source).indexOf(caption)));
        emit source->itemDoubleClicked(source->currentItem());
    }
    click(w, "CmdOKF");
    return w;
}

void tst_reportwindows::designSavePrintDelete()
{
    QString error;
    QVERIFY2(testdocx::installTemplate(m_fixture->root(), QStringLiteral("sample"), &error), qPrintable(error));
    // The first specialist has both codes, the second only a name. The filter set before printing
    // picks the first, so the printed table shows whether it was applied.
    m_fixture->addSpecialist(QStringLiteral("110101196007150011"),
                             {{"MVN_NAME", "张三"}, {"CODE_11_ID", 3}, {"CODE_12_ID", 2}});
    m_fixture->addSpecialist(QStringLiteral("110101197001010022"), {{"MVN_NAME", "李四"}});
    RecordingViewer &viewer = m_main->viewer();

    // Design: the fields, then the template opened for the layout by hand.
    lb *manager = openManager();
    dybb *w = designNewReport(QStringLiteral("专家名单"), {QStringLiteral("姓名")});
    QVERIFY(w);
    const QString working = m_fixture->path("Templete/ZDY_REPORT/ZDY_Report1.docx");
    QCOMPARE(viewer.opened, QStringList{working});
    // After a build the buttons swap: building is off until the fields change, finishing is on.
    QVERIFY(!child<QPushButton>(w, "CmdOKF")->isEnabled());
    QVERIFY(child<QPushButton>(w, "wc2")->isEnabled());
    // More fields: 完成 asks for a new template first.
    auto *source = child<QListWidget>(w, "lstSource");
    source->setCurrentRow(int(listTexts(source).indexOf(QStringLiteral("科技奖励专业评审组"))));
    // The group pulls its committee in before it, so the fields become name, committee, group, and
    // the stored list below has three names.
    click(w, "CmdMoveRight");
    click(w, "wc2");
    QCOMPARE(m_prompter->lastText(), dybb::FieldsChangedMessage);
    click(w, "CmdOKF");
    QCOMPARE(viewer.opened, (QStringList{working, working}));
    QCOMPARE(report::ReportFieldList, QStringLiteral("MVN_NAME,CODE_11_ID,CODE_12_ID"));

    // The user lays it out and saves it, still open in the word processor.
    {
        docx::Document laidOut;
        QVERIFY2(laidOut.load(working, &error), qPrintable(error));
        QVERIFY(laidOut.setCellText(1, 1, 1, QStringLiteral("推荐专家名单（定稿）"), &error));
        QVERIFY(laidOut.save(working, &error));
    }
    QVERIFY(lockAsOpen(working));
    click(w, "wc2");
    QCOMPARE(m_prompter->lastText(), QStringLiteral("'ZDY_Report1.docx'文件打开中，完成操作，请先关闭该文件！"));
    // The lock is checked before the row is inserted, so a refused finish leaves no half-saved
    // report in the list.
    QVERIFY(catalogue().isEmpty());
    QVERIFY(QFile::remove(m_fixture->path("Templete/ZDY_REPORT/.~lock.ZDY_Report1.docx#")));
    // Forgets the two openings of the design, so that only the preview is in the list afterwards.
    viewer.opened.clear();
    click(w, "wc2");

    // Saved: the row, the template with the user's layout, the preview open; the wizard gone.
    const QString output = m_fixture->path("Templete/zdbb_print.docx");
    QCOMPARE(viewer.opened, QStringList{output});
    QCOMPARE(catalogue(), (QList<QVariantList>{{"ZDY_Report1", "专家名单", "说明", "MVN_NAME,CODE_11_ID,CODE_12_ID", 3}}));
    QVERIFY(!QFile::exists(working));
    QVERIFY(!wizard());
    QVERIFY(manager->isEnabled());
    // Finishing has produced an output, so closing the manager will offer to keep it.
    QCOMPARE(report::ActionStatus, 1);
    auto *list = child<QTreeWidget>(manager, "ListView1");
    QCOMPARE(column(list, 2), QStringList{"专家名单"});
    docx::Document saved;
    QVERIFY2(saved.load(m_fixture->path("Templete/ZDY_Report1.docx"), &error), qPrintable(error));
    QCOMPARE(saved.table(1).cell(1, 1).text(), QStringLiteral("推荐专家名单（定稿）"));
    // Title, captions and one row below them: the saved template stays a blank form, and the
    // records went into the output only.
    QCOMPARE(saved.table(1).rowCount(), 3);

    // Print: the saved report filled with the current query, the output on disk filled.
    state::ListFilter = Statement(QStringLiteral(" where MVN_NAME=?"), {QStringLiteral("张三")});
    viewer.opened.clear();
    click(manager, "com_print");
    QCOMPARE(viewer.opened, QStringList{output});
    docx::Document printed;
    QVERIFY2(printed.load(output, &error), qPrintable(error));
    QCOMPARE(printed.table(1).rowCount(), 3);
    QCOMPARE(printed.table(1).cell(1, 1).text(), QStringLiteral("推荐专家名单（定稿）"));
    // Row 3 is the first record, and column 2 belongs to the first field, by the same shift of one
    // as in the caption row.
    QCOMPARE(printed.table(1).cell(3, 2).text(), QStringLiteral("张三"));
    // The third field, CODE_12_ID, stands in column 4. The stored value is 2, and the print shows
    // its meaning instead of the number.
    QCOMPARE(printed.table(1).cell(3, 4).text(), QStringLiteral("航空发动机组"));

    // Closing keeps a copy of that report in the documents folder.
    m_prompter->answer(Answer::Yes);
    QVERIFY(manager->close());
    QCOMPARE(m_prompter->lastText(), lb::keptMessage(report::keptCopyPath()));
    QFile kept(report::keptCopyPath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QFile printedFile(output);
    QVERIFY(printedFile.open(QIODevice::ReadOnly));
    // Compared byte by byte: the kept file is a plain copy of the output, not a second run of the
    // print.
    QCOMPARE(kept.readAll(), printedFile.readAll());
    QVERIFY(m_main->isMainEnabled());

    // Delete: template and row go.
    manager = openManager();
    m_prompter->answer(Answer::Yes);
    click(manager, "com_del");
    QVERIFY(catalogue().isEmpty());
    QVERIFY(!QFile::exists(m_fixture->path("Templete/ZDY_Report1.docx")));
    QCOMPARE(child<QTreeWidget>(manager, "ListView1")->topLevelItemCount(), 0);
}

void tst_reportwindows::retriedSaveKeepsOneRow()
{
    QString error;
    QVERIFY2(testdocx::installTemplate(m_fixture->root(), QStringLiteral("sample"), &error), qPrintable(error));
    m_fixture->addSpecialist(QStringLiteral("110101196007150011"), {{"MVN_NAME", "张三"}});
    dybb *w = designNewReport(QStringLiteral("名单"), {QStringLiteral("姓名")});
    QVERIFY(w);
    // The saved template cannot be written (a folder stands in its place).
    const QString saved = m_fixture->path("Templete/ZDY_Report1.docx");
    // A folder under the file's name makes the write fail on all platforms and for all users,
    // which a read-only flag would not do.
    QVERIFY(QDir().mkpath(saved));
    click(w, "wc2");
    QCOMPARE(m_prompter->shown().last().icon, Icon::Critical);
    // The row is written before the template, so it is already there when the copy fails. A second
    // insert on the retry would list the report twice.
    QCOMPARE(catalogue().size(), 1);
    // The switch to modify mode is what prevents that: the retry updates the row by its name.
    QCOMPARE(report::ReportWizardMode, report::ModifyReport);
    QVERIFY(wizard());
    // The working copy is the only file with the user's layout at this point and may go only after
    // the saved template has been written.
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_REPORT/ZDY_Report1.docx")));
    // Retried once the folder is gone: the same row, updated.
    QVERIFY(QDir(saved).removeRecursively());
    child<QLineEdit>(w, "bbt")->setText(QStringLiteral("名单二"));
    click(w, "wc2");
    // One row with the second title, so the retry took the update path with the values now in the
    // wizard.
    QCOMPARE(catalogue(), (QList<QVariantList>{{"ZDY_Report1", "名单二", "说明", "MVN_NAME", 1}}));
    QVERIFY(QFile::exists(saved));
    QVERIFY(!wizard());
}

void tst_reportwindows::finishWithoutRecordsStillSaves()
{
    QString error;
    QVERIFY2(testdocx::installTemplate(m_fixture->root(), QStringLiteral("sample"), &error), qPrintable(error));
    dybb *w = designNewReport(QStringLiteral("名单"), {QStringLiteral("姓名")});
    QVERIFY(w);
    // The build in designNewReport opened the working copy; cleared here so that the list shows
    // whether a preview was opened.
    m_main->viewer().opened.clear();
    click(w, "wc2");
    // The fixture holds no specialists, so there is nothing to preview. That is only reported: the
    // row and the template are saved and the wizard closes as after a normal finish.
    QCOMPARE(m_prompter->texts(), QStringList{report::NoRecordsMessage});
    QVERIFY(m_main->viewer().opened.isEmpty());
    QCOMPARE(catalogue().size(), 1);
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_Report1.docx")));
    QVERIFY(!wizard());
}

void tst_reportwindows::rowGoneUnderTheWizard_data()
{
    QTest::addColumn<bool>("gone"); // before 完成; else the update finds no row
    QTest::newRow("row removed before 完成") << true;
    QTest::newRow("row gone at the update") << false;
}

void tst_reportwindows::rowGoneUnderTheWizard()
{
    QFETCH(bool, gone);
    addTwoReports(*m_fixture);
    lb *manager = openManager();
    click(manager, "com_xg");
    dybb *w = wizard();
    QVERIFY(w);
    child<QLineEdit>(w, "bbt")->setText(QStringLiteral("新标题"));
    click(w, "wc1");
    // Another program removes the row while the wizard is open.
    if (gone)
        QVERIFY(onCatalogue(Statement("delete from bxx where bbmc='ZDY_Report1'")));
    else
        QVERIFY(onCatalogue(Statement("create trigger vanish before update on bxx begin select raise(ignore); end")));
    // Taken after the change to the catalogue, so only what finishing writes can make a
    // difference.
    const auto before = filesUnder(m_fixture->root());
    click(w, "wc2");
    QStringList expected;
    // With the row still there at the check, the preview runs first (here over no records).
    if (!gone)
        expected.append(report::NoRecordsMessage);
    expected.append(dybb::goneAtSaveMessage(QStringLiteral("ZDY_Report1")));
    QCOMPARE(m_prompter->texts(), expected);
    QCOMPARE(m_prompter->shown().last().icon, Icon::None);
    // Nothing written: no template, no stray file, the catalogue as the other program left it.
    QCOMPARE(filesUnder(m_fixture->root()), before);
    // The path that joining the folder, an empty report name and the extension would give.
    QVERIFY(!QFile::exists(m_fixture->path("Templete/.docx")));
    // The old titles: neither case may let the new title reach the catalogue.
    QList<QVariantList> rows{{"ZDY_Report1", "专家名单"}, {"ZDY_Report2", "评委会"}};
    if (gone)
        rows.removeFirst();
    QCOMPARE(catalogue("select bbmc,bbbt from bxx order by id"), rows);
    QVERIFY(m_main->viewer().opened.isEmpty());
    // The wizard stays; 取消 then discards its working copy as usual.
    QVERIFY(wizard());
    QVERIFY(!manager->isEnabled());
    click(w, "exit2");
    QVERIFY(!wizard());
    QVERIFY(!QFile::exists(m_fixture->path("Templete/ZDY_REPORT/ZDY_Report1.docx")));
    // Only the working copy is discarded. The saved template stays, even where its row has been
    // removed by the other program.
    QVERIFY(QFile::exists(m_fixture->path("Templete/ZDY_Report1.docx")));
}

void tst_reportwindows::modifyOfARowGone()
{
    addTwoReports(*m_fixture);
    lb *manager = openManager();
    // Removed after the manager has filled its list, so the row is still shown and selected there
    // although the catalogue no longer has it.
    QVERIFY(onCatalogue(Statement("delete from bxx where bbmc='ZDY_Report1'")));
    const auto before = filesUnder(m_fixture->root());
    click(manager, "com_xg");
    // The row is read again when the wizard opens, and the stale entry is noticed before a working
    // copy is made, as the unchanged files show.
    QCOMPARE(m_prompter->texts(), QStringList{dybb::goneAtOpenMessage(QStringLiteral("ZDY_Report1"))});
    QVERIFY(!wizard());
    QCOMPARE(filesUnder(m_fixture->root()), before);
    // The manager is usable again and lists what is left.
    QVERIFY(manager->isEnabled());
    QCOMPARE(column(child<QTreeWidget>(manager, "ListView1"), 1), QStringList{"ZDY_Report2"});
}

// Supplies main() with a QApplication, which the windows need. The class is declared in a source
// file and not in a header, so its moc code has to be included below it.
QTEST_MAIN(tst_reportwindows)
#include "tst_reportwindows.moc"
