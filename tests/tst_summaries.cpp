// The summary of the listed specialists and the review-panel summary: their rows, their refusals,
// their documents and their commands.
#include "support/docxbuild.h"
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/office.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "core/mdlmain.h"
#include "documents/documentframe.h"
#include "documents/docx.h"
#include "documents/summaries.h"
#include "documents/summaryrows.h"
#include "mainwindow/frmain.h"
#include "mainwindow/searchlogic.h"
#include "panels/frmzjgroup.h"
#include "panels/panelcommands.h"
#include "panels/panelstate.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <pugixml.hpp>

namespace {

using Rows = std::vector<QStringList>;

// Columns count from 0 here, while docx cells count from 1. A row shorter than k + 1 cells gives
// an empty text, since value() returns a default for an index out of range, so ragged rows can be
// compared too.
QStringList column(const Rows &rows, int k)
{
    QStringList texts;
    for (const QStringList &row : rows)
        texts.append(row.value(k));
    return texts;
}

// A progress sink that keeps every value it was given.
struct RecordingBar : ProgressValue
{
    // The values in the order they were sent, taken before the base class sees them. A test thus
    // compares what the sender computed, not what the base keeps.
    QList<double> values;
    void setProgress(double value) override
    {
        values.append(value);
        // The base still gets the value, so progress() answers as it does for a plain
        // ProgressValue.
        ProgressValue::setProgress(value);
    }
};

// A main window whose progress bar records. Commands that take the window write their progress
// into bar, and the test reads the whole sequence afterwards.
class RecordingMain : public FakeMainWindow
{
public:
    using FakeMainWindow::FakeMainWindow;
    RecordingBar bar;
    IProgressSink &PgrBar() override { return bar; }
};

// Cells (r, first..last) of table t, their texts.
QStringList rowTexts(const docx::Document &doc, int t, int r, int count)
{
    // Cells are taken from column 1 to count, so the list index is the column less 1.
    QStringList texts;
    for (int c = 1; c <= count; ++c)
        texts.append(doc.table(t).cell(r, c).text());
    return texts;
}

// A document that cannot be read puts its reason in the test log and comes back as nullopt.
// Callers check the result before they use it, so the test fails there and not at a later access.
std::optional<docx::Document> load(const QString &path)
{
    docx::Document doc;
    QString error;
    if (!doc.load(path, &error)) {
        qWarning() << error;
        return std::nullopt;
    }
    return doc;
}

// Template, filling and saving are chained with &&: the first step that fails ends the run with
// its message in error, and nothing is saved from a half-filled document.
bool writeRecommended(const Rows &rows, const QString &path, IProgressSink &bar, QString *error)
{
    docx::Document doc;
    return documents::loadTemplate(documents::RecommendedTemplate, &doc, error)
           && documents::fillRecommendedSummary(doc, rows, bar, error) && doc.save(path, error);
}

// The same chain for the panel. The filling reports to two bars, one for the main window and one
// for the panel editor, and the tests pass a bar for each.
bool writePanel(const documents::PanelSummary &summary, const QString &path, IProgressSink &mainBar,
                IProgressSink &panelBar, QString *error)
{
    docx::Document doc;
    return documents::loadTemplate(documents::PanelTemplate, &doc, error)
           && documents::fillPanelSummary(doc, summary, mainBar, panelBar, error) && doc.save(path, error);
}

// The main part parsed, for what the layer does not tell: row marks, page set-up, breaks.
std::unique_ptr<pugi::xml_document> mainPart(const docx::Document &doc)
{
    auto xml = std::make_unique<pugi::xml_document>();
    // The part is an optional: a document without word/document.xml ends in the same null pointer
    // as one whose XML does not parse.
    const auto bytes = doc.part(QStringLiteral("word/document.xml"));
    if (!bytes || !xml->load_buffer(bytes->constData(), size_t(bytes->size())))
        return nullptr;
    // load_buffer works on its own copy of the bytes, so the parsed tree stays valid after the
    // byte array is gone.
    return xml;
}

// Paragraphs that begin a page, and page breaks.
int pageBreaks(const pugi::xml_document &xml)
{
    // The union counts a break inside a run and a paragraph property alike. The mere presence of
    // pageBreakBefore counts; its value is not looked at.
    return int(xml.select_nodes("//w:br[@w:type='page'] | //w:pageBreakBefore").size());
}

// A paragraph that takes no room: a line and a font of a point or less, no space after it. The
// paragraph after a table is so, lest it make a page of its own when the table ends at the foot.
bool isPointHigh(const pugi::xml_node &p)
{
    // pugixml answers a missing child with an empty node, so the chain below needs no null checks:
    // texts come out empty and numbers 0.
    const pugi::xml_node pPr = p.child("w:pPr");
    const pugi::xml_node spacing = pPr.child("w:spacing");
    // w:line is in twentieths of a point, so 20 is one point; w:sz is in half points, so 2 is one
    // point. A missing w:sz would read as 0 and pass the comparison, hence the separate test that
    // it is there. A missing w:after counts as no space.
    return QString(spacing.attribute("w:lineRule").value()) == QStringLiteral("exact")
           && spacing.attribute("w:line").as_int() <= 20 && pPr.child("w:rPr").child("w:sz").attribute("w:val").as_int() <= 2
           && pPr.child("w:rPr").child("w:sz") && spacing.attribute("w:after").as_int() == 0;
}

bool repeatsAsHeading(const pugi::xml_node &tbl, int row)
{
    // Rows count from 1: for row 3 the loop moves on twice from the first w:tr. A row beyond the
    // end of the table leaves an empty node, and the answer is false.
    pugi::xml_node tr = tbl.child("w:tr");
    for (int k = 1; k < row && tr; ++k)
        tr = tr.next_sibling("w:tr");
    return tr && tr.child("w:trPr").child("w:tblHeader");
}

// Closes the panel editor before the main window it was lent goes.
struct EditorGone
{
    // Tests declare this after the main window. Locals are destroyed in reverse order, so the
    // editor is unloaded while its window still exists, also when a failed check returns early
    // from the test.
    ~EditorGone()
    {
        frmZJGroup::unload();
        // Objects given to deleteLater() wait for the event loop, which does not run here. Sending
        // the pending DeferredDelete events deletes them now, for all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// In column order: the first seven stand in the upper heading row, the last three in the lower
// one. headingsAt relies on that split.
const QStringList RecommendedHeadings{"序号", "姓名", "性别", "出生年月", "工作单位", "职称", "业务专长",
                                      "手机", "办公电话", "传真"};

// The two heading rows from row `r` on: the first seven merged down, the three phones under one.
bool headingsAt(const docx::Table &table, int r)
{
    // Column c has its heading at index c - 1. For cells merged down, the text is in the upper
    // row, so row r is read.
    for (int c = 1; c <= 7; ++c) {
        if (table.cell(r, c).text() != RecommendedHeadings.at(c - 1))
            return false;
    }
    // The phones stand one row lower: with r = 1, cell (2, 8) must read 手机, cell (2, 9) 办公电话 and
    // cell (2, 10) 传真.
    for (int c = 8; c <= 10; ++c) {
        if (table.cell(r + 1, c).text() != RecommendedHeadings.at(c - 1))
            return false;
    }
    return table.cell(r, 8).text() == QStringLiteral("联系电话");
}

} // namespace

// Tests for the two summaries at three levels: the rows read from the database, the documents
// filled from rows, and the commands run with scripted answers. Each test works on a fixture of
// its own, which init() creates and cleanup() drops, so rows, templates and written files do not
// pass from one test to the next.
class tst_summaries : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test function and, in a data-driven test, for each data row. It is empty
    // while initTestCase() runs.
    std::unique_ptr<Fixture> f;

    // Puts one person into selectedmvn. place goes to RealPSJG: 40 is a chairman, 41 a
    // vice-chairman, 0 unplaced, and other numbers are groups. An unplaced person gets a null unit
    // whatever unit says.
    bool candidate(const QString &id, const QString &name, int place, const QString &caption = {},
                   const QString &unit = QStringLiteral("第一评审委员会")) const
    {
        return f->exec(QStringLiteral("insert into selectedmvn (MVN_IDCARD, MVN_NAME, RealPSJG, rpsjgname, zywyh) "
                                      "values (?, ?, ?, ?, ?)"),
                       {id, name, place, caption, place ? QVariant(unit) : QVariant()});
    }
    // Two chairmen, a vice-chairman and the groups 2 and 5, under `unit`.
    bool staffedPanel(const QString &unit = QStringLiteral("第一评审委员会")) const
    {
        // The order of the inserts matters. B comes after A and G2b after G2a, so that newest
        // first turns both pairs round, and group 5 comes before group 2, so that ascending order
        // shows. The unplaced U must not appear in any result. A failed insert stops the chain.
        return candidate("G5", QStringLiteral("五组甲"), 5, QStringLiteral("第五组"), unit)
               && candidate("A", "A", 40, QStringLiteral("评委会主任"), unit)
               && candidate("V", "V", 41, QStringLiteral("评委会副主任"), unit)
               && candidate("B", "B", 40, QStringLiteral("评委会主任"), unit)
               && candidate("G2a", QStringLiteral("二组甲"), 2, QStringLiteral("第二组"), unit)
               && candidate("U", QStringLiteral("未安排"), 0)
               && candidate("G2b", QStringLiteral("二组乙"), 2, QStringLiteral("第二组"), unit);
    }
    bool installTemplates() const
    {
        QString error;
        // Both templates are put under the fixture's root. A test that wants one of them missing
        // or wrong must not call this.
        for (const char *name : {"TJZJHZ", "ZJHZPS"}) {
            if (!testdocx::installTemplate(f->root(), QLatin1String(name), &error)) {
                qWarning() << error;
                return false;
            }
        }
        return true;
    }
    std::optional<docx::Document> installedTemplate(const QString &name) const
    {
        // nullopt stands for a template that could not be installed as well as for one that could
        // not be read; the reason is in the log.
        return installTemplates() ? load(documents::templatePath(name)) : std::nullopt;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first init(), so nothing here may touch f.
        Mdlmain::InitOperatorCaptions();
        Mdlmain::InitSqlOperators();
        Mdlmain::InitCompareOperators();
    }
    void init()
    {
        f = std::make_unique<Fixture>();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        QString error;
        // The code tables come from the database just made. The cells compared below depend on
        // them, for example 教授 for CODE_07_ID 5.
        QVERIFY2(CodeMeanings().load(f->db(), &error), qPrintable(error));
    }
    void cleanup()
    {
        // These two are globals that outlive the fixture. A filter left by recommendedCommand
        // would narrow the rows of a later command, and a unit left by panelCommand would break
        // the check after a cancelled dialog that SelectedUnit is empty.
        state::ListFilter = Statement();
        panelstate::SelectedUnit.clear();
        f.reset();
    }

    // Qt Test runs private slots in the order they are declared. A slot whose name ends in _data
    // is no test of its own but supplies the rows for the slot named before the suffix.
    void recommendedTemplate();
    void panelTemplate();
    void recommendedDocument();
    void recommendedDocumentWithoutRecords();
    void panelDocument();
    void panelDocumentWithoutGroups();
    void recommendedCommand_data();
    void recommendedCommand();
    void panelCommandRefusesAndCancels();
    void panelCommand();
    void panelCommandFailure();
    void panelFromMenu();
    void ownFilesRefused();
    void mainWindowAndEditorRunTheSummaries();
    void wordProcessorReadsBoth();

    // Names in pinyin order whatever the stored order, numbered from 1; one name keeps stored order.
    void recommendedRowsInPinyinOrder()
    {
        // By pinyin the order is an, li, li, wang, zhang. The name 李四 is there twice, at positions
        // 1 and 4, to show how equal names are ordered.
        const QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                                QStringLiteral("安然"), QStringLiteral("李四")};
        // The company carries the stored position, which makes the two people of one name
        // distinguishable in the result.
        for (int k = 0; k < names.size(); ++k)
            QVERIFY(f->addSpecialist(QStringLiteral("ID%1").arg(k),
                                     {{"MVN_NAME", names.at(k)}, {"MVN_COMPANY", QStringLiteral("单位%1").arg(k)}}));
        QString error;
        const auto rows = documents::recommendedRows({}, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(column(*rows, 0), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(column(*rows, 1), QStringList({QStringLiteral("安然"), QStringLiteral("李四"), QStringLiteral("李四"),
                                               QStringLiteral("王五"), QStringLiteral("张三")}));
        // 单位1 before 单位4 is the check for equal names: the one stored first stays first. Names
        // alone could not show a swap.
        QCOMPARE(column(*rows, 4), QStringList({QStringLiteral("单位3"), QStringLiteral("单位1"), QStringLiteral("单位4"),
                                               QStringLiteral("单位2"), QStringLiteral("单位0")}));
    }

    // The query window's condition with its bound value narrows the rows, selected or not.
    void recommendedRowsOfTheQuery()
    {
        // A and C hold the searched text 研究所; B does not. D's company contains 所 and a quote
        // followed by an or-condition, and must not be matched either.
        QVERIFY(f->addSpecialist("A", {{"MVN_NAME", "A"}, {"MVN_COMPANY", QStringLiteral("物理研究所")}}));
        QVERIFY(f->addSpecialist("B", {{"MVN_NAME", "B"}, {"MVN_COMPANY", QStringLiteral("清华大学")}}));
        QVERIFY(f->addSpecialist("C", {{"MVN_NAME", "C"}, {"MVN_COMPANY", QStringLiteral("化学研究所")}}));
        // A value that would break a pasted statement.
        QVERIFY(f->addSpecialist("D", {{"MVN_NAME", "D"}, {"MVN_COMPANY", QStringLiteral("所' or '1'='1")}}));
        search::Conditions conditions;
        search::Input input;
        // A field is a caption with its database column; the condition is built from the column,
        // the operator and the typed text.
        input.field = {QStringLiteral("工作单位"), QStringLiteral("MVN_COMPANY")};
        input.op = search::Like;
        input.typed = QStringLiteral("研究所");
        QString error;
        QCOMPARE(conditions.add(input, &error), search::Conditions::AddResult::Added);
        const Statement filter = conditions.filter();
        // The typed text must travel as a bound value. If it stood in the statement's text, a
        // quote in it could change the statement.
        QVERIFY(!filter.values.isEmpty());
        QVERIFY(!filter.text.contains(QStringLiteral("研究所")));

        const auto rows = documents::recommendedRows(filter, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(column(*rows, 1), QStringList({"A", "C"}));
        // Numbers are given after filtering: C is the third specialist stored but the second row.
        QCOMPARE(column(*rows, 0), QStringList({"1", "2"}));
    }

    void recommendedCells_data()
    {
        QTest::addColumn<QVariantMap>("record");
        // The number in cell 1 is left out, as recommendedCells() adds it.
        QTest::addColumn<QStringList>("cells"); // cells 2 to 10

        // The base record. Code 2 gives 女, code 5 gives 教授, year 1960 with month 7 gives 1960-7,
        // and the two specialties are numbered and joined by a line break. The blanks around 清华大学
        // and after 力学 must survive.
        const QVariantMap full{{"MVN_NAME", QStringLiteral("王五")}, {"CODE_01_ID", 2}, {"MVN_BIRTH", 1960},
                               {"CODE_18_ID", 7}, {"MVN_COMPANY", QStringLiteral(" 清华大学 ")}, {"CODE_07_ID", 5},
                               {"MVN_MAJOR1", QStringLiteral("核物理")}, {"MVN_MAJOR2", QStringLiteral("力学 ")},
                               {"MBL_PHONE", "13900000000"}, {"CPY_PHONE", "010-1"}, {"MVN_FAXNUM", "010-2"}};
        QTest::newRow("every cell, texts untrimmed")
            << full
            << QStringList{QStringLiteral("王五"), QStringLiteral("女"), "1960-7", QStringLiteral(" 清华大学 "),
                           QStringLiteral("教授"), QStringLiteral("1、核物理\r\n2、力学 "), "13900000000", "010-1", "010-2"};

        // A copy of the full record with the edge values put in. A second specialty of blanks
        // counts as absent and takes its number and line break with it. Code 99 has no meaning in
        // the table and gives an empty cell, as does 0. Year 0 and month 0 are numbers, not nulls,
        // so they print as 0-0.
        QVariantMap blanks = full;
        blanks["MVN_MAJOR2"] = QStringLiteral("   ");
        blanks["MVN_BIRTH"] = 0;
        blanks["CODE_18_ID"] = 0;
        blanks["CODE_01_ID"] = 0;
        blanks["CODE_07_ID"] = 99;
        QTest::newRow("second specialty of blanks, 0-0, codes 0 and beyond")
            << blanks
            << QStringList{QStringLiteral("王五"), QString(), "0-0", QStringLiteral(" 清华大学 "), QString(),
                           QStringLiteral("1、核物理"), "13900000000", "010-1", "010-2"};

        // A null year empties the birth cell although month 3 is given. The first specialty keeps
        // its number even without a text, so the cell reads 1、 and, on the next line, 2、材料.
        QVariantMap nulls{{"MVN_NAME", QStringLiteral("李四")}, {"MVN_BIRTH", QVariant()}, {"CODE_18_ID", 3},
                          {"CODE_01_ID", QVariant()}, {"MVN_MAJOR2", QStringLiteral("材料")},
                          {"MVN_COMPANY", QStringLiteral("浙江大学")}};
        QTest::newRow("no birth year, no sex, no first specialty")
            << nulls
            << QStringList{QStringLiteral("李四"), QString(), QString(), QStringLiteral("浙江大学"), QString(),
                           QStringLiteral("1、\r\n2、材料"), QString(), QString(), QString()};

        // The other half of the rule: year 1970 with a null month gives an empty cell, not
        // "1970-". With neither specialty stored, the cell is still 1、.
        QVariantMap noMonth{{"MVN_NAME", "X"}, {"MVN_BIRTH", 1970}, {"CODE_18_ID", QVariant()}};
        QTest::newRow("no month")
            << noMonth
            << QStringList{"X", QString(), QString(), QString(), QString(), QStringLiteral("1、"), QString(), QString(),
                           QString()};
    }
    void recommendedCells()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, cells);
        QVERIFY(f->addSpecialist("ID1", record));
        QString error;
        const auto rows = documents::recommendedRows({}, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(rows->size(), size_t(1));
        // One specialist is stored, so its row must be number 1, with the nine expected cells
        // after it.
        QCOMPARE(rows->front(), QStringList{"1"} + cells);
    }

    void panelRefusal_data()
    {
        // The places of the candidates to store, one person for each number, as candidate() takes
        // them.
        QTest::addColumn<QList<int>>("places");
        QTest::addColumn<bool>("allowed");
        // The rule behind the rows: a summary is allowed if both a 40 and a 41 are present. Groups
        // neither help nor are needed, and the order of storing does not matter.
        QTest::newRow("nobody placed") << QList<int>{0, 0} << false;
        QTest::newRow("empty table") << QList<int>{} << false;
        QTest::newRow("chairman only") << QList<int>{40, 1, 2} << false;
        QTest::newRow("vice-chairman only") << QList<int>{41, 3} << false;
        QTest::newRow("groups only") << QList<int>{1, 2, 3} << false;
        QTest::newRow("both, no group") << QList<int>{40, 41} << true;
        QTest::newRow("both and groups") << QList<int>{41, 40, 7, 0} << true;
    }
    void panelRefusal()
    {
        QFETCH(QList<int>, places);
        QFETCH(bool, allowed);
        // The index makes the identity number and the name distinct, so a place that occurs twice,
        // such as 0, 0, still gives two people.
        for (int k = 0; k < places.size(); ++k)
            QVERIFY(candidate(QStringLiteral("C%1").arg(k), QStringLiteral("N%1").arg(k), places.at(k)));
        QString error;
        // Two levels of answer: nullopt is a query that failed, false is a refusal. The first must
        // be ruled out before the value is read, or a database error would look like a refusal.
        const auto answer = documents::panelSummaryAllowed(&error);
        QVERIFY2(answer, qPrintable(error));
        QCOMPARE(*answer, allowed);
    }

    // Chairmen above vice-chairmen, the newest of one role first; groups 2 and 5 in ascending order,
    // each with its caption; nobody unplaced; the title from the first chairman or vice-chairman.
    void panelSummaryRows()
    {
        QVERIFY(staffedPanel(QStringLiteral("国防科技工业评审委员会")));

        QString error;
        const auto summary = documents::readPanelSummary(&error);
        QVERIFY2(summary, qPrintable(error));
        QCOMPARE(summary->title, QStringLiteral("国防科技工业评审委员会"));
        // B was stored after A and comes first among the chairmen; V follows because of the role,
        // although stored between them.
        QCOMPARE(column(summary->chairs, 1), QStringList({"B", "A", "V"}));
        QCOMPARE(column(summary->chairs, 0), QStringList({"1", "2", "3"}));
        // Index 10 is the eleventh cell, the caption of the role. Chair rows have it in addition
        // to the ten cells of a group row.
        QCOMPARE(column(summary->chairs, 10), QStringList({QStringLiteral("评委会主任"), QStringLiteral("评委会主任"),
                                                           QStringLiteral("评委会副主任")}));
        QCOMPARE(summary->groups.size(), size_t(2));
        // Six people are placed, but they fill four places: 40, 41, 2 and 5. The progress steps in
        // panelDocument are quarters for this reason.
        QCOMPARE(summary->placements(), 4);
        QCOMPARE(summary->groups[0].number, 2);
        QCOMPARE(summary->groups[0].caption, QStringLiteral("第二组"));
        QCOMPARE(column(summary->groups[0].rows, 1), QStringList({QStringLiteral("二组乙"), QStringLiteral("二组甲")}));
        QCOMPARE(column(summary->groups[0].rows, 0), QStringList({"1", "2"}));
        // Ten cells: a group's caption belongs to the group and is not repeated in its rows.
        QCOMPARE(summary->groups[0].rows[0].size(), 10);
        QCOMPARE(summary->groups[1].number, 5);
        QCOMPARE(summary->groups[1].caption, QStringLiteral("第五组"));
        QCOMPARE(column(summary->groups[1].rows, 1), QStringList({QStringLiteral("五组甲")}));
    }

    // The panel's cells decode through the code tables as they stand; birth 0 without a month is "0-".
    void panelCells()
    {
        // Written directly, since candidate() does not set these columns. The first person has
        // usable values apart from a blank second specialty; the second has nulls, zeros and the
        // sex code 9.
        QVERIFY(f->exec(QStringLiteral(
            "insert into selectedmvn (MVN_IDCARD, MVN_NAME, RealPSJG, rpsjgname, MVN_COMPANY, CODE_01_ID, CODE_07_ID, "
            "MVN_BIRTH, CODE_18_ID, MVN_MAJOR1, MVN_MAJOR2, MBL_PHONE, CPY_PHONE, MVN_FAXNUM) values "
            "('A', '甲', 40, '评委会主任', '清华大学', 1, 10, 1958, 11, '飞行器设计', '  ', 'm', 'o', 'x'), "
            "('V', '乙', 41, '评委会副主任', null, 9, 0, 0, 0, null, '光学', null, null, null)")));
        QString error;
        const auto summary = documents::readPanelSummary(&error);
        QVERIFY2(summary, qPrintable(error));
        QCOMPARE(summary->chairs.size(), size_t(2));
        QCOMPARE(summary->chairs[0],
                 QStringList({"1", QStringLiteral("甲"), QStringLiteral("男"), "1958-11", QStringLiteral("清华大学"),
                              QStringLiteral("高级工程师"), QStringLiteral("1、飞行器设计"), "m", "o", "x",
                              QStringLiteral("评委会主任")}));
        // Year 0 and month 0 give "0-" here, whereas the recommended summary prints 0-0 for the
        // same values. The two must not be merged into one formatter without keeping that
        // difference. Codes 9 and 0 decode to empty cells.
        QCOMPARE(summary->chairs[1],
                 QStringList({"2", QStringLiteral("乙"), QString(), "0-", QString(), QString(),
                              QStringLiteral("1、\r\n2、光学"), QString(), QString(), QString(),
                              QStringLiteral("评委会副主任")}));
    }
};

// Two heading rows that repeat on every page, then the one data row; A4 landscape; the title.
void tst_summaries::recommendedTemplate()
{
    const auto doc = installedTemplate(documents::RecommendedTemplate);
    QVERIFY(doc);
    QCOMPARE(doc->tableCount(), 1);
    const docx::Table table = doc->table(1);
    // The first data row is also the last row of the template, so its number equals the row count.
    QCOMPARE(table.rowCount(), documents::RecommendedFirstRow);
    QVERIFY(headingsAt(table, 1));
    QCOMPARE(table.row(documents::RecommendedFirstRow).cellCount(), documents::RecommendedColumns);
    // Ten empty texts: the data row must be blank, since a summary without records leaves it as it
    // is.
    QCOMPARE(rowTexts(*doc, 1, documents::RecommendedFirstRow, 10), QStringList(10));
    QVERIFY(doc->text().startsWith(QStringLiteral("推荐专家汇总表\n")));

    const auto xml = mainPart(*doc);
    QVERIFY(xml);
    const pugi::xml_node tbl = xml->select_node("//w:tbl").node();
    // Rows 1 and 2 are marked to repeat and row 3 is not.
    QVERIFY(repeatsAsHeading(tbl, 1) && repeatsAsHeading(tbl, 2) && !repeatsAsHeading(tbl, 3));
    QVERIFY(isPointHigh(tbl.next_sibling()));
    const pugi::xml_node page = xml->select_node("//w:body/w:sectPr/w:pgSz").node();
    QCOMPARE(QString(page.attribute("w:orient").value()), QStringLiteral("landscape"));
    // The orientation mark does not turn the page by itself; the width must be the larger measure
    // as well.
    QVERIFY(page.attribute("w:w").as_int() > page.attribute("w:h").as_int());
}

// The title paragraph begins with "Begin"; the section (a gap a point high, kept with the table,
// and the table) stands between it and the paragraph holding "After", which is a point high too;
// the table has its caption row, two heading rows and the data row.
void tst_summaries::panelTemplate()
{
    const auto doc = installedTemplate(documents::PanelTemplate);
    QVERIFY(doc);
    // The filling finds its places by these bookmarks. A template without the first one makes the
    // command fail, as panelCommandFailure shows.
    for (const QString &name : {documents::TitleBookmark, documents::CopiesBookmark})
        QVERIFY2(doc->hasBookmark(name), qPrintable(name));
    QCOMPARE(doc->tableCount(), 1);
    const docx::Table table = doc->table(1);
    QCOMPARE(table.rowCount(), documents::PanelFirstRow);
    QCOMPARE(table.cell(1, 1).text(), QStringLiteral("评委会主任、副主任"));
    // The caption takes row 1, so the headings begin at row 2 and the data row is the fourth.
    QVERIFY(headingsAt(table, 2));
    // In this row the heading over the three phones is a single cell, number 8, so the heading of
    // the eleventh column is cell 9.
    QCOMPARE(table.cell(2, 9).text(), QStringLiteral("备注"));
    QCOMPARE(table.row(documents::PanelFirstRow).cellCount(), documents::PanelColumns);

    const auto xml = mainPart(*doc);
    QVERIFY(xml);
    const pugi::xml_node body = xml->child("w:document").child("w:body");
    // From here the body is walked sibling by sibling: title, gap, table, closing paragraph,
    // section properties. A stray paragraph between two of them fails the test.
    const pugi::xml_node title = body.first_child();
    QCOMPARE(QString(title.child("w:bookmarkStart").attribute("w:name").value()), documents::TitleBookmark);
    const pugi::xml_node gap = title.next_sibling();
    // keepNext holds the gap on the page of the table that follows, so a page cannot end between
    // the two.
    QVERIFY(gap.child("w:pPr").child("w:keepNext"));
    QVERIFY(isPointHigh(gap));
    const pugi::xml_node tbl = gap.next_sibling();
    QCOMPARE(QString(tbl.name()), QStringLiteral("w:tbl"));
    // The table is copied for each group. A bookmark inside it would be copied along, and bookmark
    // names must be unique in a document.
    QVERIFY(!tbl.select_node(".//w:bookmarkStart"));
    const pugi::xml_node after = tbl.next_sibling();
    QCOMPARE(QString(after.child("w:bookmarkStart").attribute("w:name").value()), documents::CopiesBookmark);
    QVERIFY(isPointHigh(after));
    QCOMPARE(QString(after.next_sibling().name()), QStringLiteral("w:sectPr"));
    for (int r = 1; r <= 3; ++r)
        QVERIFY(repeatsAsHeading(tbl, r));
    QVERIFY(!repeatsAsHeading(tbl, 4));
    QCOMPARE(QString(body.child("w:sectPr").child("w:pgSz").attribute("w:orient").value()), QStringLiteral("landscape"));
}

// The rows fill the table from its data row on, each line of a cell a paragraph; the bar follows
// the rows and goes back to 0.
void tst_summaries::recommendedDocument()
{
    QVERIFY(installTemplates());
    // Rows of different length: the full one has a two-line cell, the second stops after the name,
    // the third has empty cells in the middle. Cells a row does not have must stay blank.
    const Rows rows{{"1", "A", QStringLiteral("男"), "1960-7", "U1", QStringLiteral("教授"), QStringLiteral("1、x\r\n2、y"),
                     "m", "o", "f"},
                    {"2", "B"},
                    {"3", "C", QString(), QString(), "U3"}};
    RecordingBar bar;
    QString error;
    const QString path = f->path("out/summary.docx");
    // Saving does not create a missing folder, so the test makes it first.
    QVERIFY(QDir().mkpath(f->path("out")));
    QVERIFY2(writeRecommended(rows, path, bar, &error), qPrintable(error));
    const auto doc = load(path);
    QVERIFY(doc);
    // Two heading rows and three records; the first record takes the template's data row, so no
    // blank row is left.
    QCOMPARE(doc->table(1).rowCount(), 5);
    // The line break inside the specialty cell comes back as a single newline, because the two
    // lines are now separate paragraphs.
    QCOMPARE(rowTexts(*doc, 1, 3, 10),
             QStringList({"1", "A", QStringLiteral("男"), "1960-7", "U1", QStringLiteral("教授"),
                          QStringLiteral("1、x\n2、y"), "m", "o", "f"}));
    QCOMPARE(rowTexts(*doc, 1, 4, 3), QStringList({"2", "B", QString()}));
    QCOMPARE(rowTexts(*doc, 1, 5, 5), QStringList({"3", "C", QString(), QString(), "U3"}));
    // One value for each of the three rows and the closing 0. The third, at index 2, is 100.
    QCOMPARE(bar.values.size(), 4);
    QCOMPARE(bar.values.at(2), 100.0);
    QCOMPARE(bar.values.last(), 0.0);
    // The headings still repeat; the written rows do not.
    const auto xml = mainPart(*doc);
    const pugi::xml_node tbl = xml->select_node("//w:tbl").node();
    QVERIFY(repeatsAsHeading(tbl, 2) && !repeatsAsHeading(tbl, 5));
}

void tst_summaries::recommendedDocumentWithoutRecords()
{
    // The untouched template is kept for comparison with the file written from no rows.
    const auto blank = installedTemplate(documents::RecommendedTemplate);
    QVERIFY(blank);
    ProgressValue bar;
    QString error;
    QVERIFY2(writeRecommended({}, f->path("empty.docx"), bar, &error), qPrintable(error));
    const auto doc = load(f->path("empty.docx"));
    QVERIFY(doc);
    // Without records the result reads like the template: the data row is neither filled nor
    // removed.
    QCOMPARE(doc->text(), blank->text());
    QCOMPARE(doc->table(1).rowCount(), documents::RecommendedFirstRow);
}

// Groups 2 and 5 give two copies of the section with one page break between them, each with its
// caption; the chairs' table keeps the template's caption; the title stands before "Begin"'s text.
void tst_summaries::panelDocument()
{
    QVERIFY(installTemplates());
    QVERIFY(staffedPanel(QStringLiteral("国防科技工业评审委员会")));
    QString error;
    const auto summary = documents::readPanelSummary(&error);
    QVERIFY2(summary, qPrintable(error));
    RecordingBar mainBar, panelBar;
    const QString path = f->path("panel.docx");
    QVERIFY2(writePanel(*summary, path, mainBar, panelBar, &error), qPrintable(error));
    const auto doc = load(path);
    QVERIFY(doc);
    QVERIFY(doc->text().startsWith(QStringLiteral("国防科技工业评审委员会评审专家汇总表\n")));
    // One table for the chairs and one for each of the two groups.
    QCOMPARE(doc->tableCount(), 3);
    QCOMPARE(doc->table(1).cell(1, 1).text(), QStringLiteral("评委会主任、副主任"));
    // Three heading rows and the three chairs.
    QCOMPARE(doc->table(1).rowCount(), 6);
    QCOMPARE(rowTexts(*doc, 1, 4, 2), QStringList({"1", "B"}));
    QCOMPARE(rowTexts(*doc, 1, 5, 2), QStringList({"2", "A"}));
    QCOMPARE(rowTexts(*doc, 1, 6, 2), QStringList({"3", "V"}));
    QCOMPARE(doc->table(1).cell(6, 11).text(), QStringLiteral("评委会副主任"));
    QCOMPARE(doc->table(2).cell(1, 1).text(), QStringLiteral("第二组"));
    // The copy is made from the blank section: three heading rows and the group's own two people,
    // with no row left over from the chairs.
    QCOMPARE(doc->table(2).rowCount(), 5);
    QCOMPARE(rowTexts(*doc, 2, 4, 2), QStringList({"1", QStringLiteral("二组乙")}));
    QCOMPARE(rowTexts(*doc, 2, 5, 2), QStringList({"2", QStringLiteral("二组甲")}));
    // Group rows have ten cells, so the eleventh column stays empty in a group's table.
    QCOMPARE(doc->table(2).cell(4, 11).text(), QString());
    QCOMPARE(doc->table(3).cell(1, 1).text(), QStringLiteral("第五组"));
    QCOMPARE(rowTexts(*doc, 3, 4, 2), QStringList({"1", QStringLiteral("五组甲")}));
    QVERIFY(!doc->text().contains(QStringLiteral("未安排")));
    const auto xml = mainPart(*doc);
    QVERIFY(xml);
    // Two copies need one break between them; a break before the first would make this 2.
    QCOMPARE(pageBreaks(*xml), 1);
    // The third table, the second group's, begins a page; the first group's does not.
    const pugi::xml_node breakParagraph = xml->select_node("//w:pageBreakBefore").node().parent().parent();
    // The property sits in w:pPr inside the paragraph, hence two steps up. That paragraph is the
    // gap in front of the third table, at index 2 of the result.
    QCOMPARE(breakParagraph.next_sibling(), xml->select_nodes("//w:body/w:tbl")[2].node());
    // The title and copies bookmarks are each present once, so copying the section has not doubled
    // them.
    QCOMPARE(xml->select_nodes("//w:bookmarkStart").size(), size_t(2));
    // Nothing after the last table that could make a page of its own.
    const pugi::xml_node last = xml->select_nodes("//w:body/w:tbl")[2].node().next_sibling();
    QVERIFY(isPointHigh(last));
    QCOMPARE(QString(last.next_sibling().name()), QStringLiteral("w:sectPr"));

    // P = 4 placements: three chair rows and two groups take a step each, then both go back to 0.
    const QList<double> steps{25, 50, 75, 100, 100, 0};
    // Each step adds 100 / 4 = 25. The fifth would reach 125 and is held at 100 by the sender,
    // since the recording bar notes values as they arrive. Both bars get the same sequence.
    QCOMPARE(mainBar.values, steps);
    QCOMPARE(panelBar.values, steps);
}

void tst_summaries::panelDocumentWithoutGroups()
{
    QVERIFY(installTemplates());
    QVERIFY(candidate("A", "A", 40, QStringLiteral("评委会主任")) && candidate("V", "V", 41, QStringLiteral("评委会副主任")));
    QString error;
    const auto summary = documents::readPanelSummary(&error);
    QVERIFY2(summary, qPrintable(error));
    ProgressValue mainBar, panelBar;
    QVERIFY2(writePanel(*summary, f->path("panel.docx"), mainBar, panelBar, &error),
             qPrintable(error));
    const auto doc = load(f->path("panel.docx"));
    QVERIFY(doc);
    QCOMPARE(doc->tableCount(), 1);
    // Three heading rows, the chairman and the vice-chairman.
    QCOMPARE(doc->table(1).rowCount(), 5);
    // With no group the section is not copied, so there is neither a second table nor a page break
    // that would give an empty page.
    QCOMPARE(pageBreaks(*mainPart(*doc)), 0);
}

void tst_summaries::recommendedCommand_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the fixture; empty: cancelled
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message"); // the start of the one message shown; empty: none

    // Cancelling shows nothing beyond the file dialog itself.
    QTest::newRow("cancelled") << QString() << true << QString() << QString();
    QTest::newRow("written") << "out.docx" << true << QString() << QStringLiteral("推荐专家汇总表生成完毕！");
    QTest::newRow("no template") << "out.docx" << false << QString() << QStringLiteral("文档没有生成：");
    // A path beginning with no/ also tells the test not to prepare an earlier file, as its folder
    // does not exist.
    QTest::newRow("folder missing") << "no/such/folder/out.docx" << true << QString()
                                    << QStringLiteral("文档没有生成：");
    // The unknown column makes the database reject the statement, so the failure comes from
    // reading the rows and not from the template or the file.
    QTest::newRow("statement fails") << "out.docx" << true << " where NO_SUCH_COLUMN=?"
                                     << QStringLiteral("文档没有生成：");
}

// Only a run that went through writes the chosen file and tells so; an existing file stays as it
// was after any failure.
void tst_summaries::recommendedCommand()
{
    QFETCH(QString, chosen);
    QFETCH(bool, withTemplate);
    QFETCH(QString, filter);
    QFETCH(QString, message);
    if (withTemplate)
        QVERIFY(installTemplates());
    QVERIFY(f->addSpecialist("1", {{"MVN_NAME", QStringLiteral("张三")}}));
    QVERIFY(f->addSpecialist("2", {{"MVN_NAME", QStringLiteral("李四")}}));
    QVERIFY(f->addSpecialist("3", {{"MVN_NAME", QStringLiteral("王五")}}));
    // The working filter drops 王五 through a bound value and leaves two of the three specialists.
    // That shows the command uses the filter of the list and not the whole table.
    state::ListFilter = filter.isEmpty() ? Statement(" where MVN_NAME<>?", {QStringLiteral("王五")})
                                         : Statement(filter, {1});
    const QString path = f->path(chosen);
    if (!chosen.isEmpty() && !chosen.startsWith("no/")) {
        // Local to this block, so the file is closed and its seven bytes are on disk before the
        // command runs.
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("earlier") == 7);
    }

    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    const EditorGone editorGone;
    // The answer is queued before the command, which asks for the file while it runs. nullopt
    // plays the cancelled dialog.
    prompter.answerFile(chosen.isEmpty() ? std::nullopt : std::optional<QString>(path));
    documents::recommendedSummary(main);
    QVERIFY(prompter.verifyDone());

    // The file dialog counts as one entry and a message as a second, so a surplus message fails
    // here.
    QCOMPARE(prompter.shown().size(), message.isEmpty() ? 1 : 2);
    const auto &dialog = prompter.shown().first();
    QCOMPARE(dialog.kind, ScriptedPrompter::Kind::File);
    // The dialog must offer what saveDialog() sets up, with no title or file name of its own.
    QCOMPARE(dialog.file.mode, documents::saveDialog({}).mode);
    QCOMPARE(dialog.file.filter, documents::saveDialog({}).filter);
    QVERIFY(dialog.file.title.isEmpty() && dialog.file.fileName.isEmpty());
    if (!message.isEmpty()) {
        const auto &shown = prompter.shown().last();
        QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
        QCOMPARE(shown.title, MessageTitle);
        // The expected icon follows from the ending of the message: the one for success ends in
        // 完毕！, the failures do not.
        QCOMPARE(shown.icon, message.endsWith(QStringLiteral("完毕！")) ? Icon::Information : Icon::Exclamation);
    }
    if (message == QStringLiteral("推荐专家汇总表生成完毕！")) {
        const auto doc = load(path);
        QVERIFY(doc);
        // Two heading rows and the two people who passed the filter.
        QCOMPARE(doc->table(1).rowCount(), 4);
        QCOMPARE(rowTexts(*doc, 1, 3, 2), QStringList({"1", QStringLiteral("李四")}));
        QCOMPARE(rowTexts(*doc, 1, 4, 2), QStringList({"2", QStringLiteral("张三")}));
        QCOMPARE(main.bar.values.last(), 0.0);
    } else if (!chosen.isEmpty() && !chosen.startsWith("no/")) {
        // The earlier content must survive whether the template, the statement or the rows failed.
        // The case of the missing folder has no such file to look at.
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("earlier"));
    }
    // A failed save must not leave the missing folder behind.
    QVERIFY(!QFileInfo::exists(f->path("no")));
    // The command runs without switching the main window off or on.
    QVERIFY(main.enabledChanges().isEmpty());
}

// The refusal comes before any dialog, for every missing role; a cancelled dialog writes nothing.
void tst_summaries::panelCommandRefusesAndCancels()
{
    QVERIFY(installTemplates());
    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    const EditorGone editorGone;
    // A chairman and a group member but no vice-chairman: the panel must be refused.
    QVERIFY(candidate("A", "A", 40, QStringLiteral("评委会主任")));
    QVERIFY(candidate("G", "G", 1, QStringLiteral("第一组")));
    frmZJGroup &editor = frmZJGroup::load(main);
    documents::panelSummary(editor);
    // Exactly one text means that no file dialog was shown, since a dialog would have an entry of
    // its own.
    QCOMPARE(prompter.texts(), QStringList{documents::PanelRefusal});
    QCOMPARE(prompter.shown().last().icon, Icon::Exclamation);

    // The missing role is added and the same editor is used again, so the check must read the
    // table anew on each run.
    QVERIFY(candidate("V", "V", 41, QStringLiteral("评委会副主任")));
    prompter.clear();
    prompter.answerFile(std::nullopt);
    documents::panelSummary(editor);
    QVERIFY(prompter.verifyDone());
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().file.filter, documents::saveDialog({}).filter);
    // A cancelled dialog must leave no trace: the unit is not taken over, the bar has received
    // nothing and no document was written.
    QVERIFY(panelstate::SelectedUnit.isEmpty());
    QVERIFY(main.bar.values.isEmpty());
    QCOMPARE(QDir(f->root()).entryList({"*.docx"}), QStringList());
}

void tst_summaries::panelCommand()
{
    QVERIFY(installTemplates());
    QVERIFY(staffedPanel(QStringLiteral("国防科技工业评审委员会")));
    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    const EditorGone editorGone;
    frmZJGroup &editor = frmZJGroup::load(main);
    // The name has a space and Chinese characters, which must reach the disk unchanged.
    const QString path = f->path("评审 汇总.docx");
    prompter.answerFile(path);
    documents::panelSummary(editor);
    QVERIFY(prompter.verifyDone());
    QCOMPARE(prompter.texts().last(), documents::PanelDone);
    QCOMPARE(prompter.shown().last().icon, Icon::Information);
    // A run that succeeds leaves the unit of the panel in the global state, the same text that
    // heads the document.
    QCOMPARE(panelstate::SelectedUnit, QStringLiteral("国防科技工业评审委员会"));
    // The six values traced in panelDocument: five steps and the closing 0.
    QCOMPARE(main.bar.values.size(), 6);
    QCOMPARE(main.bar.values.last(), 0.0);
    QCOMPARE(editor.ProgressBar1Sink().progress(), 0.0);
    const auto doc = load(path);
    QVERIFY(doc);
    QCOMPARE(doc->tableCount(), 3);
    // The editor stays as it was, and so does the main window under it.
    QCOMPARE(frmZJGroup::instance(), &editor);
    // Loading the editor switched the main window off, and the command must not switch it on while
    // the editor is still loaded.
    QVERIFY(!main.isMainEnabled());
}

// A template without its bookmark, a table that lost its data row: reported, the chosen file as it was.
void tst_summaries::panelCommandFailure()
{
    QVERIFY(staffedPanel());
    QString error;
    QVERIFY(testdocx::installTemplate(f->root(), "TJZJHZ", &error));
    // The recommended summary's template takes the place of the panel's. It can be opened but
    // lacks the "Begin" bookmark. QFile::copy does not overwrite, so the panel's own template must
    // not be installed beforehand.
    QVERIFY(QFile::copy(documents::templatePath(documents::RecommendedTemplate),
                        f->path("Templete/") + documents::PanelTemplate));
    QFile existing(f->path("chosen.docx"));
    QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("earlier") == 7);
    // Closed so that the bytes are written before the command runs and the object can be opened
    // again for reading below.
    existing.close();
    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    const EditorGone editorGone;
    prompter.answerFile(existing.fileName());
    documents::panelSummary(frmZJGroup::load(main));
    QVERIFY(prompter.verifyDone());
    QCOMPARE(prompter.shown().size(), 2);
    QVERIFY2(prompter.lastText().startsWith(QStringLiteral("文档没有生成：")), qPrintable(prompter.lastText()));
    // The message must name the bookmark and the template, so that the user can tell which file to
    // mend.
    QVERIFY(prompter.lastText().contains(QStringLiteral("Begin")));
    QVERIFY2(prompter.lastText().contains(QDir::toNativeSeparators(documents::templatePath(documents::PanelTemplate))),
             qPrintable(prompter.lastText()));
    QCOMPARE(prompter.shown().last().icon, Icon::Exclamation);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("earlier"));
    // After the failure the bar must stand at 0, not at a step halfway.
    QCOMPARE(main.bar.progress(), 0.0);
}

// The hidden menu entry loads the editor unseen, and leaves it unloaded and the main window
// enabled, whatever the outcome.
void tst_summaries::panelFromMenu()
{
    QVERIFY(installTemplates());
    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    const EditorGone editorGone;
    // The table is still empty, so this run ends in the refusal. The editor must be unloaded on
    // that path as well.
    documents::panelSummaryFromMenu(main);
    QCOMPARE(prompter.texts(), QStringList{documents::PanelRefusal});
    QVERIFY(!frmZJGroup::instance());
    QVERIFY(main.isMainEnabled());
    // The first change switches the window off, which shows that the editor was really loaded; the
    // check above shows that it was switched on again.
    QCOMPARE(main.enabledChanges().first(), false);

    QVERIFY(staffedPanel());
    prompter.clear();
    prompter.answerFile(f->path("menu.docx"));
    documents::panelSummaryFromMenu(main);
    QVERIFY(prompter.verifyDone());
    QCOMPARE(prompter.lastText(), documents::PanelDone);
    QVERIFY(QFileInfo::exists(f->path("menu.docx")));
    QVERIFY(!frmZJGroup::instance());
    QVERIFY(main.isMainEnabled());

    // An editor left loaded unseen (after candidates were added) is used and unloaded too.
    frmZJGroup::load(main);
    // Loading switched the window off. Switching it on by hand gives the state wanted here: an
    // editor in memory and a usable main window.
    main.setMainEnabled(true);
    prompter.clear();
    prompter.answerFile(std::nullopt);
    // The dialog is cancelled this time, so unloading is checked for a refusal, a success and a
    // cancellation.
    documents::panelSummaryFromMenu(main);
    QVERIFY(prompter.verifyDone());
    QVERIFY(!frmZJGroup::instance());
    QVERIFY(main.isMainEnabled());
}

// A chosen file that is one of the program's own is refused, and stays as it was.
void tst_summaries::ownFilesRefused()
{
    QVERIFY(installTemplates());
    QVERIFY(staffedPanel());
    // The panel's template is offered as the target of the other summary, so the refusal must
    // cover more than the template the command itself uses.
    QFile own(documents::templatePath(documents::PanelTemplate));
    QVERIFY(own.open(QIODevice::ReadOnly));
    const QByteArray before = own.readAll();
    own.close();
    ScriptedPrompter prompter;
    RecordingMain main(prompter);
    const EditorGone editorGone;
    prompter.answerFile(own.fileName());
    documents::recommendedSummary(main);
    // The second target is the database file, tried through the panel command, so both commands
    // are shown to refuse.
    prompter.answerFile(f->path("db/mvndb.MDB"));
    documents::panelSummary(frmZJGroup::load(main));
    QVERIFY(prompter.verifyDone());
    const QStringList texts = prompter.texts();
    // Two dialogs and two refusals in turn, which puts the refusals at indexes 1 and 3.
    QCOMPARE(texts.size(), 4);
    for (const int k : {1, 3}) {
        QVERIFY2(texts.at(k).contains(QStringLiteral("是本程序自己的文件")), qPrintable(texts.at(k)));
        QCOMPARE(prompter.shown().at(k).icon, Icon::Exclamation);
    }
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), before);
    // The refusal comes before the filling starts, so the bar has received no value from either
    // command.
    QVERIFY(main.bar.values.isEmpty());
}

// The real main window's menu entry and the panel editor's button reach the summaries.
void tst_summaries::mainWindowAndEditorRunTheSummaries()
{
    QVERIFY(installTemplates());
    QVERIFY(f->addSpecialist("1", {{"MVN_NAME", QStringLiteral("张三")}}));
    QVERIFY(staffedPanel());
    ScriptedPrompter prompter;
    frmain main(prompter);
    const EditorGone editorGone;
    // Menu entries and buttons are looked up by object name, so a renamed object gives a null
    // pointer and fails the next check.
    auto *entry = main.findChild<QAction *>("TJZJHZB");
    QVERIFY(entry && entry->isEnabled());
    prompter.answerFile(f->path("from menu.docx"));
    entry->trigger();
    QVERIFY(prompter.verifyDone());
    QCOMPARE(prompter.lastText(), documents::RecommendedDone);
    QVERIFY(main.isEnabled());

    frmZJGroup &editor = frmZJGroup::load(main);
    auto *button = editor.findChild<QPushButton *>("Cmd_Report");
    QVERIFY(button && button->isEnabled());
    prompter.clear();
    prompter.answerFile(f->path("from editor.docx"));
    button->click();
    QVERIFY(prompter.verifyDone());
    QCOMPARE(prompter.lastText(), documents::PanelDone);
    QVERIFY(QFileInfo::exists(f->path("from editor.docx")));
    // The editor must be gone before the hidden entry runs, so that the entry has to load and
    // unload one itself.
    frmZJGroup::unload();

    // The hidden entry: nothing shown, the editor gone, the main window enabled again.
    auto *hidden = main.findChild<QAction *>("ZJHZ");
    QVERIFY(hidden && !hidden->isVisible());
    prompter.clear();
    prompter.answerFile(std::nullopt);
    hidden->trigger();
    QVERIFY(prompter.verifyDone());
    QVERIFY(!frmZJGroup::instance());
    QVERIFY(main.isEnabled());
}

// Both documents open in the word processor and show their names, rows and a 30-character title.
void tst_summaries::wordProcessorReadsBoth()
{
    SKIP_WITHOUT_OFFICE();
    QVERIFY(installTemplates());
    QVERIFY(f->addSpecialist("1", {{"MVN_NAME", QStringLiteral("张三")}, {"MVN_COMPANY", QStringLiteral("清华大学")},
                                   {"MVN_MAJOR1", QStringLiteral("核物理")}, {"MVN_MAJOR2", QStringLiteral("力学")}}));
    QVERIFY(f->addSpecialist("2", {{"MVN_NAME", QStringLiteral("李四")}, {"MVN_BIRTH", 1960}, {"CODE_18_ID", 7}}));
    const QString title = QStringLiteral("国防科技工业科学技术奖励第十一专业评审委员会（二〇二六年度）");
    // Guards the test data: a shortened title would still be found below but would no longer try
    // the length.
    QCOMPARE(title.size(), 30);
    QVERIFY(staffedPanel(title));

    QString error;
    const auto rows = documents::recommendedRows({}, &error);
    ProgressValue a, b;
    // rows is tested before it is dereferenced; if reading failed, nothing is written and error
    // holds the reason.
    QVERIFY2(rows && writeRecommended(*rows, f->path("summary.docx"), a, &error), qPrintable(error));
    const auto summary = documents::readPanelSummary(&error);
    QVERIFY2(summary && writePanel(*summary, f->path("panel.docx"), a, b, &error), qPrintable(error));

    const auto listed = office::documentText(f->path("summary.docx"), &error);
    QVERIFY2(listed, qPrintable(error));
    // After squeezing, the number and the name of neighbouring cells stand side by side, so 1李四
    // checks the order and the numbering at once: li comes before zhang.
    const QString listedText = office::squeezed(*listed);
    for (const QString &expected : {QStringLiteral("推荐专家汇总表"), QStringLiteral("1李四"), QStringLiteral("1960-7"),
                                    QStringLiteral("2张三"), QStringLiteral("清华大学"), QStringLiteral("1、核物理"),
                                    QStringLiteral("2、力学")})
        QVERIFY2(listedText.contains(expected), qPrintable(expected + ": " + *listed));

    const auto panel = office::documentText(f->path("panel.docx"), &error);
    QVERIFY2(panel, qPrintable(error));
    const QString panelText = office::squeezed(*panel);
    // The title is looked for together with the words the filling puts after it, so a cut or
    // broken title is noticed.
    for (const QString &expected : {title + QStringLiteral("评审专家汇总表"), QStringLiteral("评委会主任、副主任"),
                                    QStringLiteral("第二组"), QStringLiteral("第五组"), QStringLiteral("二组乙")})
        QVERIFY2(panelText.contains(expected), qPrintable(expected + ": " + *panel));
    QCOMPARE(panel->count(QChar('\f')), 2); // the second group on a page of its own
}

// The tests create real windows, which need the widgets application that QTEST_MAIN sets up. The
// moc output is included because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_summaries)
#include "tst_summaries.moc"
