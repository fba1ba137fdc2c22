// The recommendation form and the blank form: the template's layout, every written cell, the
// photo, the dialog and its failures, and the main window around them.
#include "support/docxbuild.h"
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/office.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "core/listcontrol.h"
#include "core/schema.h"
#include "documents/documentframe.h"
#include "documents/docx.h"
#include "documents/recommendationform.h"
#include "mainwindow/frmain.h"
#include "panels/frmzjgroup.h"
#include "records/frmmavreninfo.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// The ID has 18 characters, with 1960, 07 and 01 at positions 7 to 14. fullRecord() sets a year of
// birth but no month; the birth cell is expected to read "1960-7", which agrees with the month in
// this ID.
const QString Id = QStringLiteral("110105196007011234");

// One record that exercises every kind of cell.
QVariantMap fullRecord()
{
    // The blanks and line ends are deliberate: the name and the secretary's phone must keep their
    // blanks, while the two opinions must lose them. The code 0 and the code 99 stand for cells
    // that must print empty. EMAIL and AWARD_INFO carry texts found nowhere else, so a search of
    // the finished document shows whether they leaked into it.
    return {
        {"MVN_NAME", " 张 三 "},
        {"MVN_COMPANY", "中国核工业集团公司第一研究所"},
        {"MVN_ADDRESS", "北京市海淀区学院路1号"},
        {"CPY_EXTNAME", "第一研究院"},
        {"CPY_PHONE", "010-12345678"},
        {"MBL_PHONE", "13900000000"},
        {"MVN_POSTCODE", "100083"},
        {"MVN_FAXNUM", "010-87654321"},
        {"EMAIL", "never.printed@example.com"},
        {"UNIVERSITY", "清华大学"},
        {"GRD_TIME", 0},
        {"MVN_POSITION", "所长"},
        {"SECRETARY", "李秘书"},
        {"SEC_PHONE", " 010-11112222 "},
        {"CPY_OPINION", "   同意推荐。   "},
        {"AUTH_OPINION", "  同意。\r\n请评审委员会审议。  "},
        {"AWARD_INFO", "不打印的获奖信息"},
        {"MVN_BIRTH", 1960},
        {"MVN_MAJOR", "核物理"},
        {"MVN_MAJOR1", "反应堆工程"},
        {"MVN_MAJOR2", "辐射防护"},
        {"HOME_PHONE", "010-00000000"},
        {"mvn_zyyj", "第一行业绩\r\n第二行论文\n第三行获奖"},
        {"CODE_01_ID", 1},
        {"CODE_02_ID", 0},
        {"CODE_03_ID", 3},
        {"CODE_04_ID", 1},
        {"CODE_05_ID", 99},
        {"CODE_07_ID", 10},
        {"CODE_08_ID", 1},
        {"CODE_09_ID", 3},
        {"CODE_17_ID", 1},
        {"CODE_18_ID", 7},
        {"CODE_19_ID", 0},
        {"KXYS", 1},
        {"GCYS", 0},
    };
}

QByteArray pictureBytes(const char *format, QSize size = QSize(60, 80))
{
    // A flat colour is enough, since the tests compare bytes, part names and declared sizes but
    // never the picture's content. The buffer writes straight into the array, which is complete
    // once save() returns.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 60, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The parent folder is made first because opening a file for writing does not create one. An
    // existing file is truncated, and a path that is a link is written through to its target.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    // A file that cannot be opened reads as empty, just like a file of zero bytes. Where the
    // difference matters, a test asks QFileInfo::exists() or compares with content known not to be
    // empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasPicture(const docx::Document &doc)
{
    // Judged by the package alone: a part under word/media/ counts whether or not the document's
    // text refers to it, so a leftover picture is noticed too.
    for (const QString &name : doc.partNames()) {
        if (name.startsWith(QLatin1String("word/media/")))
            return true;
    }
    return false;
}

// Ties a cell the form fills to the cell holding its printed label. Tables, rows and cells count
// from 1, and a column is the position of the cell within its own row, not a grid column: row 10
// of table 1 has 9 cells, row 3 uses only the first 4.
struct Labelled
{
    int table, row, column; // the written cell
    int labelRow, labelColumn;
    const char *label;
};

// Each written cell with the label that names it on the form.
const QList<Labelled> &labels()
{
    // The order matters, since templateLayout() compares this list with recommendationCells()
    // position by position. The label is mostly the cell to the left; the last three entries have
    // it in the row above, as with cell (13, 1) of table 1 under its heading in (12, 1). A new
    // cell on the form needs an entry here, one in the code's map and a row in
    // everyMappedCell_data().
    static const QList<Labelled> all = {
        {1, 1, 2, 1, 1, "姓名"},      {1, 1, 4, 1, 3, "性别"},      {1, 1, 6, 1, 5, "民族"},
        {1, 1, 8, 1, 7, "政治面貌"},  {1, 2, 2, 2, 1, "身份证号"},  {1, 2, 4, 2, 3, "出生年月"},
        {1, 3, 2, 3, 1, "通信地址"},  {1, 3, 4, 3, 3, "邮政编码"},  {1, 4, 2, 4, 1, "工作单位"},
        {1, 4, 4, 4, 3, "单位对外名称"},  {1, 5, 2, 5, 1, "主管部门"},  {1, 5, 4, 5, 3, "行政职务"},
        {1, 5, 6, 5, 5, "职称"},      {1, 6, 2, 6, 1, "住宅电话"},  {1, 6, 4, 6, 3, "单位电话"},
        {1, 6, 6, 6, 5, "移动电话"},  {1, 7, 2, 7, 1, "传真"},      {1, 7, 4, 7, 3, "秘书或联系人"},
        {1, 7, 6, 7, 5, "秘书或联系人电话"},  {1, 8, 2, 8, 1, "最后毕业时间"},  {1, 8, 4, 8, 3, "最后毕业学校"},
        {1, 9, 2, 9, 1, "所学专业"},  {1, 9, 4, 9, 3, "文化程度"},      {1, 9, 6, 9, 5, "最高学位"},
        {1, 10, 3, 10, 2, "科学院"},  {1, 10, 5, 10, 4, "工程院"},  {1, 10, 7, 10, 6, "人员密级"},
        {1, 10, 9, 10, 8, "外语语种"}, {1, 11, 3, 11, 2, "专长一"}, {1, 11, 5, 11, 4, "专长二"},
        {1, 13, 1, 12, 1, "主要学术成就、论文（著作）发表及科技奖励情况"},
        {2, 2, 1, 1, 1, "所在单位推荐意见"}, {2, 5, 1, 4, 1, "主管部门（单位）审批意见"},
    };
    return all;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so no
// row sees files or records left by another. A typical test stores a specialist, queues the answer
// to the file dialog, runs a form command against the fake main window, and then checks both the
// messages shown and the file written.
class tst_recommendationform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateLayout();
    void everyMappedCell_data();
    void everyMappedCell();
    void valueKinds_data();
    void valueKinds();
    void photo_data();
    void photo();
    void unreadablePhoto_data();
    void unreadablePhoto();
    void dialogSettingsAndReplace();
    void cancelledDialog_data();
    void cancelledDialog();
    void brokenTemplate_data();
    void brokenTemplate();
    void templateMissingACell();
    void unwritableTarget_data();
    void unwritableTarget();
    void linkedTemplate();
    void programFilesRefused_data();
    void programFilesRefused();
    void idWithoutRecord();
    void blankFormIsTheTemplate();
    void blankFormUnloadsLoadedPanelEditor();
    void menuTakesFirstSelectedRow();
    void mainWindowEntryPoints();
    void recordFormButton();
    void wordProcessorShowsTheRecord();

private:
    // Only builds the path; nothing is created there. The folder is separate from the program
    // folder, so what a command writes can be listed without the fixture's own files getting in
    // the way.
    QString output(const QString &name = QStringLiteral("推荐表.docx")) const { return m_out->filePath(name); }
    // Loads a finished document for inspection and fails the test if it cannot be read as one.
    docx::Document written(const QString &path);
    // This is the copy that init() installs into the fixture's folder, so a test may delete,
    // replace or move it.
    QString templateFile() const { return m_fx->path(QStringLiteral("Templete/ZJTJ.docx")); }

    // The main window is built on a reference to the prompter, so the prompter must outlive it.
    // The declaration order gives that on destruction, and cleanup() keeps to the same order by
    // hand.
    std::unique_ptr<Fixture> m_fx;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<FakeMainWindow> m_main;
    std::unique_ptr<QTemporaryDir> m_out;
};

// Test mode sends the standard paths to separate test locations, which keeps the user's own
// settings and data out of the run.
void tst_recommendationform::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

void tst_recommendationform::init()
{
    m_fx = std::make_unique<Fixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->error()));
    QString error;
    // A code table that cannot be read stops the test here with its own error text. Otherwise it
    // would show up later as code cells that are unexpectedly blank.
    QVERIFY2(CodeMeanings().load(m_fx->db(), &error), qPrintable(error));
    QVERIFY2(testdocx::installTemplate(m_fx->root(), QStringLiteral("ZJTJ"), &error), qPrintable(error));
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_main = std::make_unique<FakeMainWindow>(*m_prompter);
    m_out = std::make_unique<QTemporaryDir>();
    // The edit state is a global that outlives a test, so it is set again each time rather than
    // relied upon.
    state::EditState = QStringLiteral("EDIT");
}

void tst_recommendationform::cleanup()
{
    // Every command unloads the borrowed panel editor and leaves the main window enabled.
    QVERIFY(!frmZJGroup::instance());
    // A command disables the window while its dialog is up, so a path that returns early without
    // enabling it again is caught here, whichever test took it.
    QVERIFY(m_main->isMainEnabled());
    QVERIFY(m_prompter->verifyDone());
    // Events still queued, such as those of a panel editor just unloaded, run while the window and
    // the prompter they may concern exist.
    QApplication::processEvents();
    // The window goes before the prompter it refers to, and the fixture with its database goes
    // last. m_out stays until the next init() replaces it.
    m_main.reset();
    m_prompter.reset();
    m_fx.reset();
}

docx::Document tst_recommendationform::written(const QString &path)
{
    docx::Document doc;
    QString error;
    // QVERIFY2 cannot be used here, because on failure it expands to a plain return and this
    // method returns a value. qFail() records the failure but does not stop, so the caller goes on
    // with a document that was not loaded.
    if (!doc.load(path, &error))
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return doc;
}

// The shipped template has the cells the form writes, each beside its label and empty.
void tst_recommendationform::templateLayout()
{
    docx::Document doc;
    QString error;
    QVERIFY2(doc.load(templateFile(), &error), qPrintable(error));
    // The cell map addresses cells by number, so a row or cell added to the template would shift
    // the texts into the wrong places. These counts fail first and show that the shape has
    // changed.
    QCOMPARE(doc.tableCount(), 2);
    QCOMPARE(doc.table(1).rowCount(), 13);
    QCOMPARE(doc.table(1).row(1).cellCount(), 9);
    QCOMPARE(doc.table(1).row(10).cellCount(), 9);
    QCOMPARE(doc.table(2).rowCount(), 5);
    for (const Labelled &l : labels()) {
        const QString where = QStringLiteral("table %1 cell (%2, %3)").arg(l.table).arg(l.row).arg(l.column);
        QVERIFY2(doc.table(l.table).cell(l.row, l.column).isValid(), qPrintable(where));
        // The cell must be empty because the blank form is handed out as the template itself: a
        // stray text here would be printed on it.
        QVERIFY2(doc.table(l.table).cell(l.row, l.column).text().isEmpty(), qPrintable(where));
        QCOMPARE(doc.table(l.table).cell(l.labelRow, l.labelColumn).text(), QString::fromUtf8(l.label));
    }
    // The photo cell is the exception: it is not in labels() and holds a placeholder text, which
    // stays when the specialist has no photo and goes when a picture is put in.
    QCOMPARE(doc.table(1).cell(documents::PhotoRow, documents::PhotoColumn).text(), QStringLiteral("照片"));
    // The code's cell map and this list name the same cells.
    QList<std::tuple<int, int, int>> mapped, labelled;
    // Lists compare in order, so the same cells in another order fail as well, and so does a cell
    // listed twice on one side.
    for (const documents::FormCell &c : documents::recommendationCells())
        mapped.append({c.table, c.row, c.column});
    for (const Labelled &l : labels())
        labelled.append({l.table, l.row, l.column});
    QCOMPARE(mapped, labelled);
    // The heading of the achievements keeps to its box, and no row of the record splits over a page.
    const QByteArray main = *doc.part("word/document.xml");
    // The search runs over the raw UTF-8 of the document part. It finds the heading only while its
    // characters stand together in one run, not split by markup.
    const qsizetype heading = main.indexOf("主要学术成就");
    // The nearest row start before the heading is the heading's own row, so the two checks that
    // follow see that row's properties and no other's. The tag is matched exactly, without
    // attributes.
    const qsizetype row = main.lastIndexOf("<w:tr>", heading);
    QVERIFY(main.mid(row, heading - row).contains("<w:cantSplit/>"));
    QVERIFY(main.mid(row, heading - row).contains("<w:keepNext/>"));
    // The heading is in row 12 of the first table and its row properties come before its text, so
    // the count covers rows 1 to 12, one mark each. Row 13, the achievements themselves, lies
    // after the heading and is not counted.
    QCOMPARE(main.left(heading).count("<w:cantSplit/>"), 12);
    // A4, and the Chinese font named with a fallback.
    QVERIFY(doc.part("word/document.xml")->contains("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
    QVERIFY(doc.part("word/styles.xml")->contains("w:eastAsia=\"宋体\""));
    QVERIFY(doc.part("word/fontTable.xml")->contains("<w:altName w:val=\"SimSun\"/>"));
}

void tst_recommendationform::everyMappedCell_data()
{
    // There are 33 rows, one for each entry of labels() and in the same order, so a missing
    // expectation is easy to spot. The texts follow from fullRecord() and the meanings in the code
    // tables.
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // The blanks around and inside the name are kept as stored, unlike those around the opinions
    // in table 2.
    QTest::newRow("name keeps blanks") << 1 << 1 << 2 << " 张 三 ";
    QTest::newRow("sex code") << 1 << 1 << 4 << "男";
    // A code of 0 means nothing was chosen and must print as an empty cell, not as "0".
    QTest::newRow("nationality code 0") << 1 << 1 << 6 << "";
    QTest::newRow("political status") << 1 << 1 << 8 << "中共党员";
    QTest::newRow("ID") << 1 << 2 << 2 << Id;
    // Year and month are joined by a hyphen, and the month has no leading zero.
    QTest::newRow("birth year-month") << 1 << 2 << 4 << "1960-7";
    QTest::newRow("address") << 1 << 3 << 2 << "北京市海淀区学院路1号";
    QTest::newRow("postcode") << 1 << 3 << 4 << "100083";
    QTest::newRow("company") << 1 << 4 << 2 << "中国核工业集团公司第一研究所";
    QTest::newRow("external name") << 1 << 4 << 4 << "第一研究院";
    QTest::newRow("department") << 1 << 5 << 2 << "中国科学院";
    QTest::newRow("post") << 1 << 5 << 4 << "所长";
    QTest::newRow("title") << 1 << 5 << 6 << "高级工程师";
    QTest::newRow("home phone") << 1 << 6 << 2 << "010-00000000";
    QTest::newRow("office phone") << 1 << 6 << 4 << "010-12345678";
    QTest::newRow("mobile") << 1 << 6 << 6 << "13900000000";
    QTest::newRow("fax") << 1 << 7 << 2 << "010-87654321";
    QTest::newRow("secretary") << 1 << 7 << 4 << "李秘书";
    QTest::newRow("contact phone keeps blanks") << 1 << 7 << 6 << " 010-11112222 ";
    // The two-part date has no special case for zero: a GRD_TIME of 0 prints "0-0", not an empty
    // cell.
    QTest::newRow("graduation 0-0") << 1 << 8 << 2 << "0-0";
    QTest::newRow("school") << 1 << 8 << 4 << "清华大学";
    QTest::newRow("major") << 1 << 9 << 2 << "核物理";
    QTest::newRow("education") << 1 << 9 << 4 << "博士研究生";
    // The stored code is 99, for which the table has no entry. The cell is left empty and the rest
    // of the form is still written.
    QTest::newRow("degree beyond the table") << 1 << 9 << 6 << "";
    // The two academy marks are yes-or-no values: the stored 1 prints 是 here, and the stored 0 of
    // the next row prints 否. Unlike a code of 0, a mark of 0 still prints a word.
    QTest::newRow("academy of sciences") << 1 << 10 << 3 << "是";
    QTest::newRow("academy of engineering") << 1 << 10 << 5 << "否";
    QTest::newRow("security level") << 1 << 10 << 7 << "一般涉密";
    QTest::newRow("language") << 1 << 10 << 9 << "英语";
    QTest::newRow("specialty 1") << 1 << 11 << 3 << "反应堆工程";
    QTest::newRow("specialty 2") << 1 << 11 << 5 << "辐射防护";
    // The stored text mixes "\r\n" and "\n", and both must end up as a single line break. A
    // carriage return left over would make this comparison fail.
    QTest::newRow("achievements, three lines") << 1 << 13 << 1 << "第一行业绩\n第二行论文\n第三行获奖";
    QTest::newRow("unit opinion trimmed") << 2 << 2 << 1 << "同意推荐。";
    // Only the outer blanks go; the break between the two lines stays and is reduced to "\n".
    QTest::newRow("approval trimmed, two lines") << 2 << 5 << 1 << "同意。\n请评审委员会审议。";
}

void tst_recommendationform::everyMappedCell()
{
    QFETCH(int, table);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    // The answer has to be queued before the command runs, because the command asks for the file
    // name while it is running.
    m_prompter->answerFile(output());
    documents::CreatMVNContent(*m_main, Id);
    QCOMPARE(m_prompter->lastText(), documents::RecommendationDone);
    const docx::Document doc = written(output());
    QCOMPARE(doc.table(table).cell(row, column).text(), text);

    // Everything else keeps the template's text; unprinted columns appear nowhere.
    docx::Document blank;
    QString error;
    QVERIFY(blank.load(templateFile(), &error));
    // The finished form is compared with the template cell by cell, which catches a value written
    // into a neighbouring cell as well as a label overwritten. The bounds come from the template,
    // so a cell it lacks is not looked at.
    for (int t = 1; t <= 2; ++t) {
        for (int r = 1; r <= blank.table(t).rowCount(); ++r) {
            for (int c = 1; c <= blank.table(t).row(r).cellCount(); ++c) {
                // The cells in labels() are left out, since their texts are meant to differ; each
                // has its own data row. The photo cell is left out too and gets its own check
                // below.
                const bool mapped = std::any_of(labels().begin(), labels().end(), [&](const Labelled &l) {
                    return l.table == t && l.row == r && l.column == c;
                });
                if (!mapped && !(t == 1 && r == documents::PhotoRow && c == documents::PhotoColumn))
                    QCOMPARE(doc.table(t).cell(r, c).text(), blank.table(t).cell(r, c).text());
            }
        }
    }
    // These two texts are stored in the record but have no cell on the form, so the whole document
    // is searched for them.
    QVERIFY(!doc.text().contains(QStringLiteral("never.printed")));
    QVERIFY(!doc.text().contains(QStringLiteral("不打印的获奖信息")));
    // No photo was stored for this ID, so no picture part may appear and the placeholder must
    // stay.
    QVERIFY(!hasPicture(doc));
    QCOMPARE(doc.table(1).cell(documents::PhotoRow, documents::PhotoColumn).text(), QStringLiteral("照片"));
}

// The values a stored record may hold beyond the fixture record's: empty, negative, textual.
void tst_recommendationform::valueKinds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    // A mark that was never stored counts as no, the same as a stored 0.
    QTest::newRow("empty mark") << "KXYS" << QVariant() << "否";
    QTest::newRow("mark 0") << "GCYS" << QVariant(0) << "否";
    QTest::newRow("mark as text") << "GCYS" << QVariant("1") << "是";
    // Only the year is given here; the other columns of the record are 0, so the month part prints
    // as 0.
    QTest::newRow("year without month") << "MVN_BIRTH" << QVariant(1982) << "1982-0";
    QTest::newRow("empty code") << "CODE_03_ID" << QVariant() << "";
    QTest::newRow("negative code") << "CODE_03_ID" << QVariant(-1) << "";
    // 65539 is 65536 + 3. Cut down to 16 bits it would become 3 and print 中国科学院, a wrong but
    // believable department, so the code has to be compared at its full width.
    QTest::newRow("code past 16 bits") << "CODE_03_ID" << QVariant(65539) << "";
    // A code stored as text is accepted with blanks around it: " 3 " is read as 3.
    QTest::newRow("code as text") << "CODE_03_ID" << QVariant(" 3 ") << "中国科学院";
    // A text cell takes a number as well, printed in plain digits.
    QTest::newRow("number as text") << "MVN_POSTCODE" << QVariant(100083) << "100083";
}

void tst_recommendationform::valueKinds()
{
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    const QStringList columns = Schema::mavrenColumns();
    // The record is a plain list in the order of Schema::mavrenColumns(), and cellValue() needs it
    // at full length. The other columns hold 0 rather than null, so a cell made of two columns has
    // a defined second part.
    QVariantList record(columns.size(), QVariant(0));
    record[columns.indexOf(field)] = stored;
    const auto &cells = documents::recommendationCells();
    // The cell is looked up by its field name, so the rows of this test do not depend on where the
    // form places it. The check that follows catches a field that has no cell.
    const auto cell = std::find_if(cells.begin(), cells.end(), [&](const documents::FormCell &c) {
        return QLatin1String(c.field) == field;
    });
    QVERIFY(cell != cells.end());
    // cellValue() works on the record alone, so these cases need neither a template nor a file
    // dialog.
    QCOMPARE(documents::cellValue(*cell, record), text);
}

void tst_recommendationform::photo_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("photoFile"); // relative to the program folder, empty for none
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("media");     // the part the picture becomes, empty for no picture
    QTest::newRow("none") << Id << "" << QByteArray() << "";
    // A photo file is named by the ID alone, without an extension, so its kind has to be told from
    // its bytes.
    QTest::newRow("jpg") << Id << "Photo/" + Id << pictureBytes("JPG") << "word/media/image1.jpeg";
    // An icon is no format for a document's picture, so it is converted and stored as PNG.
    QTest::newRow("ico as png") << Id << "Photo/" + Id << pictureBytes("ICO", QSize(48, 48)) << "word/media/image1.png";
    // The last character of an ID may be an X typed in either case. The record has "x" and the
    // file "X", which must still match where file names are case-sensitive.
    QTest::newRow("x finds X") << "11010519600701123x" << "Photo/11010519600701123X" << pictureBytes("PNG")
                               << "word/media/image1.png";
    QTest::newRow("folder in another case") << Id << "photo/" + Id << pictureBytes("PNG") << "word/media/image1.png";
    // The type 1 in the first bytes and the signature " EMF" at offset 40 mark the file as a
    // metafile; the other bytes stay zero. It has to go into the document unconverted, under its
    // own extension.
    QByteArray emf(108, '\0'); // the header of an enhanced metafile, which the record form accepts
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    QTest::newRow("emf as it is") << Id << "Photo/" + Id << emf << "word/media/image1.emf";
    // The file is there and readable, but an ID this short gets no picture.
    QTest::newRow("two characters") << "ab" << "Photo/ab" << pictureBytes("PNG") << "";
    // Joined to the photo folder, this ID would lead to "Photo/../outside", a readable picture in
    // the program folder itself. The form must still be written, without a picture.
    QTest::newRow("not a plain name") << "../outside" << "outside" << pictureBytes("PNG") << "";
    QTest::newRow("a link is no photo") << Id << "Photo/" + Id + " -> elsewhere.png" << pictureBytes("PNG") << "";
}

void tst_recommendationform::photo()
{
    QFETCH(QString, id);
    QFETCH(QString, photoFile);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, media);
    QVERIFY(m_fx->addSpecialist(id, {{"MVN_NAME", "王五"}}));
    if (!photoFile.isEmpty()) {
        // The fixture's folder is renamed so that only the lower-case spelling exists. Writing
        // into "photo/" alone would leave two folders on a case-sensitive file system.
        if (photoFile.startsWith("photo/"))
            QVERIFY(QDir(m_fx->root()).rename("Photo", "photo"));
        // A plain name gives one part, so first() and last() are the same file. With an arrow,
        // last() is the real picture in the program folder and first() is the link that stands
        // where the photo belongs.
        const QStringList link = photoFile.split(" -> "); // a link to a picture outside the folder
        QVERIFY(writeFile(m_fx->path(link.last()), bytes));
        if (link.size() == 2)
            QVERIFY(QFile::link(m_fx->path(link.last()), m_fx->path(link.first())));
    }
    m_prompter->answerFile(output());
    documents::CreatMVNContent(*m_main, id);
    QCOMPARE(m_prompter->lastText(), documents::RecommendationDone);
    const docx::Document doc = written(output());
    // The record's text has to arrive in each case, including those where the photo is passed
    // over.
    QCOMPARE(doc.table(1).cell(1, 2).text(), QStringLiteral("王五"));
    const docx::Cell cell = doc.table(1).cell(documents::PhotoRow, documents::PhotoColumn);
    if (media.isEmpty()) {
        QVERIFY(!hasPicture(doc));
        QCOMPARE(cell.text(), QStringLiteral("照片"));
    } else {
        QVERIFY(doc.partNames().contains(media));
        // The picture replaces the placeholder text and does not stand beside it.
        QCOMPARE(cell.text(), QString());
        // JPEG and metafile bytes must arrive unchanged, which shows they were not encoded a
        // second time. The icon is converted on the way, so only its part name is checked.
        if (media.endsWith("jpeg") || media.endsWith("emf"))
            QCOMPARE(*doc.part(media), bytes);
    }
    // Nothing but the chosen file is written: no temporary copy of the photo anywhere near.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(output()).fileName()});
}

void tst_recommendationform::unreadablePhoto_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // A larger picture than the default, so that two thirds of the file still hold the complete
    // header and break off within the image data.
    const QByteArray jpeg = pictureBytes("JPG", QSize(300, 400));
    QByteArray huge = jpeg;
    // FFC0 marks the baseline frame header of a JPEG. After the two marker bytes come two for the
    // length and one for the precision, which puts the height at offset 5 and the width at offset
    // 7, both big-endian.
    const qsizetype frame = huge.indexOf(QByteArray::fromHex("ffc0"));
    // Without the marker the offsets below would point at unrelated bytes, so the data function
    // stops instead of patching them.
    QVERIFY(frame > 0);
    qToBigEndian<quint16>(50000, huge.data() + frame + 5); // the frame's height and width
    qToBigEndian<quint16>(60000, huge.data() + frame + 7);
    QTest::newRow("no picture") << QByteArray("this is no picture") << QStringLiteral("照片文件不是能读出的图片");
    // Qt's reader gives it whole, its lower part grey.
    QTest::newRow("jpeg cut short") << jpeg.left(jpeg.size() * 2 / 3) << QStringLiteral("照片文件已损坏");
    // Only the declared size is changed, so the refusal has to come from the header. Decoded at 4
    // bytes a pixel, 60000 × 50000 would need about 12 GB. The message gives the width first,
    // while the file stores the height first.
    QTest::newRow("too large to decode") << huge << QStringLiteral("照片太大（60000×50000像素）");
}

// A photo that cannot be read whole is told as it is, and no document is written.
void tst_recommendationform::unreadablePhoto()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "王五"}}));
    QVERIFY(writeFile(m_fx->path("Photo/" + Id), bytes));
    m_prompter->answerFile(output());
    documents::CreatMVNContent(*m_main, Id);
    // Two entries: the file dialog and then the message. The failure is told once, without a
    // further success message.
    QCOMPARE(m_prompter->shown().size(), 2);
    QVERIFY2(m_prompter->lastText().startsWith(QStringLiteral("文档没有生成：") + message),
             qPrintable(m_prompter->lastText()));
    QCOMPARE(m_prompter->shown().last().icon, Icon::Exclamation);
    QVERIFY(!QFileInfo::exists(output()));
}

void tst_recommendationform::dialogSettingsAndReplace()
{
    QVERIFY(m_fx->addSpecialist(Id, {{"MVN_NAME", "王五"}}));
    // A name typed without an extension, over an existing file: replaced, no question, that name.
    const QString plain = output(QStringLiteral("推荐表"));
    // The older content makes the replacement visible, since the file must load as a document
    // afterwards.
    QVERIFY(writeFile(plain, "an older file"));
    m_prompter->answerFile(plain);
    documents::CreatMVNContent(*m_main, Id);
    // The prompter records the file dialog as its first entry, including the settings it was
    // opened with.
    const FileDialogSpec spec = m_prompter->shown().first().file;
    QCOMPARE(spec.mode, FileDialogSpec::Mode::Save);
    QCOMPARE(spec.filter, QStringLiteral("word文件 (*.docx)"));
    QVERIFY(spec.title.isEmpty());
    QVERIFY(spec.fileName.isEmpty());
    QVERIFY(!spec.askBeforeReplace);
    // For a file dialog the recorded text is its filter, so the comparison also shows that no
    // question came between the dialog and the closing message.
    QCOMPARE(m_prompter->texts(), (QStringList{spec.filter, documents::RecommendationDone}));
    QCOMPARE(m_prompter->shown().last().icon, Icon::Information);
    QCOMPARE(m_prompter->shown().last().title, QStringLiteral("信息提示"));
    QCOMPARE(written(plain).table(1).cell(1, 2).text(), QStringLiteral("王五"));
    // The name is used exactly as typed: with an extension added, a second file would appear here
    // and the old one would remain.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList{QStringLiteral("推荐表")});
}

void tst_recommendationform::cancelledDialog_data()
{
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("answer"); // "-" for a cancelled dialog
    QTest::newRow("form cancelled") << false << "-";
    QTest::newRow("form empty name") << false << "";
    QTest::newRow("blank cancelled") << true << "-";
    QTest::newRow("blank empty name") << true << "";
}

void tst_recommendationform::cancelledDialog()
{
    QFETCH(bool, blank);
    QFETCH(QString, answer);
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    // A cancelled dialog gives no value and an empty name gives an empty string. They reach the
    // command as different answers, and both must end it silently.
    m_prompter->answerFile(answer == "-" ? std::nullopt : std::optional<QString>(answer));
    if (blank)
        documents::KBTJ_Click(*m_main);
    else
        documents::CreatMVNContent(*m_main, Id);
    QCOMPARE(m_prompter->shown().size(), 1); // the dialog, and nothing after it
    QVERIFY(QDir(m_out->path()).isEmpty());
    // The borrowed dialog disabled the main window while it was up.
    QCOMPARE(m_main->enabledChanges().first(), false);
    // The first recorded change is off and the last is on, so the window was released on the way
    // out of a cancelled command too.
    QCOMPARE(m_main->enabledChanges().last(), true);
}

void tst_recommendationform::brokenTemplate_data()
{
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // It begins with the signature of a zip archive but is none, so looking at the first bytes
    // does not suffice: the package has to be opened to find the damage.
    const QByteArray damaged("PK\x03\x04 not really");
    QTest::newRow("form, missing") << false << false << QByteArray() << "找不到模板文件";
    QTest::newRow("form, damaged") << false << true << damaged << "模板文件已损坏";
    QTest::newRow("form, empty") << false << true << QByteArray() << "是空文件（0字节）";
    QTest::newRow("blank, missing") << true << false << QByteArray() << "找不到模板文件";
    QTest::newRow("blank, damaged") << true << true << damaged << "模板文件已损坏";
    QTest::newRow("blank, empty") << true << true << QByteArray() << "是空文件（0字节）";
}

// Every fault of the template is told naming the template, and the chosen file stays as it was.
void tst_recommendationform::brokenTemplate()
{
    QFETCH(bool, blank);
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    // init() has installed a good template, which has to go before the faulty one can take its
    // place. With empty content writeFile() still creates the file, and that is the zero-byte
    // case.
    QVERIFY(QFile::remove(templateFile()));
    if (present)
        QVERIFY(writeFile(templateFile(), content));
    // One chosen file exists, which must stay as it was.
    QVERIFY(writeFile(output(), "keep me"));
    m_prompter->answerFile(output());
    if (blank)
        documents::KBTJ_Click(*m_main);
    else
        documents::CreatMVNContent(*m_main, Id);
    // The dialog comes first even when the template is missing, so the user hears of the fault
    // only after choosing a name.
    QCOMPARE(m_prompter->shown().size(), 2);
    const QString shown = m_prompter->lastText();
    QVERIFY2(shown.startsWith(QStringLiteral("文档没有生成：")) && shown.contains(message), qPrintable(shown));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(templateFile())), qPrintable(shown));
    QCOMPARE(readFile(output()), QByteArray("keep me"));
    // Hidden files are listed as well, so a half-written temporary file left beside the target
    // would be noticed.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_recommendationform::templateMissingACell()
{
    // A template whose first table is too small: the form fails at the first missing cell, and
    // the chosen file is not touched.
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    // The table has one row of two cells. The name goes into (1, 2), which exists; the next cell
    // of the map is (1, 4), which does not, and the message has to name exactly that one.
    QString error;
    QVERIFY(testdocx::write(templateFile(),
                            "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"
                            "<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>",
                            &error));
    QVERIFY(writeFile(output(), "keep me"));
    m_prompter->answerFile(output());
    documents::CreatMVNContent(*m_main, Id);
    const QString shown = m_prompter->lastText();
    QVERIFY2(shown.contains(QStringLiteral("第1行第4列")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("模板文件“%1”不合用").arg(QDir::toNativeSeparators(templateFile()))),
             qPrintable(shown));
    // One cell had already been filled when the failure came, so the document must be completed in
    // memory before the target is opened.
    QCOMPARE(readFile(output()), QByteArray("keep me"));
}

void tst_recommendationform::unwritableTarget_data()
{
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state"); // of the chosen file: "read-only", "open" or in "no folder"
    // Both commands go through the same three states, six rows in all, because one copies the
    // template and the other builds a document, and both must treat the target alike.
    for (const bool blank : {false, true}) {
        const QString command = blank ? QStringLiteral("blank, ") : QStringLiteral("form, ");
        QTest::newRow(qPrintable(command + "read-only file")) << blank << "推荐表.docx" << "read-only";
        QTest::newRow(qPrintable(command + "open in a word processor")) << blank << "推荐表.docx" << "open";
        QTest::newRow(qPrintable(command + "no such folder")) << blank << "no folder/推荐表.docx" << "no folder";
    }
}

void tst_recommendationform::unwritableTarget()
{
    QFETCH(bool, blank);
    QFETCH(QString, name);
    QFETCH(QString, state);
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    // In the "no folder" case nothing is created in advance, since writeFile() would make the
    // missing folder as well.
    if (state != "no folder")
        QVERIFY(writeFile(output(name), "keep me"));
    // On Unix, replacing a file by renaming another over it depends on the folder's permissions,
    // not the file's. The command therefore has to respect the read-only mode of the file itself.
    if (state == "read-only")
        QVERIFY(QFile::setPermissions(output(name), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // LibreOffice keeps a lock file with this name pattern beside a document it has open. The
    // document itself stays writable, so the lock file is the only sign.
    if (state == "open")
        QVERIFY(writeFile(output(".~lock." + name + "#"), "the word processor's lock"));
    // The listing is taken after the lock file is written and has to be identical at the end: no
    // temporary file, no new folder, and the lock still in place.
    const QStringList before = QDir(m_out->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    m_prompter->answerFile(output(name));
    if (blank)
        documents::KBTJ_Click(*m_main);
    else
        documents::CreatMVNContent(*m_main, Id);
    QCOMPARE(m_prompter->shown().size(), 2);
    QVERIFY2(m_prompter->lastText().startsWith(QStringLiteral("文档没有生成：")), qPrintable(m_prompter->lastText()));
    QCOMPARE(m_prompter->shown().last().icon, Icon::Exclamation);
    if (state != "no folder")
        QCOMPARE(readFile(output(name)), QByteArray("keep me"));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// A template installed as a link to a shared copy serves both commands alike.
void tst_recommendationform::linkedTemplate()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    const QString shared = m_fx->path(QStringLiteral("shared ZJTJ.docx"));
    // The real file moves away and a link takes its old name, so the template path still leads to
    // a good document.
    QVERIFY(QFile::rename(templateFile(), shared));
    QVERIFY(QFile::link(shared, templateFile()));
    // The answers are used in the order they are queued, so the blank form's name has to come
    // first, as its command does below.
    m_prompter->answerFile(output(QStringLiteral("blank.docx"))).answerFile(output(QStringLiteral("form.docx")));
    documents::KBTJ_Click(*m_main);
    documents::CreatMVNContent(*m_main, Id);
    // The file dialogs are recorded as well; the filter keeps just the two closing messages, in
    // the order of the commands.
    QCOMPARE(m_prompter->texts().filter(QStringLiteral("生成完毕")),
             (QStringList{documents::BlankFormDone, documents::RecommendationDone}));
    QCOMPARE(readFile(output(QStringLiteral("blank.docx"))), readFile(shared));
    QCOMPARE(written(output(QStringLiteral("form.docx"))).table(1).cell(2, 2).text(), Id);
}

void tst_recommendationform::programFilesRefused_data()
{
    QTest::addColumn<QString>("target"); // relative to the program folder; "link" for a link to the database
    QTest::newRow("main database") << "DB/MVNDB.mdb";
    // The folder and the file are both spelled in another case than the fixture may use, and the
    // refusal must not depend on the spelling.
    QTest::newRow("exchange database, other case") << "db/templete.mdb";
    // No such file exists, but the database folder is closed to new files too.
    QTest::newRow("new file in DB") << "DB/new.docx";
    QTest::newRow("the template") << "Templete/ZJTJ.docx";
    QTest::newRow("report catalogue") << "RPrint.mdb";
    QTest::newRow("settings") << "mavren.ini";
    QTest::newRow("through ..") << "Photo/../DB/MVNDB.mdb";
    QTest::newRow("link") << "link";
    QTest::newRow("a photo") << "Photo/" + Id;
    QTest::newRow("a deleted photo, other case") << "delphoto/" + Id;
    QTest::newRow("a new name among the photos") << "Photo/new.docx";
    QTest::newRow("the photo folder") << "Photo";
    QTest::newRow("link to a photo") << "photo link";
    QTest::newRow("photo in a linked photo folder") << "linked folder";
    // A link can be made before its target exists. The target cannot be found by resolving the
    // file to its real path, since there is none yet, so the link itself has to be followed.
    QTest::newRow("link to a photo not there yet") << "dangling link";
}

void tst_recommendationform::programFilesRefused()
{
    QFETCH(QString, target);
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    // The catalogue is written in lower case while the data row names it "RPrint.mdb", so the
    // match has to ignore case here too.
    QVERIFY(writeFile(m_fx->path("rprint.mdb"), "catalogue"));
    QVERIFY(QDir(m_fx->root()).mkpath("Photo") && QDir(m_fx->root()).mkpath("DelPhoto"));
    const QByteArray photo = pictureBytes("JPG");
    QVERIFY(writeFile(m_fx->path("Photo/" + Id), photo));
    QVERIFY(writeFile(m_fx->path("DelPhoto/" + Id), photo));
    QString path = m_fx->path(target);
    // The link lies in the output folder under an ordinary name, so nothing in the chosen path
    // points to the program folder.
    if (target == "link" || target == "photo link") {
        path = output(QStringLiteral("looks harmless.docx"));
        QVERIFY(QFile::link(m_fx->path(target == "link" ? "DB/MVNDB.mdb" : "Photo/" + Id), path));
    } else if (target == "dangling link") {
        // Saving writes through a link, to a photo the next specialist would get.
        path = output(QStringLiteral("looks harmless.docx"));
        QVERIFY(QFile::link(m_fx->path("Photo/new.docx"), path));
    } else if (target == "linked folder") {
        // The installation keeps its photos elsewhere; the user names one there.
        const QString shared = output(QStringLiteral("photos"));
        // The folder is moved out and a link left in its place. The chosen path then runs through
        // the output folder only, and it is recognised as a photo only if the program's own folder
        // is resolved through the link as well.
        QVERIFY(QDir().rename(m_fx->path("Photo"), shared));
        QVERIFY(QFile::link(shared, m_fx->path("Photo")));
        path = shared + "/" + Id;
    }
    // The contents are read before the commands run and compared after both, so damage done by
    // either one shows.
    const QByteArray database = readFile(m_fx->path("DB/MVNDB.mdb"));
    const QByteArray templ = readFile(templateFile());
    const QByteArray settings = readFile(m_fx->path("mavren.ini"));
    for (bool blank : {false, true}) {
        // Clearing drops the messages of the previous command, so the count of two below holds for
        // each command by itself.
        m_prompter->clear();
        m_prompter->answerFile(path);
        if (blank)
            documents::KBTJ_Click(*m_main);
        else
            documents::CreatMVNContent(*m_main, Id);
        QCOMPARE(m_prompter->shown().size(), 2);
        QVERIFY2(m_prompter->lastText().contains(QStringLiteral("是本程序自己的文件")), qPrintable(m_prompter->lastText()));
    }
    QCOMPARE(readFile(m_fx->path("DB/MVNDB.mdb")), database);
    QCOMPARE(readFile(templateFile()), templ);
    QCOMPARE(readFile(m_fx->path("rprint.mdb")), QByteArray("catalogue"));
    QCOMPARE(readFile(m_fx->path("mavren.ini")), settings);
    QVERIFY(!QFileInfo::exists(m_fx->path("DB/new.docx")));
    QCOMPARE(readFile(m_fx->path("Photo/" + Id)), photo);
    QCOMPARE(readFile(m_fx->path("DelPhoto/" + Id)), photo);
    QVERIFY(!QFileInfo::exists(m_fx->path("Photo/new.docx")));
    QVERIFY(QFileInfo(m_fx->path("Photo")).isDir());
    // The name merely begins like the photo folder's. A comparison of paths has to stop at a
    // separator, or this file would be refused too.
    QVERIFY(!documents::isProgramFile(m_fx->path("Photo.docx")));
    // In the linked-folder case the photos lie in a subfolder of the output folder, and a file
    // beside that subfolder must still be allowed.
    QVERIFY(!documents::isProgramFile(output()));
}

void tst_recommendationform::idWithoutRecord()
{
    // Another record was read just before: nothing of it may reach a form.
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    m_prompter->answerFile(output());
    documents::CreatMVNContent(*m_main, Id);
    m_prompter->clear();
    QVERIFY(QFile::remove(output()));
    const QString unknown = QStringLiteral("110105200001011111");
    // No answer is queued, because the missing record has to be reported before a file dialog is
    // opened.
    documents::CreatMVNContent(*m_main, unknown);
    QCOMPARE(m_prompter->texts(), QStringList{"数据库中没有身份证号为" + unknown + "的专家记录，无法生成专家推荐表。"});
    QVERIFY(QDir(m_out->path()).isEmpty());
    // An apostrophe is a character like any other.
    const QString quoted = QStringLiteral("11010'519600701");
    // An ID pasted into the text of a query would end the string at the apostrophe. The record
    // must be found, and the apostrophe in the name must reach the cell unchanged.
    QVERIFY(m_fx->addSpecialist(quoted, {{"MVN_NAME", "O'Neil"}}));
    m_prompter->clear();
    m_prompter->answerFile(output());
    documents::CreatMVNContent(*m_main, quoted);
    QCOMPARE(written(output()).table(1).cell(1, 2).text(), QStringLiteral("O'Neil"));
}

void tst_recommendationform::blankFormIsTheTemplate()
{
    QVERIFY(writeFile(output(), "an older file"));
    m_prompter->answerFile(output());
    documents::KBTJ_Click(*m_main);
    QCOMPARE(m_prompter->texts(), (QStringList{documents::WordFilter, documents::BlankFormDone}));
    QCOMPARE(m_prompter->shown().last().icon, Icon::Information);
    // Equal bytes show that the template is copied as a file. Loading and saving it as a document
    // could change the package even if the text stayed the same.
    QCOMPARE(readFile(output()), readFile(templateFile()));
    QCOMPARE(m_main->enabledChanges().first(), false);
}

void tst_recommendationform::blankFormUnloadsLoadedPanelEditor()
{
    // Adding candidates leaves the editor loaded unseen, with the main window enabled again.
    frmZJGroup::load(*m_main);
    // Loading the editor disables the window, so the state left behind after adding candidates has
    // to be set up by hand.
    m_main->setMainEnabled(true);
    QVERIFY(frmZJGroup::instance());
    m_prompter->answerFile(output());
    documents::KBTJ_Click(*m_main);
    // The command unloads the editor even though it found it loaded and did not load it itself.
    QVERIFY(!frmZJGroup::instance());
    QApplication::processEvents();
    // The editor opens afresh afterwards.
    QVERIFY(!frmZJGroup::load(*m_main).isVisible());
    // The test undoes its own load, because cleanup() requires that no editor is loaded and that
    // the window is enabled.
    frmZJGroup::unload();
    m_main->setMainEnabled(true);
}

void tst_recommendationform::menuTakesFirstSelectedRow()
{
    const QStringList ids{"110105196001010011", "110105196001010022", "110105196001010033"};
    std::vector<QStringList> rows;
    for (const QString &id : ids) {
        QVERIFY(m_fx->addSpecialist(id, {{"MVN_NAME", id.right(2)}}));
        // The rows follow the captions: name, company, ID. The name is the last two digits of the
        // ID, so the text in the form tells which specialist was taken: "11", "22" or "33".
        rows.push_back({id.right(2), QString(), id});
    }
    ListControl &list = m_main->lsvMain();
    for (const char *caption : {"姓名", "单位", "身份证号"})
        list.addColumnHeader(QString::fromUtf8(caption), 1000);
    list.addItems(std::move(rows));
    // The first row is deselected explicitly, so that the command meets a list with rows but no
    // selection.
    list.setItemSelected(0, false);
    documents::ZJTJ_Click(*m_main); // nothing selected: nothing happens
    QVERIFY(m_prompter->shown().isEmpty());
    QVERIFY(m_main->isMainEnabled());

    list.setCurrentItem(0); // the current row plays no part
    list.setItemSelected(0, false);
    // The lower row is selected before the upper one. The expected "22" is the record at index 1,
    // so the order in the list decides, not the order of selecting and not the current row at
    // index 0.
    list.setItemSelected(2, true);
    list.setItemSelected(1, true);
    m_prompter->answerFile(output());
    documents::ZJTJ_Click(*m_main);
    QCOMPARE(written(output()).table(1).cell(1, 2).text(), QStringLiteral("22"));
}

// The menu entries of the real main window: enabled, and the window enabled after each.
void tst_recommendationform::mainWindowEntryPoints()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    frmain window(*m_prompter);
    RecordingViewer viewer;
    window.setViewer(viewer);
    // The actions are found by object name, so renaming them in the main window makes these
    // lookups return null.
    auto *zjtj = window.findChild<QAction *>("ZJTJ");
    auto *kbtj = window.findChild<QAction *>("KBTJ");
    QVERIFY(zjtj && zjtj->isEnabled());
    QVERIFY(kbtj && kbtj->isEnabled());
    // The window has filled its list and selected the only record by itself, which is why the menu
    // entry below works without a selection being made here.
    QCOMPARE(window.lsvMain().selectedTexts(), QStringList{Id});

    m_prompter->answerFile(output(QStringLiteral("form.docx")));
    zjtj->trigger();
    QVERIFY(window.isMainEnabled());
    QCOMPARE(written(output(QStringLiteral("form.docx"))).table(1).cell(2, 2).text(), Id);

    m_prompter->answerFile(output(QStringLiteral("blank.docx")));
    kbtj->trigger();
    QVERIFY(window.isMainEnabled());
    QCOMPARE(readFile(output(QStringLiteral("blank.docx"))), readFile(templateFile()));

    // A cancelled dialog goes through the real window as well, since its enabled state is kept by
    // other code than the fake's.
    m_prompter->answerFile(std::nullopt);
    zjtj->trigger();
    QVERIFY(window.isMainEnabled());
    QVERIFY(!frmZJGroup::instance());
    QVERIFY(viewer.opened.isEmpty()); // the fixed documents are written, not shown
}

// "生成专家推荐表" on the record form: the stored record, and the main window stays disabled
// under the form that is still open.
void tst_recommendationform::recordFormButton()
{
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    frmain window(*m_prompter);
    window.lsvMain().setItemSelected(0, true);
    window.findChild<QAction *>("ZJXXXG")->trigger();
    // The action has returned while the form is still open, so the form has to be searched for. If
    // no widget is reported as the active modal one, the visible top-level windows are gone
    // through instead.
    auto *form = qobject_cast<frmMavrenInfo *>(QApplication::activeModalWidget());
    if (!form) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<frmMavrenInfo *>(w); f && f->isVisible())
                form = f;
        }
    }
    QVERIFY(form);
    QVERIFY(form->Command2()->isEnabled());
    // The open form keeps the window disabled. This is the state the command has to come back to.
    QVERIFY(!window.isMainEnabled());
    // Field 1 is the name. The changed text is not saved, so it shows below whether the document
    // was made from the form's fields or from the database.
    form->setText(1, QStringLiteral("未保存的名字"));
    m_prompter->answerFile(output());
    form->Command2()->click();
    // The command restores the state it found and does not simply enable the window. Enabling it
    // here would let the user work in it beneath an open form.
    QVERIFY(!window.isMainEnabled());
    QVERIFY(!frmZJGroup::instance());
    // The stored record, not what the form shows unsaved.
    QCOMPARE(written(output()).table(1).cell(1, 2).text(), QStringLiteral(" 张 三 "));
    QCOMPARE(m_prompter->lastText(), documents::RecommendationDone);
    form->close();
    // It is closing the form that finally releases the window.
    QVERIFY(window.isMainEnabled());
}

// The form as LibreOffice lays it out: the record's texts are on the pages, the photo too.
void tst_recommendationform::wordProcessorShowsTheRecord()
{
    // Without an installed office program the test is skipped, not failed.
    SKIP_WITHOUT_OFFICE();
    QVERIFY(m_fx->addSpecialist(Id, fullRecord()));
    QVERIFY(writeFile(m_fx->path("Photo/" + Id), pictureBytes("JPG", QSize(300, 400))));
    m_prompter->answerFile(output());
    documents::CreatMVNContent(*m_main, Id);
    QString error;
    const auto pdf = office::toPdf(output(), m_out->path(), &error);
    QVERIFY2(pdf, qPrintable(error));
    // Reading the text back from the PDF shows what is really laid out on the pages, which the
    // cell texts checked elsewhere cannot tell.
    const auto text = office::pdfText(*pdf, &error);
    QVERIFY2(text, qPrintable(error));
    // Layout breaks long texts over lines and the stored name has blanks in it, so the text is
    // squeezed before searching: " 张 三 " is looked for as "张三".
    const QString page = office::squeezed(*text);
    for (const char *expected : {"张三", "110105196007011234", "1960-7", "中国核工业集团公司第一研究所", "高级工程师",
                                 "中共党员", "一般涉密", "第三行获奖", "同意推荐。", "请评审委员会审议。", "姓名",
                                 "所在单位推荐意见"})
        QVERIFY2(page.contains(QString::fromUtf8(expected)), expected);
    // Exactly one picture is expected: none would mean the photo was lost in layout, two that it
    // was placed twice.
    QCOMPARE(office::pdfImageCount(*pdf, &error), std::optional<int>(1));
}

// The tests use real widgets, so the generated main() has to create a QApplication. The class is
// declared in a source file, which is why its moc output is included right after.
QTEST_MAIN(tst_recommendationform)
#include "tst_recommendationform.moc"
