// Filling the lists of specialists, candidates and the recycle bin.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/clslistview.h"
#include "core/codemeanings.h"
#include "core/listcontrol.h"

#include "core/database.h"
#include "core/sqlitecursor.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Remembers every value the fill sets, in order.
class RecordingProgress : public IProgressSink
{
public:
    void setProgress(double value) override { values.append(value); }
    double progress() const override { return values.isEmpty() ? 0 : values.last(); }
    QList<double> values;
};

class RecordingMain : public FakeMainWindow
{
public:
    using FakeMainWindow::FakeMainWindow;
    IProgressSink &PgrBar() override { return progress; }
    RecordingProgress progress;
};

// Replaces the catalogue by these shown columns (caption = relate), in this order.
bool setCatalogue(const Fixture &f, const QStringList &relates)
{
    if (!f.exec(QStringLiteral("delete from field")))
        return false;
    for (int i = 0; i < relates.size(); ++i) {
        if (!f.exec(QStringLiteral("insert into field (ID, Field_Name, field_lenth, field_relate, Field_IsShow, "
                                   "orderby) values (?, ?, 1000, ?, 1, ?)"),
                    {i + 1, relates.at(i), relates.at(i), i + 1}))
            return false;
    }
    return true;
}

bool loadCodes(const Fixture &f)
{
    QString error;
    if (!CodeMeanings().load(f.db(), &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

QStringList rowTexts(const ListControl &lsv, int row)
{
    QStringList texts;
    for (int k = 0; k < lsv.columnHeaderCount(); ++k)
        texts.append(lsv.itemText(row, k));
    return texts;
}

QStringList columnTexts(const ListControl &lsv, int column)
{
    QStringList texts;
    for (int row = 0; row < lsv.itemCount(); ++row)
        texts.append(lsv.itemText(row, column));
    return texts;
}

// `n` specialists: ID "ID001 " and so on, stored with a trailing blank that the list trims, name
// 专家1 ..., sex alternating from 男; the catalogue shows name, sex, ID.
bool addNumbered(const Fixture &f, int n)
{
    return setCatalogue(f, {"MVN_NAME", "CODE_01_ID", "MVN_IDCARD"})
           && f.exec("with recursive k(i) as (select 1 where ? > 0 union all select i + 1 from k where i < ?) "
                     "insert into mavren (MVN_IDCARD, MVN_NAME, CODE_01_ID) "
                     "select printf('ID%03d ', i), '专家' || i, 2 - i % 2 from k",
                     {n, n});
}

// `n` numbered specialists and a main window whose list fills from them.
struct Numbered
{
    explicit Numbered(int n) : valid(f.isValid() && loadCodes(f) && addNumbered(f, n)) {}
    bool refresh(const Statement &filter = {})
    {
        return clsListview(main).RefreshListview(main.lsvMain(), filter, &error);
    }

    Fixture f;
    ScriptedPrompter prompter;
    RecordingMain main{prompter};
    ListControl &lsv = main.lsvMain();
    QString error;
    bool valid;
};

// Lists read through the SQL driver while it lives, as where the driver's handle cannot be used.
struct ThroughDriver
{
    explicit ThroughDriver(bool on = true) { SqliteCursor::setDirectReads(!on); }
    ~ThroughDriver() { SqliteCursor::setDirectReads(true); }
};

// Zeroes the middle leaf page of `table` in the database file: a read that walks the table breaks
// off there. MainConnection is opened again on the damaged file.
bool damageMiddleOf(const Fixture &f, const QString &table)
{
    const int pageSize = f.value("pragma page_size").toInt();
    const int leaves = f.value("select count(*) from dbstat where name = ? and pagetype = 'leaf'", {table}).toInt();
    const int page = f.value("select pageno from dbstat where name = ? and pagetype = 'leaf' order by pageno "
                             "limit 1 offset ?",
                             {table, leaves / 2})
                         .toInt();
    if (pageSize <= 0 || leaves < 3 || page <= 1)
        return false;
    db::close(db::MainConnectionName);
    QFile file(f.path("DB/MVNDB.mdb"));
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(page - 1) * pageSize)
        || file.write(QByteArray(pageSize, '\0')) != pageSize)
        return false;
    file.close();
    QString error;
    return db::open(db::MainConnectionName, f.path("DB/MVNDB.mdb"), db::OpenMode::ReadWrite, &error);
}

} // namespace

class tst_listview : public QObject
{
    Q_OBJECT
private slots:
    void cellRules_data();
    void cellRules();
    void parentCodeResetsEachRow();
    void emptyResult();
    void progressAndFirstRow();
    void conditionValuesBound();
    void missingColumnReachesCaller();
    void checkSelected_data();
    void checkSelected();
    void selectionShownWithoutFocus();
    void selectionFromRanges();
    void candidateLayouts();
    void backUpHeight_data();
    void backUpHeight();
    void backUpList();
    void rowsAcrossPages_data();
    void rowsAcrossPages();
    void sortSurvivesRebuild();
    void storedValuesOfSelection();
    void manyRowsReadByWalking_data();
    void manyRowsReadByWalking();
    void listedRecordsAnswer_data();
    void listedRecordsAnswer();
    void recordsNamedBySeveralColumns();
    void emptyListAnswersNothing();
    void typeAheadSearch();
    void readBreakingOffIsTold();
    void failedSortNotInForce();
};

void tst_listview::cellRules_data()
{
    QTest::addColumn<QStringList>("relates");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    const QStringList company{"MVN_NAME", "MVN_COMPANY", "MVN_IDCARD"};
    const QStringList sex{"MVN_NAME", "CODE_01_ID", "MVN_IDCARD"};
    const QStringList title{"MVN_NAME", "CODE_07_ID", "MVN_IDCARD"};
    const QStringList award{"MVN_NAME", "CODE_11_ID", "CODE_12_ID", "MVN_IDCARD"};
    const QStringList basic{"MVN_NAME", "CODE_13_ID", "CODE_14_ID", "MVN_IDCARD"};
    const QStringList field{"MVN_NAME", "CODE_15_ID", "CODE_16_ID", "MVN_IDCARD"};

    QTest::newRow("null") << company << QVariantMap{{"MVN_COMPANY", QVariant()}} << 1 << "";
    QTest::newRow("flat code") << sex << QVariantMap{{"CODE_01_ID", 2}} << 1 << "女";
    QTest::newRow("code 0") << title << QVariantMap{{"CODE_07_ID", 0}} << 1 << "";
    QTest::newRow("code beyond table") << title << QVariantMap{{"CODE_07_ID", 23}} << 1 << "";
    QTest::newRow("last code of table") << title << QVariantMap{{"CODE_07_ID", 22}} << 1 << "其他";
    QTest::newRow("non-number code") << sex << QVariantMap{{"CODE_01_ID", "x"}} << 1 << "";
    QTest::newRow("code beyond 16 bits") << sex << QVariantMap{{"CODE_01_ID", 40000}} << 1 << "";
    // A bare column is named as the table declares it, whatever the catalogue's letter case.
    QTest::newRow("catalogue in lower case") << QStringList{"MVN_NAME", "code_01_id", "MVN_IDCARD"}
                                             << QVariantMap{{"CODE_01_ID", 1}} << 1 << "男";
    QTest::newRow("expression not decoded") << QStringList{"MVN_NAME", "CODE_01_ID + 0", "MVN_IDCARD"}
                                            << QVariantMap{{"CODE_01_ID", 1}} << 1 << "1";
    QTest::newRow("parent decoded") << award << QVariantMap{{"CODE_11_ID", 3}, {"CODE_12_ID", 2}} << 1
                                    << "航空专业评委会";
    QTest::newRow("group 302") << award << QVariantMap{{"CODE_11_ID", 3}, {"CODE_12_ID", 2}} << 2 << "航空发动机组";
    QTest::newRow("group 1002 of table 14") << basic << QVariantMap{{"CODE_13_ID", 10}, {"CODE_14_ID", 2}} << 2
                                            << "物理与化学组";
    QTest::newRow("group 203 of table 16") << field << QVariantMap{{"CODE_15_ID", 2}, {"CODE_16_ID", 3}} << 2
                                           << "电磁计量组";
    QTest::newRow("table 16 under parent 0") << field << QVariantMap{{"CODE_15_ID", 0}, {"CODE_16_ID", 3}} << 2 << "";
    QTest::newRow("table 14 under null parent")
        << basic << QVariantMap{{"CODE_13_ID", QVariant()}, {"CODE_14_ID", 2}} << 2 << "";
    QTest::newRow("group under non-number parent") << award << QVariantMap{{"CODE_11_ID", "x"}, {"CODE_12_ID", 2}}
                                                   << 2 << "";
    QTest::newRow("group under parent 0") << award << QVariantMap{{"CODE_11_ID", 0}, {"CODE_12_ID", 2}} << 2 << "";
    QTest::newRow("group under null parent") << award << QVariantMap{{"CODE_11_ID", QVariant()}, {"CODE_12_ID", 2}}
                                             << 2 << "";
    QTest::newRow("group before its parent")
        << QStringList{"MVN_NAME", "CODE_12_ID", "CODE_11_ID", "MVN_IDCARD"}
        << QVariantMap{{"CODE_11_ID", 3}, {"CODE_12_ID", 2}} << 1 << "";
    QTest::newRow("group without its parent")
        << QStringList{"MVN_NAME", "CODE_12_ID", "MVN_IDCARD"} << QVariantMap{{"CODE_12_ID", 2}} << 1 << "";
    QTest::newRow("group beyond 16 bits") << award << QVariantMap{{"CODE_11_ID", 400}, {"CODE_12_ID", 1}} << 2 << "";
    QTest::newRow("0-0") << QStringList{"MVN_NAME", "MVN_BIRTH || '-' || CODE_18_ID", "MVN_IDCARD"}
                         << QVariantMap{} << 1 << "  ";
    QTest::newRow("year-month") << QStringList{"MVN_NAME", "MVN_BIRTH || '-' || CODE_18_ID", "MVN_IDCARD"}
                                << QVariantMap{{"MVN_BIRTH", 1960}, {"CODE_18_ID", 5}} << 1 << "1960-5";
    QTest::newRow(" 0-0") << company << QVariantMap{{"MVN_COMPANY", " 0-0"}} << 1 << "0-0";
    QTest::newRow("sub-item trimmed") << company << QVariantMap{{"MVN_COMPANY", "  研究所 "}} << 1 << "研究所";
    QTest::newRow("item text not trimmed") << company << QVariantMap{{"MVN_NAME", " 王 芳 "}} << 0 << " 王 芳 ";
    QTest::newRow("null item text") << company << QVariantMap{{"MVN_NAME", QVariant()}} << 0 << "";
    QTest::newRow("row goes on after null item") << company
                                                 << QVariantMap{{"MVN_NAME", QVariant()}, {"MVN_COMPANY", "所"}} << 1
                                                 << "所";
}

void tst_listview::cellRules()
{
    QFETCH(QStringList, relates);
    QFETCH(QVariantMap, values);
    QFETCH(int, column);
    QFETCH(QString, expected);

    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(loadCodes(f));
    QVERIFY(setCatalogue(f, relates));
    QVERIFY(f.addSpecialist(QStringLiteral("110101196001010011"), values));

    // The same texts whether the rows come through SQLite's own interface or through the driver.
    for (const bool throughDriver : {false, true}) {
        const ThroughDriver reads(throughDriver);
        QCOMPARE(SqliteCursor::readsDirectly(f.db()), !throughDriver);
        ScriptedPrompter prompter;
        FakeMainWindow main(prompter);
        QString error;
        QVERIFY2(clsListview(main).RefreshListview(main.lsvMain(), {}, &error), qPrintable(error));
        QCOMPARE(main.lsvMain().itemCount(), 1);
        QCOMPARE(main.lsvMain().columnHeaderCount(), relates.size());
        QCOMPARE(main.lsvMain().itemText(0, column), expected);
        QCOMPARE(main.lsvMain().itemText(0, relates.indexOf("MVN_IDCARD")), QStringLiteral("110101196001010011"));
    }
}

// The remembered parent code of one row must not decode the group of the next.
void tst_listview::parentCodeResetsEachRow()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(loadCodes(f));
    QVERIFY(setCatalogue(f, {"MVN_NAME", "CODE_11_ID", "CODE_12_ID", "MVN_IDCARD"}));
    QVERIFY(f.addSpecialist("A1", {{"MVN_NAME", "甲"}, {"CODE_11_ID", 3}, {"CODE_12_ID", 2}}));
    QVERIFY(f.addSpecialist("A2", {{"MVN_NAME", "乙"}, {"CODE_11_ID", QVariant()}, {"CODE_12_ID", 2}}));

    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QString error;
    QVERIFY2(clsListview(main).RefreshListview(main.lsvMain(), Statement(" where 1=1 order by MVN_IDCARD"), &error),
             qPrintable(error));
    QCOMPARE(rowTexts(main.lsvMain(), 0), (QStringList{"甲", "航空专业评委会", "航空发动机组", "A1"}));
    QCOMPARE(rowTexts(main.lsvMain(), 1), (QStringList{"乙", "", "", "A2"}));
}

void tst_listview::emptyResult()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(loadCodes(f));
    QVERIFY(f.addSpecialist("A1", {{"MVN_NAME", "甲"}}));

    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    main.lsvMain().setToolTip("old");
    main.setStatusText("old");
    QString error;
    QVERIFY2(clsListview(main).RefreshListview(main.lsvMain(), Statement(" where MVN_NAME = ?", {"乙"}), &error),
             qPrintable(error));
    QCOMPARE(main.lsvMain().columnHeaderCount(), 15);
    QCOMPARE(main.lsvMain().columnCaption(0), QStringLiteral("姓名"));
    QCOMPARE(main.lsvMain().columnCaption(2), QStringLiteral("身份证号"));
    QCOMPARE(main.lsvMain().itemCount(), 0);
    QCOMPARE(main.lsvMain().currentItem(), -1);
    QCOMPARE(main.lsvMain().toolTip(), QString());
    QCOMPARE(main.progress.values, QList<double>{0});
    QCOMPARE(main.statusText(), QStringLiteral("共0个专家"));
    QVERIFY(main.lsvMain().multiSelect());
}

void tst_listview::progressAndFirstRow()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(loadCodes(f));
    QVERIFY(f.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
                   "insert into mavren (MVN_IDCARD, MVN_NAME) select printf('ID%03d', i), '专家' || i from n"));

    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    QString error;
    QVERIFY2(clsListview(main).RefreshListview(main.lsvMain(), {}, &error), qPrintable(error));
    const QList<double> &values = main.progress.values;
    QCOMPARE(values.size(), 251);
    QCOMPARE(values.first(), 0.4);
    QCOMPARE(values.at(124), 50.0);
    QCOMPARE(values.at(249), 100.0);
    QCOMPARE(values.last(), 0.0);
    QCOMPARE(main.statusText(), QStringLiteral("共250个专家"));
    QCOMPARE(main.lsvMain().toolTip(), clsListview::MainListTip);
    QCOMPARE(main.lsvMain().currentItem(), 0);
    QCOMPARE(main.lsvMain().selectedRows(), QList<int>{0});
}

// The condition's values go to the count and to the row query alike.
void tst_listview::conditionValuesBound()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(loadCodes(f));
    // Meanings changed after loading show only at the next start.
    QVERIFY(f.exec("update CODE_01 set code_mean = '改' where code_name = 2"));
    QVERIFY(f.addSpecialist("A1", {{"MVN_NAME", "甲"}, {"CODE_01_ID", 1}}));
    QVERIFY(f.addSpecialist("A2", {{"MVN_NAME", "乙' or '1'='1"}, {"CODE_01_ID", 2}}));
    QVERIFY(f.addSpecialist("A3", {{"MVN_NAME", "丙"}, {"CODE_01_ID", 2}}));

    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    QString error;
    const Statement filter(" where CODE_01_ID = ? AND MVN_NAME <> ? order by MVN_IDCARD", {2, "丙"});
    QVERIFY2(clsListview(main).RefreshListview(main.lsvMain(), filter, &error), qPrintable(error));
    QCOMPARE(main.lsvMain().itemCount(), 1);
    QCOMPARE(main.lsvMain().itemText(0, 2), QStringLiteral("A2"));
    QCOMPARE(main.lsvMain().itemText(0, 1), QStringLiteral("女"));
    QCOMPARE(main.progress.values, (QList<double>{100, 0}));
}

void tst_listview::missingColumnReachesCaller()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(loadCodes(f));
    QVERIFY(f.addSpecialist("A1", {{"MVN_NAME", "甲"}}));

    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    QString error;
    QVERIFY(clsListview(main).RefreshListview(main.lsvMain(), {}, &error));
    QCOMPARE(main.lsvMain().itemCount(), 1);

    QVERIFY(f.exec("update field set field_relate = 'NO_SUCH_COLUMN' where ID = 5"));
    main.progress.values.clear();
    main.setStatusText("before");
    QVERIFY(!clsListview(main).RefreshListview(main.lsvMain(), {}, &error));
    QVERIFY2(error.contains("NO_SUCH_COLUMN"), qPrintable(error));
    QCOMPARE(main.lsvMain().itemCount(), 0);
    QCOMPARE(main.lsvMain().columnHeaderCount(), 15);
    QVERIFY(main.progress.values.isEmpty());
    QCOMPARE(main.statusText(), QStringLiteral("before"));
}

void tst_listview::checkSelected_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << 0 << QList<int>{} << false << "请选择项目！";
    QTest::newRow("one selected") << 3 << QList<int>{1} << true << "";
    QTest::newRow("two selected") << 3 << QList<int>{0, 2} << false << "不允许多选编辑！";
    QTest::newRow("current but none selected") << 3 << QList<int>{} << false << "不允许多选编辑！";
}

void tst_listview::checkSelected()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, selected);
    QFETCH(bool, expected);
    QFETCH(QString, message);

    ListControl lsv;
    lsv.addColumnHeader("姓名", 1000);
    std::vector<QStringList> items;
    for (int i = 0; i < rows; ++i)
        items.push_back({QString::number(i)});
    lsv.addItems(std::move(items));
    for (int i = 0; i < rows; ++i)
        lsv.setItemSelected(i, selected.contains(i));

    ScriptedPrompter prompter;
    QCOMPARE(clsListview::CheckSelected(lsv, prompter), expected);
    if (message.isEmpty()) {
        QVERIFY(prompter.shown().isEmpty());
    } else {
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().text, message);
        QCOMPARE(prompter.shown().first().title, QStringLiteral("信息提示"));
        QCOMPARE(prompter.shown().first().icon, Icon::Information);
        QCOMPARE(prompter.shown().first().buttons, Buttons::Ok);
    }
}

// The selected rows show whether or not the list has the focus: paler without it, in the window's
// highlight with it; the other rows keep their bands.
void tst_listview::selectionShownWithoutFocus()
{
    QWidget window;
    QLineEdit other(&window);
    ListControl lsv(&window);
    lsv.setGeometry(0, 30, 300, 200);
    lsv.addColumnHeader("姓名", 3000);
    lsv.addItems({{"甲"}, {"乙"}, {"丙"}});
    clsListview::SetListViewLedgerRows(lsv, clsListview::LedgerYellow, clsListview::LedgerGrey);
    lsv.setItemSelected(1, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto colourAt = [&](int row) {
        const QRect rect = lsv.visualRect(lsv.listModel().index(row, 0));
        return lsv.viewport()->grab().toImage().pixelColor(rect.right() - 4, rect.center().y());
    };
    const QColor pale = lsv.inactiveHighlight();
    QVERIFY(pale != clsListview::LedgerYellow && pale != clsListview::LedgerGrey);
    QCOMPARE(lsv.selectedRows(), (QList<int>{0, 1}));
    QVERIFY(!lsv.hasFocus());
    QCOMPARE(colourAt(0), pale);
    QCOMPARE(colourAt(1), pale);
    QCOMPARE(colourAt(2), clsListview::LedgerYellow);

    window.activateWindow();
    lsv.setFocus();
    if (!QTest::qWaitForWindowActive(&window) || !lsv.hasFocus())
        QSKIP("the platform gives no focus");
    const QColor focused = colourAt(1);
    QVERIFY(focused != pale && focused != clsListview::LedgerGrey);
    QCOMPARE(colourAt(2), clsListview::LedgerYellow);
    other.setFocus();
    QCOMPARE(colourAt(1), pale);
    QCOMPARE(colourAt(2), clsListview::LedgerYellow);
}

// The selected rows are read from the selection's ranges: overlapping, split by a deselection,
// or covering only some columns, they must answer as the rows themselves do.
void tst_listview::selectionFromRanges()
{
    ListControl lsv;
    lsv.addColumnHeader("姓名", 1000);
    lsv.addColumnHeader("单位", 1000);
    lsv.addColumnHeader("身份证号", 1000);
    std::vector<QStringList> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back({QString::number(i), "u", QString("id%1").arg(i)});
    lsv.addItems(std::move(rows));
    QItemSelectionModel &model = *lsv.selectionModel();
    model.clearSelection();
    lsv.setRowsSelected(1, 5, true);  // 1..5
    lsv.setRowsSelected(4, 4, true);  // 4..7, overlapping
    lsv.setItemSelected(3, false);    // splits the ranges
    lsv.setRowsSelected(10, 5, true); // clipped to 10, 11
    model.select(QItemSelection(lsv.listModel().index(9, 0), lsv.listModel().index(9, 1)),
                 QItemSelectionModel::Select); // not the whole row
    lsv.setRowsSelected(8, 1, true);
    model.select(QItemSelection(lsv.listModel().index(8, 2), lsv.listModel().index(8, 2)),
                 QItemSelectionModel::Deselect); // row 8 no longer whole

    QList<int> expected;
    for (int row = 0; row < lsv.itemCount(); ++row) {
        if (lsv.isItemSelected(row))
            expected.append(row);
    }
    QCOMPARE(expected, (QList<int>{1, 2, 4, 5, 6, 7, 10, 11}));
    QCOMPARE(lsv.selectedRows(), expected);
    const std::vector<char> marks = lsv.selectionMarks();
    QCOMPARE(int(marks.size()), lsv.itemCount());
    for (int row = 0; row < lsv.itemCount(); ++row)
        QCOMPARE(bool(marks[size_t(row)]), expected.contains(row));
}

// Candidate lists take the shown columns in stored order, not by orderby, and no rows.
void tst_listview::candidateLayouts()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.exec("update field set orderby = 20 - ID where Field_IsShow = 1"));

    ListControl lsv;
    lsv.addColumnHeader("old", 100);
    lsv.addItems({{"x"}});
    lsv.setMultiSelect(false);
    QString error;
    QVERIFY2(clsListview::RefreshColumn(lsv, &error), qPrintable(error));
    QCOMPARE(lsv.columnHeaderCount(), 15);
    QCOMPARE(lsv.columnCaption(0), QStringLiteral("姓名"));
    QCOMPARE(lsv.columnCaption(2), QStringLiteral("身份证号"));
    QCOMPARE(lsv.columnCaption(14), QStringLiteral("移动电话"));
    QCOMPARE(lsv.itemCount(), 0);
    QVERIFY(!lsv.multiSelect());

    QVERIFY2(clsListview::RefreshCommonListview(lsv, &error), qPrintable(error));
    QCOMPARE(lsv.columnHeaderCount(), 15);
    QCOMPARE(lsv.columnCaption(0), QStringLiteral("姓名"));
    QVERIFY(lsv.multiSelect());
}

void tst_listview::backUpHeight_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("height");
    QTest::newRow("exactly 11520") << 11520 << 8500;
    QTest::newRow("a little higher") << 11535 << 8035;
    QTest::newRow("a little lower") << 11505 << 8005;
    QTest::newRow("1080 lines") << 16200 << 12700;
}

void tst_listview::backUpHeight()
{
    QFETCH(int, screen);
    QFETCH(int, height);
    QCOMPARE(clsListview::backUpListHeight(screen), height);
    QCOMPARE(clsListview::backUpListGeometry(screen), QRect(50, 600, 14810, height));
}

// The bin shows the three fixed columns and the deletion time, nothing decoded, under the condition.
void tst_listview::backUpList()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(loadCodes(f));
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, CODE_01_ID, DelDate) values "
                   "('A1', ' 甲', 2, '2024-03-01 10:00:00'), ('A2', '乙', 1, '2024-03-02 11:00:00'), "
                   "('A3', '丙', 2, ' 0-0')"));

    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    main.setStatusText("kept");
    ListControl bin;
    QString error;
    QVERIFY2(clsListview(main).RefreshBackUpListview(bin, Statement(" where CODE_01_ID = ? order by MVN_IDCARD", {2}),
                                                     &error),
             qPrintable(error));
    QCOMPARE(bin.columnHeaderCount(), 4);
    QCOMPARE(bin.columnCaption(1), QStringLiteral("性别"));
    QCOMPARE(bin.columnCaption(3), QStringLiteral("删除时间"));
    QCOMPARE(bin.itemCount(), 2);
    QCOMPARE(rowTexts(bin, 0), (QStringList{" 甲", "2", "A1", "2024-03-01 10:00:00"}));
    QCOMPARE(rowTexts(bin, 1), (QStringList{"丙", "2", "A3", "0-0"}));
    QCOMPARE(main.progress.values, (QList<double>{50, 100, 0}));
    QCOMPARE(main.statusText(), QStringLiteral("kept"));
    QVERIFY(bin.multiSelect());

    main.progress.values.clear();
    QVERIFY2(clsListview(main).RefreshBackUpListview(bin, Statement(" where CODE_01_ID = ?", {9}), &error),
             qPrintable(error));
    QCOMPARE(bin.columnHeaderCount(), 4);
    QCOMPARE(bin.itemCount(), 0);
    QCOMPARE(main.progress.values, QList<double>{0});

    QVERIFY(f.exec("update field set field_relate = 'mvn_zyyj_missing' where ID = 2"));
    QVERIFY(!clsListview(main).RefreshBackUpListview(bin, {}, &error));
    QVERIFY(!error.isEmpty());
}

// The rows are read a page at a time when shown: every row, on either side of a page boundary,
// read forwards or backwards, shows the texts the cell rules give it, in stored order, whether the
// rowids run without gaps, with the gaps of deleted rows, or far apart.
void tst_listview::rowsAcrossPages_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("throughDriver");
    QTest::newRow("without gaps") << QString() << false;
    QTest::newRow("rows deleted") << "delete from mavren where rowid % 7 = 0" << false;
    QTest::newRow("rowids far apart") << "update mavren set rowid = rowid * 1000000 where rowid % 2 = 0" << false;
    QTest::newRow("rows deleted, read through the driver") << "delete from mavren where rowid % 7 = 0" << true;
}

void tst_listview::rowsAcrossPages()
{
    QFETCH(QString, change);
    QFETCH(bool, throughDriver);
    const ThroughDriver reads(throughDriver);
    Numbered n(300);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    if (!change.isEmpty())
        QVERIFY(n.f.exec(change));
    QList<int> numbers; // the specialists' numbers in stored order
    for (const QString &id : n.f.value("select group_concat(substr(MVN_IDCARD, 3, 3) + 0) from "
                                        "(select MVN_IDCARD from mavren order by rowid)")
                                  .toString()
                                  .split(','))
        numbers.append(id.toInt());
    QAbstractItemModelTester tester(&n.lsv.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY2(n.refresh(), qPrintable(n.error));
    const ListControl &lsv = n.lsv;
    QCOMPARE(lsv.itemCount(), numbers.size());
    QCOMPARE(n.main.progress.values.size(), numbers.size() + 1);
    auto expected = [&](int row) {
        const int i = numbers.at(row);
        return QStringList{QStringLiteral("专家%1").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                           QStringLiteral("ID%1").arg(i, 3, 10, QLatin1Char('0'))};
    };
    for (int row = lsv.itemCount() - 1; row >= 0; --row)
        QCOMPARE(rowTexts(lsv, row), expected(row));
    for (int row = 0; row < lsv.itemCount(); ++row)
        QCOMPARE(rowTexts(lsv, row), expected(row));
}

// A sorted list stays sorted, with its arrow, when it is rebuilt, and the new rows take their places.
void tst_listview::sortSurvivesRebuild()
{
    Numbered n(150);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    ListControl &lsv = n.lsv;
    QAbstractItemModelTester tester(&lsv.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY2(n.refresh(), qPrintable(n.error));
    QVERIFY(!lsv.header()->isSortIndicatorShown());

    lsv.headerClicked(2); // the ID column, ascending
    lsv.headerClicked(2); // descending
    QStringList ids = columnTexts(lsv, 2);
    QCOMPARE(ids.first(), QStringLiteral("ID150"));
    QCOMPARE(ids.last(), QStringLiteral("ID001"));

    QVERIFY(n.f.addSpecialist("ID075a", {{"MVN_NAME", "新"}, {"CODE_01_ID", 1}}));
    QVERIFY2(n.refresh(), qPrintable(n.error));
    ids.insert(ids.indexOf("ID075"), "ID075a");
    QCOMPARE(columnTexts(lsv, 2), ids);
    QCOMPARE(rowTexts(lsv, int(ids.indexOf("ID075a"))), (QStringList{"新", "男", "ID075a"}));
    QVERIFY(lsv.header()->isSortIndicatorShown());
    QCOMPARE(lsv.header()->sortIndicatorSection(), 2);
    QCOMPARE(lsv.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(lsv.selectedRows(), QList<int>{0});

    // A rebuild with a condition keeps the order too; equal texts keep the query's order.
    QVERIFY2(n.refresh(Statement(" where MVN_IDCARD like ?", {"ID07%"})), qPrintable(n.error));
    QCOMPARE(columnTexts(lsv, 2), (QStringList{"ID079", "ID078", "ID077", "ID076", "ID075a", "ID075", "ID074",
                                               "ID073", "ID072", "ID071", "ID070"}));
    lsv.headerClicked(1); // sex ascending: 男 (nan) before 女 (nv), each in the order they had
    QCOMPARE(columnTexts(lsv, 2), (QStringList{"ID079", "ID077", "ID075a", "ID075", "ID073", "ID071", "ID078",
                                               "ID076", "ID074", "ID072", "ID070"}));
    lsv.headerClicked(1); // descending: 女 first, equal texts still in the order they had
    QCOMPARE(columnTexts(lsv, 2), (QStringList{"ID078", "ID076", "ID074", "ID072", "ID070", "ID079", "ID077",
                                               "ID075a", "ID075", "ID073", "ID071"}));
}

// Commands read the stored values of the selected rows in one go, in list order, whatever the
// cells show and however the selection spans the pages.
void tst_listview::storedValuesOfSelection()
{
    Numbered n(300);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    ListControl &lsv = n.lsv;
    QVERIFY2(n.refresh(), qPrintable(n.error));
    QString error;
    lsv.clearSelection();
    lsv.setItemSelected(299, true);
    lsv.setRowsSelected(60, 10, true);
    lsv.setItemSelected(5, true);
    QStringList stored{"ID006 "};
    for (int i = 61; i <= 70; ++i)
        stored.append(QStringLiteral("ID%1 ").arg(i, 3, 10, QLatin1Char('0')));
    stored.append("ID300 ");
    QCOMPARE(lsv.selectedIdNumbers(&error).value_or(QStringList{"failed: " + error}), stored);
    QStringList shown;
    for (const QString &id : stored)
        shown.append(id.trimmed());
    QCOMPARE(lsv.selectedTexts(2), shown);
    const auto values = lsv.selectedStoredValues({2, 1}, &error);
    QVERIFY2(values, qPrintable(error));
    QCOMPARE(int(values->size()), 12);
    QCOMPARE(values->front().row, 5);
    QCOMPARE(values->front().values, (QVariantList{"ID006 ", 2}));
    QCOMPARE(values->back().row, 299);

    // After a sort the selection follows its rows, and reads back in the new order.
    lsv.headerClicked(2);
    lsv.headerClicked(2);
    std::reverse(stored.begin(), stored.end());
    QCOMPARE(lsv.selectedIdNumbers(&error).value_or(QStringList{"failed: " + error}), stored);

    lsv.selectAll();
    const auto all = lsv.selectedIdNumbers(&error);
    QVERIFY2(all, qPrintable(error));
    QCOMPARE(all->size(), 300);
    QCOMPARE(all->first(), QStringLiteral("ID300 "));
    QCOMPARE(all->last(), QStringLiteral("ID001 "));

    // A row is found by its stored value, not by its text.
    QCOMPARE(lsv.rowsWithStoredValue(2, "ID150 "), std::optional<QList<int>>(QList<int>{150}));
    QCOMPARE(lsv.rowsWithStoredValue(2, "ID150"), std::optional<QList<int>>(QList<int>{}));

    // A row whose record has gone since the fill has nothing to address.
    QVERIFY(n.f.exec("delete from mavren where MVN_IDCARD = 'ID150 '"));
    lsv.clearSelection();
    lsv.setRowsSelected(149, 3, true);
    QCOMPARE(lsv.selectedIdNumbers(&error).value_or(QStringList{"failed: " + error}),
             (QStringList{"ID151 ", "ID149 "}));
}

// Reads of thousands of rows walk the fill's query again (its condition's values bound anew) and
// put each row in its place, whatever order the keys are in and however far apart.
void tst_listview::manyRowsReadByWalking_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rowids without gaps") << QString();
    QTest::newRow("rowids far apart") << "update mavren set rowid = rowid * 1000000 where rowid % 3 = 0";
}

void tst_listview::manyRowsReadByWalking()
{
    QFETCH(QString, change);
    Numbered n(5000);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    if (!change.isEmpty())
        QVERIFY(n.f.exec(change));
    ListControl &lsv = n.lsv;
    QVERIFY2(n.refresh(Statement(" where MVN_IDCARD <> ? order by CODE_01_ID, MVN_IDCARD desc", {"ID4000 "})),
             qPrintable(n.error));
    QCOMPARE(lsv.itemCount(), 4999);
    const QStringList inOrder = n.f.value("select group_concat(MVN_IDCARD, '|') from (select MVN_IDCARD from mavren "
                                          "where MVN_IDCARD <> 'ID4000 ' order by CODE_01_ID, MVN_IDCARD desc)")
                                    .toString()
                                    .split('|');
    QString error;
    lsv.selectAll();
    QCOMPARE(lsv.selectedIdNumbers(&error).value_or(QStringList{"failed: " + error}), inOrder);

    // Sorted by the ID column: the column of every row read in one walk.
    lsv.headerClicked(2);
    QStringList sorted = inOrder;
    std::sort(sorted.begin(), sorted.end());
    QStringList shown;
    for (const QString &id : sorted)
        shown.append(id.trimmed());
    QCOMPARE(columnTexts(lsv, 2), shown);
    QCOMPARE(lsv.selectedIdNumbers(&error).value_or(QStringList{"failed: " + error}), sorted);
    QCOMPARE(rowTexts(lsv, 4998), (QStringList{"专家999", "男", "ID999"}));

    // A record gone since the fill has nothing to address.
    QVERIFY(n.f.exec("delete from mavren where MVN_IDCARD = 'ID2500 '"));
    sorted.removeOne("ID2500 ");
    QCOMPARE(lsv.selectedIdNumbers(&error).value_or(QStringList{"failed: " + error}), sorted);
}

void tst_listview::listedRecordsAnswer_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QString>("name"); // of ID150's record, when it is answered
    QTest::addColumn<QStringList>("shown"); // ID150's row, read after the change
    QTest::addColumn<bool>("conditioned");  // the fill reads the IDs, else the next turn of the event loop
    const QString remove = "delete from mavren where MVN_IDCARD = 'ID150 '";
    const QStringList reused{remove, "insert into mavren (rowid, MVN_IDCARD, MVN_NAME, CODE_01_ID) "
                                     "values (150, 'NEW', '新人', 1)"};
    const QStringList madeAgain{remove, "insert into mavren (MVN_IDCARD, MVN_NAME, CODE_01_ID) "
                                        "values ('ID150 ', '又一个', 1)"};
    const QStringList exchanged{"update mavren set rowid = 900000 where rowid = 150",
                                "update mavren set rowid = 150 where rowid = 151",
                                "update mavren set rowid = 151 where rowid = 900000",
                                "update mavren set MVN_NAME = '换过' where MVN_IDCARD = 'ID150 '"};
    // Below 4096 rows the keys are sought one by one, from there on the list's query is walked.
    for (const int count : {300, 5000}) {
        for (const bool conditioned : {false, true}) {
            const QByteArray size =
                "(" + QByteArray::number(count) + " rows" + (conditioned ? ", a condition)" : ")");
            const QStringList empty{"", "", ""};
            QTest::newRow("rowid given again " + size)
                << count << reused << QStringList{"ID150 "} << QString() << empty << conditioned;
            QTest::newRow("record made again " + size) << count << madeAgain << QStringList() << "又一个"
                                                       << QStringList{"又一个", "男", "ID150"} << conditioned;
            QTest::newRow("rowids exchanged " + size) << count << exchanged << QStringList() << "换过"
                                                      << QStringList{"换过", "女", "ID150"} << conditioned;
            QTest::newRow("removed " + size)
                << count << QStringList{remove} << QStringList{"ID150 "} << QString() << empty << conditioned;
        }
    }
}

// Another program changes the table between the fill and a command: the selection answers the
// records whose IDs the list was filled with, wherever their rowids are now, and rows read later
// show them; a record another program inserted under a listed row's rowid is never answered nor
// shown, and a listed record that is gone is named by the ID it was listed with.
void tst_listview::listedRecordsAnswer()
{
    QFETCH(int, count);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, gone);
    QFETCH(QString, name);
    QFETCH(QStringList, shown);
    QFETCH(bool, conditioned);
    Numbered n(count);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    ListControl &lsv = n.lsv;
    QVERIFY2(n.refresh(conditioned ? Statement(" where MVN_NAME <> ?", {"x"}) : Statement()), qPrintable(n.error));
    // Every row in stored order is listed without a read; the IDs are read once the list has
    // shown, which any command a user gives comes after.
    QCOMPARE(lsv.listModel().namesLater(), !conditioned);
    QTRY_VERIFY(!lsv.listModel().namesLater());
    QCOMPARE(lsv.itemText(0, 2), QStringLiteral("ID001"));
    for (const QString &change : changes)
        QVERIFY2(n.f.exec(change), qPrintable(change));
    // Rows read after the change show the records they were listed with.
    QCOMPARE(rowTexts(lsv, 149), shown);
    QCOMPARE(rowTexts(lsv, 150), (QStringList{"专家151", "男", "ID151"}));

    QStringList listed;
    for (int i = 1; i <= count; ++i)
        listed.append(QStringLiteral("ID%1 ").arg(i, 3, 10, QLatin1Char('0')));
    QStringList answered = listed;
    for (const QString &id : gone)
        answered.removeOne(id);
    QString error;
    QStringList told{"not asked"};
    lsv.selectAll();
    QCOMPARE(lsv.selectedIdNumbers(&error, &told).value_or(QStringList{"failed: " + error}), answered);
    QCOMPARE(told, gone);

    // The values of the listed record, not of the row at its rowid.
    lsv.clearSelection();
    lsv.setRowsSelected(148, 3, true);
    std::vector<ListControl::StoredRow> goneRows;
    const auto values = lsv.selectedStoredValues({2, 0}, &error, &goneRows);
    QVERIFY2(values, qPrintable(error));
    QVariantList names;
    for (const ListControl::StoredRow &row : *values)
        names.append(row.values);
    QVariantList expected{"ID149 ", "专家149"};
    if (!name.isEmpty())
        expected << "ID150 " << name;
    expected << "ID151 " << "专家151";
    QCOMPARE(names, expected);
    QCOMPARE(qsizetype(goneRows.size()), gone.size());
    if (!gone.isEmpty())
        QCOMPARE(goneRows.front().row, 149);

    // A row is found by the record it was filled with.
    QCOMPARE(lsv.rowsWithStoredValue(2, "ID150 "),
             std::optional<QList<int>>(name.isEmpty() ? QList<int>() : QList<int>{149}));
    QCOMPARE(lsv.rowsWithStoredValue(2, "ID151 "), std::optional<QList<int>>(QList<int>{150}));
    QCOMPARE(lsv.rowsWithStoredValue(2, "NEW"), std::optional<QList<int>>(QList<int>{}));

    // A sort orders the rows by the records they were listed with; a gone one's is empty.
    lsv.headerClicked(2);
    QStringList sorted;
    for (const QString &id : answered)
        sorted.append(id.trimmed());
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype i = 0; i < gone.size(); ++i)
        sorted.prepend(QString());
    QCOMPARE(columnTexts(lsv, 2), sorted);
}

// Rows whose records are named by two columns, one of them Null or empty: a Null and an empty
// value name different records, and each row answers its own.
void tst_listview::recordsNamedBySeveralColumns()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.exec("insert into BackUp (rowid, MVN_IDCARD, DelDate) values (1, 'X', NULL), (2, 'X', ''), "
                   "(3, 'Y', '2024-03-01 10:00:00')"));
    struct Plain : CellRules
    {
        QString cell(int column, const QVariantList &values) const override { return values.at(column).toString(); }
    };
    ListControl lsv;
    lsv.addColumnHeader("ID", 1000);
    lsv.addColumnHeader("DelDate", 1000);
    ListQuery query{"BackUp", {"MVN_IDCARD", "DelDate"}, Statement(" where MVN_IDCARD <> ?", {"none"})};
    query.identity = {0, 1};
    QString error;
    QCOMPARE(lsv.fill(query, std::make_shared<Plain>(), &error), ListControl::FillResult::Complete);
    // The Null one goes and another entry takes its rowid; the empty one is made again elsewhere.
    QVERIFY(f.exec("delete from BackUp where rowid in (1, 2)"));
    QVERIFY(f.exec("insert into BackUp (rowid, MVN_IDCARD, DelDate) values (1, 'Z', NULL), (9, 'X', '')"));

    lsv.selectAll();
    std::vector<ListControl::StoredRow> gone;
    const auto stored = lsv.selectedStoredValues({0, 1}, &error, &gone);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(int(stored->size()), 2);
    QCOMPARE(stored->at(0).row, 1);
    QCOMPARE(stored->at(0).values, (QVariantList{"X", ""}));
    QVERIFY(!stored->at(0).values.at(1).isNull());
    QCOMPARE(stored->at(1).values, (QVariantList{"Y", "2024-03-01 10:00:00"}));
    QCOMPARE(int(gone.size()), 1);
    QCOMPARE(gone.front().row, 0);
    QCOMPARE(gone.front().values.at(0), QVariant("X"));
    QVERIFY(gone.front().values.at(1).isNull());
}

void tst_listview::emptyListAnswersNothing()
{
    Numbered n(0);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    ListControl &lsv = n.lsv;
    QAbstractItemModelTester tester(&lsv.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY2(n.refresh(), qPrintable(n.error));
    QString error;
    QCOMPARE(lsv.itemCount(), 0);
    lsv.selectAll();
    QCOMPARE(lsv.selectedIdNumbers(&error), std::optional<QStringList>(QStringList{}));
    QVERIFY(lsv.selectedTexts(2).isEmpty());
    QCOMPARE(lsv.rowsWithStoredValue(2, "x"), std::optional<QList<int>>(QList<int>{}));
    lsv.headerClicked(0);
    QCOMPARE(lsv.itemCount(), 0);
    lsv.keyboardSearch("x");
    QCOMPARE(lsv.currentItem(), -1);
}

// Typing a name's first character moves to the next row that starts with it, however far.
void tst_listview::typeAheadSearch()
{
    Numbered n(3000);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    QVERIFY(n.f.exec("update mavren set MVN_NAME = '李四' where MVN_IDCARD = 'ID2500 '"));
    ListControl &lsv = n.lsv;
    QVERIFY2(n.refresh(), qPrintable(n.error));
    QCOMPARE(lsv.currentItem(), 0);
    lsv.keyboardSearch(QStringLiteral("李"));
    QCOMPARE(lsv.currentItem(), 2499);
    QCOMPARE(lsv.selectedRows(), QList<int>{2499});
}

// A damaged table: a read that breaks off keeps the rows read and says so with the database's
// text; rows that cannot be read later are told too; a count that fails is told as it is.
void tst_listview::readBreakingOffIsTold()
{
    Numbered n(2000);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    const Fixture &f = n.f;
    QVERIFY(f.exec("update mavren set MVN_COMPANY = printf('%.200c', '所')"));
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, MVN_COMPANY, DelDate) "
                   "select MVN_IDCARD, MVN_NAME, MVN_COMPANY, '2024-03-01 10:00:00' from mavren"));
    if (!f.value("select count(*) from pragma_module_list where name = 'dbstat'").toBool())
        QSKIP("SQLite without dbstat");
    RecordingMain &main = n.main;
    QString error;
    ListControl bin;
    QVERIFY2(clsListview(main).RefreshBackUpListview(bin, {}, &error), qPrintable(error));
    bin.headerClicked(2);
    QVERIFY(damageMiddleOf(f, "mavren"));
    QVERIFY(damageMiddleOf(f, "BackUp"));

    // Counted through the ID's index, walked on the table: the walk breaks off at the damage.
    ListControl &walked = n.lsv;
    main.progress.values.clear();
    const Statement condition(" where MVN_IDCARD >= ?", {"ID"});
    QVERIFY(!clsListview(main).RefreshListview(walked, condition, &error));
    QVERIFY2(error.contains("malformed"), qPrintable(error));
    const int kept = walked.itemCount();
    QVERIFY2(error.startsWith(QStringLiteral("读取数据库时出错，列表只列出了已读出的%1条记录").arg(kept)),
             qPrintable(error));
    QVERIFY(kept > 0 && kept < 2000);
    QCOMPARE(main.statusText(), QStringLiteral("共%1个专家").arg(kept));
    QCOMPARE(main.progress.values.last(), 0.0);
    QCOMPARE(rowTexts(walked, 0), (QStringList{"专家1", "男", "ID001"}));

    // Unsorted, every row's key is known without the damaged page; the rows on it tell when they
    // are read.
    ListControl lsv;
    QVERIFY2(clsListview(main).RefreshListview(lsv, {}, &error), qPrintable(error));
    QCOMPARE(lsv.itemCount(), 2000);
    QSignalSpy failed(&lsv, &ListControl::readFailed);
    for (int row = 0; row < lsv.itemCount(); ++row)
        lsv.itemText(row);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().first().toString().contains("malformed"), qPrintable(failed.first().first().toString()));

    // A condition is counted on the table itself: the count fails before any row, and is told.
    main.setStatusText("kept");
    QVERIFY(!clsListview(main).RefreshListview(lsv, Statement(" where MVN_NAME <> ?", {"x"}), &error));
    QVERIFY2(error.contains("malformed"), qPrintable(error));
    QCOMPARE(lsv.itemCount(), 0);
    QCOMPARE(main.statusText(), QStringLiteral("kept"));

    // The bin, sorted before the damage, comes whole in stored order: its sort cannot be made.
    QSignalSpy binFailed(&bin, &ListControl::readFailed);
    QVERIFY2(clsListview(main).RefreshBackUpListview(bin, {}, &error), qPrintable(error));
    QCOMPARE(bin.itemCount(), 2000);
    QVERIFY(!bin.isSorted());
    QCOMPARE(binFailed.size(), 1);
}

// A sort that cannot be made on a damaged table is not in force: a header click keeps the order
// and the sort that were in force; a rebuild that cannot sort lists every row in stored order
// without the arrow and tells it, and later rebuilds are unsorted.
void tst_listview::failedSortNotInForce()
{
    Numbered n(2000);
    QVERIFY2(n.valid, qPrintable(n.f.error()));
    const Fixture &f = n.f;
    QVERIFY(f.exec("update mavren set MVN_COMPANY = printf('%.200c', '所')"));
    if (!f.value("select count(*) from pragma_module_list where name = 'dbstat'").toBool())
        QSKIP("SQLite without dbstat");
    ListControl &lsv = n.lsv;
    QVERIFY2(n.refresh(), qPrintable(n.error));
    lsv.headerClicked(2);
    lsv.headerClicked(2); // descending by the ID's text
    QCOMPARE(lsv.itemText(0, 2), QStringLiteral("ID999"));
    QVERIFY(damageMiddleOf(f, "mavren"));

    QSignalSpy failed(&lsv, &ListControl::readFailed);
    lsv.headerClicked(1);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.last().first().toString().contains("malformed"), qPrintable(failed.last().first().toString()));
    QVERIFY(lsv.isSorted());
    QCOMPARE(lsv.sortKey(), 2);
    QCOMPARE(lsv.sortOrder(), Qt::DescendingOrder);
    QVERIFY(lsv.header()->isSortIndicatorShown());
    QCOMPARE(lsv.header()->sortIndicatorSection(), 2);
    QCOMPARE(lsv.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(lsv.itemText(0, 2), QStringLiteral("ID999"));

    QVERIFY2(n.refresh(), qPrintable(n.error));
    QCOMPARE(lsv.itemCount(), 2000);
    QVERIFY(!lsv.isSorted());
    QVERIFY(!lsv.header()->isSortIndicatorShown());
    QCOMPARE(failed.size(), 2);
    const QString told = failed.last().first().toString();
    QVERIFY2(told.startsWith(QStringLiteral("列表未能排序")) && told.contains("malformed"), qPrintable(told));
    QCOMPARE(lsv.itemText(0, 2), QStringLiteral("ID001"));
    QCOMPARE(lsv.itemText(1999, 2), QStringLiteral("ID2000"));

    QVERIFY2(n.refresh(), qPrintable(n.error));
    QCOMPARE(lsv.itemCount(), 2000);
    QVERIFY(!lsv.header()->isSortIndicatorShown());
    QCOMPARE(failed.size(), 2);
    QCOMPARE(lsv.itemText(0, 2), QStringLiteral("ID001"));
}

QTEST_MAIN(tst_listview)
#include "tst_listview.moc"
