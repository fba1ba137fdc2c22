// The custom reports' documents: the blank template, the template the wizard builds from it, and
// the report the generator fills, as files and as LibreOffice shows them.
#include "support/docxbuild.h"
#include "support/fixture.h"
#include "support/office.h"
#include "support/recordingviewer.h"
#include "support/reportfiles.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "documents/docx.h"
#include "documents/reportcatalogue.h"
#include "documents/reportdocument.h"
#include "documents/reportgenerator.h"
#include "documents/reportstate.h"

#include <QDir>
#include <QFile>
#include <QTest>

using reportfiles::touch;

namespace {

// Rows and cells count from 1 here, so the loop runs up to and including cellCount(), while the
// returned list counts from 0: cell 1 becomes element 0. The list is as long as the row itself, so
// comparing it with an expected list checks the number of cells as well as their texts.
QStringList rowTexts(const docx::Table &table, int r)
{
    QStringList texts;
    const docx::Row row = table.row(r);
    for (int c = 1; c <= row.cellCount(); ++c)
        texts.append(row.cell(c).text());
    return texts;
}

// A file that cannot be opened gives an empty array, the same result as a file of zero bytes. The
// tests that expect "x" back therefore also fail when the file has disappeared.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The order matters: init() lists the database columns in the same order, so 姓名 goes with MVN_NAME
// and 科技奖励专业评审组 with CODE_12_ID. The number column 序号 is not among them, as the template build
// puts it in front. Caption k, counted from 1, thus heads cell k + 1 of the table.
const QStringList Captions{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("职称"),
                           QStringLiteral("科技奖励专业评委会"), QStringLiteral("科技奖励专业评审组")};

} // namespace

// The tests work at two levels. Some call buildReportTemplate() and writeReport() directly and
// read the resulting file back through docx::Document. The others go through DOReport(), with a
// ScriptedPrompter and a RecordingViewer standing in for the user's side, and check the messages
// shown, the files opened and what is on disk.
class tst_reportdocuments : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void blankTemplate();
    void templateBuild();
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot of the
    // same name then runs once for each row of it. Renaming one means renaming the other.
    void brokenBlankTemplate_data();
    void brokenBlankTemplate();
    void reportFillsTheFirstTable();
    void reportOverAChangedLayout();
    void printModeWritesTheFilledReport();
    void printModeWithoutTemplate();
    void wizardModeReplacesThePreviousOutput();
    void wizardModeRefusedWhileOutputOpen();
    void badReportNameIsRefused_data();
    void badReportNameIsRefused();
    void reportOpensInLibreOffice();

private:
    // The report of Captions, its template built at `path`.
    void buildTemplate(const QString &path, const QString &title = QStringLiteral("专家名单"));
    void addSpecialists();

    // Made anew by init(), which Qt Test calls before each test function and again before each
    // data row, so files and records of one run do not reach the next.
    std::unique_ptr<Fixture> m_fixture;
};

// Besides the fixture, this sets the globals in state and report that the generator reads. They
// outlive a test, so whatever a test changes here has to be set again. The output mode and the
// selected name are not set: a test calling DOReport() chooses the mode itself.
void tst_reportdocuments::init()
{
    // The old fixture is destroyed before the new one is constructed. Assigning the new one
    // straight away would have both alive for a moment.
    m_fixture.reset();
    m_fixture = std::make_unique<Fixture>();
    // A failed check in init() makes Qt Test skip the test function, so no test runs on a
    // half-made fixture.
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    QString error;
    QVERIFY2(testdocx::installTemplate(m_fixture->root(), QStringLiteral("sample"), &error), qPrintable(error));
    QVERIFY2(CodeMeanings().load(m_fixture->db(), &error), qPrintable(error));
    // Clears the condition that printModeWritesTheFilledReport() leaves behind; without this,
    // later tests would miss the specialist it filters out.
    state::ListFilter = Statement();
    report::ReportFieldCaptions = Captions;
    // Counts the chosen fields, five here, without the number column.
    report::ReportFieldCount = int(Captions.size());
    report::ReportFieldList = QStringLiteral("MVN_NAME,CODE_01_ID,CODE_07_ID,CODE_11_ID,CODE_12_ID");
}

// The QVERIFY2 returns from this helper alone: on failure the test is recorded as failed, but the
// calling test goes on with its next line.
void tst_reportdocuments::buildTemplate(const QString &path, const QString &title)
{
    QString error;
    QVERIFY2(report::buildReportTemplate(report::blankTemplatePath(), path, title, Captions, &error),
             qPrintable(error));
}

// The codes are chosen to give readable texts in the report. For 张三, 1, 1, 3 and 2 come out as 男,
// 研究员, 航空专业评委会 and 航空发动机组. 李四 has neither committee nor group, and 王五 has no CODE_01_ID, which
// lets a filter on that column drop him.
void tst_reportdocuments::addSpecialists()
{
    m_fixture->addSpecialist(QStringLiteral("110101196007150011"),
                             {{"MVN_NAME", "张三"}, {"CODE_01_ID", 1}, {"CODE_07_ID", 1}, {"CODE_11_ID", 3},
                              {"CODE_12_ID", 2}});
    m_fixture->addSpecialist(QStringLiteral("110101197001010022"), {{"MVN_NAME", "李四"}, {"CODE_01_ID", 2},
                                                                   {"CODE_07_ID", 10}});
    m_fixture->addSpecialist(QStringLiteral("110101198001010033"), {{"MVN_NAME", "王五"}, {"CODE_12_ID", 4}});
}

// Pins the shape the template build starts from: a single table of three rows with one cell each.
// The rows become the title, the headings and the data row, in that order.
void tst_reportdocuments::blankTemplate()
{
    docx::Document blank;
    QString error;
    QVERIFY2(blank.load(report::blankTemplatePath(), &error), qPrintable(error));
    QCOMPARE(blank.tableCount(), 1);
    const docx::Table table = blank.table(1);
    QCOMPARE(table.rowCount(), 3);
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(rowTexts(table, r), QStringList{QString()});
}

void tst_reportdocuments::templateBuild()
{
    // Read before the build, so that the comparison afterwards shows the blank template serves as
    // input and is not written to.
    const QByteArray blank = bytesOf(report::blankTemplatePath());
    const QString working = *report::workingCopyPath(QStringLiteral("ZDY_Report1"));
    // The title has a space at either end on purpose. WordprocessingML readers may drop such
    // spaces unless the text is marked to preserve them, so the round trip shows that they
    // survive.
    buildTemplate(working, QStringLiteral(" 专家名单 (2024) "));
    QCOMPARE(bytesOf(report::blankTemplatePath()), blank);

    docx::Document built;
    QString error;
    QVERIFY2(built.load(working, &error), qPrintable(error));
    const docx::Table table = built.table(1);
    QCOMPARE(table.rowCount(), 3);
    // The title row keeps its single cell, while the two rows below it are split into columns.
    QCOMPARE(rowTexts(table, 1), QStringList{" 专家名单 (2024) "});
    QCOMPARE(rowTexts(table, 2), QStringList{"序号"} + Captions);
    // One cell for the number plus one for each caption: 5 + 1 = 6 cells, none of them filled yet.
    QCOMPARE(rowTexts(table, 3), QStringList(Captions.size() + 1, QString()));
}

// Hands the rows straight to writeReport(), so neither the database nor the code meanings play a
// part in the result.
void tst_reportdocuments::reportFillsTheFirstTable()
{
    const QString working = *report::workingCopyPath(QStringLiteral("ZDY_Report1"));
    buildTemplate(working);
    // Each row has six values, the number first, to match the six columns of the built template.
    // The second row leaves cells blank in the last columns, and the third has a line break inside
    // a name, which must come back from the file as the same character.
    const std::vector<QStringList> rows{{"1", "张三", "男", "研究员", "航空专业评委会", "航空发动机组"},
                                        {"2", "李四", "女", "高级工程师", "", ""},
                                        {"3", "王五\n第二行", "", "", "", "4"}};
    const QString output = report::outputPath();
    QString error;
    QVERIFY2(report::writeReport(working, rows, output, &error), qPrintable(error));
    docx::Document report;
    QVERIFY2(report.load(output, &error), qPrintable(error));
    const docx::Table table = report.table(1);
    // Title and headings take two rows and the three records three. The first record uses the
    // template's own third row, so two rows are added: 3 + 2 = 5.
    QCOMPARE(table.rowCount(), 5);
    QCOMPARE(rowTexts(table, 1), QStringList{"专家名单"});
    QCOMPARE(rowTexts(table, 2), QStringList{"序号"} + Captions);
    // Record i stands in table row i + 3: record 0 in row 3, record 2 in row 5.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rowTexts(table, i + 3), rows.at(size_t(i)));

    // One record: the template's third row, no row added.
    QVERIFY(report::writeReport(working, {rows.front()}, output, &error));
    // The second report goes to the same output path and is loaded into the same Document. Finding
    // three rows and not five shows that nothing of the longer report is left in either.
    QVERIFY(report.load(output, &error));
    QCOMPARE(report.table(1).rowCount(), 3);
    QCOMPARE(rowTexts(report.table(1), 3), rows.front());
}

// The two layouts each break one condition: "two rows" has a column grid but lacks the third row,
// while "no grid to split" has three rows but no w:tblGrid to divide into columns.
void tst_reportdocuments::brokenBlankTemplate_data()
{
    QTest::addColumn<QString>("body"); // "-" for an empty file, "missing" for none
    QTest::addColumn<QString>("message");
    const QString row = QStringLiteral("<w:tr><w:tc><w:p/></w:tc></w:tr>");
    QTest::newRow("missing") << "missing" << QString();
    QTest::newRow("empty") << "-" << QStringLiteral("空文件（0字节）");
    QTest::newRow("two rows") << QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid>") + row + row
                                     + QStringLiteral("</w:tbl><w:p/>")
                              << QStringLiteral("不合用：");
    QTest::newRow("no grid to split") << QStringLiteral("<w:tbl>") + row + row + row + QStringLiteral("</w:tbl><w:p/>")
                                      << QStringLiteral("不合用：");
}

// Whatever is wrong with the blank template, the message names it, and no report template is made.
void tst_reportdocuments::brokenBlankTemplate()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    const QString blank = report::blankTemplatePath();
    // Removing the installed file first prepares the "missing" case and also proves that there was
    // a file to spoil.
    QVERIFY(QFile::remove(blank));
    QString error;
    // Opening for writing creates the file with zero bytes, and the temporary QFile closes it
    // again at the end of the statement. A real body goes through testdocx::write() instead.
    if (body == QLatin1String("-"))
        QVERIFY(QFile(blank).open(QIODevice::WriteOnly));
    else if (body != QLatin1String("missing"))
        QVERIFY2(testdocx::write(blank, body, &error), qPrintable(error));
    const QString target = m_fixture->path(QStringLiteral("Templete/ZDY_REPORT/ZDY_Report1.docx"));
    QVERIFY(!report::buildReportTemplate(blank, target, QStringLiteral("标题"), Captions, &error));
    // The message shows the path with the platform's separators, so the path is converted before
    // it is searched for.
    QVERIFY2(error.contains(QDir::toNativeSeparators(blank)) && error.contains(message), qPrintable(error));
    QVERIFY(!QFileInfo::exists(target));
    if (body == QLatin1String("-")) { // a report's own template, empty, is told so too
        QVERIFY(!report::writeReport(blank, {{"1"}}, report::outputPath(), &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }
}

void tst_reportdocuments::reportOverAChangedLayout()
{
    // The user removed a column and the data row's last cell: what has no cell is left out.
    QString error;
    const QString laidOut = m_fixture->path(QStringLiteral("Templete/ZDY_REPORT/ZDY_Report1.docx"));
    // The table has two columns, while the records below have three values each. A paragraph
    // stands before the table to show that content around it is kept.
    QVERIFY(testdocx::write(laidOut,
                            QStringLiteral("<w:p><w:r><w:t>前言</w:t></w:r></w:p><w:tbl><w:tblPr/><w:tblGrid>"
                                           "<w:gridCol w:w=\"2000\"/>"
                                           "<w:gridCol w:w=\"2000\"/></w:tblGrid>"
                                           "<w:tr><w:tc><w:p><w:r><w:t>T</w:t></w:r></w:p></w:tc></w:tr>"
                                           "<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>"
                                           "<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>"),
                            &error));
    // Of "1", "甲", "男" the first two find a cell and "男" is dropped without an error. The added
    // row 4 has two cells as well, so the second record loses its third value in the same way.
    QVERIFY2(report::writeReport(laidOut, {{"1", "甲", "男"}, {"2", "乙", "女"}}, report::outputPath(), &error),
             qPrintable(error));
    docx::Document report;
    QVERIFY(report.load(report::outputPath(), &error));
    QCOMPARE(rowTexts(report.table(1), 3), (QStringList{"1", "甲"}));
    QCOMPARE(rowTexts(report.table(1), 4), (QStringList{"2", "乙"}));
    QVERIFY(report.text().startsWith(QStringLiteral("前言")));

    // A template without a table is named.
    QVERIFY(testdocx::write(laidOut, QStringLiteral("<w:p/>"), &error));
    QVERIFY(!report::writeReport(laidOut, {{"1"}}, report::outputPath(), &error));
    QVERIFY2(error.contains(QStringLiteral("ZDY_Report1.docx")), qPrintable(error));
}

void tst_reportdocuments::printModeWritesTheFilledReport()
{
    addSpecialists();
    const QString saved = *report::savedTemplatePath(QStringLiteral("ZDY_Report3"));
    buildTemplate(saved);
    // Kept to compare after the run: the report is filled from the saved template, which must stay
    // byte for byte the same.
    const QByteArray template_ = bytesOf(saved);
    report::ReportOutputMode = report::PrintMode;
    report::SelectedReportName = QStringLiteral("ZDY_Report3");
    // The condition carries its own leading " where", and its value is bound to the placeholder.
    // 王五, who has no CODE_01_ID, falls out.
    state::ListFilter = Statement(QStringLiteral(" where CODE_01_ID<>?"), {0});
    ScriptedPrompter prompter;
    RecordingViewer viewer;
    report::DOReport(prompter, viewer, QString());
    QVERIFY(prompter.shown().isEmpty());
    QCOMPARE(viewer.opened, QStringList{report::outputPath()});
    QCOMPARE(bytesOf(saved), template_);
    // The file on disk is the filled report.
    docx::Document report;
    QString error;
    QVERIFY2(report.load(report::outputPath(), &error), qPrintable(error));
    const docx::Table table = report.table(1);
    // Two heading rows plus the two specialists who pass the filter.
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(rowTexts(table, 3), (QStringList{"1", "张三", "男", "研究员", "航空专业评委会", "航空发动机组"}));
    // The two codes missing for 李四 do not come out alike: the committee cell is blank, while the
    // group cell shows "0".
    QCOMPARE(rowTexts(table, 4), (QStringList{"2", "李四", "女", "高级工程师", "", "0"}));
}

// Specialists are present, so the template is the one thing the report lacks. In both halves the
// viewer must stay unused and no output may appear.
void tst_reportdocuments::printModeWithoutTemplate()
{
    addSpecialists();
    report::ReportOutputMode = report::PrintMode;
    report::SelectedReportName = QStringLiteral("ZDY_Report3");
    ScriptedPrompter prompter;
    RecordingViewer viewer;
    report::DOReport(prompter, viewer, QString());
    QCOMPARE(prompter.texts(),
             QStringList{
                 report::missingFileMessage(QDir::toNativeSeparators(*report::savedTemplatePath("ZDY_Report3")))});
    QVERIFY(viewer.opened.isEmpty());
    QVERIFY(!QFile::exists(report::outputPath()));

    // Nor is a template that the layer cannot read passed over in silence.
    QVERIFY(touch(*report::savedTemplatePath(QStringLiteral("ZDY_Report3"))));
    // Drops the message of the first run, so that the count below covers the second run alone.
    prompter.clear();
    report::DOReport(prompter, viewer, QString());
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    QVERIFY(viewer.opened.isEmpty());
    QVERIFY(!QFile::exists(report::outputPath()));
}

void tst_reportdocuments::wizardModeReplacesThePreviousOutput()
{
    addSpecialists();
    // The title differs from the default, so that finding it in the output proves which template
    // was used. Nothing is built for ZDY_Report1, the name selected below.
    buildTemplate(*report::workingCopyPath(QStringLiteral("ZDY_Report4")), QStringLiteral("预览"));
    // The previous output is a stub and not a document; that it loads after the run shows it was
    // replaced.
    QVERIFY(touch(report::outputPath()));
    report::ReportOutputMode = report::WizardMode;
    report::SelectedReportName = QStringLiteral("ZDY_Report1"); // the wizard's own name counts
    ScriptedPrompter prompter;
    RecordingViewer viewer;
    report::DOReport(prompter, viewer, QStringLiteral("ZDY_Report4"));
    QVERIFY(prompter.shown().isEmpty());
    QCOMPARE(viewer.opened, QStringList{report::outputPath()});
    docx::Document report;
    QString error;
    QVERIFY2(report.load(report::outputPath(), &error), qPrintable(error));
    QCOMPARE(rowTexts(report.table(1), 1), QStringList{"预览"});
    // No filter is set, so all three specialists are listed: 2 + 3 = 5 rows.
    QCOMPARE(report.table(1).rowCount(), 5);
    // The working copy has to outlast the preview, not be moved or used up by it.
    QVERIFY(QFile::exists(*report::workingCopyPath(QStringLiteral("ZDY_Report4"))));
}

void tst_reportdocuments::wizardModeRefusedWhileOutputOpen()
{
    addSpecialists();
    buildTemplate(*report::workingCopyPath(QStringLiteral("ZDY_Report4")));
    QVERIFY(touch(report::outputPath()));
    // Comes after touch(), since the output has to exist before it can be held as open.
    QVERIFY(reportfiles::lockAsOpen(report::outputPath()));
    report::ReportOutputMode = report::WizardMode;
    ScriptedPrompter prompter;
    RecordingViewer viewer;
    report::DOReport(prompter, viewer, QStringLiteral("ZDY_Report4"));
    QCOMPARE(prompter.texts(), QStringList{report::fileOpenMessage(QDir::toNativeSeparators(report::outputPath()),
                                                                   report::TailRebuild)});
    QVERIFY(viewer.opened.isEmpty());
    // touch() leaves the single byte "x" in a file, so finding it again shows that the refused run
    // did not alter the earlier output.
    QCOMPARE(bytesOf(report::outputPath()), QByteArray("x"));
}

void tst_reportdocuments::badReportNameIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("print mode") << report::PrintMode;
    QTest::newRow("wizard mode") << report::WizardMode;
}

void tst_reportdocuments::badReportNameIsRefused()
{
    QFETCH(int, mode);
    addSpecialists();
    // A template the climbing name reaches, and an output the wizard mode would replace.
    const QString outside = m_fixture->path(mode == report::PrintMode ? "outside.docx" : "Templete/outside.docx");
    // A usable template really stands where the name leads, so the refusal must come from the name
    // and not from a file that is not found.
    buildTemplate(outside);
    QVERIFY(touch(report::outputPath()));
    report::ReportOutputMode = mode;
    // Print mode takes the report name from this global and wizard mode from the argument of
    // DOReport(). Both are given the same bad name, so one test body serves either mode.
    report::SelectedReportName = QStringLiteral("../outside");
    ScriptedPrompter prompter;
    RecordingViewer viewer;
    report::DOReport(prompter, viewer, QStringLiteral("../outside"));
    QCOMPARE(prompter.texts(), QStringList{report::badNameMessage(QStringLiteral("../outside"))});
    QVERIFY(viewer.opened.isEmpty());
    QCOMPARE(bytesOf(report::outputPath()), QByteArray("x"));
}

void tst_reportdocuments::reportOpensInLibreOffice()
{
    SKIP_WITHOUT_OFFICE();
    addSpecialists();
    const QString saved = *report::savedTemplatePath(QStringLiteral("ZDY_Report5"));
    buildTemplate(saved, QStringLiteral("推荐专家名单"));
    report::ReportOutputMode = report::PrintMode;
    report::SelectedReportName = QStringLiteral("ZDY_Report5");
    ScriptedPrompter prompter;
    RecordingViewer viewer;
    report::DOReport(prompter, viewer, QString());
    QCOMPARE(viewer.opened, QStringList{report::outputPath()});

    QString error;
    const auto text = office::documentText(report::outputPath(), &error);
    QVERIFY2(text, qPrintable(error));
    // The page and each expected text go through the same squeezing, so spacing brought in by the
    // layout cannot make the search fail.
    const QString page = office::squeezed(*text);
    // Covers the title, the headings and the texts that stand for codes. 王五 is expected too,
    // because init() left the filter clear.
    for (const QString &expected : QStringList{"推荐专家名单", "序号", "姓名", "科技奖励专业评审组", "张三", "研究员",
                                               "航空专业评委会", "航空发动机组", "李四", "高级工程师", "王五"})
        QVERIFY2(page.contains(office::squeezed(expected)), qPrintable(expected + QStringLiteral(" in ") + page));
    // The rows stand in query order, numbered.
    QVERIFY(page.indexOf(QStringLiteral("1张三")) < page.indexOf(QStringLiteral("2李四")));
    // Number and name are searched for as one string, which ties each number to its person;
    // together with the check above this gives the order 1, 2, 3.
    QVERIFY(page.indexOf(QStringLiteral("2李四")) < page.indexOf(QStringLiteral("3王五")));
}

QTEST_MAIN(tst_reportdocuments)
#include "tst_reportdocuments.moc"
