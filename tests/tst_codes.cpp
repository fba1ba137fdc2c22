// Code maintenance: the code list, the deletion with its refusals, the code editor's save and the
// mirror of every change in the blank exchange database.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "support/widgetfind.h"

#include "codes/codestate.h"
#include "codes/codetables.h"
#include "codes/form3.h"
#include "codes/frminfo.h"
#include "core/codemeanings.h"
#include "core/database.h"
#include "records/frmmavreninfo.h"
#include "records/recordcommands.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QWindow>

namespace {

// Most tests work on this table. It is entry 5 of the window's table list, and the records hold
// its codes in their CODE_07_ID column.
const QString Titles = QStringLiteral("code_07"); // 职称: 22 built-in rows
// Codes 1 to 22 are taken from the start, so the first code a test can add without a gap is 23.
constexpr int TitleRows = 22;

// Picks which of the two database files a helper works on. Saving and deleting must change both,
// so most write tests read both back.
enum class Base { Main, Blank };

QString fileOf(const Fixture &f, Base base)
{
    return f.path(base == Base::Main ? QStringLiteral("DB/MVNDB.mdb") : QStringLiteral("DB/Templete.mdb"));
}

// Runs `sql` on a connection of its own, closed again at once, so that it holds no lock.
bool execOn(const Fixture &f, Base base, const QString &sql, const QVariantList &values = {})
{
    // The main database goes through the fixture's own access; a separate connection is opened
    // only for the blank one.
    if (base == Base::Main)
        return f.exec(sql, values);
    QString error;
    const db::ScopedConnection side(fileOf(f, base), db::OpenMode::ReadWrite, &error);
    // The order matters: side.db() is used only after the connection is known to be open.
    const bool ok = side.isOpen() && db::exec(side.db(), Statement(sql, values), &error);
    // qFail() records the failure but does not leave the calling test. The caller has to stop on
    // the returned false, which is why calls are wrapped in QVERIFY.
    if (!ok)
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + error), __FILE__, __LINE__);
    return ok;
}

// The rows of `table` above the built-in ones (or all with `from` 1), "code:meaning" in stored
// order, a missing meaning as "code:null".
QStringList rowsOf(const Fixture &f, Base base, const QString &table = Titles, int from = TitleRows + 1)
{
    QStringList rows;
    QString error;
    const db::ScopedConnection side(fileOf(f, base), db::OpenMode::ReadOnly, &error);
    if (!side.isOpen()) {
        // Without this recorded failure, a database that cannot be opened would look the same as
        // one without added rows, and a comparison with an empty list would pass.
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return rows;
    }
    // Declared after the connection, so the query is destroyed before the connection it runs on.
    QSqlQuery query(side.db());
    // A table name cannot be bound as a value, so it is put into the text. Sorting by rowid
    // instead of code_name lets a comparison see where a row was stored as well as its code.
    query.exec(QStringLiteral("select code_name, code_mean from %1 where code_name >= %2 order by rowid")
                   .arg(table)
                   .arg(from));
    while (query.next())
        rows.append(query.value(0).toString() + QLatin1Char(':') +
                    (query.value(1).isNull() ? QStringLiteral("null") : query.value(1).toString()));
    return rows;
}

// Reads the main database. Tests take the built-in meanings from here instead of repeating them,
// so they do not depend on the wording of those rows.
QString meaningOf(const Fixture &f, int code, const QString &table = Titles)
{
    return f.value(QStringLiteral("select code_mean from %1 where code_name = ?").arg(table), {code}).toString();
}

// Adds rows above the built-in ones to both databases.
bool addRows(const Fixture &f, const QStringList &rows, bool blankToo = true)
{
    for (const QString &row : rows) {
        // The text before the first colon is the code and everything after it the meaning,
        // untrimmed: "23: " gives code 23 with one blank, which is how a free row is stored.
        const int code = row.section(QLatin1Char(':'), 0, 0).toInt();
        const QString meaning = row.section(QLatin1Char(':'), 1);
        for (Base base : {Base::Main, Base::Blank}) {
            // With blankToo false the row goes into the main database alone, which lets a test
            // start with the two databases numbered differently.
            if ((base == Base::Main || blankToo) &&
                !execOn(f, base, QStringLiteral("insert into %1 (code_name, code_mean) values (?, ?)").arg(Titles),
                        {code, meaning}))
                return false;
        }
    }
    return true;
}

// Finds a line by the code in its text, not by its position, because free rows are not listed:
// once code 3 is emptied, code 4 stands at index 2. A line without a readable code never matches.
// Null means the code is not listed.
QListWidgetItem *lineOf(QListWidget *list, int code)
{
    for (int k = 0; k < list->count(); ++k) {
        if (codes::lineCode(list->item(k)->text()) == code)
            return list->item(k);
    }
    return nullptr;
}

// Makes the item both current and the sole selected one, as a click would. A null item, such as a
// failed lineOf(), is reported here before it reaches the list; QVERIFY leaves only this helper,
// so the calling test runs on.
void choose(QListWidget *list, QListWidgetItem *item)
{
    QVERIFY(item);
    list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
}

// Chooses entry `row` of the window's table list; answers its code list.
QListWidget *chooseTable(Form3 &window, int row)
{
    auto *List1 = child<QListWidget>(&window, "List1");
    // Selecting the entry is what makes the window fill List2, so the list handed back already
    // shows the chosen table.
    choose(List1, List1->item(row));
    return child<QListWidget>(&window, "List2");
}

} // namespace

// Qt Test runs each private slot as a test, except init(), which it calls before every test and
// every data row, and the _data slots, which feed rows to the test they are named after. Some
// tests call the codes functions directly with scripted answers, others press the buttons of Form3
// and its editor. Tests that need a database build their own Fixture, so no rows pass from one to
// the next.
class tst_codes : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void lineFormat_data();
    void lineFormat();

    void windowListsTables();
    void addNeedsATableOfThisOpening();
    void noLineChosen_data();
    void noLineChosen();

    void deleteRefusals_data();
    void deleteRefusals();
    void deleteKeepsLaterCodes();
    void deleteAddressesTheRowByItsCode();
    void deleteThroughTheWindow();

    void saveCode_data();
    void saveCode();
    void addIntoFreeRow();
    void addAboveHighestCode();
    void mirrorFollowsItsOwnRows();
    void mirrorAddsOnlyWhatItLacks();
    void mirrorFailureWritesNothing_data();
    void mirrorFailureWritesNothing();

    void editorEdits();
    void editorBackSavesNothing();
    void changesReachOnlyFreshReads();
};

// The codestate values are global and outlive the windows: the table name, for one, stays set
// after Form3 closes. Without this reset a test would start with the choice of the one before it.
void tst_codes::init()
{
    codestate::CodeTableName.clear();
    codestate::CodeTableCaption.clear();
    codestate::CurrentCodeMeaning.clear();
    codestate::CurrentCode = 0;
    codestate::CodeEditMode = 0;
}

// A line is the code padded to two places, a dot, one blank and the meaning. The padding is a
// minimum, so code 100 simply takes three places.
void tst_codes::lineFormat_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("line");
    QTest::newRow("one digit") << 7 << "讲师"
                               << " 7. 讲师";
    QTest::newRow("two digits") << 12 << "助理工程师"
                                << "12. 助理工程师";
    QTest::newRow("three digits") << 100 << "其他"
                                  << "100. 其他";
    // The first dot ends the code; later dots belong to the meaning.
    QTest::newRow("meaning with a dot") << 23 << "Dr. med. 主任"
                                        << "23. Dr. med. 主任";
    // Only one blank after the dot is the separator. The second one is part of the meaning and
    // must survive the way back.
    QTest::newRow("leading blank kept") << 9 << " 前有空格"
                                        << " 9.  前有空格";
}

// Checks both directions: the line built from code and meaning, then code and meaning taken out of
// the line again. Text without a dot, including empty text, gives an empty meaning.
void tst_codes::lineFormat()
{
    QFETCH(int, code);
    QFETCH(QString, meaning);
    QFETCH(QString, line);
    QCOMPARE(codes::codeLine(code, meaning), line);
    QCOMPARE(codes::lineMeaning(line), meaning);
    QCOMPARE(codes::lineCode(line), std::optional<int>(code));
    QCOMPARE(codes::lineMeaning(QString()), QString());
    QCOMPARE(codes::lineMeaning(QStringLiteral("无点")), QString());
}

void tst_codes::windowListsTables()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // A free row, a meaning of blanks only, a missing meaning and rows stored out of code order.
    QVERIFY(addRows(f, {"23: ", "24:  ", "26:后加", "25:先加"}));
    // Added separately because addRows() cannot write a missing meaning. The row must not appear
    // in the list, just like the free row 23.
    QVERIFY(f.exec(QStringLiteral("insert into code_07 (code_name, code_mean) values (27, null)")));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);

    // The QPointer turns null when the window is destroyed, which is how the test later sees that
    // closing also deletes it.
    QPointer<Form3> window = new Form3(main);
    window->show();
    QVERIFY(!main.isMainEnabled());
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->windowTitle(), QStringLiteral("代码维护"));
    auto *List1 = child<QListWidget>(window, "List1");
    auto *List2 = child<QListWidget>(window, "List2");
    QCOMPARE(listTexts(List1), QStringList({" 性别", " 民族", " 主管部门（单位）", " 文化程度", " 获得学位", " 职称",
                                            " 懂何外语", " 熟练程度", " 政治面貌"}));
    QCOMPARE(child<QLabel>(window, "Label3")->text(), QStringLiteral(" 1  2  3  4  5  6  7  8  9 "));
    // Nothing is chosen on opening, so the code list stays empty until the user picks a table.
    QVERIFY(List1->selectedItems().isEmpty());
    QCOMPARE(List2->count(), 0);

    choose(List1, List1->item(5));
    QCOMPARE(codestate::CodeTableName, QStringLiteral("code_07"));
    // The stored caption lacks the leading blank that the list entry " 职称" has.
    QCOMPARE(codestate::CodeTableCaption, QStringLiteral("职称"));
    // Expected are the 22 built-in lines, then 24, 25 and 26. Codes 23 (one blank) and 27 (null)
    // are left out, and 25 comes before 26 although it was stored after it. Code 24 shows three
    // blanks after the dot: the separator and its own two.
    QStringList expected;
    for (int code = 1; code <= TitleRows; ++code)
        expected.append(codes::codeLine(code, meaningOf(f, code)));
    expected << "24.   "
             << "25. 先加"
             << "26. 后加";
    QCOMPARE(listTexts(List2), expected);
    QCOMPARE(List2->item(0)->text().left(3), QStringLiteral(" 1."));

    // Reading again must replace the lines, not append to them.
    window->fresh();
    QCOMPARE(listTexts(List2), expected);

    // The row of blanks only is listed so that it can be reached: deleted, it becomes a free row.
    choose(List2, lineOf(List2, 24));
    prompter.answer(Answer::Yes);
    child<QPushButton>(window, "Command2")->click();
    // The four blanks between the brackets are one on either side from the message and two from
    // the meaning.
    QCOMPARE(prompter.texts(), QStringList{"请确定要删除代码内容为（    ）吗？"});
    // Row 24 is kept with a single blank because higher codes follow it. From then on it counts as
    // free and leaves the list.
    QCOMPARE(rowsOf(f, Base::Main, Titles, 24).first(), QStringLiteral("24: "));
    expected.removeOne(QStringLiteral("24.   "));
    QCOMPARE(listTexts(List2), expected);
    prompter.clear();

    child<QPushButton>(window, "Command4")->click();
    // The window is deleted from the event loop, not inside click(), so the test has to wait for
    // it.
    QTRY_VERIFY(!window);
    QVERIFY(main.isMainEnabled());
    QCOMPARE(codestate::CodeTableName, QStringLiteral("code_07")); // kept for the next opening
    QVERIFY(prompter.shown().isEmpty());
}

void tst_codes::addNeedsATableOfThisOpening()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    // A table name left in the global state must not be enough. The window asks for a choice in
    // its own list, otherwise an add could go to a table the user does not see selected.
    codestate::CodeTableName = QStringLiteral("code_07"); // chosen in an earlier opening
    codestate::CodeTableCaption = QStringLiteral("职称");

    QPointer<Form3> window = new Form3(main);
    window->show();
    child<QPushButton>(window, "Command3")->click();
    QCOMPARE(prompter.texts(), QStringList{"请选择屏幕左边下拉框中的代码表名称，然后才能做添加操作！"});
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    QVERIFY(!window->editor());
    QVERIFY(window->isEnabled());
    // Deleting the window without closing it must enable the main window again as well.
    delete window;
    QVERIFY(main.isMainEnabled());
}

// Edit and delete each have their own wording, but the message is the same whether the table or
// only the line is missing.
void tst_codes::noLineChosen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("tableChosen");
    QTest::addColumn<QString>("message");
    QTest::newRow("edit, no table") << "Command1" << false << "请选择屏幕右边下拉框中的代码内容，然后才能做编辑操作！";
    QTest::newRow("edit, no line") << "Command1" << true << "请选择屏幕右边下拉框中的代码内容，然后才能做编辑操作！";
    QTest::newRow("delete, no table") << "Command2" << false
                                      << "请选择屏幕右边下拉框中的代码内容，然后才能做删除操作！";
    QTest::newRow("delete, no line") << "Command2" << true << "请选择屏幕右边下拉框中的代码内容，然后才能做删除操作！";
}

void tst_codes::noLineChosen()
{
    QFETCH(QString, button);
    QFETCH(bool, tableChosen);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    Form3 window(main);
    window.show();
    if (tableChosen)
        chooseTable(window, 0);

    child<QPushButton>(&window, qPrintable(button))->click();
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    QVERIFY(!window.editor());
    // Read from code 1, because code_01 has just two rows and the default start of 23 would show
    // nothing.
    QCOMPARE(rowsOf(f, Base::Main, QStringLiteral("code_01"), 1), QStringList({"1:男", "2:女"}));
}

// The rows fix the order of the checks. Code 3 is both built in and in use, and the refusal names
// the use, so uses are counted before the code is compared with the built-in ones. Copies among
// the candidates or in the bin do not count: code 4 is refused as built in, and code 23 can be
// deleted.
void tst_codes::deleteRefusals_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("specialists"); // records of mavren using the code
    QTest::addColumn<bool>("elsewhere");  // a candidate and a bin entry hold it too
    QTest::addColumn<QString>("refusal"); // %1 the meaning; empty: the question comes
    QTest::addColumn<bool>("yes");
    QTest::newRow("built-in in use") << 3 << 2 << false << "此代码内容（ %1 ）在主表中出现了（2）次，不能删除！"
                                     << false;
    QTest::newRow("built-in unused") << 4 << 0 << true << "此代码内容（ %1 ）不是新增加代码，不能删除！" << false;
    QTest::newRow("added in use") << 23 << 1 << false << "此代码内容（ %1 ）在主表中出现了（1）次，不能删除！" << false;
    QTest::newRow("added, only candidates and bin") << 23 << 0 << true << "" << true;
    QTest::newRow("added, answered No") << 23 << 0 << false << "" << false;
}

void tst_codes::deleteRefusals()
{
    QFETCH(int, code);
    QFETCH(int, specialists);
    QFETCH(bool, elsewhere);
    QFETCH(QString, refusal);
    QFETCH(bool, yes);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The apostrophe would break a statement that had the meaning pasted into its text.
    QVERIFY(addRows(f, {"23:O'Neill 研究员"}));
    // The loop index is the last digit of the identity number, so two records get different keys.
    for (int k = 0; k < specialists; ++k)
        QVERIFY(f.addSpecialist(QStringLiteral("11010119800101001%1").arg(k), {{"CODE_07_ID", code}}));
    if (elsewhere) {
        QVERIFY(f.exec("insert into selectedmvn (MVN_IDCARD, CODE_07_ID) values ('110101198001010099', ?)", {code}));
        QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, CODE_07_ID, DelDate) values ('110101198001010098', ?, "
                       "'2024-01-01 00:00:00')",
                       {code}));
    }
    const QString meaning = meaningOf(f, code);
    // Both databases are copied in full before the call, so that a refusal or a No can be shown to
    // leave every row as it was.
    const QStringList mainBefore = rowsOf(f, Base::Main, Titles, 1);
    const QStringList blankBefore = rowsOf(f, Base::Blank, Titles, 1);
    ScriptedPrompter prompter;
    // An answer is scripted only where a question is due; a refusal has to come without one.
    if (refusal.isEmpty())
        prompter.answer(yes ? Answer::Yes : Answer::No);

    const codes::Outcome outcome = codes::deleteCode(Titles, code, meaning, prompter);

    if (!refusal.isEmpty()) {
        QCOMPARE(outcome, codes::Outcome::Refused);
        // The whole list of texts is compared, so a refusal followed by the delete question would
        // fail too.
        QCOMPARE(prompter.texts(), QStringList{refusal.arg(meaning)});
        QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    } else {
        QCOMPARE(outcome, yes ? codes::Outcome::Done : codes::Outcome::Declined);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("请确定要删除代码内容为（ %1 ）吗？").arg(meaning)});
        QCOMPARE(prompter.shown().first().buttons, Buttons::YesNo);
        QCOMPARE(prompter.shown().first().icon, Icon::None);
    }
    QVERIFY(prompter.verifyDone());
    if (yes) {
        // The highest code goes for good, in both databases; the copies elsewhere keep it.
        QCOMPARE(rowsOf(f, Base::Main), QStringList());
        QCOMPARE(rowsOf(f, Base::Blank), QStringList());
        QCOMPARE(f.value("select CODE_07_ID from selectedmvn").toInt(), 23);
        QCOMPARE(f.value("select CODE_07_ID from BackUp").toInt(), 23);
    } else {
        QCOMPARE(rowsOf(f, Base::Main, Titles, 1), mainBefore);
        QCOMPARE(rowsOf(f, Base::Blank, Titles, 1), blankBefore);
    }
}

// Follows one table through deletions in the middle and at the end and then two adds. Codes are
// stored in records, so a deletion must never shift the codes of other rows.
void tst_codes::deleteKeepsLaterCodes()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, {"23:甲", "24:乙", "25:丙"}));
    ScriptedPrompter prompter;
    // One answer for each of the two deletions; the adds further down ask nothing.
    prompter.answer(Answer::Yes).answer(Answer::Yes);

    // In the middle: a free row, so that 25 keeps its meaning.
    QCOMPARE(codes::deleteCode(Titles, 24, QStringLiteral("乙"), prompter), codes::Outcome::Done);
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"23:甲", "24: ", "25:丙"}));
    QCOMPARE(rowsOf(f, Base::Blank), QStringList({"23:甲", "24: ", "25:丙"}));
    // The first 22 lines are skipped. Row 24 still exists in the table but, being free, gives no
    // line.
    QCOMPARE(codes::codeLines(Titles, nullptr)->mid(TitleRows), QStringList({"23. 甲", "25. 丙"}));

    // The highest: gone for good; the free row stays.
    QCOMPARE(codes::deleteCode(Titles, 25, QStringLiteral("丙"), prompter), codes::Outcome::Done);
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"23:甲", "24: "}));
    QCOMPARE(rowsOf(f, Base::Blank), QStringList({"23:甲", "24: "}));

    // The next add fills the free row, the one after it appends.
    for (const QString &meaning : {QStringLiteral("丁"), QStringLiteral("戊")})
        QCOMPARE(codes::SaveCode({Titles, true, meaning, 0, meaning}, prompter).outcome, codes::Outcome::Done);
    // 丁 fills free row 24. Then no free row is left and the highest code is 24, so 戊 gets 25, the
    // code that 丙 had before its deletion.
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"23:甲", "24:丁", "25:戊"}));
    QCOMPARE(rowsOf(f, Base::Blank), QStringList({"23:甲", "24:丁", "25:戊"}));
    QVERIFY(prompter.verifyDone());
}

// One meaning in two rows (an import can make that): the chosen line's code decides which row,
// and its uses alone are counted.
void tst_codes::deleteAddressesTheRowByItsCode()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, {"23:双份", "24:双份", "25:尾"}));
    QVERIFY(f.addSpecialist(QStringLiteral("110101198001010011"), {{"CODE_07_ID", 23}}));
    ScriptedPrompter prompter;
    prompter.answer(Answer::Yes);

    // Had the uses been counted by meaning, the record holding 23 would have blocked this deletion
    // of 24.
    QCOMPARE(codes::deleteCode(Titles, 24, QStringLiteral("双份"), prompter), codes::Outcome::Done);
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"23:双份", "24: ", "25:尾"}));

    prompter.clear();
    QCOMPARE(codes::deleteCode(Titles, 23, QStringLiteral("双份"), prompter), codes::Outcome::Refused);
    QCOMPARE(prompter.lastText(), QStringLiteral("此代码内容（ 双份 ）在主表中出现了（1）次，不能删除！"));
    QVERIFY(prompter.verifyDone());
}

// The same deletion through the window: the code and meaning come from the selected line, and the
// list is read again afterwards.
void tst_codes::deleteThroughTheWindow()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, {"23:新增一", "24:新增二"}));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    Form3 window(main);
    window.show();
    QListWidget *List2 = chooseTable(window, 5);

    prompter.answer(Answer::No);
    choose(List2, lineOf(List2, 23));
    child<QPushButton>(&window, "Command2")->click();
    // The chosen meaning is put into the global state even though the answer was No.
    QCOMPARE(codestate::CurrentCodeMeaning, QStringLiteral("新增一"));
    QCOMPARE(List2->count(), TitleRows + 2);

    prompter.answer(Answer::Yes);
    // The line is looked up anew, since an item pointer kept from before would dangle if the list
    // had been refilled.
    choose(List2, lineOf(List2, 23));
    child<QPushButton>(&window, "Command2")->click();
    QCOMPARE(listTexts(List2).mid(TitleRows), QStringList{"24. 新增二"});
    // Code 23 stays as a free row because 24 is above it, while the window no longer lists it.
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"23: ", "24:新增二"}));
    QVERIFY(prompter.verifyDone());
}

// Adding never asks; it either saves or refuses. Editing asks before writing, with a different
// question for a changed and an unchanged text, unless the meaning looked up is no longer in the
// table.
void tst_codes::saveCode_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("current"); // the meaning looked up; "@3" for the meaning of code 3
    QTest::addColumn<QString>("text");    // the meaning box; "@3" likewise
    QTest::addColumn<int>("answer");      // -1: no question; 0 No; 1 Yes
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("code3"); // code 3 afterwards, in both databases
    QTest::addColumn<QStringList>("added");

    const QString changed = QStringLiteral("代码内容已修改，请确认是否更新数据？");
    const QString same = QStringLiteral("数据库中已有相同代码内容，是否更新？");
    // Outcomes travel through the data table as int, so the enum needs no registration as a meta
    // type.
    const int done = int(codes::Outcome::Done), refused = int(codes::Outcome::Refused),
              declined = int(codes::Outcome::Declined);
    QTest::newRow("add new") << true << "高级研究员"
                             << "高级研究员" << -1 << "" << done << "@3" << QStringList{"23:高级研究员"};
    QTest::newRow("add as typed") << true << " O'Brien's  "
                                  << " O'Brien's  " << -1 << "" << done << "@3" << QStringList{"23: O'Brien's  "};
    QTest::newRow("add held already") << true << "@3"
                                      << "@3" << -1
                                      << "你选择了添加，但在右边栏目中输入了与以前相同的内容，因此不能做添加操作！"
                                      << refused << "@3" << QStringList();
    QTest::newRow("add empty") << true << ""
                               << "" << -1 << "请输入要‘添加’的内容，才能做存储操作！" << refused << "@3"
                               << QStringList();
    QTest::newRow("edit unchanged, Yes") << false << "@3"
                                         << "@3" << 1 << same << done << "@3" << QStringList();
    QTest::newRow("edit unchanged, No") << false << "@3"
                                        << "@3" << 0 << same << declined << "@3" << QStringList();
    QTest::newRow("edit changed, Yes") << false << "@3"
                                       << "助理研究员（中级）" << 1 << changed << done << "助理研究员（中级）"
                                       << QStringList();
    QTest::newRow("edit changed, No") << false << "@3"
                                      << "助理研究员（中级）" << 0 << changed << declined << "@3" << QStringList();
    // An emptied meaning becomes one blank, which turns the row into a free one under its old
    // code.
    QTest::newRow("edit emptied, Yes") << false << "@3"
                                       << "" << 1 << changed << done << " " << QStringList();
    // The row to edit is found by its old meaning. Code 3 is passed, but no row holds 别处已改, so row
    // 3 stays as it is and the text is added as 23 without a question.
    QTest::newRow("edit of a meaning gone meanwhile")
        << false << "别处已改"
        << "新写法" << -1 << "" << done << "@3" << QStringList{"23:新写法"};
}

void tst_codes::saveCode()
{
    QFETCH(bool, adding);
    QFETCH(QString, current);
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(QString, prompt);
    QFETCH(int, outcome);
    QFETCH(QString, code3);
    QFETCH(QStringList, added);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString third = meaningOf(f, 3);
    // The data rows are built before a fixture exists, so they write "@3" for the meaning of code
    // 3. It is read before the save, because the save may change that very row.
    auto resolve = [&](const QString &value) { return value == QLatin1String("@3") ? third : value; };
    ScriptedPrompter prompter;
    if (answer >= 0)
        prompter.answer(answer ? Answer::Yes : Answer::No);

    // An add has no row yet and passes code 0; an edit passes the code of its line.
    const codes::SaveResult result =
        codes::SaveCode({Titles, adding, resolve(current), adding ? 0 : 3, resolve(text)}, prompter);

    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(prompter.texts(), prompt.isEmpty() ? QStringList() : QStringList{prompt});
    if (!prompt.isEmpty()) {
        QCOMPARE(prompter.shown().first().icon, answer >= 0 ? Icon::None : Icon::Critical);
        QCOMPARE(prompter.shown().first().buttons, answer >= 0 ? Buttons::YesNo : Buttons::Ok);
    }
    // An emptied meaning is stored, and handed back, as one blank.
    QCOMPARE(result.text,
             resolve(text).isEmpty() && outcome == int(codes::Outcome::Done) ? QStringLiteral(" ") : resolve(text));
    for (Base base : {Base::Main, Base::Blank}) {
        // Reading from code 3 upwards puts that row first in the list, and the second comparison
        // covers whatever was added above the built-in rows.
        QCOMPARE(rowsOf(f, base, Titles, 3).first(), QStringLiteral("3:") + resolve(code3));
        QCOMPARE(rowsOf(f, base), added);
    }
    QVERIFY(prompter.verifyDone());
}

void tst_codes::addIntoFreeRow()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Two free rows surround a used one. The add takes the lower, 23, and leaves 25 free.
    QVERIFY(addRows(f, {"23: ", "24:乙", "25: "}));
    ScriptedPrompter prompter;
    QCOMPARE(codes::SaveCode({Titles, true, QStringLiteral("甲"), 0, QStringLiteral("甲")}, prompter).outcome,
             codes::Outcome::Done);
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"23:甲", "24:乙", "25: "}));
    QCOMPARE(rowsOf(f, Base::Blank), QStringList({"23:甲", "24:乙", "25: "}));
    QVERIFY(prompter.shown().isEmpty());
}

// Codes that no longer match positions (an older deletion, an import): the append takes a code
// that no row holds.
void tst_codes::addAboveHighestCode()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, {"30:远处"}, false));
    ScriptedPrompter prompter;
    QCOMPARE(codes::SaveCode({Titles, true, QStringLiteral("近处"), 0, QStringLiteral("近处")}, prompter).outcome,
             codes::Outcome::Done);
    // The main table now has 23 rows, so counting them would give 24. The new code is the highest
    // plus one, 31. The blank database never received row 30 and continues from 22, so the same
    // meaning is 23 there.
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"30:远处", "31:近处"}));
    QCOMPARE(rowsOf(f, Base::Blank), QStringList({"23:近处"}));
}

// The blank exchange database numbers its own rows: a meaning it lacks goes into its own first
// free row or after its own highest code; after an edit the row holding the old meaning changes.
void tst_codes::mirrorFollowsItsOwnRows()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // These three changes make the blank database differ from the main one: code 5 is free, code 3
    // has another meaning, and 23 is taken by a row of its own.
    QVERIFY(execOn(f, Base::Blank, "update code_07 set code_mean = ' ' where code_name = 5"));
    QVERIFY(execOn(f, Base::Blank, "update code_07 set code_mean = '其它写法' where code_name = 3"));
    QVERIFY(execOn(f, Base::Blank, "insert into code_07 (code_name, code_mean) values (23, '只在空白库')"));
    const QString third = meaningOf(f, 3);
    ScriptedPrompter prompter;
    // For the two edits; the add before them asks nothing.
    prompter.answer(Answer::Yes).answer(Answer::Yes);

    QCOMPARE(codes::SaveCode({Titles, true, QStringLiteral("新甲"), 0, QStringLiteral("新甲")}, prompter).outcome,
             codes::Outcome::Done);
    QCOMPARE(rowsOf(f, Base::Main), QStringList{"23:新甲"});
    // The add appended 23 in the main database, yet here it filled free row 5: the two choose
    // their rows independently.
    QCOMPARE(rowsOf(f, Base::Blank, Titles, 5).first(), QStringLiteral("5:新甲"));

    // Code 3's old meaning is not in the blank database: it receives the new one as its next row.
    QCOMPARE(codes::SaveCode({Titles, false, third, 3, QStringLiteral("新乙")}, prompter).outcome,
             codes::Outcome::Done);
    QCOMPARE(meaningOf(f, 3), QStringLiteral("新乙"));
    // The blank database has no free row left by now, so 新乙 goes after its highest code, 23. Its
    // own code 3 keeps the other wording, because rows are matched by meaning and not by code.
    QCOMPARE(rowsOf(f, Base::Blank), QStringList({"23:只在空白库", "24:新乙"}));
    QCOMPARE(rowsOf(f, Base::Blank, Titles, 3).first(), QStringLiteral("3:其它写法"));

    // Editing 新甲 there rewrites the row holding it, under its own code.
    QCOMPARE(codes::SaveCode({Titles, false, QStringLiteral("新甲"), 23, QStringLiteral("新丙")}, prompter).outcome,
             codes::Outcome::Done);
    QCOMPARE(rowsOf(f, Base::Main), QStringList{"23:新丙"});
    QCOMPARE(rowsOf(f, Base::Blank, Titles, 5).first(), QStringLiteral("5:新丙"));
    QVERIFY(prompter.verifyDone());
}

// An edit whose old meaning the blank exchange database lacks gives it nothing it holds
// already, and no free row of its own.
void tst_codes::mirrorAddsOnlyWhatItLacks()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Codes 4 and 6 lose their usual meanings in the blank database, so neither edit below finds
    // an old meaning to replace there.
    QVERIFY(execOn(f, Base::Blank, "update code_07 set code_mean = '另一写法' where code_name in (4, 6)"));
    QVERIFY(execOn(f, Base::Blank, "insert into code_07 (code_name, code_mean) values (23, '只在空白库')"));
    const QString fourth = meaningOf(f, 4);
    const QString sixth = meaningOf(f, 6);
    const QStringList blankBefore = rowsOf(f, Base::Blank, Titles, 1);
    ScriptedPrompter prompter;
    prompter.answer(Answer::Yes).answer(Answer::Yes);

    // The blank database already holds the new meaning as 23; adding it again would give it twice.
    QCOMPARE(codes::SaveCode({Titles, false, fourth, 4, QStringLiteral("只在空白库")}, prompter).outcome,
             codes::Outcome::Done);
    // Emptying a code whose old meaning is missing there must not append a row of one blank.
    QCOMPARE(codes::SaveCode({Titles, false, sixth, 6, QString()}, prompter).outcome, codes::Outcome::Done);
    QCOMPARE(meaningOf(f, 4), QStringLiteral("只在空白库"));
    QCOMPARE(meaningOf(f, 6), QStringLiteral(" "));
    QCOMPARE(rowsOf(f, Base::Blank, Titles, 1), blankBefore);
    QVERIFY(prompter.verifyDone());
}

void tst_codes::mirrorFailureWritesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("operation");
    // Three kinds of damage with three operations give nine rows, named for instance "missing
    // file, add".
    for (const char *damage : {"missing file", "not a database", "table missing"}) {
        for (const char *operation : {"add", "edit", "delete"})
            QTest::addRow("%s, %s", damage, operation) << damage << operation;
    }
}

void tst_codes::mirrorFailureWritesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, operation);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Added before the damage, so that the main database has a code that may be deleted; a
    // built-in one would be refused before the blank database is touched.
    QVERIFY(addRows(f, {"23:新增"}));
    const QString blank = fileOf(f, Base::Blank);
    if (damage == QLatin1String("table missing")) {
        QVERIFY(execOn(f, Base::Blank, "drop table code_07"));
    } else {
        QVERIFY(QFile::remove(blank));
        if (damage == QLatin1String("not a database")) {
            QFile junk(blank);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // The file exists and can be opened, but its content is no database, unlike the case
            // of the missing file.
            junk.write(QByteArray(4096, 'x'));
        }
    }
    const QStringList before = rowsOf(f, Base::Main, Titles, 1);
    ScriptedPrompter prompter;
    codes::Outcome outcome;
    if (operation == QLatin1String("add")) {
        outcome = codes::SaveCode({Titles, true, QStringLiteral("甲"), 0, QStringLiteral("甲")}, prompter).outcome;
    } else if (operation == QLatin1String("edit")) {
        // The question comes before the write, so the failure shows up only after a Yes.
        prompter.answer(Answer::Yes);
        outcome = codes::SaveCode({Titles, false, QStringLiteral("新增"), 23, QStringLiteral("乙")}, prompter).outcome;
    } else {
        prompter.answer(Answer::Yes);
        outcome = codes::deleteCode(Titles, 23, QStringLiteral("新增"), prompter);
    }

    QCOMPARE(outcome, codes::Outcome::WriteFailed);
    // lastText() skips the question that edit and delete asked first. The message has to say that
    // the code table was not changed.
    QVERIFY2(prompter.lastText().startsWith(QStringLiteral("代码表未修改：")), qPrintable(prompter.lastText()));
    QCOMPARE(prompter.shown().last().icon, Icon::Critical);
    // Both databases change together or not at all: a failure on the blank side must leave the
    // main rows untouched.
    QCOMPARE(rowsOf(f, Base::Main, Titles, 1), before);
    if (damage == QLatin1String("missing file"))
        QVERIFY(!QFile::exists(blank)); // never created by the attempt
    // Nothing stays attached: the next change goes through once the file is back.
    QVERIFY(!QFile::exists(blank) || QFile::remove(blank));
    // Creates a fresh exchange database in place of the damaged one, without the earlier row 23.
    QVERIFY2(Schema::create(blank, Schema::Kind::Exchange, nullptr), "blank database");
    QCOMPARE(codes::SaveCode({Titles, true, QStringLiteral("丙"), 0, QStringLiteral("丙")}, prompter).outcome,
             codes::Outcome::Done);
    // 丙 gets 24, directly after 23, so the failed operation left neither a row nor a used-up code
    // behind.
    QCOMPARE(rowsOf(f, Base::Main), QStringList({"23:新增", "24:丙"}));
    QVERIFY(prompter.verifyDone());
}

void tst_codes::editorEdits()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    Form3 window(main);
    window.show();
    QListWidget *List2 = chooseTable(window, 5);
    choose(List2, lineOf(List2, 3));
    const QString third = meaningOf(f, 3);

    child<QPushButton>(&window, "Command1")->click();
    // Pressing the button only opens the editor and returns, so the test can work in it. The
    // QPointer tells later when it has been deleted.
    QPointer<frmInfo> editor = window.editor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(!editor->parentWidget());
    // The editor has no parent widget, so it is tied to the code window through the transient
    // parent. Window modality needs that link to know which window to block.
    QCOMPARE(editor->windowModality(), Qt::WindowModal);
    QCOMPARE(editor->windowHandle()->transientParent(), window.windowHandle());
    QVERIFY(!window.isEnabled());
    QVERIFY(!main.isMainEnabled());
    // 0 stands for editing and 1 for adding.
    QCOMPARE(codestate::CodeEditMode, 0);
    QCOMPARE(editor->windowTitle(), QStringLiteral("代码维护（对 '职称' 表进行编辑）"));
    auto *code_name = child<QLineEdit>(editor, "code_name");
    auto *code_mean = child<QLineEdit>(editor, "code_mean");
    QCOMPARE(code_name->text(), QStringLiteral("3"));
    // The code is shown but cannot be typed over, as it is what the records refer to.
    QVERIFY(!code_name->isEnabled());
    QCOMPARE(code_mean->text(), third);
    QCOMPARE(child<QLabel>(editor, "Label3")->text(),
             QStringLiteral("操作提示：你选择了编辑，左边栏目中不需要输入，自动存到当前表中原来的记录位置！"));

    // Emptied and saved: a free row under the same code, gone from the list.
    code_mean->clear();
    prompter.answer(Answer::Yes);
    child<QPushButton>(editor, "Command1")->click();
    QTRY_VERIFY(!editor);
    QVERIFY(window.isEnabled());
    QCOMPARE(codestate::CodeEditMode, 0);
    QCOMPARE(codestate::CurrentCodeMeaning, QStringLiteral(" "));
    QCOMPARE(meaningOf(f, 3), QStringLiteral(" "));
    QVERIFY(!lineOf(List2, 3));
    // One line fewer than the 22 built-in rows, although row 3 is still in the table.
    QCOMPARE(List2->count(), TitleRows - 1);

    // The next add fills it, whatever the add's hint says.
    child<QPushButton>(&window, "Command3")->click();
    // The same QPointer is used for the second editor; the first is gone by now.
    editor = window.editor();
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("代码维护（对 '职称' 表进行添加）"));
    QCOMPARE(child<QLineEdit>(editor, "code_name")->text(), QString());
    QVERIFY(!child<QLineEdit>(editor, "code_name")->isEnabled());
    QCOMPARE(child<QLineEdit>(editor, "code_mean")->text(), QString());
    QCOMPARE(child<QLabel>(editor, "Label3")->text(),
             QStringLiteral("操作提示：你选择了添加，左边栏目中不需要输入，自动存到当前表中最后一个记录位置！"));
    child<QLineEdit>(editor, "code_mean")->setText(QStringLiteral("见习研究员"));
    child<QPushButton>(editor, "Command1")->click();
    QTRY_VERIFY(!editor);
    QCOMPARE(meaningOf(f, 3), QStringLiteral("见习研究员"));
    // The line is back at code 3 without the table being chosen again, so closing the editor
    // refreshes the list.
    QCOMPARE(lineOf(List2, 3)->text(), QStringLiteral(" 3. 见习研究员"));
    QCOMPARE(codestate::CurrentCodeMeaning, QStringLiteral("见习研究员"));
    // A save sets the mode back to 0, even after an add.
    QCOMPARE(codestate::CodeEditMode, 0);

    // A refusal closes the editor too and writes nothing.
    child<QPushButton>(&window, "Command3")->click();
    editor = window.editor();
    // Code 3 holds this meaning since the previous step, so the add is refused as a duplicate.
    child<QLineEdit>(editor, "code_mean")->setText(QStringLiteral("见习研究员"));
    child<QPushButton>(editor, "Command1")->click();
    QTRY_VERIFY(!editor);
    QCOMPARE(prompter.lastText(),
             QStringLiteral("你选择了添加，但在右边栏目中输入了与以前相同的内容，因此不能做添加操作！"));
    // No row above 22 means the refused meaning was not appended.
    QCOMPARE(rowsOf(f, Base::Main), QStringList());
    QVERIFY(window.isEnabled());
    QVERIFY(prompter.verifyDone());
}

void tst_codes::editorBackSavesNothing()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    Form3 window(main);
    window.show();
    chooseTable(window, 0);
    // A marker value: if it is still there afterwards, leaving the editor has not stored the typed
    // text as the current meaning.
    codestate::CurrentCodeMeaning = QStringLiteral("早先");

    // The Back button and the window's close box must behave alike.
    for (const char *how : {"Command2", "close box"}) {
        child<QPushButton>(&window, "Command3")->click();
        QPointer<frmInfo> editor = window.editor();
        QVERIFY(editor);
        child<QLineEdit>(editor, "code_mean")->setText(QStringLiteral("未存"));
        if (qstrcmp(how, "Command2") == 0)
            child<QPushButton>(editor, how)->click();
        else
            editor->close();
        QTRY_VERIFY2(!editor, how);
        QVERIFY(window.isEnabled());
        // Leaving without a save keeps the mode of the add, 1, whereas a save resets it to 0.
        QCOMPARE(codestate::CodeEditMode, 1);
        QCOMPARE(codestate::CurrentCodeMeaning, QStringLiteral("早先"));
    }
    QCOMPARE(rowsOf(f, Base::Main, QStringLiteral("code_01"), 1), QStringList({"1:男", "2:女"}));
    QCOMPARE(rowsOf(f, Base::Blank, QStringLiteral("code_01"), 1), QStringList({"1:男", "2:女"}));
    // The typed text is dropped without a question.
    QVERIFY(prompter.shown().isEmpty());
}

// The dictionary of start-up keeps its meanings; the record form, reading afresh, shows the new one.
void tst_codes::changesReachOnlyFreshReads()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QString error;
    QVERIFY2(CodeMeanings().load(f.db(), &error), qPrintable(error));
    // Copied before the save, so that any later change to the loaded list would show.
    const QStringList before = CodeMeanings().member(7);
    ScriptedPrompter prompter;
    QCOMPARE(codes::SaveCode({Titles, true, QStringLiteral("特级"), 0, QStringLiteral("特级")}, prompter).outcome,
             codes::Outcome::Done);
    QCOMPARE(CodeMeanings().member(7), before);
    // Code 23 lies beyond the loaded list, which gives an empty text and not the new meaning.
    QCOMPARE(CodeMeaningAt(CodeMeanings().member(7), TitleRows + 1), QString());

    FakeMainWindow main(prompter);
    QPointer<frmMavrenInfo> form = records::openRecordForm(main, QStringLiteral("ADD"));
    QVERIFY(form);
    // Index 22, counted from 0, is the entry after the 22 built-in ones, so the form has read the
    // table itself instead of using the loaded dictionary.
    QCOMPARE(comboTexts(form->Cmb(6)).value(TitleRows), QStringLiteral("特级"));
    // Deleted here so that the form goes before the main window it was opened on.
    delete form.data();
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_codes)
#include "tst_codes.moc"
