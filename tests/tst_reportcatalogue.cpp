// The report catalogue rprint.mdb, its shared routines and the report generator's rows: what the
// installation ships, the lookups, report names, the deletion of open files, and how each field
// of each record becomes its cell.
#include "support/fixture.h"
#include "support/reportfiles.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "core/database.h"
#include "core/schema.h"
#include "documents/officelock.h"
#include "documents/reportcatalogue.h"
#include "documents/reportfieldchooser.h"
#include "documents/reportgenerator.h"
#include "documents/reportstate.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace reportfiles;

namespace {

// Sets the three report globals together so that captions, count and field list agree by position.
// A caption without a catalogue row adds an empty name, not nothing, so "A,unknown,B" still has
// three places. The lookups report to a prompter of their own, which keeps their messages out of
// the counts a test makes later.
void setReport(const QStringList &captions)
{
    report::ReportFieldCaptions = captions;
    report::ReportFieldCount = int(captions.size());
    QStringList names;
    ScriptedPrompter quiet;
    for (const QString &caption : captions)
        names.append(report::FieldENameByPName(caption, quiet, nullptr).value_or(QString()));
    report::ReportFieldList = names.join(QLatin1Char(','));
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data supplies the rows for the slot
// named like it without the ending, and init() runs before each of those rows, so no row sees
// another's records or catalogue changes.
class tst_reportcatalogue : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void installedFields();
    void splitToParts_data();
    void splitToParts();
    void lookups();
    void newReportNames();
    void catalogueRowsWithAwkwardTexts();
    void reportFileNames_data();
    void reportFileNames();
    void deletionOfOpenFiles_data();
    void deletionOfOpenFiles();

    void decoding_data();
    void decoding();
    void groupsDecodeFromTheirOwnParent_data();
    void groupsDecodeFromTheirOwnParent();
    void reportRowsFollowTheQuery();
    void generatorRefusals();
    void unknownCaptionLeavesItsColumnEmpty();
    void selectListOnlyFromTheCatalogue();
    void runningNumberIsNotCapped();

private:
    std::unique_ptr<Fixture> m_fixture;
};

void tst_reportcatalogue::init()
{
    m_fixture.reset(); // its connection goes before the next one opens under the same name
    m_fixture = std::make_unique<Fixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    QString error;
    QVERIFY2(CodeMeanings().load(m_fixture->db(), &error), qPrintable(error));
    // The filter is a global and outlives the fixture. Without this, the NO_SUCH_COLUMN condition
    // that generatorRefusals leaves behind would make the queries of later tests fail. The report
    // globals are not reset here, so a test that collects rows sets them itself.
    state::ListFilter = Statement();
}

// Checks the field catalogue as installed, reading it in rowid order because the parent and group
// check further down depends on neighbouring rows.
void tst_reportcatalogue::installedFields()
{
    const auto rows
        = catalogueRows("select Field_PName, Field_EName, Field_Type, Field_InTable from FieldTypeTable "
                        "order by rowid");
    // Guards the loops below, which would pass without checking anything on an empty result.
    QVERIFY(rows.size() > 40);
    QStringList captions, names;
    // A computed field ends in an alias of exactly eight capitals, as in "... AS KXYSMARK".
    const QRegularExpression alias(QStringLiteral(" AS [A-Z]{8}$"));
    for (const QVariantList &row : rows) {
        const QString caption = row.at(0).toString();
        const QString name = row.at(1).toString();
        const int type = row.at(2).toInt();
        QCOMPARE(row.at(3).toString(), QStringLiteral("mavren"));
        QVERIFY2(!caption.isEmpty() && !caption.contains(QLatin1Char(',')), qPrintable(caption));
        // Reports store their fields joined by ",".
        QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char(',')), qPrintable(name));
        const bool column = Schema::mavrenColumns().contains(name);
        // A name is either a real column or an aliased expression, and an expression needs a
        // decoded type: with any other type its cells stay empty, as decoding() shows for KXYSMARK
        // with type 8.
        QVERIFY2(column || (alias.match(name).hasMatch() && report::isDecodedType(type)), qPrintable(name));
        // A code column with a type that is not decoded would print its number: CODE_07_ID gives
        // "1" with type 3 but "研究员" with type 6.
        if (name.startsWith(QLatin1String("CODE_")))
            QVERIFY2(report::isDecodedType(type), qPrintable(name));
        captions.append(caption);
        names.append(name);
    }
    // A set drops duplicates, so equal sizes mean unique texts. Lookups go by caption or by name
    // and the first match answers, so a second row with the same text could not be reached.
    QCOMPARE(QSet<QString>(captions.begin(), captions.end()).size(), captions.size());
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // Every field a report can hold selects.
    QSqlQuery query(m_fixture->db());
    QVERIFY2(query.exec(QStringLiteral("select ") + names.join(QLatin1Char(',')) + QStringLiteral(" from mavren")),
             qPrintable(names.join(QLatin1Char(','))));
    // Each committee or technical field stands right before its group.
    for (int k = 0; k < captions.size(); ++k) {
        // The two checks work in both directions: a parent needs a group after it and a group
        // needs a parent before it. The bounds on k make a parent in the last row or a group in
        // the first one fail instead of reading past the list.
        if (ReportFieldChooser::isParent(captions.at(k)))
            QVERIFY2(k + 1 < captions.size() && ReportFieldChooser::isChild(captions.at(k + 1)),
                     qPrintable(captions.at(k)));
        if (ReportFieldChooser::isChild(captions.at(k)))
            QVERIFY2(k > 0 && ReportFieldChooser::isParent(captions.at(k - 1)), qPrintable(captions.at(k)));
    }
    // The loop above would also pass if the catalogue held none of these fields, so the three
    // pairs are asked for by caption.
    for (const char *pair : {"科技奖励专业评委会", "科技奖励专业评审组", "基础科研技术领域", "基础科研专业组",
                             "技术基础技术领域", "技术基础专业组"})
        QVERIFY2(captions.contains(QString::fromUtf8(pair)), pair);
    // Every code column is reportable.
    for (int n = 1; n <= 19; ++n)
        QVERIFY2(names.contains(CodeDictionary::tableName(n) + QStringLiteral("_ID")), qPrintable(QString::number(n)));
}

// Splitting keeps empty parts: n separators always give n + 1 parts, so a field keeps its position
// even when a neighbour is blank. The empty text therefore gives one empty part, not an empty
// list.
void tst_reportcatalogue::splitToParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("three") << "MVN_NAME,CODE_01_ID,EMAIL" << QStringList{"MVN_NAME", "CODE_01_ID", "EMAIL"};
    QTest::newRow("one") << "MVN_NAME" << QStringList{"MVN_NAME"};
    QTest::newRow("two separators in a row") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("separator at the end") << "a," << QStringList{"a", ""};
}

void tst_reportcatalogue::splitToParts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(report::SplitToParts(text, QStringLiteral(",")), parts);
}

void tst_reportcatalogue::lookups()
{
    ScriptedPrompter prompter;
    QString error;
    // Both helpers turn a failed lookup into "?", which keeps it apart from the empty string that
    // stands for a field not held.
    auto eName = [&](const QString &caption) {
        return report::FieldENameByPName(caption, prompter, &error).value_or("?");
    };
    auto pName = [&](const QString &name) { return report::FieldPNameByEName(name, prompter, &error).value_or("?"); };
    QCOMPARE(eName(QStringLiteral("职称")), QStringLiteral("CODE_07_ID"));
    QCOMPARE(pName(QStringLiteral("MVN_NAME")), QStringLiteral("姓名"));
    // The type comes back as text, not as a number.
    QCOMPARE(report::FieldTypeByEName(QStringLiteral("CODE_07_ID"), prompter, &error).value_or("?"),
             QStringLiteral("2"));
    QVERIFY(prompter.shown().isEmpty());

    // Not held, or held only for another table, or with an apostrophe: "没有记录" once each.
    QVERIFY(onCatalogue(Statement("insert into FieldTypeTable values ('外表字段','OTHER',8,'selectedmvn')")));
    // The doubled apostrophe is SQL's way of writing one, so the stored caption is O'Brien. The
    // row also gives MVN_NAME a second caption, which the first-match check below relies on.
    QVERIFY(onCatalogue(Statement("insert into FieldTypeTable values ('O''Brien','MVN_NAME',8,'mavren')")));
    QCOMPARE(eName(QStringLiteral("外表字段")), QString());
    QCOMPARE(eName(QStringLiteral("无此字段")), QString());
    // Finds the row, so an apostrophe in a caption neither breaks the lookup nor counts as a miss.
    QCOMPARE(eName(QStringLiteral("O'Brien")), QStringLiteral("MVN_NAME"));
    // Of two rows with one name, the first answers.
    QCOMPARE(pName(QStringLiteral("MVN_NAME")), QStringLiteral("姓名"));
    // Two misses, two messages: the successful lookups in between add none.
    QCOMPARE(prompter.texts(), QStringList(2, report::NoRecordMessage));
    QCOMPARE(prompter.shown().first().icon, Icon::None);
    QCOMPARE(prompter.shown().first().title, MessageTitle);

    // A catalogue that cannot be read is a failure, not "没有记录".
    QVERIFY(QFile::remove(report::reportDatabasePath()));
    prompter.clear();
    // An unreadable catalogue returns no value and fills the error, while a missing caption
    // returns an empty value and shows a message. Callers have to tell the two apart.
    QVERIFY(!report::FieldENameByPName(QStringLiteral("职称"), prompter, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(prompter.shown().isEmpty());
}

void tst_reportcatalogue::newReportNames()
{
    QString error;
    QCOMPARE(report::newReportName(&error).value_or("?"), QStringLiteral("ZDY_Report1"));
    // The higher number goes in first, so 8 can come neither from the row count (2, giving 3), nor
    // from the first gap, nor from the row inserted last (3, giving 4).
    QVERIFY(onCatalogue(Statement("insert into bxx (id, bbmc) values (7, 'ZDY_Report7'), (3, 'ZDY_Report3')")));
    QCOMPARE(report::newReportName(&error).value_or("?"), QStringLiteral("ZDY_Report8"));
    // A removed last report does not give its name away again.
    QVERIFY(report::deleteReportRows(QStringLiteral("ZDY_Report7"), &error));
    // Only id 3 is left when this row is written. If the new row took id 4 and names followed the
    // ids, the next name would be ZDY_Report5; expecting ZDY_Report9 rules that out.
    QCOMPARE(report::writeReportRow({QStringLiteral("ZDY_Report8"), "t", "d", "MVN_NAME", 1}, true, &error),
             report::RowWrite::Written);
    QCOMPARE(report::newReportName(&error).value_or("?"), QStringLiteral("ZDY_Report9"));
}

void tst_reportcatalogue::catalogueRowsWithAwkwardTexts()
{
    QString error;
    // Both kinds of quote, a line break and a comma list have to come back from the catalogue
    // unchanged.
    const report::ReportDesign design{QStringLiteral("ZDY_Report1"), QStringLiteral("It's \"the\" title"),
                                      QStringLiteral("l'说明\n第二行"), QStringLiteral("MVN_NAME,CODE_01_ID"), 2};
    // The flag chooses between adding a row (true) and updating the one with this name (false).
    QCOMPARE(report::writeReportRow(design, true, &error), report::RowWrite::Written);
    auto rows = catalogueRows("select bbmc,bbbt,sm,ctime,sjbs,bbzd,zdc,sztjc,sztj from bxx");
    QCOMPARE(rows.size(), 1);
    // The creation date cannot be predicted, so it is only required to be filled, then reused as
    // the expected value here and after the update.
    const QString ctime = rows.at(0).at(3).toString();
    QVERIFY(!ctime.isEmpty());
    // A new row gets 0 for sjbs and a single double-quote character in both sztjc and sztj.
    QCOMPARE(rows.at(0), (QVariantList{design.name, design.title, design.description, ctime, 0, design.fieldList, 2,
                                       "\"", "\""}));

    // An update keeps the creation date and leaves one row.
    const report::ReportDesign changed{design.name, QStringLiteral("新标题"), QString(), QStringLiteral("EMAIL"), 1};
    QCOMPARE(report::writeReportRow(changed, false, &error), report::RowWrite::Written);
    rows = catalogueRows("select bbmc,bbbt,sm,ctime,bbzd,zdc from bxx");
    QCOMPARE(rows, (QList<QVariantList>{{design.name, "新标题", "", ctime, "EMAIL", 1}}));
    // An update of a report whose row is gone is told apart, and adds no row.
    const report::ReportDesign gone{QStringLiteral("ZDY_Report9"), QStringLiteral("无"), QString(), "EMAIL", 1};
    // NoRow is a result of its own, neither success nor a database error, so a caller can tell
    // that the report has vanished.
    QCOMPARE(report::writeReportRow(gone, false, &error), report::RowWrite::NoRow);
    QCOMPARE(catalogueRows("select bbmc from bxx"), QList<QVariantList>{{design.name}});

    // This row leaves sm unset, so the list has to turn a Null into an empty text.
    QVERIFY(onCatalogue(Statement("insert into bxx (bbmc, bbbt, sjbs) values ('ZDY_Report2', '无说明', 1)")));
    const auto list = report::listReports(&error);
    QVERIFY(list);
    QCOMPARE(list->size(), 2);
    QCOMPARE(list->at(1).bbmc, QStringLiteral("ZDY_Report2"));
    QCOMPARE(list->at(1).sm, QString());
    QVERIFY(list->at(1).sjbs);
    QVERIFY(!list->at(0).sjbs);

    // The result has two levels: the outer one says whether the catalogue could be read, the inner
    // one whether the report is there. Test both before using the row; O'Neil below sets the outer
    // level and leaves the inner one empty.
    const auto stored = report::readReport(QStringLiteral("ZDY_Report1"), &error);
    QVERIFY(stored && *stored);
    QCOMPARE((*stored)->bbzd, QStringLiteral("EMAIL"));
    QCOMPARE((*stored)->zdc, 1);
    const auto missing = report::readReport(QStringLiteral("O'Neil"), &error);
    QVERIFY(missing && !*missing);
}

// A name becomes part of a path in two folders, so a separator could make one report reach another
// file. As a saved template "ZDY_REPORT/x" would land on the working copy of x, and as a working
// copy "../ZJTJ" would land on the form's template.
void tst_reportcatalogue::reportFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("a report's name") << "ZDY_Report12" << true;
    QTest::newRow("blanks and an apostrophe") << " O'Neil 报表 " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("climbing") << "../ZJTJ" << false;
    QTest::newRow("into a folder") << "ZDY_REPORT/x" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("the form's template") << "ZJTJ" << false;
    // Reserved names are compared without regard to case.
    QTest::newRow("the blank template in other letters") << "SAMPLE" << false;
    QTest::newRow("the last output") << "zdbb_print" << false;
    // The prefix .~del. is refused, so a report cannot take the name of a template set aside.
    QTest::newRow("a template set aside") << ".~del.ZDY_Report1" << false;
    // Reserved names are compared whole: ZJTJ is refused while ZJTJ2 is an ordinary name.
    QTest::newRow("a name holding a template's") << "ZJTJ2" << true;
}

void tst_reportcatalogue::reportFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    const auto saved = report::savedTemplatePath(name);
    const auto working = report::workingCopyPath(name);
    // Both path functions have to accept or refuse the same names, otherwise a report could have a
    // working copy but no place to save it.
    QCOMPARE(saved.has_value(), plain);
    QCOMPARE(working.has_value(), plain);
    if (plain) {
        // Blanks stay as typed: " O'Neil 报表 " keeps its leading and trailing space in the file
        // name.
        QCOMPARE(*saved, m_fixture->path(QStringLiteral("Templete/") + name + ".docx"));
        QCOMPARE(*working, m_fixture->path(QStringLiteral("Templete/ZDY_REPORT/") + name + ".docx"));
    }
}

void tst_reportcatalogue::deletionOfOpenFiles_data()
{
    QTest::addColumn<QString>("lock"); // beside the file, "" for none
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("closed") << "" << true << true;
    // A missing file counts as deleted, so deletion can be repeated without an error.
    QTest::newRow("not there") << "" << false << true;
    // The word processors mark an open document by a file beside it: LibreOffice puts .~lock.
    // before the name and # after it, Word puts ~$ before it.
    QTest::newRow("open in LibreOffice") << ".~lock.ZDY_Report1.docx#" << true << false;
    QTest::newRow("open in Word") << "~$ZDY_Report1.docx" << true << false;
}

void tst_reportcatalogue::deletionOfOpenFiles()
{
    QFETCH(QString, lock);
    QFETCH(bool, exists);
    QFETCH(bool, deleted);

    const QString path = *report::savedTemplatePath(QStringLiteral("ZDY_Report1"));
    if (exists)
        QVERIFY(touch(path));
    if (!lock.isEmpty())
        QVERIFY(touch(m_fixture->path(QStringLiteral("Templete/") + lock)));
    // The marker file alone decides the answer; no program holds the document open here.
    QCOMPARE(office::isOpenInWordProcessor(path), !lock.isEmpty());

    ScriptedPrompter prompter;
    // The message quotes the display name passed as second argument, not the full path.
    QCOMPARE(report::deleteReportFile(path, QStringLiteral("ZDY_Report1.docx"), report::TailRebuild, prompter),
             deleted);
    // Looks at the disk as well as the return value: a refused deletion has to leave the file in
    // place.
    QCOMPARE(QFile::exists(path), !deleted);
    if (deleted) {
        QVERIFY(prompter.shown().isEmpty());
    } else {
        QCOMPARE(prompter.texts(), QStringList{"'ZDY_Report1.docx'文件打开中，若重新生成模板文件，请先关闭该文件！"});
        QCOMPARE(prompter.shown().first().icon, Icon::None);
    }
}

// Three specialists: 甲 with every code set, 乙 with zeros and blanks, 丙 with codes beyond the tables.
void addThree(const Fixture &f)
{
    // 甲 has committee 3 with group 2 and technical field 3 with group 1, so each parent and group
    // pair can be decoded.
    f.addSpecialist(QStringLiteral("110101196007150011"),
                    {{"MVN_NAME", "甲"}, {"CODE_01_ID", 1}, {"CODE_07_ID", 1}, {"MVN_BIRTH", 1960}, {"CODE_18_ID", 7},
                     {"CODE_11_ID", 3}, {"CODE_12_ID", 2}, {"CODE_13_ID", 3}, {"CODE_14_ID", 1}, {"KXYS", 1},
                     {"CODE_19_ID", 6}, {"GRD_TIME", 1982}, {"MVN_COMPANY", " 研究所 "}});
    // 乙 has group 2 but no committee, the case where a group's number has nothing to be decoded
    // from. A graduation year without a month is set for the date fields.
    f.addSpecialist(QStringLiteral("110101197001010022"),
                    {{"MVN_NAME", "乙"}, {"CODE_01_ID", 0}, {"CODE_12_ID", 2}, {"MVN_BIRTH", 0}, {"GRD_TIME", 1990}});
    // 丙 has a valid committee 3 with the unknown group 99, and a sex, title and month outside
    // their ranges.
    f.addSpecialist(QStringLiteral("110101198001010033"),
                    {{"MVN_NAME", "丙"}, {"CODE_01_ID", 3}, {"CODE_07_ID", 999}, {"CODE_11_ID", 3}, {"CODE_12_ID", 99},
                     {"CODE_18_ID", 13}});
}

void tst_reportcatalogue::decoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("cells"); // of 甲, 乙, 丙

    QTest::newRow("text") << "MVN_NAME" << 8 << QStringList{"甲", "乙", "丙"};
    QTest::newRow("text as stored, blanks kept, Null empty") << "MVN_COMPANY" << 8 << QStringList{" 研究所 ", "", ""};
    // 甲's 1 is found in the table; 乙's 0 and 丙's 3 are not, and give an empty cell instead of the
    // number.
    QTest::newRow("flat code; 0 and beyond the table empty") << "CODE_01_ID" << 2 << QStringList{"男", "", ""};
    QTest::newRow("flat code, another decoded type") << "CODE_07_ID" << 6 << QStringList{"研究员", "", ""};
    QTest::newRow("code of a type that is not decoded") << "CODE_07_ID" << 3 << QStringList{"1", "0", "999"};
    // CODE_18_ID is an exception among the codes: even with a decoded type its number is shown as
    // it stands, including 0 and 13.
    QTest::newRow("months as stored") << "CODE_18_ID" << 2 << QStringList{"7", "0", "13"};
    QTest::newRow("year") << "MVN_BIRTH" << 3 << QStringList{"1960", "0", "0"};
    QTest::newRow("birth under its alias")
        << "CASE WHEN MVN_BIRTH=0 THEN NULL ELSE MVN_BIRTH || '-' || CODE_18_ID END AS MVNBITTH" << 7
        << QStringList{"1960-7", "", ""};
    // The expression's result is taken over unchanged, so year 1990 with month 0 gives "1990-0".
    // In reportRowsFollowTheQuery the same record shows "1990" through the installed catalogue's
    // field.
    QTest::newRow("graduation under its alias")
        << "CASE WHEN GRD_TIME=0 THEN NULL ELSE GRD_TIME || '-' || CODE_19_ID END AS GRDUTIME" << 7
        << QStringList{"1982-6", "1990-0", ""};
    QTest::newRow("another alias")
        << "CASE KXYS WHEN 1 THEN '是' ELSE '否' END AS KXYSMARK" << 11 << QStringList{"是", "否", "否"};
    // Same expression as the row above; only the type differs, and it alone empties the cells.
    QTest::newRow("an expression of a type that is not decoded")
        << "CASE KXYS WHEN 1 THEN '是' ELSE '否' END AS KXYSMARK" << 8 << QStringList{"", "", ""};
    QTest::newRow("no field name") << "" << 8 << QStringList{"", "", ""};
}

// Runs one field through the generator's two steps, OpenDoc for the statement and reportRows for
// the cells, without the globals and the catalogue lookups.
void tst_reportcatalogue::decoding()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QStringList, cells);

    addThree(*m_fixture);
    // OpenDoc gives no statement for an empty list, so the row without a field name selects
    // MVN_NAME instead. The field handed to reportRows keeps its empty name, and that is what
    // leaves the cell blank.
    const auto statement
        = report::OpenDoc(name.isEmpty() ? QStringLiteral("MVN_NAME") : name, QStringList{name, "MVN_NAME"});
    QVERIFY(statement);
    QSqlQuery query(m_fixture->db());
    QString error;
    QVERIFY2(db::select(query, *statement, &error), qPrintable(error));
    const auto rows = report::reportRows(query, {{name, type}});
    // Also keeps the indexing below within the rows. The first cell of a row is its running
    // number, counted from 1.
    QCOMPARE(int(rows.size()), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rows.at(i), (QStringList{QString::number(i + 1), cells.at(i)}));
}

// A group's number has a meaning only within its parent's value. 甲's committee 3 and group 2 give
// 航空发动机组; 乙's committee is 0, so the bare 2 is shown; 丙's committee is known but has no group 99,
// so the cell is empty.
void tst_reportcatalogue::groupsDecodeFromTheirOwnParent_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QStringList>>("cells"); // of 甲, 乙, 丙

    QTest::newRow("group after its committee")
        << QStringList{"CODE_11_ID", "CODE_12_ID"}
        << QList<QStringList>{{"航空专业评委会", "航空发动机组"}, {"", "2"}, {"航空专业评委会", ""}};
    // The parent is found wherever its column stands, so a group to its left decodes just the
    // same.
    QTest::newRow("group before its committee")
        << QStringList{"CODE_12_ID", "CODE_11_ID"}
        << QList<QStringList>{{"航空发动机组", "航空专业评委会"}, {"2", ""}, {"", "航空专业评委会"}};
    QTest::newRow("another column between")
        << QStringList{"CODE_11_ID", "MVN_NAME", "CODE_12_ID"}
        << QList<QStringList>{{"航空专业评委会", "甲", "航空发动机组"}, {"", "乙", "2"}, {"航空专业评委会", "丙", ""}};
    // If the parent is not among the report's fields, even 甲's group stays a number, although the
    // record holds the committee.
    QTest::newRow("group without its committee")
        << QStringList{"CODE_12_ID"} << QList<QStringList>{{"2"}, {"2"}, {"99"}};
    // CODE_13_ID is the parent of CODE_14_ID, not of CODE_12_ID. Its value 3 must not be used for
    // the group, even though it equals 甲's committee number.
    QTest::newRow("another organization's field before it")
        << QStringList{"CODE_13_ID", "CODE_12_ID"}
        << QList<QStringList>{{"航空科学与技术", "2"}, {"", "2"}, {"", "99"}};
    QTest::newRow("specialty group of a technical field")
        << QStringList{"CODE_13_ID", "CODE_14_ID"} << QList<QStringList>{{"航空科学与技术", "空气动力学组"}, {"", "0"}, {"", "0"}};
}

void tst_reportcatalogue::groupsDecodeFromTheirOwnParent()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QStringList>, cells);

    addThree(*m_fixture);
    QList<report::ReportField> fields;
    for (const QString &name : names)
        fields.append({name, 2});
    QSqlQuery query(m_fixture->db());
    QString error;
    // The names serve as both the wanted fields and the permitted ones, so OpenDoc accepts all of
    // them.
    QVERIFY2(db::select(query, *report::OpenDoc(names.join(QLatin1Char(',')), names), &error), qPrintable(error));
    const auto rows = report::reportRows(query, fields);
    QCOMPARE(int(rows.size()), 3);
    // mid(1) leaves out the running number, which decoding() already checks.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rows.at(i).mid(1), cells.at(i));
}

void tst_reportcatalogue::reportRowsFollowTheQuery()
{
    addThree(*m_fixture);
    // Goes the whole way from captions: names and types come from the installed catalogue, so a
    // changed field expression there shows up in these rows.
    setReport({QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生年月"), QStringLiteral("科学院院士"),
               QStringLiteral("毕业时间")});
    ScriptedPrompter prompter;
    auto rows = report::collectReportRows(prompter);
    QVERIFY(rows);
    // A date without its month shows the year alone.
    QCOMPARE(*rows, (std::vector<QStringList>{{"1", "甲", "男", "1960-7", "是", "1982-6"},
                                             {"2", "乙", "", "", "否", "1990"},
                                             {"3", "丙", "", "", "否", ""}}));
    QVERIFY(prompter.shown().isEmpty());

    // The main list's condition, its values bound; the numbers start at 1 again.
    state::ListFilter
        = Statement(QStringLiteral(" where MVN_NAME=? or MVN_NAME=?"), {QStringLiteral("丙"), QStringLiteral("乙")});
    // The condition names 丙 first, yet 乙 comes first: the rows follow the table's order, not that
    // of the bound values.
    rows = report::collectReportRows(prompter);
    QVERIFY(rows);
    QCOMPARE(*rows, (std::vector<QStringList>{{"1", "乙", "", "", "否", "1990"}, {"2", "丙", "", "", "否", ""}}));
}

void tst_reportcatalogue::generatorRefusals()
{
    ScriptedPrompter prompter;
    setReport({QStringLiteral("姓名")});
    // The fresh fixture has no specialists, so the query runs and finds nothing. This has its own
    // message, unlike a query that cannot be built or run.
    QVERIFY(!report::collectReportRows(prompter));
    QCOMPARE(prompter.texts(), QStringList{report::NoRecordsMessage});
    QCOMPARE(prompter.shown().last().icon, Icon::Critical);

    addThree(*m_fixture);
    prompter.clear();
    // With no fields OpenDoc returns no statement. The specialists were added first so that this
    // refusal cannot be mistaken for the one about an empty table.
    report::ReportFieldList.clear();
    QVERIFY(!report::collectReportRows(prompter));
    QCOMPARE(prompter.texts(), QStringList{report::NoRecordsetMessage});
    QCOMPARE(prompter.shown().last().icon, Icon::Critical);

    // A condition that no longer runs.
    prompter.clear();
    // Refills the field list emptied above; otherwise the refusal would come from the missing
    // fields and the broken condition would never be tried.
    setReport({QStringLiteral("姓名")});
    state::ListFilter = Statement(QStringLiteral(" where NO_SUCH_COLUMN=?"), {1});
    QVERIFY(!report::collectReportRows(prompter));
    QCOMPARE(prompter.texts(), QStringList{report::NoRecordsetMessage});
}

void tst_reportcatalogue::unknownCaptionLeavesItsColumnEmpty()
{
    addThree(*m_fixture);
    // The globals are set by hand because setReport would also blank the second name in the list.
    // Here CODE_01_ID is still selected while its caption is unknown.
    report::ReportFieldList = QStringLiteral("MVN_NAME,CODE_01_ID");
    report::ReportFieldCount = 2;
    report::ReportFieldCaptions = QStringList{QStringLiteral("姓名"), QString()};
    ScriptedPrompter prompter;
    const auto rows = report::collectReportRows(prompter);
    QVERIFY(rows);
    // 甲's sex is in the query result, but the cell stays empty because its field is looked up by
    // caption. The two messages come once for the column, not once for each of the three rows.
    QCOMPARE(rows->at(0), (QStringList{"1", "甲", ""}));
    // The caption's lookup and then the type's.
    QCOMPARE(prompter.texts(), QStringList(2, report::NoRecordMessage));
}

// OpenDoc copies an entry into the statement only if it equals a catalogue name. Plain columns are
// quoted, expressions go in as they are, and anything else becomes NULL, which keeps the later
// columns at their positions.
void tst_reportcatalogue::selectListOnlyFromTheCatalogue()
{
    const QStringList catalogue{"MVN_NAME", "CASE KXYS WHEN 1 THEN '是' ELSE '否' END AS KXYSMARK"};
    const auto statement = report::OpenDoc(
        QStringLiteral("MVN_NAME,CASE KXYS WHEN 1 THEN '是' ELSE '否' END AS KXYSMARK,"
                       "1 FROM mavren; DROP TABLE mavren --"),
        catalogue);
    QVERIFY(statement);
    QCOMPARE(statement->text, QStringLiteral("SELECT \"MVN_NAME\",CASE KXYS WHEN 1 THEN '是' ELSE '否' END AS KXYSMARK,"
                                             "NULL FROM mavren ORDER BY rowid"));
    state::ListFilter = Statement(QStringLiteral(" where MVN_NAME=?"), {QStringLiteral("x'y")});
    const auto filtered = report::OpenDoc(QStringLiteral("MVN_NAME"), catalogue);
    // The condition goes between the table and ORDER BY with its placeholder intact; the value
    // travels separately, so its apostrophe never becomes part of the SQL.
    QCOMPARE(filtered->text, QStringLiteral("SELECT \"MVN_NAME\" FROM mavren where MVN_NAME=? ORDER BY rowid"));
    QCOMPARE(filtered->values, QVariantList{QStringLiteral("x'y")});
    QVERIFY(!report::OpenDoc(QString(), catalogue));
}

void tst_reportcatalogue::runningNumberIsNotCapped()
{
    // Makes 32770 records in one statement, just beyond 32767, the largest signed 16-bit number,
    // where a narrower counter would overflow.
    QVERIFY(m_fixture->exec(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 32770) "
                       "insert into mavren (MVN_IDCARD, MVN_NAME) select 'id' || i, 'n' || i from n")));
    setReport({QStringLiteral("姓名")});
    ScriptedPrompter prompter;
    const auto rows = report::collectReportRows(prompter);
    QVERIFY(rows);
    QCOMPARE(int(rows->size()), 32770);
    // Number and name come from different places, the generator's count and the stored record, so
    // the last row matches only if no row was lost or repeated on the way.
    QCOMPARE(rows->back(), (QStringList{"32770", "n32770"}));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_reportcatalogue)
#include "tst_reportcatalogue.moc"
