// Review panels: adding candidates, the organization chooser, the panel editor and the register.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/clslistview.h"
#include "core/codemeanings.h"
#include "core/database.h"
#include "core/listcontrol.h"
#include "core/twips.h"
#include "mainwindow/frmain.h"
#include "panels/candidates.h"
#include "panels/frmselectpsjg.h"
#include "panels/frmzjgroup.h"
#include "panels/memberregister.h"
#include "panels/panelcommands.h"
#include "panels/panelstate.h"
#include "panels/panelwork.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// A fake main window whose progress bar keeps every value it was given.
class RecordingMain : public FakeMainWindow
{
public:
    using FakeMainWindow::FakeMainWindow;
    // Stands in for the real progress bar. It logs each value before passing it on, so a test can
    // compare the whole sequence and not just where the bar ended.
    struct Bar : ProgressValue
    {
        QList<double> values;
        void setProgress(double value) override
        {
            values.append(value);
            // The base class must still get the value, because tests also read the current
            // position through progress().
            ProgressValue::setProgress(value);
        }
    } bar;
    // Code under test reaches the bar through this override, so its progress reports land in the
    // recorded list.
    IProgressSink &PgrBar() override { return bar; }
};

// A program folder, a prompter and a fake main window; the panel windows are gone afterwards.
struct Session
{
    // The order of these members matters: main is built with a reference to prompter, so prompter
    // has to be declared first. Destruction runs the other way round, and main goes before the
    // prompter it refers to.
    Fixture f;
    ScriptedPrompter prompter;
    RecordingMain main{prompter};

    Session()
    {
        // A failed load is only logged here. The tests check the fixture themselves right after
        // building the session.
        QString error;
        if (!CodeMeanings().load(f.db(), &error))
            qWarning() << error;
        // These variables are globals that outlive a session, and all tests run in one process.
        // Without the reset, a panel remembered by one test could raise the change-of-panel
        // question in the next.
        panelstate::SelectedUnit.clear();
        panelstate::SelectedOrganization.clear();
        panelstate::SelectedUnitCopy.clear();
        panelstate::CandidateFieldList.clear();
        panelstate::LastOrganization.clear();
        panelstate::LastUnit.clear();
    }
    ~Session()
    {
        // The destructor body runs before the members are destroyed, so the windows are closed
        // while main, the prompter and the database still exist.
        panels::closePanelWindows();
        // No event loop runs between tests, so pending deleteLater() calls are carried out here.
        // Otherwise a window could be deleted later, when the main window it works with is already
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The main list holds one row per ID (name, blank, ID); `selected` rows are selected.
    void listMain(const QStringList &ids, const QList<int> &selected)
    {
        // The ID goes into column 2, the same column that ids() and selectIds() read. Old headers
        // and rows are dropped first, so the function can be called again within one test.
        ListControl &lsv = main.lsvMain();
        lsv.clearColumnHeaders();
        lsv.clearItems();
        for (const char *caption : {"姓名", "性别", "身份证号"})
            lsv.addColumnHeader(QString::fromUtf8(caption), 1000);
        std::vector<QStringList> rows;
        for (const QString &id : ids)
            rows.push_back({QStringLiteral("name ") + id, QString(), id});
        lsv.addItems(std::move(rows));
        // Row 0 is cleared explicitly, so that afterwards the selection is just what the caller
        // asked for, even if filling the list had selected the first row.
        lsv.setItemSelected(0, false);
        for (int row : selected)
            lsv.setItemSelected(row, true);
    }

    // `n` plain candidates C1..Cn, unplaced.
    bool fillCandidates(int n) const
    {
        // Both placeholders take n. For n = 3 the recursion yields 1, 2, 3 and inserts C1 to C3.
        // For n = 0 the starting row 1 is still produced, and the outer "i <= 0" drops it, so
        // nothing is inserted.
        return f.exec(
            QStringLiteral(
                "with recursive k(i) as (select 1 union all select i + 1 from k where i < ?) "
                "insert into selectedmvn (MVN_IDCARD, MVN_NAME) select 'C' || i, 'N' || i from k where i <= ?"),
            {n, n});
    }
    // A unit or award left out is a null QString and is stored as SQL NULL. An empty but non-null
    // string would be stored as text. Role 0 stands for a candidate who is not placed.
    bool candidate(const QString &id, const QString &name, int role = 0, const QString &unit = {},
                   const QString &award = {}) const
    {
        return f.exec(QStringLiteral("insert into selectedmvn (MVN_IDCARD, MVN_NAME, RealPSJG, zywyh, award) "
                                     "values (?, ?, ?, ?, ?)"),
                      {id, name, role, unit.isNull() ? QVariant() : unit, award.isNull() ? QVariant() : award});
    }
    int count(const QString &where = {}) const
    {
        // The condition is appended as it stands, so it must bring its own "where". An empty one
        // counts the whole table.
        return f.value(QStringLiteral("select count(*) from selectedmvn ") + where).toInt();
    }
    // The name is spliced into the statement, not bound, so it may also be an expression:
    // "typeof(GRD_TIME)" gives the storage type of the value. Only the ID is bound.
    QVariant column(const QString &id, const QString &name) const
    {
        return f.value(QStringLiteral("select ") + name + QStringLiteral(" from selectedmvn where MVN_IDCARD=?"), {id});
    }

    // Opens the chooser and confirms organization `k`, unit `u`; the editor is open afterwards.
    frmZJGroup *openEditor(int k, int u)
    {
        // Any question the chooser may ask comes up inside the click below, so its answer has to
        // be queued before this function is called.
        panels::openPanelWork(main);
        frmSelectPSJG *chooser = frmSelectPSJG::instance();
        // openPanelWork() may refuse, and then there is no chooser to work with. Callers see that
        // as a null editor.
        if (!chooser)
            return nullptr;
        // The organization has to come first, because choosing it fills the unit box. Before that,
        // Combo2 is empty and an index set on it would be lost.
        chooser->findChild<QComboBox *>("Combo1")->setCurrentIndex(k);
        chooser->findChild<QComboBox *>("Combo2")->setCurrentIndex(u);
        chooser->findChild<QPushButton *>("Command1")->click();
        // A refusal inside the chooser leaves no editor, so the result is null. An editor already
        // loaded hidden by addCandidates() would be returned in any case.
        return frmZJGroup::instance();
    }
};

ListControl *list(QWidget *w, const char *name)
{
    return w->findChild<ListControl *>(QLatin1String(name));
}
// The click runs its handler before returning, so its effects can be checked on the next line. A
// disabled button ignores it. The button must exist under that name, since the pointer is used
// unchecked.
void click(QWidget *w, const char *name)
{
    w->findChild<QPushButton *>(QLatin1String(name))->click();
}
QComboBox *combo(QWidget *w, const char *name)
{
    return w->findChild<QComboBox *>(QLatin1String(name));
}
QString text(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(QLatin1String(name))->text();
}

// Returns the IDs in the order the rows are shown, so comparisons with it check the order as well
// as the contents.
QStringList ids(const ListControl *lsv)
{
    QStringList all;
    for (int row = 0; row < lsv->itemCount(); ++row)
        all.append(lsv->itemText(row, 2));
    return all;
}

// Every row is set one way or the other: rows not named lose their selection, and an empty list
// clears it. Matching goes by the shown text, so two rows that look alike are selected together.
void selectIds(ListControl *lsv, const QStringList &wanted)
{
    for (int row = 0; row < lsv->itemCount(); ++row)
        lsv->setItemSelected(row, wanted.contains(lsv->itemText(row, 2)));
}

QStringList comboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// The register's rows as "name|remark", in stored order; one "unreadable: ..." entry on failure.
QStringList registerRows(const QString &path)
{
    // The file is opened under a connection name of its own, read-only, so that the check cannot
    // alter the register it inspects.
    QString error;
    if (!db::open("check", path, db::OpenMode::ReadOnly, &error))
        return {QStringLiteral("unreadable: ") + error};
    QStringList rows;
    {
        // The inner block ends the query and its database handle before the connection is closed.
        // Qt's SQL connections should not be removed while a query still uses them.
        QSqlQuery query(QSqlDatabase::database("check"));
        // After a failed exec() the loop below finds no row, so the result is the single
        // "unreadable" entry and cannot be mistaken for an empty register.
        if (!query.exec("select 专家姓名, 备注 from 专家注册表 order by rowid"))
            rows.append(QStringLiteral("unreadable: ") + query.lastError().text());
        while (query.next())
            rows.append(query.value(0).toString() + "|" + query.value(1).toString());
    }
    db::close("check");
    return rows;
}

} // namespace

// Qt Test calls the private slots in the order declared and runs a slot once per row of the
// function with the same name plus "_data". Each test builds its own Session, so none depends on
// another having run.
class tst_panels : public QObject
{
    Q_OBJECT
private slots:
    void addingRespectsLimit_data();
    void addingRespectsLimit();
    void addingCopiesByPosition();
    void addingSkipsUnreadableAndExisting();
    void entryLimit_data();
    void entryLimit();
    void candidateCells();
    void chooserLoadAndRefusals();
    void changeOfPanel_data();
    void changeOfPanel();
    void roleListRange();
    void placingAndSendingBack();
    void editorListsStartUnselected_data();
    void editorListsStartUnselected();
    void refillKeepsChosenRecords();
    void deletingAndInitialising();
    void refusesBeyondGroup39();
    void rememberedLastPanel();
    void mainWindowLock();
    void memberRegister();
    void memberRegisterFailures();
    void mainWindowCommands();
};

// A row that was dealt with loses its selection, while a row the limit kept out stays selected, so
// stillSelected names the candidates left over. The progress values come from the row's place
// among five: (row + 1) / 5 * 100.
void tst_panels::addingRespectsLimit_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("stillSelected");
    QTest::addColumn<QList<double>>("progress"); // of a list of five rows

    const QString done = QStringLiteral("你所选择的专家添加完毕！");
    const QString limit = QStringLiteral("对不起，目前拟选专家已有500个,请去“编辑拟选专家”中先删除再添加！");
    // Rows 0 and 2 give 20 and 60, and the closing reset gives 0. Counting among the two selected
    // rows would give 50 and 100 instead.
    QTest::newRow("room for all") << 0 << QList<int>{0, 2} << 2 << done << QList<int>{} << QList<double>{20, 60, 0};
    // 498 + 2 reaches 500, so rows 0 and 1 are added, at 20 and 40. Rows 2 to 4 are left out and
    // stay selected.
    QTest::newRow("498 and five selected") << 498 << QList<int>{0, 1, 2, 3, 4} << 2 << limit << QList<int>{2, 3, 4}
                                           << QList<double>{20, 40, 0};
    // With no room at all, the bar gets no value but the closing 0, and both rows stay selected.
    QTest::newRow("full at 500") << 500 << QList<int>{1, 3} << 0 << limit << QList<int>{1, 3} << QList<double>{0};
    QTest::newRow("nothing selected") << 0 << QList<int>{} << 0 << QStringLiteral("对不起，没有选择要添加的专家！")
                                      << QList<int>{} << QList<double>{0};
}

void tst_panels::addingRespectsLimit()
{
    QFETCH(int, existing);
    QFETCH(QList<int>, selected);
    QFETCH(int, added);
    QFETCH(QString, message);
    QFETCH(QList<int>, stillSelected);
    QFETCH(QList<double>, progress);

    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    // These IDs start with S and those of fillCandidates() with C, so the two groups can be
    // counted apart below.
    const QStringList specialists{"S1", "S2", "S3", "S4", "S5"};
    for (const QString &id : specialists)
        QVERIFY(s.f.addSpecialist(id, {{"MVN_NAME", id}}));
    QVERIFY(s.fillCandidates(existing));
    s.listMain(specialists, selected);
    // A leftover value is planted here, because an already empty variable could not show that the
    // command clears it.
    panelstate::SelectedUnit = QStringLiteral("old unit");

    panels::addCandidates(s.main);

    QCOMPARE(s.count(), existing + added);
    QCOMPARE(s.count("where MVN_IDCARD like 'S%'"), added);
    // Comparing the full list of messages also proves that nothing else was shown, for instance a
    // "done" text next to the limit text.
    QCOMPARE(s.prompter.texts(), QStringList{message});
    QCOMPARE(s.main.lsvMain().selectedRows(), stillSelected);
    QVERIFY(s.main.isMainEnabled());
    QVERIFY(panelstate::SelectedUnit.isEmpty());
    // The bar follows the row's place in the whole list, not among the selected, and ends at 0.
    QCOMPARE(s.main.bar.values, progress);
    // The editor is loaded hidden only when a row was selected.
    QCOMPARE(frmZJGroup::instance() != nullptr, !selected.isEmpty());
    if (frmZJGroup::instance())
        QVERIFY(!frmZJGroup::instance()->isVisible());
}

void tst_panels::addingCopiesByPosition()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    // The codes and marks are given values other than 0, so that the comparison by position below
    // does not merely match zeros with zeros.
    QVariantMap full{{"MVN_NAME", "张三"}, {"MVN_COMPANY", "某研究所"}, {"GRD_TIME", 1985},
                     {"MVN_BIRTH", 1960},  {"HOME_PHONE", "123"},       {"mvn_zyyj", "long text"},
                     {"CODE_01_ID", 2},    {"CODE_11_ID", 3},           {"CODE_12_ID", 2},
                     {"CODE_19_ID", 7},    {"PSJG_AWARD", 1},           {"PSJG_TECH", 1},
                     {"GCYS", 1}};
    QVERIFY(s.f.addSpecialist("FULL", full));
    // The counterpart to the full record: an empty name, a null year and no codes, to show what is
    // stored when the source has nothing to offer.
    QVERIFY(s.f.addSpecialist("EMPTY", {{"MVN_NAME", ""}, {"GRD_TIME", QVariant()}}));
    s.listMain({"FULL", "EMPTY"}, {0, 1});

    panels::addCandidates(s.main);
    QCOMPARE(s.count(), 2);

    // Every copied column by position: mavren's position p at p, from the codes on at p - 1.
    QSqlQuery source(s.f.db()), copy(s.f.db());
    QVERIFY(source.exec("select * from mavren where MVN_IDCARD='FULL'") && source.next());
    QVERIFY(copy.exec("select * from selectedmvn where MVN_IDCARD='FULL'") && copy.next());
    // Up to position 22 both tables line up, so values are compared as they are, text included.
    for (int p = 0; p <= 22; ++p)
        QCOMPARE(copy.value(p), source.value(p));
    // From 23 on the copy lags by one, because position 23 of the source has no place in it: copy
    // 23 comes from source 24, and copy 46 from source 47. Comparing as int lets a NULL on one
    // side equal a 0 on the other.
    for (int p = 23; p <= 46; ++p)
        QCOMPARE(copy.value(p).toInt(), source.value(p + 1).toInt());
    // Ties the shifted range to a known value, 2. If both sides were off by the same step, the
    // loop alone would not notice.
    QCOMPARE(copy.value(23).toInt(), 2); // CODE_01_ID
    QCOMPARE(copy.record().fieldName(49), QStringLiteral("tabl"));
    QCOMPARE(copy.value(49).toString(), QStringLiteral("CODE_12"));
    QCOMPARE(copy.value(50).toInt(), 100);
    // A fresh copy starts unplaced: role 0 and no unit.
    QCOMPARE(s.column("FULL", "RealPSJG").toInt(), 0);
    QVERIFY(s.column("FULL", "zywyh").isNull());

    // Empty texts keep their defaults, years and marks are numbers, codes of 0 are not written.
    QVERIFY(s.column("EMPTY", "MVN_NAME").isNull());
    // typeof() tells a stored number from text that merely looks like one. toInt() on its own
    // would accept both.
    QCOMPARE(s.column("EMPTY", "typeof(GRD_TIME)").toString(), QStringLiteral("integer"));
    QCOMPARE(s.column("EMPTY", "GRD_TIME").toInt(), 0);
    QCOMPARE(s.column("EMPTY", "typeof(CODE_11_ID)").toString(), QStringLiteral("integer"));
    QCOMPARE(s.column("EMPTY", "typeof(KXYS)").toString(), QStringLiteral("integer"));
    QCOMPARE(s.column("EMPTY", "code").toInt(), 100);
    // NULL does not match "=0" in SQL, so a count of 2 shows that both rows really hold the number
    // 0.
    QCOMPARE(s.count("where RealPSJG=0"), 2);
}

void tst_panels::addingSkipsUnreadableAndExisting()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.f.addSpecialist("A", {{"MVN_NAME", "new name"}}));
    QVERIFY(s.f.addSpecialist("B", {{"MVN_NAME", "B"}, {"MVN_COMPANY", "B's company"}}));
    // The stored ID differs from the listed "A" only in case. The final count of 2 shows that the
    // two are taken as the same person, and the old name shows that the stored record is not
    // overwritten.
    QVERIFY(s.candidate("a", "old name"));
    // "GONE" is listed but has no record: no key-only row, and no values of the row before.
    s.listMain({"A", "B", "GONE"}, {0, 1, 2});

    panels::addCandidates(s.main);

    QCOMPARE(s.count(), 2);
    QCOMPARE(s.column("a", "MVN_NAME").toString(), QStringLiteral("old name"));
    QCOMPARE(s.column("B", "MVN_COMPANY").toString(), QStringLiteral("B's company"));
    QCOMPARE(s.count("where MVN_IDCARD='GONE'"), 0);
    // Skipped rows are not reported: the command counts as done although only B was really added.
    QCOMPARE(s.prompter.texts(), QStringList{QStringLiteral("你所选择的专家添加完毕！")});
    QVERIFY(s.main.lsvMain().selectedRows().isEmpty());

    // A failing write is reported, never as done, and ends the command; earlier additions stay.
    QVERIFY(s.f.exec("create trigger refuse before insert on selectedmvn when new.MVN_IDCARD='D' "
                     "begin select raise(abort, 'refused'); end"));
    for (const char *id : {"C", "D", "E"})
        QVERIFY(s.f.addSpecialist(id, {{"MVN_NAME", id}}));
    s.listMain({"C", "D", "E"}, {0, 1, 2});
    s.prompter.clear();
    panels::addCandidates(s.main);
    QCOMPARE(s.count("where MVN_IDCARD in ('C', 'D', 'E')"), 1);
    // One message in all means the error was not followed by the usual "done" text.
    QCOMPARE(s.prompter.shown().size(), 1);
    QCOMPARE(s.prompter.shown().first().icon, Icon::Critical);
    // The failure path has to undo the same things as success does: enable the main window again
    // and put the bar back to 0.
    QVERIFY(s.main.isMainEnabled());
    QCOMPARE(s.main.PgrBar().progress(), 0.0);
}

void tst_panels::entryLimit_data()
{
    QTest::addColumn<int>("candidates");
    QTest::addColumn<bool>("opens");
    QTest::newRow("empty") << 0 << true;
    // 500 is the largest number still let in. That fits addCandidates(), which fills the table up
    // to 500 and no further.
    QTest::newRow("500") << 500 << true;
    QTest::newRow("501") << 501 << false;
}

void tst_panels::entryLimit()
{
    QFETCH(int, candidates);
    QFETCH(bool, opens);
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.fillCandidates(candidates));
    // Starting at 30 makes the two outcomes differ: opening resets the bar to 0, while a refusal
    // leaves the 30.
    s.main.PgrBar().setProgress(30);

    panels::openPanelWork(s.main);

    QCOMPARE(frmSelectPSJG::instance() != nullptr, opens);
    // While the chooser is open the main window is disabled. A refusal must not leave it locked,
    // as there would be no window to close.
    QCOMPARE(s.main.isMainEnabled(), !opens);
    QCOMPARE(s.prompter.texts(),
             opens ? QStringList{} : QStringList{QStringLiteral("查询结果超过已500个专家,请精确查询后再行编辑！")});
    // A refusal leaves the bar alone.
    QCOMPARE(s.main.PgrBar().progress(), opens ? 0.0 : 30.0);
}

void tst_panels::candidateCells()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    // Group codes are looked up as parent * 100 + number. CODE_11_ID 3 with CODE_12_ID 2 gives
    // 302, which has a name. CODE_13_ID 0 with CODE_14_ID 2 gives 2, which has none, so that cell
    // stays blank.
    QVERIFY(s.f.exec("insert into selectedmvn (MVN_IDCARD, MVN_NAME, MVN_COMPANY, MVN_POSITION, CODE_01_ID, "
                     "CODE_11_ID, CODE_12_ID, CODE_13_ID, CODE_14_ID, MVN_BIRTH, CODE_18_ID) "
                     "values ('K1', '甲', '  padded  ', '0-0', 2, 3, 2, 0, 2, 1960, 5)"));
    ListControl lsv;
    QString error;
    const auto fields = panels::candidateFields(&error);
    QVERIFY2(fields, qPrintable(error));
    // The columns have to be laid out before the rows are filled in.
    QVERIFY2(clsListview::RefreshColumn(lsv, &error), qPrintable(error));
    QVERIFY2(panels::FillCandidateRows(lsv, panels::unplacedStatement(*fields), &error), qPrintable(error));
    QCOMPARE(lsv.itemCount(), 1);
    // Cells are looked up by caption, so the test does not depend on the order of the columns.
    QHash<QString, QString> cell;
    for (int k = 0; k < lsv.columnHeaderCount(); ++k)
        cell[lsv.columnCaption(k)] = lsv.itemText(0, k);
    QCOMPARE(cell["姓名"], QStringLiteral("甲"));
    QCOMPARE(cell["性别"], QStringLiteral("女"));
    QCOMPARE(cell["身份证号"], QStringLiteral("K1"));
    QCOMPARE(cell["工作单位"], QStringLiteral("padded"));
    QCOMPARE(cell["行政职务"], QStringLiteral("0-0"));
    // One cell is put together from two fields: MVN_BIRTH 1960 and CODE_18_ID 5 show as "1960-5",
    // without a leading zero.
    QCOMPARE(cell["出生年月"], QStringLiteral("1960-5"));
    QCOMPARE(cell["科技奖励专业评委会"], QStringLiteral("航空专业评委会"));
    QCOMPARE(cell["科技奖励专业评审组"], QStringLiteral("航空发动机组")); // code_name 302
    QCOMPARE(cell["基础科研技术领域"], QString());
    QCOMPARE(cell["基础科研专业组"], QString()); // parent 0: code_name 2, none
}

void tst_panels::chooserLoadAndRefusals()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    panels::openPanelWork(s.main);
    frmSelectPSJG *chooser = frmSelectPSJG::instance();
    QVERIFY(chooser);
    QCOMPARE(chooser->windowTitle(), QStringLiteral("选择评审机构"));
    QCOMPARE(text(chooser, "Label3"), QStringLiteral("上次没有选择过评审组织："));
    QComboBox *organizations = combo(chooser, "Combo1");
    QComboBox *units = combo(chooser, "Combo2");
    QCOMPARE(comboTexts(organizations), (QStringList{"科技奖励", "基础科研", "技术基础"}));
    QCOMPARE(organizations->currentIndex(), -1);
    QCOMPARE(units->count(), 0);
    // The unit box stays disabled until an organization is chosen, as its entries depend on that
    // choice.
    QVERIFY(!units->isEnabled());

    // No organization, then no unit, then a blank unit entry.
    click(chooser, "Command1");
    organizations->setCurrentIndex(2);
    QVERIFY(units->isEnabled());
    QCOMPARE(units->count(), 9);
    QCOMPARE(units->currentIndex(), -1);
    click(chooser, "Command1");
    // The entry is blanked in the table while the chooser is open. A single space must count as no
    // choice, just like an empty text.
    QVERIFY(s.f.exec("update CODE_15 set code_mean=' ' where code_name=9"));
    // Going to another organization and back makes the chooser read its units again, so the
    // blanked entry shows up at index 8, the ninth of nine.
    organizations->setCurrentIndex(1);
    organizations->setCurrentIndex(2);
    units->setCurrentIndex(8);
    click(chooser, "Command1");
    const QString empty = QStringLiteral("选项不能为空 ！！！");
    QCOMPARE(s.prompter.texts(), (QStringList{empty, empty, empty}));

    // An empty candidate table, found after the change question.
    s.prompter.clear();
    // With no candidates in the table there is no placed one to derive a last panel from, so it is
    // set by hand. It differs from the panel chosen below, and that raises the question.
    panelstate::LastOrganization = QStringLiteral("科技奖励");
    panelstate::LastUnit = QStringLiteral("核专业评委会");
    s.prompter.answer(Answer::Yes);
    units->setCurrentIndex(0);
    click(chooser, "Command1");
    QCOMPARE(s.prompter.texts(),
             (QStringList{QStringLiteral("对不起，你选择的评审机构和上次不一样，如果继续将清除已选专家 ！是否继续？"),
                          QStringLiteral("没有添加拟选专家，请检查后再进行！")}));
    // The refusal keeps the chooser open for another try, and so the main window stays locked
    // until Command2 closes it.
    QCOMPARE(frmSelectPSJG::instance(), chooser);
    QVERIFY(!frmZJGroup::instance());
    QVERIFY(!s.main.isMainEnabled());

    click(chooser, "Command2");
    QVERIFY(!frmSelectPSJG::instance());
    QVERIFY(s.main.isMainEnabled());
}

void tst_panels::changeOfPanel_data()
{
    QTest::addColumn<int>("organization");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("placedAfter");
    // Two of the three candidates are placed, so 2 afterwards means untouched and 0 means all were
    // sent back.
    QTest::newRow("same panel") << 0 << 0 << false << false << 2;
    QTest::newRow("other unit, No") << 0 << 1 << true << false << 2;
    QTest::newRow("other unit, Yes") << 0 << 1 << true << true << 0;
    // Unit names alone do not identify a panel: the same name under another organization still
    // counts as a change.
    QTest::newRow("other organization, same unit name, Yes") << 1 << 0 << true << true << 0;
}

void tst_panels::changeOfPanel()
{
    QFETCH(int, organization);
    QFETCH(int, unit);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    QFETCH(int, placedAfter);

    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    // The session has cleared the remembered panel, so the chooser can know the last one only from
    // these placed candidates. They match organization 0, unit 0, the "same panel" row.
    QVERIFY(s.candidate("P1", "chair", panels::Chairman, "核专业评委会", "科技奖励"));
    QVERIFY(s.candidate("P2", "member", 2, "核专业评委会", "科技奖励"));
    QVERIFY(s.candidate("U1", "free"));
    // The first unit of 基础科研 gets the name of the placed unit: the organization alone differs.
    QVERIFY(s.f.exec("update CODE_13 set code_mean='核专业评委会' where code_name=1"));
    if (asked)
        s.prompter.answer(yes ? Answer::Yes : Answer::No);

    frmZJGroup *editor = s.openEditor(organization, unit);

    QCOMPARE(s.prompter.texts().size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(s.prompter.shown().first().buttons, Buttons::YesNo);
    QCOMPARE(s.count("where RealPSJG<>0"), placedAfter);
    // The editor opens when there is nothing to ask or the answer is Yes. Chooser and editor take
    // turns: exactly one of them exists afterwards.
    const bool opened = !asked || yes;
    QCOMPARE(editor != nullptr, opened);
    QCOMPARE(frmSelectPSJG::instance() == nullptr, opened);
    if (!opened) {
        // Answering No must leave the stored placing as it was, not just keep the editor shut.
        QCOMPARE(s.column("P1", "award").toString(), QStringLiteral("科技奖励"));
        return;
    }
    QVERIFY(editor->isVisible());
    QVERIFY(!s.main.isMainEnabled());
    if (yes) {
        // Clearing writes a single space, not NULL or an empty text. Conditions that look for
        // cleared records have to expect that.
        QCOMPARE(s.column("P1", "award").toString(), QStringLiteral(" "));
        QCOMPARE(s.column("P1", "zywyh").toString(), QStringLiteral(" "));
        QCOMPARE(ids(list(editor, "ListView1")), (QStringList{"P1", "P2", "U1"}));
        QCOMPARE(text(editor, "Label5"), QStringLiteral("3人。"));
    } else {
        // P2 sits in group 2 and so appears in neither list: it is placed, and the lower list
        // shows the first role, chairman, only.
        QCOMPARE(ids(list(editor, "ListView1")), QStringList{"U1"});
        QCOMPARE(ids(list(editor, "ListView2")), QStringList{"P1"}); // the unit's chairman
        QCOMPARE(text(editor, "Label5"), QStringLiteral("1人。"));
    }
}

void tst_panels::roleListRange()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    // Index 2 is the third unit, code 3. Its groups run up to and including 400, while 299 still
    // belongs to the unit before. The two rows added here sit right on either side of that range.
    QVERIFY(s.f.exec("insert into CODE_14 (code_name, code_mean) values (400, '边界组'), (299, '前一组')"));
    QString error;
    const auto roles = panels::roleEntries(1, 2, &error);
    QVERIFY2(roles, qPrintable(error));
    QCOMPARE(*roles, (QStringList{"评委会主任", "评委会副主任", "空气动力学组", "飞行力学组", "结构强度组", "边界组"}));

    QVERIFY(s.candidate("U1", "free"));
    frmZJGroup *editor = s.openEditor(1, 2);
    QVERIFY(editor);
    // The two leading entries are the chairman and vice-chairman roles, and the unit's own groups
    // follow, so positions in this box are not group numbers.
    QCOMPARE(comboTexts(combo(editor, "Combo1")), *roles);
    QCOMPARE(combo(editor, "Combo1")->currentIndex(), 0);
}

void tst_panels::placingAndSendingBack()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    for (const char *id : {"A", "B", "C", "D"})
        QVERIFY(s.candidate(id, QString("name ") + id));
    frmZJGroup *editor = s.openEditor(0, 1); // 航天专业评委会
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("编辑拟选专家情况"));
    QCOMPARE(editor->size(), QSize(twips::toPixelsX(14880), twips::toPixelsY(8910)));
    QVERIFY(!editor->findChild<QPushButton *>("Cmd_Report")->isEnabled());
    ListControl *upper = list(editor, "ListView1");
    ListControl *lower = list(editor, "ListView2");
    QVERIFY(upper->multiSelect() && lower->multiSelect());
    // No chairman yet: the lower list is empty, its columns laid out.
    QVERIFY(ids(lower).isEmpty());
    QCOMPARE(lower->columnHeaderCount(), upper->columnHeaderCount());

    // Two chairmen: no limit per role.
    selectIds(upper, {"A", "C"});
    click(editor, "Command1");
    // Placing writes four fields together: role number, unit, organization and role name. The
    // first role is stored as 40, not as its position in the box.
    QCOMPARE(s.count("where RealPSJG=40 and zywyh='航天专业评委会' and award='科技奖励' and rpsjgname='评委会主任'"),
             2);
    QCOMPARE(ids(upper), (QStringList{"B", "D"}));
    QCOMPARE(ids(lower), (QStringList{"A", "C"}));
    QCOMPARE(text(editor, "Label5"), QStringLiteral("2人。"));
    // The lists come back without a selection the user did not make: a second click places nobody.
    QVERIFY(upper->selectedRows().isEmpty());
    QVERIFY(lower->selectedRows().isEmpty());
    click(editor, "Command1");
    QCOMPARE(s.count("where RealPSJG<>0"), 2);

    // Position 4: the unit's third group in table order.
    combo(editor, "Combo1")->setCurrentIndex(4);
    QVERIFY(ids(lower).isEmpty());
    selectIds(upper, {"D"});
    click(editor, "Command1");
    // A group's number is its position less one, since two roles come before the groups and
    // counting starts at 0: position 4 gives 3.
    QCOMPARE(s.column("D", "RealPSJG").toInt(), 3);
    QCOMPARE(s.column("D", "rpsjgname").toString(), QStringLiteral("导弹武器组"));
    QCOMPARE(ids(lower), QStringList{"D"});

    // Placing with nothing selected moves nothing; the count is set afresh.
    selectIds(upper, {});
    // The label is emptied first, so that the count below can only come from this click and not
    // from the one before.
    editor->findChild<QLabel *>("Label5")->clear();
    click(editor, "Command1");
    QCOMPARE(ids(upper), QStringList{"B"});
    QCOMPARE(s.count("where RealPSJG<>0"), 3);
    QCOMPARE(text(editor, "Label5"), QStringLiteral("1人。"));

    // Deleting with rows selected only below deletes nothing.
    selectIds(upper, {});
    // Command4 acts on the upper list alone, so a selection in the lower one must not be taken for
    // its target.
    selectIds(lower, {"D"});
    click(editor, "Command4");
    QCOMPARE(s.count(), 4);

    // Sending a chairman back keeps award.
    combo(editor, "Combo1")->setCurrentIndex(0);
    QCOMPARE(ids(lower), (QStringList{"A", "C"}));
    selectIds(lower, {"C"});
    click(editor, "Command2");
    // Sending back resets role, role name and unit, yet leaves the organization. Command7, in
    // contrast, clears that as well.
    QCOMPARE(s.column("C", "RealPSJG").toInt(), 0);
    QCOMPARE(s.column("C", "rpsjgname").toString(), QStringLiteral(" "));
    QCOMPARE(s.column("C", "zywyh").toString(), QStringLiteral(" "));
    QCOMPARE(s.column("C", "award").toString(), QStringLiteral("科技奖励"));
    QCOMPARE(ids(upper), (QStringList{"B", "C"}));
    QCOMPARE(ids(lower), QStringList{"A"});
    QCOMPARE(text(editor, "Label5"), QStringLiteral("2人。"));
    QVERIFY(s.prompter.texts().isEmpty());

    // A failing write places nobody of the command, is reported, and the lists still match the table.
    QVERIFY(s.f.exec("create trigger refuse before update on selectedmvn when new.MVN_IDCARD='C' and "
                     "new.RealPSJG<>0 begin select raise(abort, 'refused'); end"));
    selectIds(upper, {"B", "C"});
    click(editor, "Command1");
    QCOMPARE(s.count("where RealPSJG<>0"), 2);
    QCOMPARE(ids(upper), (QStringList{"B", "C"}));
    QCOMPARE(ids(lower), QStringList{"A"});
    QCOMPARE(s.prompter.shown().size(), 1);
    QCOMPARE(s.prompter.shown().first().icon, Icon::Critical);
}

void tst_panels::editorListsStartUnselected_data()
{
    QTest::addColumn<bool>("changeRole");
    QTest::addColumn<QString>("command");
    // Two ways to fill the lists times three commands make six rows. Both ways are needed because
    // a change of role fills the lower list anew.
    for (const bool change : {false, true}) {
        for (const char *command : {"Command1", "Command2", "Command4"})
            QTest::newRow(qPrintable(QString(change ? "after a change of role, " : "opened by the chooser, ")
                                     + command))
                << change << QString(command);
    }
}

// No row stands chosen that the user did not choose: each command then leaves the table as it is.
void tst_panels::editorListsStartUnselected()
{
    QFETCH(bool, changeRole);
    QFETCH(QString, command);
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    const QString unit = QStringLiteral("航天专业评委会");
    QVERIFY(s.candidate("A", "name A"));
    QVERIFY(s.candidate("B", "name B"));
    QVERIFY(s.candidate("H", "name H", 40, unit, QStringLiteral("科技奖励")));
    QVERIFY(s.candidate("V", "name V", 41, unit, QStringLiteral("科技奖励")));
    // Stored as the commands write them, so that rewriting a row unchanged shows as no change.
    QVERIFY(s.f.exec("update selectedmvn set rpsjgname=case RealPSJG when 40 then '评委会主任' "
                     "when 41 then '评委会副主任' else ' ' end, zywyh=ifnull(zywyh, ' ')"));
    // Packs the table into one string, so a change to any of these fields shows in a single
    // comparison. ifnull() is needed because joining with NULL gives NULL, and group_concat()
    // would silently leave that row out.
    const QString table = "select group_concat(row, ';') from (select MVN_IDCARD || '|' || RealPSJG || '|' || "
                          "ifnull(rpsjgname, '') || '|' || ifnull(zywyh, '') || '|' || ifnull(award, '') as row "
                          "from selectedmvn order by MVN_IDCARD)";
    const QString before = s.f.value(table).toString();

    frmZJGroup *editor = s.openEditor(0, 1);
    QVERIFY(editor);
    if (changeRole)
        combo(editor, "Combo1")->setCurrentIndex(1);
    ListControl *upper = list(editor, "ListView1");
    ListControl *lower = list(editor, "ListView2");
    QCOMPARE(ids(upper), (QStringList{"A", "B"}));
    QCOMPARE(ids(lower), QStringList{changeRole ? "V" : "H"});
    QVERIFY(upper->selectedRows().isEmpty());
    QVERIFY(lower->selectedRows().isEmpty());
    // The current row is checked besides the selection, since a command could just as well act on
    // the row that has the focus.
    QCOMPARE(upper->currentItem(), -1);
    QCOMPARE(lower->currentItem(), -1);

    // A row chosen in the other list does not stand in for the list the command acts on.
    if (command == "Command2")
        selectIds(upper, {"B"});
    else if (command == "Command4")
        selectIds(lower, {changeRole ? "V" : "H"});
    click(editor, qPrintable(command));
    QCOMPARE(s.f.value(table).toString(), before);
    QCOMPARE(ids(upper), (QStringList{"A", "B"}));
    QCOMPARE(ids(lower), QStringList{changeRole ? "V" : "H"});
    QVERIFY(s.prompter.texts().isEmpty());
}

// After a command the lists keep the records the user had chosen, by their stored ID numbers: a
// candidate whose ID differs only in blanks, and so shows alike, does not become chosen with them.
void tst_panels::refillKeepsChosenRecords()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.candidate("A", "name A"));
    QVERIFY(s.candidate(" A", "name blank A"));
    QVERIFY(s.candidate("B", "name B"));
    // Each placing is refused, so the command fails and fills the lists again with the same three
    // records, which lets the kept selection be compared row by row.
    QVERIFY(s.f.exec("create trigger refuse before update on selectedmvn when new.RealPSJG<>0 "
                     "begin select raise(abort, 'refused'); end"));
    frmZJGroup *editor = s.openEditor(0, 1);
    QVERIFY(editor);
    ListControl *upper = list(editor, "ListView1");
    QCOMPARE(ids(upper), (QStringList{"A", "A", "B"}));
    // Rows are picked by index, because selectIds() goes by the shown text and would select both
    // rows that read "A".
    upper->setItemSelected(1, true);
    upper->setItemSelected(2, true);
    click(editor, "Command1"); // refused, and the lists are filled again
    QCOMPARE(s.prompter.shown().size(), 1);
    // Row 0 shows the same text as row 1 but was not chosen. If the selection were restored by
    // shown text, the result would be 0, 1, 2.
    QCOMPARE(upper->selectedRows(), (QList<int>{1, 2}));
    click(editor, "Command4");
    // The delete likewise goes by the stored ID: " A" and "B" are gone, while the candidate stored
    // as "A" remains.
    QCOMPARE(s.f.value("select group_concat(MVN_IDCARD, ',') from selectedmvn").toString(), QStringLiteral("A"));
    QVERIFY(upper->selectedRows().isEmpty());
}

void tst_panels::deletingAndInitialising()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.fillCandidates(40));
    // C1 becomes vice-chairman, so 39 of the 40 are in the upper list. That explains the totals
    // below: after two deletions 38 are stored and 37 are shown.
    QVERIFY(
        s.f.exec("update selectedmvn set RealPSJG=41, zywyh='核专业评委会', award='科技奖励' where MVN_IDCARD='C1'"));
    frmZJGroup *editor = s.openEditor(0, 0);
    QVERIFY(editor);
    ListControl *upper = list(editor, "ListView1");
    ListControl *lower = list(editor, "ListView2");

    selectIds(upper, {"C2", "C3"});
    click(editor, "Command4");
    QCOMPARE(s.count(), 38);
    QCOMPARE(upper->itemCount(), 37);
    click(editor, "Command4"); // nothing left selected: nothing more deleted
    QCOMPARE(s.count(), 38);
    QCOMPARE(text(editor, "Label5"), QStringLiteral("37人。"));

    // Header clicks: the ID column twice flips its order, another column sorts ascending.
    upper->headerClicked(2);
    // IDs sort as text, so C10 comes before C4 and C9 comes last. C1 is placed and C2 and C3 are
    // deleted, so none of them can take the first row.
    QCOMPARE(upper->itemText(0, 2), QStringLiteral("C10"));
    upper->headerClicked(2);
    QCOMPARE(upper->itemText(0, 2), QStringLiteral("C9"));
    upper->headerClicked(0);
    QCOMPARE(upper->itemText(0), QStringLiteral("N10"));

    // 初始化已选专家: everybody unplaced, award included; the bar ends full.
    combo(editor, "Combo1")->setCurrentIndex(1);
    QCOMPARE(ids(lower), QStringList{"C1"});
    click(editor, "Command7");
    // All four fields are checked at once over all 38 rows. The rows that were not placed before
    // get the single spaces too, not just C1.
    QCOMPARE(s.count("where RealPSJG=0 and award=' ' and zywyh=' ' and rpsjgname=' '"), 38);
    QCOMPARE(upper->itemCount(), 38);
    // The list was last sorted by name. C1 has come back, and its "N1" sorts before "N10", so it
    // takes the first row.
    QCOMPARE(upper->itemText(0), QStringLiteral("N1")); // the refilled list keeps its order
    QCOMPARE(lower->itemCount(), 0);
    QCOMPARE(text(editor, "Label5"), QStringLiteral("38人。"));
    QCOMPARE(s.main.PgrBar().progress(), 100.0);
    // The remembered panel is cleared along with the placings, so that choosing another one next
    // does not raise a question about placings that no longer exist.
    QCOMPARE(panelstate::LastOrganization, QStringLiteral(" "));

    // 初始化: the table and both lists empty.
    panelstate::LastOrganization = panelstate::LastUnit = QStringLiteral("x");
    click(editor, "Command5");
    QCOMPARE(s.count(), 0);
    QCOMPARE(upper->itemCount(), 0);
    QCOMPARE(lower->itemCount(), 0);
    // Emptying removes rows but keeps the 15 columns, and the chosen role in the box stays where
    // it was.
    QCOMPARE(upper->columnHeaderCount(), 15);
    QCOMPARE(text(editor, "Label5"), QStringLiteral("0人。"));
    QCOMPARE(panelstate::LastOrganization, QStringLiteral(" "));
    QCOMPARE(panelstate::LastUnit, QStringLiteral(" "));
    QCOMPARE(combo(editor, "Combo1")->currentIndex(), 1);

    // 初始化已选专家 on an empty table.
    click(editor, "Command7");
    QCOMPARE(upper->itemCount(), 0);
    QCOMPARE(lower->itemCount(), 0);
    QCOMPARE(text(editor, "Label5"), QStringLiteral("0人。"));
    QVERIFY(s.prompter.texts().isEmpty());
}

void tst_panels::refusesBeyondGroup39()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    // The first unit gets 40 groups (101 to 140).
    QVERIFY(s.f.exec("with recursive k(i) as (select 105 union all select i + 1 from k where i < 140) "
                     "insert into CODE_12 (code_name, code_mean) select i, 'G' || i from k"));
    QVERIFY(s.candidate("A", "a"));
    frmZJGroup *editor = s.openEditor(0, 0);
    QVERIFY(editor);
    QCOMPARE(combo(editor, "Combo1")->count(), 42);
    ListControl *upper = list(editor, "ListView1");

    // Position 40 less one is 39, the last number left before 40 and 41, which stand for chairman
    // and vice-chairman.
    combo(editor, "Combo1")->setCurrentIndex(40); // group 39
    selectIds(upper, {"A"});
    click(editor, "Command1");
    QCOMPARE(s.column("A", "RealPSJG").toInt(), 39);
    QVERIFY(s.prompter.texts().isEmpty());

    // A is set back directly in the table, so that the next attempt starts from an unplaced
    // candidate again.
    QVERIFY(s.f.exec("update selectedmvn set RealPSJG=0"));
    combo(editor, "Combo1")->setCurrentIndex(41); // group 40 would read as a chairman
    QCOMPARE(list(editor, "ListView2")->itemCount(), 0);
    combo(editor, "Combo1")->setCurrentIndex(0);
    combo(editor, "Combo1")->setCurrentIndex(41);
    selectIds(list(editor, "ListView1"), {"A"});
    click(editor, "Command1");
    // Position 41 would store 40, the chairman's number. The command has to refuse and leave A
    // unplaced, and it does so with an Exclamation, not the Critical used for failed writes.
    QCOMPARE(s.column("A", "RealPSJG").toInt(), 0);
    QCOMPARE(s.prompter.shown().size(), 1);
    QCOMPARE(s.prompter.shown().first().icon, Icon::Exclamation);
}

void tst_panels::rememberedLastPanel()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.candidate("A", "a"));
    QVERIFY(s.candidate("B", "b"));
    frmZJGroup *editor = s.openEditor(1, 3); // 船舶与海洋工程
    QVERIFY(editor);
    selectIds(list(editor, "ListView1"), {"A"});
    click(editor, "Command1");
    click(editor, "Command3");
    QVERIFY(!frmZJGroup::instance());
    QVERIFY(s.main.isMainEnabled());

    // The next load shows the panel and asks nothing when it is chosen again.
    panels::openPanelWork(s.main);
    // The last panel is read back from the candidate placed above, and loading the chooser also
    // fills the two remembered names.
    QCOMPARE(text(frmSelectPSJG::instance(), "Label3"), QStringLiteral("基础科研  组的： 船舶与海洋工程"));
    QCOMPARE(panelstate::LastOrganization, QStringLiteral("基础科研"));
    QCOMPARE(panelstate::LastUnit, QStringLiteral("船舶与海洋工程"));
    // The chooser is closed again because openEditor() starts the panel work from the beginning.
    frmSelectPSJG::unload();
    editor = s.openEditor(1, 3);
    QVERIFY(editor);
    QVERIFY(s.prompter.texts().isEmpty());
    QCOMPARE(ids(list(editor, "ListView2")), QStringList{"A"});

    // Everybody sent back: no placed candidate, yet another panel still asks.
    selectIds(list(editor, "ListView2"), {"A"});
    click(editor, "Command2");
    editor->close();
    panels::openPanelWork(s.main);
    // The label goes by the candidates in the table, none of whom is placed now. The question
    // asked below rests on the remembered names instead, so the two can disagree.
    QCOMPARE(text(frmSelectPSJG::instance(), "Label3"), QStringLiteral("上次没有选择过评审组织："));
    frmSelectPSJG::unload();
    s.prompter.answer(Answer::No);
    QVERIFY(!s.openEditor(0, 0));
    QCOMPARE(s.prompter.texts().size(), 1);
    // Answering No leaves the chooser open, so it has to be closed by hand before the next round.
    frmSelectPSJG::unload();

    // After 初始化已选专家 nothing is asked.
    s.prompter.clear();
    // The same panel as the remembered one, so no question comes up here. The prompter was just
    // cleared, and the last check of this test covers this step as well.
    editor = s.openEditor(1, 3);
    QVERIFY(editor);
    click(editor, "Command7");
    editor->close();
    QVERIFY(s.openEditor(2, 0));
    QVERIFY(s.prompter.texts().isEmpty());
}

void tst_panels::mainWindowLock()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.candidate("A", "a"));

    // A hidden editor loaded by adding candidates leaves the main window enabled.
    QVERIFY(s.f.addSpecialist("S", {{"MVN_NAME", "s"}}));
    s.listMain({"S"}, {0});
    panels::addCandidates(s.main);
    QVERIFY(frmZJGroup::instance() && !frmZJGroup::instance()->isVisible());
    QVERIFY(s.main.isMainEnabled());

    frmZJGroup *editor = s.openEditor(0, 0);
    QVERIFY(editor);
    // The chooser must reuse the hidden editor, not create a second one, because other code finds
    // the editor through instance().
    QCOMPARE(editor, frmZJGroup::instance()); // the one instance, now shown
    QVERIFY(editor->isVisible());
    QVERIFY(!frmSelectPSJG::instance());
    QVERIFY(!s.main.isMainEnabled());
    // The closed chooser, once really gone, leaves the main window to the editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!s.main.isMainEnabled());
    QCOMPARE(text(editor, "Label5"), QStringLiteral("2人。"));
    QCOMPARE(ids(list(editor, "ListView1")), (QStringList{"A", "S"})); // the new candidate is unplaced

    editor->close();
    QVERIFY(s.main.isMainEnabled());
    QVERIFY(!frmZJGroup::instance());
    // An activation that reaches the closed window late (as without a window manager) leaves it so.
    QEvent activate(QEvent::WindowActivate);
    // The pointer is used after close(), so the object must still exist: no deferred deletions may
    // be sent between closing and this line. A late activation must not lock the main window
    // again.
    QCoreApplication::sendEvent(editor, &activate);
    QVERIFY(s.main.isMainEnabled());

    // Closing at exit.
    panels::openPanelWork(s.main);
    QVERIFY(!s.main.isMainEnabled());
    panels::closePanelWindows();
    QVERIFY(!frmSelectPSJG::instance());
    QVERIFY(s.main.isMainEnabled());

    // A failing preparation (a group table missing) ends the panel work with the main window back.
    QVERIFY(s.f.exec("drop table CODE_14"));
    s.prompter.clear();
    QVERIFY(!s.openEditor(1, 0));
    QVERIFY(!frmSelectPSJG::instance());
    QVERIFY(s.main.isMainEnabled());
    QCOMPARE(s.prompter.shown().size(), 1);
    QCOMPARE(s.prompter.shown().first().icon, Icon::Critical);
}

void tst_panels::memberRegister()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.candidate("NO", "未安排"));

    // Cancelled: nothing written, nothing shown.
    s.prompter.answerFile(std::nullopt);
    panels::writeMemberRegister(s.main);
    // The one entry is the file dialog itself, so a cancelled choice brings neither a success nor
    // an error message.
    QCOMPARE(s.prompter.shown().size(), 1);

    // Nobody placed: an empty register, and success.
    const QString empty = s.f.path("empty.mdb");
    s.prompter.answerFile(empty);
    panels::writeMemberRegister(s.main);
    QCOMPARE(s.prompter.lastText(), QStringLiteral("专家注册表生成成功！"));
    // An unreadable file would give one "unreadable" entry, so an empty list means that the
    // register exists, opens and has no rows.
    QCOMPARE(registerRows(empty), QStringList{});

    // The candidates are added out of order on purpose, so that the order expected below must come
    // from the register and not from the table.
    QVERIFY(s.candidate("G2", "二组人", 2));
    // The apostrophe would end a quoted text in SQL, so the name arrives whole only if it is
    // passed on properly.
    QVERIFY(s.candidate("G1", "O'Brien", 1));
    QVERIFY(s.candidate("G7", "七组人", 7));
    QVERIFY(s.candidate("VC", "副主任", panels::ViceChairman));
    QVERIFY(s.candidate("CH", "主任", panels::Chairman));
    QVERIFY(s.candidate("CH2", "又一主任", panels::Chairman));

    // An existing file is replaced; the chosen name is used trimmed.
    const QString target = s.f.path("out/register.mdb");
    QVERIFY(QDir().mkpath(s.f.path("out")));
    {
        // The block closes the old file before the register is written, so no open handle of the
        // test is in the way of replacing it.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    s.prompter.clear();
    s.prompter.answerFile(QStringLiteral("  ") + target + QStringLiteral(" "));
    panels::writeMemberRegister(s.main);
    QCOMPARE(s.prompter.shown().first().file.mode, FileDialogSpec::Mode::Save);
    QCOMPARE(s.prompter.lastText(), QStringLiteral("专家注册表生成成功！"));
    // No partial file may be left beside the finished register.
    QVERIFY(!QFile::exists(target + ".part"));
    // Rows go by role number: 1, 2, 7, then 40 and 41. The two chairmen keep the order in which
    // they were added. Group 7 gets an empty remark, while groups 1 and 2 are spelled out.
    QCOMPARE(registerRows(target), (QStringList{"O'Brien|一组", "二组人|二组", "七组人|", "主任|评委会主任",
                                                "又一主任|评委会主任", "副主任|评委会副主任"}));
}

void tst_panels::memberRegisterFailures()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    QVERIFY(s.candidate("CH", "主任", panels::Chairman));

    // A target that cannot be written (its folder is a file).
    s.prompter.answerFile(s.f.path("DB/MVNDB.mdb/register.mdb"));
    panels::writeMemberRegister(s.main);
    // Only the start of the message is compared, which leaves room for a reason after it.
    QVERIFY2(s.prompter.lastText().startsWith(QStringLiteral("专家注册表生成失败")), qPrintable(s.prompter.lastText()));

    // The program's own databases are never replaced by a register.
    for (const char *own : {"DB/MVNDB.mdb", "DB/Register.mdb", "DB/Templete.mdb"}) {
        const QString ownPath = s.f.path(QString::fromLatin1(own));
        QFile before(ownPath);
        QVERIFY2(before.open(QIODevice::ReadOnly), own);
        // The whole content is kept and compared byte for byte, as a file that merely still exists
        // could have been overwritten.
        const QByteArray content = before.readAll();
        before.close();
        s.prompter.answerFile(ownPath);
        panels::writeMemberRegister(s.main);
        QVERIFY2(s.prompter.lastText().startsWith(QStringLiteral("专家注册表生成失败")), own);
        QFile after(ownPath);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QVERIFY2(after.readAll() == content, own);
    }
    QCOMPARE(s.count(), 1);

    // The blank register missing: the earlier file stays as it was.
    const QString target = s.f.path("register.mdb");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The blank register is what a new one is made from. With it gone, the command must fail
    // before it touches the chosen file, whose old content is checked below.
    QVERIFY(QFile::remove(s.f.path("DB/Register.mdb")));
    s.prompter.answerFile(target);
    panels::writeMemberRegister(s.main);
    QVERIFY(s.prompter.lastText().startsWith(QStringLiteral("专家注册表生成失败")));
    QFile old(target);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Looks through every message of this test, so none of the failed attempts may have reported
    // success as well.
    QVERIFY(!s.prompter.texts().contains(QStringLiteral("专家注册表生成成功！")));
}

void tst_panels::mainWindowCommands()
{
    Session s;
    QVERIFY2(s.f.isValid(), qPrintable(s.f.error()));
    {
        // This test uses the real main window in place of the session's fake one, to check that
        // its buttons and menu entries reach the panel commands. The block destroys it before the
        // session is torn down.
        frmain main(s.prompter);
        main.show();
        // Finds an action by object name and gives null if there is none. The cast is needed
        // because all return statements of a lambda must have the same type.
        auto action = [&](const char *name) {
            for (QAction *entry : main.findChildren<QAction *>())
                if (entry->objectName() == QLatin1String(name))
                    return entry;
            return static_cast<QAction *>(nullptr);
        };
        click(&main, "Command1");
        QCOMPARE(s.prompter.lastText(), QStringLiteral("对不起，没有选择要添加的专家！"));

        for (const char *command : {"Cmd_EditResult", "BJCX"}) {
            // A command may be a menu action or a push button. The action is tried first, and the
            // button serves when no action has that name.
            if (QAction *entry = action(command))
                entry->trigger();
            else
                click(&main, command);
            QVERIFY2(frmSelectPSJG::instance(), command);
            QVERIFY(!main.isEnabled());
            // Closing the chooser must enable the window again, and the next command of the loop
            // needs that, as a click on a disabled window's button does nothing.
            frmSelectPSJG::unload();
            QVERIFY(main.isEnabled());
        }

        // A cancelled dialog is enough here: it shows that the action leads to the register
        // command without a file being written.
        s.prompter.answerFile(std::nullopt);
        action("ZJZC")->trigger();
        QCOMPARE(s.prompter.shown().last().kind, ScriptedPrompter::Kind::File);
        // Pending deletions are carried out while this main window still exists, since the
        // session's own clean-up comes only after the block has destroyed it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Creates the application object that the widgets need and runs all the slots. The include after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_panels)
#include "tst_panels.moc"
