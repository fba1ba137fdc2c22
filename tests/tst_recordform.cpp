// The record form: opening by mode, loading codes and groups, photo, the save and copy-add.
#include "support/combofit.h"
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/clslistview.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/listcontrol.h"
#include "core/programfolder.h"
#include "core/windowplacement.h"
#include "records/clsmavreninfo.h"
#include "records/frmmavreninfo.h"
#include "records/recordcommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {

// The test number is 18 characters long and carries the birth date 19991231 in characters 7 to 14.
// The derivation tests rely on that part: it has to give the year 1999 and the twelfth month.
const QString Id = QStringLiteral("110105199912310021");
const QString OtherId = QStringLiteral("11010519800101002X");

// Every text column filled, so that an edit that leaves them all writes one update.
QVariantMap fullRecord()
{
    // Gives the columns of a record without its key, which the caller passes to addSpecialist.
    // QVariantMap::insert replaces an earlier value, so the inserts after the loop overwrite some
    // of the texts it wrote.
    QVariantMap columns;
    const QStringList names = Schema::mavrenColumns();
    // Position i in the column list is also the number of the text box showing it, so box 2 reads
    // 值2 and box 9 reads 值9. Position 0 is the ID number and is left out.
    for (int i = 1; i <= 23; ++i)
        columns.insert(names.at(i), QStringLiteral("值%1").arg(i));
    columns.insert("MVN_NAME", "张三");
    // The two year columns, boxes 11 and 18, have to hold numbers, so the texts the loop gave them
    // are replaced here.
    columns.insert("GRD_TIME", 1985);
    columns.insert("MVN_BIRTH", 1963);
    columns.insert("CODE_01_ID", 2);
    columns.insert("CODE_02_ID", 1);
    return columns;
}

// The stored row of `id`, every column, or an empty list.
QVariantList storedRow(const QString &id)
{
    // The columns come in table order, so a position in the list can be looked up in
    // Schema::mavrenColumns(). A query that fails gives the same empty list as a missing row.
    QSqlQuery query(db::MainConnection());
    query.prepare("select * from mavren where MVN_IDCARD = ?");
    query.addBindValue(id);
    QVariantList row;
    if (query.exec() && query.next()) {
        for (int k = 0; k < query.record().count(); ++k)
            row.append(query.value(k));
    }
    return row;
}

// Fills the main list by hand, without reading the table, so a row may show an ID that is not
// stored. The ID has to be the third column. The tests count on row 0 being selected after the
// fill: a single listed record can be opened at once, and selecting row 1 as well makes a multiple
// selection.
void listRows(FakeMainWindow &main, const QStringList &ids)
{
    ListControl &list = main.lsvMain();
    list.clearColumnHeaders();
    list.clearItems();
    for (const char *caption : {"姓名", "性别", "身份证号"})
        list.addColumnHeader(QString::fromUtf8(caption), 1000);
    std::vector<QStringList> rows;
    for (const QString &id : ids)
        rows.push_back({QStringLiteral("名"), QStringLiteral("男"), id});
    list.addItems(std::move(rows));
}

} // namespace

// Drives the real form through its widgets and checks three things: the stored rows, the photo
// folder, and the messages shown. A test usually stores records, lists them with listRows, scripts
// the answers in m_prompter, then calls open() and clicks the buttons. Answers are used up in the
// order the form asks, so they must be scripted before the click that needs them. Qt Test runs
// init and cleanup around each test and each data row, so stored data does not pass from one to
// the next, while the state:: values are global.
class tst_recordform : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test: from here on QStandardPaths gives Qt's test locations
    // instead of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void addOpensEmpty();
    void editNeedsOneStoredRow();
    void storedCodes_data();
    void storedCodes();
    void loadCascadeAndMarks();
    void reviewOrganizationCheckBox();
    void copyAddOpensPrefilled();
    void idBoxTypingAndDerivation();
    void tabWalksRowsAndLeavesIdBox();

    void saveChecks_data();
    void saveChecks();
    void addOverStoredRecord();
    void editClearingBoxGivesNull();
    void failureLeavesStoredRow();
    void fullDiskToldWithReason();
    void yearNotNumberRefused();
    void copyAddWithinForm();
    void editWritesStoredKey_data();
    void editWritesStoredKey();
    void closeSelectsSavedRow();
    void goneRecordOpensNothing();
    void pastedIdTail_data();
    void pastedIdTail();
    void pasteKeepsFirstLine_data();
    void pasteKeepsFirstLine();
    void combosShowTheirMeaningsWhole();

    void photoChoice();
    void photoOnSave_data();
    void photoOnSave();
    void photoFolderLinkAndFifo();
    void metafileKeptAsPhoto();

private:
    frmMavrenInfo *open(const QString &mode);

    std::unique_ptr<Fixture> m_fx;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<FakeMainWindow> m_main;
    // A guarded pointer, which turns null when the form is destroyed, whoever destroys it. cleanup
    // can therefore delete through it without knowing whether the form still exists.
    QPointer<frmMavrenInfo> m_form;
};

void tst_recordform::init()
{
    // The fixture comes first because the form and the queries work on its database and folders. A
    // failed check returns from init at once, leaving m_prompter and m_main null.
    m_fx = std::make_unique<Fixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->error()));
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_main = std::make_unique<FakeMainWindow>(*m_prompter);
    // The filter is a global that outlives a test. addOverStoredRecord sets one, and without this
    // reset it would still be in force in the tests that follow.
    state::ListFilter = Statement();
}

void tst_recordform::cleanup()
{
    // Teardown runs against the order of creation: the form goes before the main window it was
    // opened on, and the main window before the prompter it was built with. Deleting null does
    // nothing, so a test without a form needs no special case.
    delete m_form.data();
    m_main.reset();
    // The prompter is checked once the form and the main window are gone, so whatever they do
    // while being destroyed is already behind it. It is null if init stopped early.
    if (m_prompter)
        m_prompter->verifyDone();
    m_prompter.reset();
    m_fx.reset();
}

// Opens the form by the same command the program uses and keeps it in m_form; the result is null
// when nothing was opened. Only the latest form is tracked, so a test that opens a second one
// closes the first itself.
frmMavrenInfo *tst_recordform::open(const QString &mode)
{
    m_form = records::openRecordForm(*m_main, mode);
    return m_form;
}

void tst_recordform::addOpensEmpty()
{
    frmMavrenInfo *form = open("ADD");
    QVERIFY(form);
    QVERIFY(form->isVisible());
    // The form is a window of its own and no child of the main window, which is why it has to
    // disable the main window while it is open and enable it again on closing.
    QVERIFY(!form->parentWidget());
    QCOMPARE(state::EditState, QString("ADD"));
    QCOMPARE(state::RecordSaved, 0);
    QVERIFY(!m_main->isMainEnabled());
    for (int i = 0; i < frmMavrenInfo::TextCount; ++i)
        QVERIFY(form->text(i).isEmpty());
    // An index of -1 means that nothing is chosen, which differs from index 0, the first code of
    // the table.
    for (int k = 0; k < frmMavrenInfo::ComboCount; ++k)
        QVERIFY2(form->Cmb(k)->currentIndex() == -1, qPrintable(QString::number(k)));
    QCOMPARE(form->Cmb(0)->count(), 2);
    QCOMPARE(form->Cmb(17)->count(), 12);
    // Combo 11 lists the groups of the committee chosen in combo 10, so it has no entries until a
    // committee is chosen.
    QCOMPARE(form->Cmb(11)->count(), 0);
    // Combos 10 to 15 belong to the organizations and stay disabled until the matching Cek_PSJG
    // box is checked.
    for (int k = 10; k <= 15; ++k)
        QVERIFY(!form->Cmb(k)->isEnabled());
    QVERIFY(form->txt(0)->isEnabled());
    QVERIFY(form->Label46()->isVisible() && form->Label47()->isVisible());
    QVERIFY(!form->Command2()->isEnabled());
    QVERIFY(m_prompter->shown().isEmpty());

    // Closing without a save enables the main window but does not rebuild its list, since
    // RecordSaved is still 0.
    form->Command4()->click();
    QVERIFY(m_main->isMainEnabled());
    QVERIFY(m_main->refreshes().isEmpty());
}

void tst_recordform::editNeedsOneStoredRow()
{
    // The list is still empty here, so there is no selection to open.
    QVERIFY(!open("EDIT"));
    QCOMPARE(m_prompter->lastText(), QString("请选择项目！"));

    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "张三"}}));
    QVERIFY(m_fx->addSpecialist(OtherId, {{"MVN_NAME", "李四"}}));
    listRows(*m_main, {Id, OtherId});
    // Row 0 is already selected by the fill, so this makes two selected rows and the edit is
    // refused.
    m_main->lsvMain().setItemSelected(1, true);
    QVERIFY(!open("EDIT"));
    QCOMPARE(m_prompter->lastText(), QString("不允许多选编辑！"));

    // The row of a record deleted meanwhile opens nothing, not the last record read.
    m_main->lsvMain().setItemSelected(0, false);
    // A photo file is named by the bare ID, without an extension, so only its content can show
    // that it is no picture.
    QFile junk(m_fx->path("Photo/" + OtherId));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a picture") > 0);
    junk.close();
    QVERIFY(open("EDIT"));
    QCOMPARE(m_form->text(1), QString("李四"));
    // A stored photo that is no picture: the box stays empty with its hints, the record loads.
    QVERIFY(!m_form->hasPicture() && m_form->Label46()->isVisible() && m_form->Label47()->isVisible());
    m_form->close();
    // The record goes while the list still shows its row, and that row is selected again after the
    // close. The command has to look into the table and not trust the list.
    QVERIFY(m_fx->exec("delete from mavren where MVN_IDCARD = ?", {OtherId}));
    m_prompter->clear();
    QVERIFY(!open("COPYADD"));
    QCOMPARE(m_prompter->texts(), QStringList{"数据库中没有身份证号为" + OtherId + "的专家记录，无法打开。"});
    QVERIFY(m_main->isMainEnabled());

    // A count that fails is the database's error, not a missing record.
    QVERIFY(m_fx->exec("alter table mavren rename to gone"));
    m_prompter->clear();
    QVERIFY(!open("EDIT"));
    QCOMPARE(m_prompter->texts().size(), 1);
    QVERIFY2(m_prompter->lastText().startsWith("数据库操作失败：")
                 && m_prompter->lastText().contains("no such table", Qt::CaseInsensitive),
             qPrintable(m_prompter->lastText()));
    QVERIFY(m_main->isMainEnabled());
}

// Combo k shows the column CODE_(k+1)_ID, and code c selects index c - 1: CODE_18_ID 12 is index
// 11 of combo 17. An empty message means that the form has to open without saying anything.
void tst_recordform::storedCodes_data()
{
    QTest::addColumn<QVariantMap>("columns");
    QTest::addColumn<int>("combo");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    const QString tail = "与标准代码不匹配，请进去重新选择或使用代码维护功能维护后再选择！";
    // The table has two codes, so code 3 would be index 2 and selects nothing. The name in the
    // message stands after a blank inside the quotation marks, and the test compares the text
    // exactly.
    QTest::newRow("sex beyond the table") << QVariantMap{{"CODE_01_ID", 3}} << 0 << -1
                                          << "“ 张三” 专家信息中（性别代码表）" + tail;
    // Group codes lose their hundreds, as the rows for committee 3 show. A flat table's code must
    // not, so 100 is told as unknown here.
    QTest::newRow("sex 100 is not reduced") << QVariantMap{{"CODE_01_ID", 100}} << 0 << -1
                                            << "“ 张三” 专家信息中（性别代码表）" + tail;
    QTest::newRow("political status") << QVariantMap{{"CODE_17_ID", 40}} << 16 << -1
                                      << "“ 张三” 专家信息中（政治面貌代码表）" + tail;
    QTest::newRow("empty code is none, silently") << QVariantMap{{"CODE_01_ID", ""}} << 0 << -1 << "";
    QTest::newRow("month 13 is silent") << QVariantMap{{"CODE_18_ID", 13}} << 17 << -1 << "";
    QTest::newRow("month 12") << QVariantMap{{"CODE_18_ID", 12}} << 17 << 11 << "";
    // 2.7 counts as code 2 and so selects index 1; rounding to the nearest would give 3, which the
    // table does not have.
    QTest::newRow("fraction rounded down") << QVariantMap{{"CODE_01_ID", 2.7}} << 0 << 1 << "";
    // A group code is the committee times 100 plus the group's number. 305 is group 5 of committee
    // 3, index 4 in a list that holds only that committee's groups.
    QTest::newRow("group 305 under committee 3")
        << QVariantMap{{"PSJG_AWARD", 1}, {"CODE_11_ID", 3}, {"CODE_12_ID", 305}} << 11 << 4 << "";
    QTest::newRow("group 304 under committee 3")
        << QVariantMap{{"PSJG_AWARD", 1}, {"CODE_11_ID", 3}, {"CODE_12_ID", 304}} << 11 << 3 << "";
    // 200 has no group number left once its hundreds are taken off, so no entry is selected and no
    // message is shown.
    QTest::newRow("group 200 selects nothing")
        << QVariantMap{{"PSJG_AWARD", 1}, {"CODE_11_ID", 3}, {"CODE_12_ID", 200}} << 11 << -1 << "";
    // Code 105 must select index 104. Were the hundreds dropped as for groups, it would wrongly
    // become code 5, index 4.
    QTest::newRow("a flat table past 100 keeps its codes") << QVariantMap{{"CODE_02_ID", 105}} << 1 << 104 << "";
}

void tst_recordform::storedCodes()
{
    QFETCH(QVariantMap, columns);
    QFETCH(int, combo);
    QFETCH(int, index);
    QFETCH(QString, message);
    // Committee 3 gets a fifth group; the nationality table grows past 100 codes.
    QVERIFY(m_fx->exec("insert into CODE_12 (code_name, code_mean) values (305, '第五组')"));
    // Adds the codes 59 to 110, 52 rows, so that code 105 has an entry to select.
    for (int c = 59; c <= 110; ++c)
        QVERIFY(m_fx->exec("insert into CODE_02 (code_name, code_mean) values (?, ?)", {c, QString("民族%1").arg(c)}));
    columns.insert("MVN_NAME", "张三");
    QVERIFY(m_fx->addSpecialist(Id, columns));
    listRows(*m_main, {Id});
    if (!message.isEmpty())
        m_prompter->answer(Answer::Ok);
    QVERIFY(open("EDIT"));
    QCOMPARE(m_form->Cmb(combo)->currentIndex(), index);
    // The whole list of messages is compared, so one message too many fails as surely as a missing
    // one.
    QCOMPARE(m_prompter->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The index alone could point at the wrong list; the text proves that entry 4 is the group
    // added above.
    if (columns.contains("CODE_12_ID") && columns.value("CODE_12_ID").toInt() == 305)
        QCOMPARE(m_form->Cmb(11)->currentText(), QString("第五组"));
}

// Loads a record with one organization marked, one code whose organization is not marked, and a
// year of 0. It then saves the record unchanged to show that loading and saving lose nothing.
void tst_recordform::loadCascadeAndMarks()
{
    QVariantMap columns = fullRecord();
    columns.insert("PSJG_BASIC", 1);
    columns.insert("CODE_13_ID", 2);
    // The group is stored here without its hundreds. Under field 2 it stands for 203, the third of
    // 201 to 203, and so selects index 2.
    columns.insert("CODE_14_ID", 3);
    columns.insert("CODE_11_ID", 4); // kept, though its organization is not marked
    columns.insert("KXYS", 1);
    columns.insert("GRD_TIME", 0);
    QVERIFY(m_fx->addSpecialist(Id, columns));
    QVERIFY(m_fx->writePicture("Photo/" + Id));
    // The record is put in row 1 and the other row is deselected, so opening the first row instead
    // of the selected one would be noticed. The other ID is not stored at all.
    listRows(*m_main, {OtherId, Id});
    m_main->lsvMain().setItemSelected(0, false);
    m_main->lsvMain().setItemSelected(1, true);

    QVERIFY(open("EDIT"));
    frmMavrenInfo *form = m_form;
    QCOMPARE(form->text(0), Id);
    QVERIFY(!form->txt(0)->isEnabled());
    QCOMPARE(form->text(9), QString("值9"));
    QCOMPARE(form->text(11), QString()); // year 0 is none
    QCOMPARE(form->text(18), QString("1963"));
    QCOMPARE(form->Cmb(0)->currentIndex(), 1);
    QVERIFY(form->Cek_PSJG(1)->isChecked());
    QCOMPARE(form->Cmb(12)->currentIndex(), 1);
    QVERIFY(form->Cmb(12)->isEnabled());
    QCOMPARE(form->Cmb(13)->count(), 3); // CODE_14 201..203, in code order
    QCOMPARE(form->Cmb(13)->itemText(0), QString("空间物理组"));
    QCOMPARE(form->Cmb(13)->currentIndex(), 2);
    QVERIFY(form->Cmb(13)->isEnabled());
    QVERIFY(!form->Cek_PSJG(0)->isChecked());
    // Code 4 is selected as index 3 even though the combo is disabled. The form has to keep the
    // value so that a save can write it back.
    QCOMPARE(form->Cmb(10)->currentIndex(), 3);
    QVERIFY(!form->Cmb(10)->isEnabled());
    QVERIFY(!form->Cmb(15)->isEnabled());
    QVERIFY(form->CekYS(0)->isChecked());
    QVERIFY(!form->CekYS(1)->isChecked());
    QVERIFY(form->hasPicture());
    QVERIFY(!form->Label46()->isVisible());
    QCOMPARE(m_main->PgrBar().progress(), 0.0);

    // Closing without a save: no rebuild, the row selected again, the main window back.
    form->close();
    // RecordSaved is still 0, so the list stays as it is and only the selection is put back.
    QVERIFY(m_main->refreshes().isEmpty());
    QCOMPARE(m_main->lsvMain().selectedRows(), QList<int>{1});
    QVERIFY(m_main->isMainEnabled());

    // Saved again unchanged: the year of none passes the checks and stays 0, the codes stay.
    QVERIFY(open("EDIT"));
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", "数据保存成功！"}));
    QCOMPARE(m_fx->value("select GRD_TIME from mavren where MVN_IDCARD = ?", {Id}).toInt(), 0);
    QCOMPARE(m_fx->value("select MVN_BIRTH from mavren where MVN_IDCARD = ?", {Id}).toInt(), 1963);
    // The group goes back as 3, the way it was stored, and is not widened to 203.
    QCOMPARE(m_fx->value("select CODE_14_ID from mavren where MVN_IDCARD = ?", {Id}).toInt(), 3);
    QCOMPARE(m_fx->value("select CODE_11_ID from mavren where MVN_IDCARD = ?", {Id}).toInt(), 4);
    m_form->close();
    // The first close added no refresh, so the single one counted here comes from the close after
    // the save.
    QCOMPARE(m_main->refreshes().size(), 1);
    QCOMPARE(m_main->lsvMain().selectedRows(), QList<int>{1});
}

// Checks how a Cek_PSJG box governs its two combos. Unchecking clears and disables both and
// empties the group list; checking again enables the first, and choosing a field there fills and
// enables the second.
void tst_recordform::reviewOrganizationCheckBox()
{
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "张三"}, {"PSJG_BASIC", 1}, {"CODE_13_ID", 1}, {"CODE_14_ID", 2}}));
    listRows(*m_main, {Id});
    QVERIFY(open("EDIT"));
    m_form->Cek_PSJG(1)->setChecked(false);
    QCOMPARE(m_form->Cmb(12)->currentIndex(), -1);
    QVERIFY(!m_form->Cmb(12)->isEnabled());
    QCOMPARE(m_form->Cmb(13)->count(), 0);
    QVERIFY(!m_form->Cmb(13)->isEnabled());
    m_form->Cek_PSJG(1)->setChecked(true);
    QVERIFY(m_form->Cmb(12)->isEnabled());
    // Field 3 lists its groups 301..303 in code order; 300 and 400 belong to no field's list.
    QVERIFY(m_fx->exec("insert into CODE_14 (code_name, code_mean) values (400, '四百'), (300, '三百'), (304, null)"));
    // Index 2 is field 3, whose groups lie strictly between 300 and 400. With the added 304 they
    // are 301 to 304, which makes four entries.
    m_form->Cmb(12)->setCurrentIndex(2);
    QCOMPARE(m_form->Cmb(13)->count(), 4);
    QCOMPARE(m_form->Cmb(13)->itemText(3), QString()); // a group without a meaning is an empty entry
    QCOMPARE(m_form->Cmb(13)->currentIndex(), -1);
    QVERIFY(m_form->Cmb(13)->isEnabled());
    // A field without groups gives an empty group list that can still be used.
    QVERIFY(m_fx->exec("delete from CODE_14 where code_name between 401 and 499"));
    m_form->Cmb(12)->setCurrentIndex(3);
    QCOMPARE(m_form->Cmb(13)->count(), 0);
    QVERIFY(m_form->Cmb(13)->isEnabled());
}

// Copy-add opens a new record filled from the selected one. The ID and the name start empty
// because they belong to the person, and the photo is not taken over.
void tst_recordform::copyAddOpensPrefilled()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    QVERIFY(m_fx->writePicture("Photo/" + Id));
    listRows(*m_main, {Id});
    QVERIFY(open("COPYADD"));
    QCOMPARE(state::EditState, QString("COPYADD"));
    QVERIFY(m_form->text(0).isEmpty());
    QVERIFY(m_form->text(1).isEmpty());
    QCOMPARE(m_form->text(2), QString("值2"));
    QCOMPARE(m_form->Cmb(0)->currentIndex(), 1);
    QVERIFY(m_form->txt(0)->isEnabled());
    QVERIFY(!m_form->hasPicture());
    QVERIFY(m_form->Label47()->isVisible());

    // Saved under a stored number, it asks before anything is written.
    const QVariantList before = storedRow(Id);
    m_form->setText(0, Id);
    m_form->setText(1, "李四");
    // The answers follow the order of the questions: Yes to saving, then No to overwriting. The
    // stored row therefore has to come out unchanged.
    m_prompter->answer(Answer::Yes).answer(Answer::No);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", "数据库中存在身份证号为" + Id + "的专家，是否覆盖？"}));
    QCOMPARE(storedRow(Id), before);
}

void tst_recordform::idBoxTypingAndDerivation()
{
    QVERIFY(open("ADD"));
    // The box is looked up by object name and cast, so the test can type into it as a QLineEdit;
    // the cast gives null if the box is of another class.
    auto *id = qobject_cast<QLineEdit *>(m_form->findChild<QWidget *>("txt_0"));
    QVERIFY(id);
    // The typed small x has to arrive as a capital X, since a number ends in a digit or in X.
    QTest::keyClicks(id, "11010519991231002x");
    QCOMPARE(id->text(), QString("11010519991231002X"));
    // Reads the date 19991231 out of the number: 1999 goes into box 18, and month 12 is index 11
    // of combo 17.
    m_form->deriveBirthFromId();
    QCOMPARE(m_form->Cmb(17)->currentIndex(), 11);
    QCOMPARE(m_form->text(18), QString("1999"));

    // The date in this number is 30 February 1999, which does not exist. The month is cleared and
    // the user is told.
    m_form->setText(0, "110105199902300021");
    m_prompter->answer(Answer::Ok);
    m_form->deriveBirthFromId();
    QCOMPARE(m_prompter->lastText(), QString("请检查身份证号！"));
    QCOMPARE(m_form->Cmb(17)->currentIndex(), -1);
    QCOMPARE(m_form->text(18), QString("1999"));

    // A month is set first, so that the clearing below can be seen. The number that follows has
    // only 17 characters, and for an unfinished number the month is cleared without a message.
    m_form->Cmb(17)->setCurrentIndex(3);
    m_form->setText(0, "11010519991231002");
    m_prompter->clear();
    m_form->deriveBirthFromId();
    QCOMPARE(m_form->Cmb(17)->currentIndex(), -1);
    QVERIFY(m_prompter->shown().isEmpty());
}

void tst_recordform::tabWalksRowsAndLeavesIdBox()
{
    QVERIFY(open("ADD"));
    m_form->activateWindow();
    // Tab can move the focus only in an active window, and QApplication::focusWidget() is null
    // until one is active.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Gives the object name of the focused widget, or an empty text when there is none, so a
    // failed comparison shows where the focus went.
    const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    m_form->txt(1)->setFocus();
    QTest::keyClick(m_form->txt(1), Qt::Key_Tab);
    QCOMPARE(focused(), QString("Cmb_0"));
    m_form->Cmb(16)->setFocus();
    QTest::keyClick(m_form->Cmb(16), Qt::Key_Tab);
    QCOMPARE(focused(), QString("txt_0"));
    // Leaving the ID box by Tab derives the birth year and month into the next boxes of its row.
    QTest::keyClicks(m_form->txt(0), "110105199912310021");
    QTest::keyClick(m_form->txt(0), Qt::Key_Tab);
    QCOMPARE(focused(), QString("txt_18"));
    QCOMPARE(m_form->text(18), QString("1999"));
    QCOMPARE(m_form->Cmb(17)->currentIndex(), 11);
    // A number with a bad date is told about, and the focus moves on all the same.
    m_form->setText(0, "110105200102300021");
    m_form->txt(0)->setFocus();
    m_prompter->answer(Answer::Ok);
    QTest::keyClick(m_form->txt(0), Qt::Key_Tab);
    QCOMPARE(m_prompter->lastText(), QString("请检查身份证号！"));
    QCOMPARE(focused(), QString("txt_18"));
    QCOMPARE(m_form->text(18), QString("1999"));
    QCOMPARE(m_form->Cmb(17)->currentIndex(), -1);
    m_form->Cmb(4)->setFocus();
    QTest::keyClick(m_form->Cmb(4), Qt::Key_Tab);
    QCOMPARE(focused(), QString("CekYS_0"));
}

// Each row lists all the messages of one save attempt in order. The year checks run first and stop
// the save at the first bad year. A wrong ID length only warns and lets the later checks run.
void tst_recordform::saveChecks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("graduation");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("focus"); // the box a year message sends the user to
    const QString grad = "毕业年份不是合法的日期格式 例：1999";
    const QString birth = "出生年份不是合法的日期格式 例：1999";
    const QString length = "身份证号不是标准的18位格式，请修改后保存。";
    const QString empty = "专家姓名与身份证号不能为空！";
    // Both years are bad, but only the graduation year is told, which shows that the checks stop
    // there.
    QTest::newRow("graduation year first") << Id << "张三" << "199" << "88" << QStringList{grad} << QStringList{"信息提示"}
                                           << "txt_11";
    // An empty graduation year is allowed, so the check goes on to the birth year 88, which is too
    // short.
    QTest::newRow("birth year") << Id << "张三" << "" << "88" << QStringList{birth} << QStringList{"信息提示"}
                                << "txt_18";
    // An empty ID is also not 18 characters long, so the length warning comes first and the
    // refusal after it.
    QTest::newRow("empty ID") << "" << "张三" << "1999" << "" << QStringList{length, empty}
                              << QStringList{"Mavren", "信息提示"} << "";
    QTest::newRow("empty name") << Id << "" << "" << "" << QStringList{empty} << QStringList{"信息提示"} << "";
    QTest::newRow("15 characters: warning, then the question")
        << "110105991231002" << "张三" << "" << "" << QStringList{length, "是否保存修改！"}
        << QStringList{"Mavren", "信息提示"} << "";
}

void tst_recordform::saveChecks()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, graduation);
    QFETCH(QString, birth);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, titles);
    QFETCH(QString, focus);
    QVERIFY(open("ADD"));
    m_form->setText(0, id);
    m_form->setText(1, name);
    m_form->setText(11, graduation);
    m_form->setText(18, birth);
    // Only the row that gets past the checks reaches the save question. Its warning is answered
    // with Ok and the question with No, so this row writes nothing either.
    if (messages.last() == "是否保存修改！")
        m_prompter->answer(Answer::Ok).answer(Answer::No);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts(), messages);
    for (int k = 0; k < titles.size(); ++k)
        QCOMPARE(m_prompter->shown().at(k).title, titles.at(k));
    // QWidget::focusWidget() remembers the child that last asked for the focus, so this also works
    // when the window is not active.
    if (!focus.isEmpty())
        QCOMPARE(m_form->focusWidget() ? m_form->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(m_fx->value("select count(*) from mavren").toInt(), 0);
    QCOMPARE(state::EditState, QString("ADD"));
    QCOMPARE(state::RecordSaved, 0);
    QVERIFY(m_form->txt(0)->isEnabled());
}

// Adds a record under an ID that is already stored, first refusing the overwrite and then
// accepting it. The second part shows what an overwrite keeps from the old row and how the form
// turns from adding into editing.
void tst_recordform::addOverStoredRecord()
{
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "旧名"}, {"MVN_ADDRESS", "旧地址"}, {"GRD_TIME", 1980},
                                     {"CODE_01_ID", 2}, {"CODE_10_ID", 1}}));
    const QVariantList before = storedRow(Id);
    QVERIFY(open("ADD"));
    QStringList recommended;
    // The callback stands in for the recommendation form and notes the ID it was opened with.
    m_form->setRecommendationForm([&](const QString &id) { recommended.append(id); });
    m_form->setText(0, Id);
    m_form->setText(1, "新名");
    m_form->setText(2, "新单位");
    m_form->Cmb(1)->setCurrentIndex(0);
    const QString overwrite = "数据库中存在身份证号为" + Id + "的专家，是否覆盖？";

    m_prompter->answer(Answer::Yes).answer(Answer::No);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", overwrite}));
    QCOMPARE(storedRow(Id), before);
    QCOMPARE(state::EditState, QString("ADD"));
    QVERIFY(m_form->txt(0)->isEnabled());
    // click() on a disabled button does nothing, and Command2 stays disabled until the record has
    // been saved.
    m_form->Command2()->click(); // a record not saved yet has no recommendation form
    QVERIFY(recommended.isEmpty());

    m_prompter->clear();
    m_prompter->answer(Answer::Yes).answer(Answer::Yes);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", overwrite, "数据保存成功！"}));
    QCOMPARE(m_fx->value("select MVN_NAME from mavren where MVN_IDCARD = ?", {Id}).toString(), QString("新名"));
    QCOMPARE(m_fx->value("select MVN_COMPANY from mavren where MVN_IDCARD = ?", {Id}).toString(), QString("新单位"));
    // An empty text box leaves the stored text alone when a new record overwrites an old one. In
    // an edit of a loaded record, clearing the same box writes null instead, as
    // editClearingBoxGivesNull shows.
    QCOMPARE(m_fx->value("select MVN_ADDRESS from mavren where MVN_IDCARD = ?", {Id}).toString(), QString("旧地址"));
    // An empty year does replace the stored 1980, by 0. Joining typeof to the value gives integer0
    // for the number and text0 for a text, so the column type is checked as well.
    QCOMPARE(m_fx->value("select typeof(GRD_TIME) || GRD_TIME from mavren where MVN_IDCARD = ?", {Id}).toString(),
             QString("integer0"));
    // A combo without a choice also overwrites: CODE_01_ID goes from 2 to 0. CODE_10_ID, further
    // down, ends as 4 and not as 0.
    QCOMPARE(m_fx->value("select CODE_01_ID from mavren where MVN_IDCARD = ?", {Id}).toInt(), 0);
    QCOMPARE(m_fx->value("select CODE_02_ID from mavren where MVN_IDCARD = ?", {Id}).toInt(), 1);
    QCOMPARE(m_fx->value("select CODE_10_ID from mavren where MVN_IDCARD = ?", {Id}).toInt(), 4);
    // After the save the form is an edit of the stored record: the ID box is locked and Command2
    // opens the recommendation form for that ID.
    QCOMPARE(state::EditState, QString("EDIT"));
    QCOMPARE(state::RecordSaved, 1);
    QVERIFY(!m_form->txt(0)->isEnabled());
    m_form->Command2()->click();
    QCOMPARE(recommended, QStringList{Id});

    // Now an edit: a further save asks nothing but the save question.
    m_prompter->clear();
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", "数据保存成功！"}));
    QCOMPARE(m_fx->value("select count(*) from mavren").toInt(), 1);

    listRows(*m_main, {OtherId, Id});
    // The filter is set before the close because closing after a save rebuilds the list with
    // whatever filter is in force then.
    state::ListFilter = Statement(" where MVN_NAME = ?", {"新名"});
    m_form->close();
    QCOMPARE(m_main->refreshes(), QList<Statement>{state::ListFilter});
    QCOMPARE(m_main->lsvMain().selectedRows(), QList<int>{1});
    QVERIFY(m_main->isMainEnabled());
}

void tst_recordform::editClearingBoxGivesNull()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    const QVariantList before = storedRow(Id);
    listRows(*m_main, {Id});
    QVERIFY(open("EDIT"));
    m_form->setText(3, QString());
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", "数据保存成功！"}));
    const QVariantList after = storedRow(Id);
    QCOMPARE(after.size(), before.size());
    // Compares the row column by column: the cleared box 3 has to be null, CODE_10_ID becomes 4,
    // and the rest must equal what was stored. A failure names the column.
    for (int p = 0; p < after.size(); ++p) {
        if (p == 3)
            QVERIFY(after.at(p).isNull());
        else if (p == Schema::mavren::CODE_10_ID)
            QCOMPARE(after.at(p).toInt(), 4);
        else
            QVERIFY2(after.at(p) == before.at(p), qPrintable(Schema::mavrenColumns().at(p)));
    }
    QCOMPARE(state::EditState, QString("EDIT"));
}

void tst_recordform::failureLeavesStoredRow()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    // The trigger stops updates but lets inserts and deletes through. A save therefore fails
    // halfway, after its first statements have succeeded, and only a full rollback brings the row
    // back.
    QVERIFY(m_fx->exec("create trigger no_update before update on mavren begin select raise(abort, 'injected'); end"));
    const QVariantList before = storedRow(Id);
    listRows(*m_main, {Id});
    QVERIFY(open("EDIT"));
    m_form->setText(3, QString()); // the row is re-created before the update fails
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    // The database's own failure is told as such, not as a character of the values.
    QCOMPARE(m_prompter->texts().size(), 2);
    QCOMPARE(m_prompter->texts().first(), QString("是否保存修改！"));
    QVERIFY2(m_prompter->lastText().startsWith("数据库操作失败：") && m_prompter->lastText().contains("injected"),
             qPrintable(m_prompter->lastText()));
    QCOMPARE(storedRow(Id), before);
    m_form->close();

    // A new record leaves no row holding only its key.
    m_prompter->clear();
    QVERIFY(open("ADD"));
    m_form->setText(0, OtherId);
    m_form->setText(1, "李四");
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    QVERIFY2(m_prompter->lastText().contains("injected"), qPrintable(m_prompter->lastText()));
    QCOMPARE(m_fx->value("select count(*) from mavren where MVN_IDCARD = ?", {OtherId}).toInt(), 0);
    // A failed save must not move the form on to editing: the state stays ADD and the ID box stays
    // open, so the user can try again.
    QCOMPARE(state::EditState, QString("ADD"));
    QVERIFY(m_form->txt(0)->isEnabled());
}

// A save that the disk cannot hold is told with that reason, and the stored row stays.
void tst_recordform::fullDiskToldWithReason()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    const QVariantList before = storedRow(Id);
    // The database may not grow by a page: to SQLite the disk is full.
    QVERIFY(m_fx->exec("pragma max_page_count = " + m_fx->value("pragma page_count").toString()));
    listRows(*m_main, {Id});
    QVERIFY(open("EDIT"));
    // 200000 characters need at least four pages even at SQLite's largest page size of 65536
    // bytes, so the text cannot fit without growing the file.
    m_form->setText(23, QString(200000, QLatin1Char('x')));
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    const QString told = m_prompter->lastText();
    QVERIFY2(told.startsWith("数据库操作失败：磁盘已满") && told.contains("full"), qPrintable(told));
    QCOMPARE(storedRow(Id), before);
    QCOMPARE(state::EditState, QString("EDIT"));
}

void tst_recordform::yearNotNumberRefused()
{
    QVERIFY(open("ADD"));
    // One save attempt: forgets earlier messages, scripts Yes for the save question and gives back
    // the last message shown.
    const auto save = [this] {
        m_prompter->clear();
        m_prompter->answer(Answer::Yes);
        m_form->Command1()->click();
        return m_prompter->lastText();
    };
    m_form->setText(0, Id);
    m_form->setText(1, "张三");
    // Both texts have four characters, so they get past the check that stops 199 and are refused
    // only when saving. +199 matters because a plain conversion to a number would accept the sign
    // and store 199.
    for (const char *pasted : {"19a9", "+199"}) { // pasted: the key rules never saw them
        m_form->setText(11, pasted);
        QCOMPARE(save(), clsMavrenInfo::FailureMessage);
        QCOMPARE(m_fx->value("select count(*) from mavren").toInt(), 0);
    }

    m_form->setText(11, "1999");
    // An apostrophe in a short text makes the save fail with the same message, and nothing is
    // written. Box 23 below takes one.
    m_form->setText(2, "O'Brien");
    QCOMPARE(save(), clsMavrenInfo::FailureMessage);
    QCOMPARE(m_fx->value("select count(*) from mavren").toInt(), 0);

    // The long text may hold one.
    m_form->setText(2, "单位");
    m_form->setText(23, "O'Brien");
    QCOMPARE(save(), QString("数据保存成功！"));
    QCOMPARE(m_fx->value("select mvn_zyyj from mavren where MVN_IDCARD = ?", {Id}).toString(), QString("O'Brien"));
    QCOMPARE(m_fx->value("select GRD_TIME from mavren where MVN_IDCARD = ?", {Id}).toInt(), 1999);
}

// Starts a copy from inside an open edit. A picture is chosen beforehand, to show that the choice
// is dropped with the old record and does not end up as the new one's photo.
void tst_recordform::copyAddWithinForm()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    QVERIFY(m_fx->writePicture("Photo/" + Id));
    QVERIFY(m_fx->writePicture("pick.png", Qt::blue));
    listRows(*m_main, {Id});
    QVERIFY(open("EDIT"));
    m_prompter->answerFile(m_fx->path("pick.png"));
    m_form->choosePicture();
    QVERIFY(!m_form->ImageName().isEmpty());

    m_prompter->answer(Answer::Yes);
    // Command3 asks first, since whatever is not saved in the open record would be lost. After Yes
    // it clears the ID, the name and the picture and keeps the other boxes.
    m_form->Command3()->click();
    QCOMPARE(m_prompter->lastText(), QString("请确定已保存现有信息，是否继续？"));
    QVERIFY(m_form->text(0).isEmpty() && m_form->text(1).isEmpty());
    QCOMPARE(m_form->text(2), QString("值2"));
    QVERIFY(m_form->txt(0)->isEnabled());
    QVERIFY(m_form->ImageName().isEmpty());
    QVERIFY(!m_form->hasPicture() && m_form->Label46()->isVisible());
    // EditState still says EDIT although the next save adds a record, so this value alone does not
    // tell a maintainer what a save will do.
    QCOMPARE(state::EditState, QString("EDIT"));

    // The new record under a new number: no photo copied, the old record unchanged.
    const QVariantList before = storedRow(Id);
    m_form->setText(0, OtherId);
    m_form->setText(1, "李四");
    m_prompter->clear();
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->lastText(), QString("数据保存成功！"));
    QCOMPARE(storedRow(Id), before);
    QCOMPARE(m_fx->value("select MVN_COMPANY from mavren where MVN_IDCARD = ?", {OtherId}).toString(),
             QString("值2"));
    QVERIFY(!QFile::exists(m_fx->path("Photo/" + OtherId)));
}

// In each row the other key is the stored one without its last two characters, which is how a bad
// ID is shortened: a/b gives a. A save that shortened the key of an edited record would hit the
// other row.
void tst_recordform::editWritesStoredKey_data()
{
    QTest::addColumn<QString>("stored"); // the key of the record edited, no plain file name
    QTest::addColumn<QString>("other");  // the key its trimming would give, another specialist's
    QTest::newRow("slash beside its stem") << "a/b" << "a";
    QTest::newRow("tab after a hyphen") << "12-34\t" << "12-3";
    QTest::newRow("path to the database") << "../DB/MVNDB.mdb" << "../DB/MVNDB.m";
    QTest::newRow("suffix beside the plain number") << "1101011980010100/1" << "1101011980010100";
}

// An edited record is written under its stored key, however odd: the trimming of a bad ID shapes a
// new number only, and must never turn an edit into an overwrite of another specialist.
void tst_recordform::editWritesStoredKey()
{
    QFETCH(QString, stored);
    QFETCH(QString, other);
    QVERIFY(m_fx->addSpecialist(stored, fullRecord()));
    QVERIFY(m_fx->addSpecialist(other, {{"MVN_NAME", "别人"}, {"MVN_COMPANY", "别的单位"}}));
    // A key that is no plain file name may lead out of the photo folder, so a picture is written
    // only for the others.
    if (PhotoStore::isPlainFileName(other))
        QVERIFY(m_fx->writePicture("Photo/" + other, Qt::green));
    const QVariantList otherBefore = storedRow(other);
    listRows(*m_main, {stored});
    QVERIFY(open("EDIT"));
    QCOMPARE(m_form->storedKey(), stored);
    m_form->setText(1, "新名");
    m_form->setText(3, QString()); // a cleared box: the row is re-created under its key
    // The first save re-creates the row. The second shows that the form still holds the same key
    // afterwards and neither shortens it nor adds a third row.
    for (int round = 0; round < 2; ++round) {
        m_prompter->clear();
        m_prompter->answer(Answer::Yes);
        m_form->Command1()->click();
        QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", "数据保存成功！"}));
        QCOMPARE(m_fx->value("select count(*) from mavren").toInt(), 2);
        QCOMPARE(storedRow(other), otherBefore);
        QCOMPARE(m_fx->value("select MVN_NAME from mavren where MVN_IDCARD = ?", {stored}).toString(), QString("新名"));
        QVERIFY(m_fx->value("select MVN_ADDRESS from mavren where MVN_IDCARD = ?", {stored}).isNull());
        QCOMPARE(m_fx->value("select MVN_COMPANY from mavren where MVN_IDCARD = ?", {stored}).toString(),
                 QString("值2"));
        QCOMPARE(m_form->recordId(), stored);
    }
    if (PhotoStore::isPlainFileName(other))
        QCOMPARE(QColor(PhotoStore::loadPicture(m_fx->path("Photo/" + other)).pixel(0, 0)), QColor(Qt::green));
    // Only the other specialist's photo may be in the folder; the saves must not have made a file
    // from the odd key.
    QCOMPARE(QDir(m_fx->path("Photo")).entryList(QDir::Files).size(), PhotoStore::isPlainFileName(other) ? 1 : 0);
}

// After a save the list is filled anew from the table, and the saved record's row is the one
// selected, found by its stored key: its re-created row has moved to the end, and another record
// shows the same ID number.
void tst_recordform::closeSelectsSavedRow()
{
    // The leading blank makes this a key of its own, yet the list shows it without the blank,
    // exactly like the second record. Only the stored key tells the two rows apart.
    const QString stored = QStringLiteral(" ") + Id;
    QVERIFY(m_fx->addSpecialist(stored, fullRecord()));
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "别人"}}));
    QVERIFY(m_fx->addSpecialist(OtherId, {{"MVN_NAME", "第三"}}));
    // Puts the real list filling behind the fake window's refresh, so that row order and keys come
    // from the table. A failed check inside the lambda leaves only the lambda, not the test.
    m_main->onRefresh = [this](ListControl &lsv, const Statement &filter) {
        QString error;
        QVERIFY2(clsListview(*m_main).RefreshListview(lsv, filter, &error), qPrintable(error));
    };
    m_main->refreshList({});
    ListControl &lsv = m_main->lsvMain();
    QCOMPARE(lsv.itemText(0, 2), Id);
    QCOMPARE(lsv.selectedRows(), QList<int>{0});
    QVERIFY(open("EDIT"));
    QCOMPARE(m_form->storedKey(), stored);
    m_form->setText(1, "新名");
    m_form->setText(3, QString()); // a cleared box: the row is re-created
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    m_form->close();
    QCOMPARE(lsv.itemCount(), 3);
    QCOMPARE(lsv.itemText(2), QStringLiteral("新名"));
    // The edited record started in row 0 and now stands last, in row 2. Selecting by the old
    // position, or by the ID text shown, would pick another specialist.
    QCOMPARE(lsv.selectedRows(), QList<int>{2});
    QCOMPARE(lsv.currentItem(), 2);
    // The selection gives the stored key with its blank, not the text that the list shows.
    QCOMPARE(lsv.selectedIdNumbers().value_or(QStringList()), QStringList{stored});
}

// A record gone since the list was filled is told, and the list's text of its number does not
// open the record whose key it equals.
void tst_recordform::goneRecordOpensNothing()
{
    QVERIFY(m_fx->addSpecialist(QStringLiteral(" ") + Id, {{"MVN_NAME", "甲"}}));
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "乙"}}));
    QString error;
    QVERIFY2(clsListview(*m_main).RefreshListview(m_main->lsvMain(), {}, &error), qPrintable(error));
    QCOMPARE(m_main->lsvMain().itemText(0, 2), Id);
    // Removes the record with the blank in its key. The record left has exactly the text that the
    // list row shows, so a lookup by that text would open the wrong person.
    QVERIFY(m_fx->exec("delete from mavren where MVN_IDCARD = ?", {QStringLiteral(" ") + Id}));
    for (const char *mode : {"EDIT", "COPYADD"}) {
        m_prompter->clear();
        QVERIFY(!open(mode));
        QCOMPARE(m_prompter->texts(), QStringList{"数据库中没有身份证号为" + Id + "的专家记录，无法打开。"});
        QVERIFY(m_main->isMainEnabled());
    }
}

// Tabs and line ends at either end of the number are taken off first. Only if a tab is still
// inside are the last two characters cut.
void tst_recordform::pastedIdTail_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("saved");
    const QString id = QStringLiteral("110101198001010011");
    QTest::newRow("CR LF") << id + "\r\n" << id;
    QTest::newRow("LF") << id + "\n" << id;
    QTest::newRow("trailing tab") << id + "\t" << id;
    QTest::newRow("leading tab") << "\t" + id << id;
    QTest::newRow("leading line end and tab") << "\r\n\t" + id + "\t\r\n" << id;
    // With the tab inside, the pasted text has 19 characters. Two are cut from the end, so 9
    // digits, the tab and 7 digits are saved, 17 in all.
    QTest::newRow("tab inside is cut with the tail")
        << id.left(9) + "\t" + id.mid(9) << id.left(9) + "\t" + id.mid(9, 7);
    QTest::newRow("blanks are kept") << id + "  " << id + "  ";
}

// A new ID pasted with a tab or line end before or after it is saved without them, not with two
// digits cut instead; the tail rule still shortens a number that holds a tab inside.
void tst_recordform::pastedIdTail()
{
    QFETCH(QString, pasted);
    QFETCH(QString, saved);
    QVERIFY(open("ADD"));
    auto *box = qobject_cast<QLineEdit *>(m_form->txt(0));
    QVERIFY(box);
    // The number goes in by way of the clipboard, because the handling of pasted tabs and line
    // ends is what is being tested.
    QApplication::clipboard()->setText(pasted);
    box->setFocus();
    box->paste();
    m_form->setText(1, "张三");
    // Two rows end with a length other than 18, 17 with the tab inside and 20 with the blanks, and
    // get the length warning before the save question.
    if (characterCount(saved) != 18)
        m_prompter->answer(Answer::Ok);
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    // Only the last two messages are compared, as the length warning comes before them in some
    // rows.
    QCOMPARE(m_prompter->texts().mid(m_prompter->texts().size() - 2),
             (QStringList{"是否保存修改！", "数据保存成功！"}));
    QCOMPARE(m_form->text(0), saved);
    QCOMPARE(m_fx->value("select MVN_IDCARD from mavren").toString(), saved);
    // The form has to go on with the number as it was saved. Otherwise the next save would look
    // for a key that is not stored.
    QCOMPARE(m_form->storedKey(), saved);
}

void tst_recordform::pasteKeepsFirstLine_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("行政职务") << 12 << "MVN_POSITION";
    QTest::newRow("工作单位") << 2 << "MVN_COMPANY";
    QTest::newRow("业务专长 1") << 20 << "MVN_MAJOR1";
}

// Text pasted with line breaks into a one-line box is stored as its first line, and the list
// row it makes stays one line tall.
void tst_recordform::pasteKeepsFirstLine()
{
    QFETCH(int, box);
    QFETCH(QString, column);
    QVERIFY(open("ADD"));
    m_form->setText(0, Id);
    m_form->setText(1, "张三");
    auto *line = qobject_cast<QLineEdit *>(m_form->txt(box));
    QVERIFY(line);
    line->setText("副主任");
    // The cursor stands after the first character, so the paste goes in between: 副 + 处长 + 主任. This
    // shows that only the second pasted line is dropped and the text already in the box is kept.
    line->setCursorPosition(1);
    QApplication::clipboard()->setText("处长\r\n兼书记\r\n");
    line->setFocus();
    // Pastes by the platform's key sequence, so the key handling of the box is tested along with
    // the insertion.
    QTest::keySequence(line, QKeySequence::Paste);
    QCOMPARE(m_form->text(box), QStringLiteral("副处长主任"));
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    QCOMPARE(m_prompter->texts().last(), QStringLiteral("数据保存成功！"));
    QCOMPARE(m_fx->value("select " + column + " from mavren").toString(), QStringLiteral("副处长主任"));
}

// Every code combo the form shows is wide enough for the longest installed meaning of its table
// in the form's font, and its list for the widest entry; the form still fits a 1366 by 768 screen.
void tst_recordform::combosShowTheirMeaningsWhole()
{
    placement::setUpApplication();
    QVERIFY(open("ADD"));
    // Gathers the findings of all the combos before checking, so that one run names each combo
    // that is too narrow.
    QStringList cut;
    for (int k = 0; k < frmMavrenInfo::ComboCount; ++k) {
        QComboBox *combo = m_form->Cmb(k);
        // isVisibleTo skips the combos that the form itself hides; their width does not matter.
        if (combo->isVisibleTo(m_form))
            cut += comboCuts(combo, QStringLiteral("Cmb(%1)").arg(k));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    // frameGeometry includes the title bar and borders. 40 pixels of the screen height are left
    // free besides.
    QVERIFY(m_form->frameGeometry().width() <= 1366);
    QVERIFY(m_form->frameGeometry().height() <= 768 - 40);
}

void tst_recordform::photoChoice()
{
    QVERIFY(m_fx->writePicture("pick.png", Qt::blue));
    QVERIFY(open("ADD"));
    // Cancelled in a new record: the box stays empty.
    m_prompter->answerFile(std::nullopt);
    m_form->choosePicture();
    QVERIFY(!m_form->hasPicture() && m_form->Label46()->isVisible());
    QCOMPARE(m_prompter->shown().last().file.filter, QString("图片文件 (*.bmp *.emf *.gif *.ico *.jpg *.wmf)"));

    // A photo file without extension is loaded by its content; a click on a hint chooses it.
    QVERIFY(QFile::copy(m_fx->path("pick.png"), m_fx->path("noext")));
    m_prompter->answerFile(m_fx->path("noext"));
    QTest::mouseClick(m_form->Label47(), Qt::LeftButton);
    QVERIFY(m_form->hasPicture() && !m_form->Label46()->isVisible() && !m_form->Label47()->isVisible());
    QCOMPARE(m_form->ImageName(), m_fx->path("noext"));
    m_form->close();

    // Cancelled in an edited record: its stored photo comes back, the choice is kept.
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "张三"}}));
    QVERIFY(m_fx->writePicture("Photo/" + Id, Qt::green));
    listRows(*m_main, {Id});
    QVERIFY(open("EDIT"));
    m_prompter->answerFile(m_fx->path("pick.png"));
    m_form->choosePicture();
    // The stored photo is green and the chosen one blue, so a single pixel tells which of the two
    // the box shows.
    QCOMPARE(QColor(m_form->Image1()->pixmap().toImage().pixel(0, 0)), QColor(Qt::blue));
    m_prompter->answerFile(std::nullopt);
    m_form->choosePicture();
    QCOMPARE(QColor(m_form->Image1()->pixmap().toImage().pixel(0, 0)), QColor(Qt::green));
    // The box shows the stored photo again, but ImageName still holds the earlier choice. The
    // picture on view and the remembered file can therefore differ.
    QCOMPARE(m_form->ImageName(), m_fx->path("pick.png"));

    // A file that is no picture leaves the box as it was but is remembered.
    QFile junk(m_fx->path("junk.jpg"));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a picture") > 0);
    junk.close();
    m_prompter->answerFile(m_fx->path("junk.jpg"));
    m_form->choosePicture();
    QVERIFY(m_form->hasPicture());
    QCOMPARE(m_form->ImageName(), m_fx->path("junk.jpg"));
}

// The colours tell the files apart: the picked picture is blue and the stored photo green. An
// expected green means the old photo was kept, blue that it was replaced.
void tst_recordform::photoOnSave_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("stored");     // a photo file of the ID exists
    QTest::addColumn<QString>("choice");  // "pick", "photo" (the stored file itself), "junk", "missing", "none"
    QTest::addColumn<int>("overwrite");   // answer to the file question: -1 none asked, 0 No, 1 Yes
    QTest::addColumn<QString>("last");    // the last message
    QTest::addColumn<QString>("colour");  // colour of the photo file afterwards, empty for none
    QTest::newRow("new photo copied") << Id << false << "pick" << -1 << "数据保存成功！" << "#0000ff";
    QTest::newRow("existing kept on No") << Id << true << "pick" << 0 << "数据保存成功！" << "#00ff00";
    QTest::newRow("existing replaced on Yes") << Id << true << "pick" << 1 << "数据保存成功！" << "#0000ff";
    QTest::newRow("no choice copies nothing") << Id << true << "none" << -1 << "数据保存成功！" << "#00ff00";
    // The chosen file is already the record's photo. There is nothing to copy, so the overwrite
    // question must not come up.
    QTest::newRow("never onto itself") << Id << true << "photo" << -1 << "数据保存成功！" << "#00ff00";
    QTest::newRow("no picture never copied") << Id << true << "junk" << -1 << "数据已保存，但所选文件" << "#00ff00";
    // The file is deleted between the choice and the save. The record is saved all the same, and
    // the message has to report the photo separately.
    QTest::newRow("failed copy is told") << Id << false << "missing" << -1 << "数据已保存，但照片没有复制成功：" << "";
    QTest::newRow("15 characters saved as typed") << "110105991231002" << false << "pick" << -1 << "数据保存成功！"
                                                  << "#0000ff";
    // The ID has 19 characters with a slash among them. Its last two are cut and the record is
    // saved as 1101/051999123100, but the slash that remains would name a subfolder, so no photo
    // is written.
    QTest::newRow("no path from a bad ID") << "1101/0519991231002X" << false << "pick" << -1
                                           << "数据已保存，但身份证号“1101/051999123100”不能用作照片文件名，照片没有保存。"
                                           << "";
}

void tst_recordform::photoOnSave()
{
    QFETCH(QString, id);
    QFETCH(bool, stored);
    QFETCH(QString, choice);
    QFETCH(int, overwrite);
    QFETCH(QString, last);
    QFETCH(QString, colour);
    QVERIFY(m_fx->writePicture("pick.png", Qt::blue));
    if (stored)
        QVERIFY(m_fx->writePicture("Photo/" + id, Qt::green));
    QVERIFY(open("ADD"));
    m_form->setText(0, id);
    m_form->setText(1, "张三");
    QFile junk(m_fx->path("junk.png"));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a picture") > 0);
    junk.close();
    // Both missing and none end up with gone.png; for none the path is not used.
    const QString path = choice == "pick"    ? m_fx->path("pick.png")
                         : choice == "photo" ? m_fx->path("Photo/" + id)
                         : choice == "junk"  ? junk.fileName()
                                             : m_fx->path("gone.png");
    if (choice != "none") {
        // The file has to exist while it is being chosen. It is deleted right afterwards, so the
        // save in the missing row finds nothing to copy.
        QVERIFY(m_fx->writePicture("gone.png"));
        m_prompter->answerFile(path);
        m_form->choosePicture();
        QFile::remove(m_fx->path("gone.png"));
    }
    if (id.size() != 18)
        m_prompter->answer(Answer::Ok);
    m_prompter->answer(Answer::Yes);
    // The question about the photo file comes after the save question, so its answer is scripted
    // last.
    if (overwrite >= 0)
        m_prompter->answer(overwrite ? Answer::Yes : Answer::No);
    m_form->Command1()->click();

    // Only the beginning is compared, because some messages go on with details such as the file's
    // path.
    QVERIFY2(m_prompter->lastText().startsWith(last), qPrintable(m_prompter->lastText()));
    // A save whose photo was not stored must not also report full success.
    QVERIFY(!m_prompter->texts().contains("数据保存成功！") || last == "数据保存成功！");
    if (overwrite >= 0)
        QVERIFY(m_prompter->texts().contains("文件" + id + "已存在，是否覆盖？"));
    else
        QVERIFY(!m_prompter->texts().contains("文件" + id + "已存在，是否覆盖？"));
    // The ID is read back from the box because a bad one was shortened by the save; the row and
    // the photo are looked up under the number as saved.
    const QString savedId = m_form->text(0);
    if (PhotoStore::isPlainFileName(id))
        QCOMPARE(savedId, id);
    QCOMPARE(m_fx->value("select count(*) from mavren where MVN_IDCARD = ?", {savedId}).toInt(), 1);
    QCOMPARE(state::EditState, QString("EDIT"));
    const QString photo = m_fx->path("Photo/" + savedId);
    if (colour.isEmpty()) {
        QVERIFY(!QFile::exists(photo));
        // The folder has to be quite empty, directories included, so that a subfolder made from
        // the part before the slash would be found.
        QCOMPARE(QDir(m_fx->path("Photo")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    } else {
        QCOMPARE(QColor(PhotoStore::loadPicture(photo).pixel(0, 0)).name(), colour);
    }
}

// A link or a FIFO planted as a record's photo: the form opens, and a saved picture replaces the
// link without writing through it.
void tst_recordform::photoFolderLinkAndFifo()
{
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "张三"}}));
    QVERIFY(m_fx->addSpecialist(OtherId, {{"MVN_NAME", "李四"}}));
    // mkfifo gives 0 on success. Nothing ever writes to the FIFO, so a read that waited for data
    // would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(m_fx->path("Photo/" + Id)).constData(), 0600), 0);
    QFile outside(m_fx->path("outside.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly) && outside.write("the user's own file") > 0);
    outside.close();
    QVERIFY(QFile::link(outside.fileName(), m_fx->path("Photo/" + OtherId)));
    QVERIFY(m_fx->writePicture("pick.png", Qt::blue));

    listRows(*m_main, {Id});
    QVERIFY(open("EDIT")); // a FIFO would block a plain open for ever
    QVERIFY(!m_form->hasPicture() && m_form->Label46()->isVisible());
    m_prompter->answerFile(std::nullopt);
    // Cancelling the choice loads the stored photo again, which makes this a second way to reach
    // the FIFO.
    m_form->choosePicture();
    QVERIFY(!m_form->hasPicture());
    m_form->close();

    listRows(*m_main, {OtherId});
    QVERIFY(open("EDIT"));
    // The link leads to a text file, so there is no picture to show.
    QVERIFY(!m_form->hasPicture());
    m_prompter->answerFile(m_fx->path("pick.png"));
    m_form->choosePicture();
    m_prompter->clear();
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    // The link is no photo: nothing to overwrite, so nothing is asked.
    QCOMPARE(m_prompter->texts(), (QStringList{"是否保存修改！", "数据保存成功！"}));
    QVERIFY(outside.open(QIODevice::ReadOnly));
    // Had the picture been written through the link, the outside file would now hold its bytes.
    QCOMPARE(outside.readAll(), QByteArray("the user's own file"));
    const QFileInfo photo(m_fx->path("Photo/" + OtherId));
    // QFileInfo::isFile() is also true for a link to a file, so isSymLink() is needed to show that
    // the link itself was replaced.
    QVERIFY(photo.isFile() && !photo.isSymLink());
    QCOMPARE(QColor(PhotoStore::loadPhoto(PhotoStore::Folder::Photo, OtherId).pixel(0, 0)), QColor(Qt::blue));
}

// An emf or wmf the dialog offered is kept as the photo, though it cannot be shown.
void tst_recordform::metafileKeptAsPhoto()
{
    // Builds the bare marks of an EMF header: the first byte 1 and the signature at offset 40. The
    // other bytes stay zero, so nothing can be drawn from it.
    QByteArray emf(120, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    QFile file(m_fx->path("drawing.emf"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(emf) == emf.size());
    file.close();
    QVERIFY(open("ADD"));
    m_form->setText(0, Id);
    m_form->setText(1, "张三");
    m_prompter->answerFile(file.fileName());
    m_form->choosePicture();
    QVERIFY(!m_form->hasPicture());
    // The file is remembered although the box stays empty, and the save copies by the remembered
    // name, not by the picture on view.
    QCOMPARE(m_form->ImageName(), file.fileName());
    m_prompter->answer(Answer::Yes);
    m_form->Command1()->click();
    // Plain success sets a metafile apart from the text file of photoOnSave, which is refused as
    // no picture.
    QCOMPARE(m_prompter->lastText(), QString("数据保存成功！"));
    QFile photo(m_fx->path("Photo/" + Id));
    QVERIFY(photo.open(QIODevice::ReadOnly));
    // The photo has to equal the chosen file byte for byte: it is copied as it is, not converted.
    QCOMPARE(photo.readAll(), emf);
}

// QTEST_MAIN creates the application object that the widgets need and runs the test class. As the
// class with Q_OBJECT is declared in a .cpp file, the moc output has to be included below it, or
// its meta-object would be missing at link time.
QTEST_MAIN(tst_recordform)
#include "tst_recordform.moc"
