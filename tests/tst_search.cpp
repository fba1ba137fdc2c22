// The query window: field kinds, fragments, the condition list and ListFilter.
#include "support/combofit.h"
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "support/widgetfind.h"

#include "core/appstate.h"
#include "core/dbrecord.h"
#include "core/mdlmain.h"
#include "core/windowplacement.h"
#include "mainwindow/frmsearch.h"
#include "mainwindow/querycommands.h"
#include "mainwindow/searchlogic.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using search::Conditions;
using search::Input;

namespace {

// Searches the list that search::loadFields reads, loading it again on every call, so the callers
// below set up a Fixture first. A failed load becomes an empty list and ends in the same failure
// as an unknown caption.
search::Field fieldNamed(const QString &caption)
{
    QString error;
    const auto fields = search::loadFields(&error);
    for (const search::Field &field : fields.value_or(QList<search::Field>{}))
        if (field.caption == caption)
            return field;
    // qFail records the failure but does not leave the function, so a default Field has to follow.
    // The load error is appended to the caption to show which of the two causes applied.
    QTest::qFail(qPrintable(QStringLiteral("no field ") + caption + error), __FILE__, __LINE__);
    return {};
}

// An input as the window would hand it over: the item is looked up in the field's value list.
Input inputFor(const QString &caption, int op, const QString &value, Input::Join join = Input::Join::None)
{
    Input input;
    input.field = fieldNamed(caption);
    input.op = op;
    input.join = join;
    QString error;
    const QStringList items = search::valueItems(input.field, &error).value_or(QStringList{});
    // A field without a value list takes typed text, which goes in untouched, blanks included, so
    // that trimming is left to Conditions::add. A field with a list takes a position; a value that
    // is not in the list gives -1, which addNeedsFieldOperatorAndValue uses with "未知".
    if (items.isEmpty()) {
        input.typed = value;
    } else {
        input.item = int(items.indexOf(value));
        input.itemText = value;
    }
    return input;
}

// Same values in order, and a number stays a number, a text a text.
bool sameValues(const QVariantList &actual, const QVariantList &expected)
{
    // Has to come first: the loop indexes both lists by the size of actual, so a shorter expected
    // list would be read past its end.
    if (actual.size() != expected.size())
        return false;
    for (int k = 0; k < actual.size(); ++k) {
        // Text is told apart from everything else, not one number type from another. An int 1960
        // equals 1960LL here, while the text "1960" does not, although both print the same.
        const bool expectText = expected.at(k).typeId() == QMetaType::QString;
        const bool isText = actual.at(k).typeId() == QMetaType::QString;
        if (expectText != isText || actual.at(k).toString() != expected.at(k).toString())
            return false;
    }
    return true;
}

// Puts the type name before each value, because a sameValues failure may be about the type alone:
// 5 and "5" would otherwise look alike in the message.
QString describe(const Statement &s)
{
    QStringList values;
    for (const QVariant &v : s.values)
        values.append(QStringLiteral("%1:%2").arg(v.typeName(), v.toString()));
    return s.text + QStringLiteral(" [") + values.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// The ID numbers of mavren that the filter selects.
QStringList selectedIds(const Statement &filter)
{
    // The filter text is appended straight after the table name, so it must be empty or start with
    // " where", as Conditions::filter() delivers it. Its values travel along in placeholder order.
    // Sorting by the one selected column lets callers compare the result with a fixed list.
    QString error;
    const auto rows = dbRecord::GetRows(
        Statement(QStringLiteral("select MVN_IDCARD from mavren") + filter.text + QStringLiteral(" order by 1"),
                  filter.values),
        &error);
    // A failed query is recorded as a test failure and then yields an empty list, so the caller's
    // comparison still runs.
    if (!rows)
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    QStringList ids;
    for (const QVariantList &row : rows.value_or(QList<QVariantList>{}))
        ids.append(row.value(0).toString());
    return ids;
}

// Selects by exact text, as a user would pick an entry. The check inside returns from this helper
// alone; a caller carries on after a missing entry, with the combo left as it was.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Sets field, operator and value in the window and presses "添加".
void addInWindow(QWidget *window, const QString &caption, const QString &op, const QString &value)
{
    // The field must be chosen first: that choice refills the operator list with nothing selected
    // and decides whether Combo3 or Text1 takes the value. An operator picked earlier would be
    // lost.
    choose(child<QComboBox>(window, "Combo1"), caption);
    choose(child<QComboBox>(window, "Combo2"), op);
    auto *values = child<QComboBox>(window, "Combo3");
    // isVisibleTo asks whether the combo would show if the window did, so the branch follows the
    // chosen field and not the state of the window on screen.
    if (values->isVisibleTo(window))
        choose(values, value);
    else
        child<QLineEdit>(window, "Text1")->setText(value);
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
}

// A fixture database, a fake main window and a query window opened over it.
struct OpenedSearch
{
    // The prompter is set up before the window opens, so messages raised while opening already
    // meet the requested mode. Without a usable database the window is not opened, and isValid()
    // reports that to the test.
    explicit OpenedSearch(bool strict = false)
    {
        prompter.strict(strict);
        if (fixture.isValid())
            window = openSearchWindow(fake);
    }
    // The destructor body runs before the members are destroyed, so the window goes while the
    // database, prompter and main window still exist. If the window has already deleted itself the
    // pointer is null, and deleting null does nothing.
    ~OpenedSearch() { delete window.data(); }
    bool isValid() const { return fixture.isValid() && window; }

    // Members are built in the order declared and destroyed in reverse. The prompter must stay
    // above the fake main window, whose initializer uses it.
    Fixture fixture;
    ScriptedPrompter prompter;
    FakeMainWindow fake{prompter};
    // A QPointer turns null when the window is destroyed, which lets windowBuildsFilterAndRebuilds
    // check that confirming really deleted it.
    QPointer<frmSearch> window;
};

// Serves two purposes: the result expected from the two year conditions, and the filter already in
// force in the cancel, close and confirm tests. The values are 64-bit numbers, so sameValues
// rejects years bound as text.
const Statement YearsFilter(QStringLiteral(" where \"GRD_TIME\">? AND \"MVN_BIRTH\"<?"), {1960LL, 1940LL});

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name, and that one runs once for each row.
class tst_search : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fieldKinds_data();
    void fieldKinds();
    void fragments_data();
    void fragments();
    void yearMustBeWholeNumber_data();
    void yearMustBeWholeNumber();
    void yearsFilterSelectsRecords();
    void orBeforeAndWithoutBrackets();
    void removalRules();
    void addNeedsFieldOperatorAndValue();

    void windowFollowsField();
    void windowBuildsFilterAndRebuilds();
    void windowRefusesYearAndMissingJoin();
    void pastedValueKeepsFirstLine();
    void combosShowTheirEntriesWhole();
    void removeAllDisablesJoins();
    void cancelKeepsFilterWithoutRebuild();
    void closeBoxRebuildsWithFormerFilter();
    void confirmWithoutConditionsShowsAll();
    void failedLoadLeavesMainEnabled();

private:
    Fixture *m_fixture = nullptr;
};

// Runs once before the first test. The captions have to be filled by then, since fieldKinds looks
// them up by operator number and the window tests pick operators by caption.
void tst_search::initTestCase()
{
    Mdlmain::InitOperatorCaptions();
    Mdlmain::InitSqlOperators();
    Mdlmain::InitCompareOperators();
}

// Runs before every test and every data row. The filter and the cancel code are global, so the
// filter confirmed in one test would otherwise still be in force in the next.
void tst_search::init()
{
    state::ListFilter = {};
    state::DialogCancelCode = 0;
}

void tst_search::fieldKinds_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("operators");
    // The three operator sets a field can offer. Their order counts, because the lists are
    // compared entry by entry: for typed fields "包含(like)" comes before "等于(=)".
    const QStringList code{"等于(=)"};
    const QStringList typed{"包含(like)", "等于(=)"};
    const QStringList three{"等于(=)", "大于(>)", "小于(<)"};
    QTest::newRow("code") << "职称" << "CODE_07_ID" << code;
    QTest::newRow("group code") << "基础科研专业组" << "CODE_14_ID" << code;
    QTest::newRow("typed name") << "姓名" << "MVN_NAME" << typed;
    QTest::newRow("typed id") << "身份证号" << "MVN_IDCARD" << typed;
    QTest::newRow("mark") << "工程院院士" << "GCYS" << code;
    QTest::newRow("graduation year") << "毕业时间" << "GRD_TIME" << three;
    QTest::newRow("birth year") << "出生年月" << "MVN_BIRTH" << three;
    QTest::newRow("other text") << "住宅电话" << "HOME_PHONE" << three;
}

void tst_search::fieldKinds()
{
    QFETCH(QString, caption);
    QFETCH(QString, column);
    QFETCH(QStringList, operators);
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    const search::Field field = fieldNamed(caption);
    QCOMPARE(search::testedColumn(field), column);
    QStringList captions;
    // Goes from the field's relate value to its kind, then to operator numbers, then to captions,
    // so a mistake at any of these steps shows up as a wrong caption list.
    for (int op : search::operatorsOf(search::kindOf(field.relate)))
        captions.append(Mdlmain::OperatorCaptions().at(op));
    QCOMPARE(captions, operators);
}

// Each row gives one input and the three things made from it: the SQL text with placeholders, the
// values bound to them, and the line shown to the user.
void tst_search::fragments_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("display");

    // Positions count from one in the database and from zero in the combo. The list is 男, 女, so 女
    // has index 1 and is bound as 2.
    QTest::newRow("flat code is the item's position")
        << "性别" << int(search::Equal) << "女" << "\"CODE_01_ID\"=?" << QVariantList{2} << "性别等于(=)女";
    // A group code needs its parent too, so one choice gives two placeholders. The values must
    // follow the order of the text: 1 for CODE_12_ID, then 10 for CODE_11_ID.
    QTest::newRow("group code and its parent")
        << "科技奖励专业评审组" << int(search::Equal) << "战略研究组"
        << "\"CODE_12_ID\"=? and \"CODE_11_ID\" = ?" << QVariantList{1, 10} << "科技奖励专业评审组等于(=)战略研究组";
    QTest::newRow("group code of another organization")
        << "基础科研专业组" << int(search::Equal) << "水声技术组"
        << "\"CODE_14_ID\"=? and \"CODE_13_ID\" = ?" << QVariantList{3, 4} << "基础科研专业组等于(=)水声技术组";
    QTest::newRow("mark") << "科学院院士" << int(search::Equal) << "是" << "\"KXYS\"=?" << QVariantList{1}
                          << "科学院院士等于(=)是";
    // A contains-match puts the percent signs into the bound value, not into the SQL text, which
    // stays "like ?".
    QTest::newRow("typed contains") << "工作单位" << int(search::Like) << "研究所" << "\"MVN_COMPANY\" like ?"
                                    << QVariantList{"%研究所%"} << "工作单位包含(like)研究所";
    QTest::newRow("typed equal is trimmed") << "姓名" << int(search::Equal) << "  张三 " << "\"MVN_NAME\"=?"
                                            << QVariantList{"张三"} << "姓名等于(=)张三";
    // The quote, % and _ reach the value unchanged. Because the value is bound, the quote cannot
    // end a string literal; % and _ keep their meaning for like.
    QTest::newRow("quote and wildcards stay in the value")
        << "姓名" << int(search::Like) << "O'Br%_n" << "\"MVN_NAME\" like ?" << QVariantList{"%O'Br%_n%"}
        << "姓名包含(like)O'Br%_n";
    QTest::newRow("quote in an equality") << "姓名" << int(search::Equal) << "x' or '1'='1" << "\"MVN_NAME\"=?"
                                          << QVariantList{"x' or '1'='1"} << "姓名等于(=)x' or '1'='1";
    // Three blanks are trimmed to nothing between the percent signs, and "%%" matches any text
    // that is not null. An entirely empty input is another case: addNeedsFieldOperatorAndValue
    // expects Nothing for it.
    QTest::newRow("blanks only match any text") << "工作单位" << int(search::Like) << "   "
                                                << "\"MVN_COMPANY\" like ?" << QVariantList{"%%"} << "工作单位包含(like)";
    // Equality on a year field looks for the digits anywhere in the year, so 196 finds 1960 to
    // 1969. No number is needed here, which is why blanks and "19a" pass in the next two rows.
    QTest::newRow("equal on a year is a contains-match")
        << "出生年月" << int(search::Equal) << "196" << "\"MVN_BIRTH\" like ?" << QVariantList{"%196%"}
        << "出生年月等于(=)196";
    QTest::newRow("equal on a year takes blanks") << "出生年月" << int(search::Equal) << "   " << "\"MVN_BIRTH\" like ?"
                                                  << QVariantList{"%%"} << "出生年月等于(=)";
    QTest::newRow("equal on a year takes any text") << "毕业时间" << int(search::Equal) << "19a" << "\"GRD_TIME\" like ?"
                                                    << QVariantList{"%19a%"} << "毕业时间等于(=)19a";
    // Greater and less on a year bind a number, so the expected value is 1960LL and a text "1960"
    // would fail the row.
    QTest::newRow("year greater, as a number") << "毕业时间" << int(search::Greater) << "1960" << "\"GRD_TIME\">?"
                                               << QVariantList{1960LL} << "毕业时间大于(>)1960";
    QTest::newRow("year less, trimmed") << "出生年月" << int(search::Less) << " 1940 " << "\"MVN_BIRTH\"<?"
                                        << QVariantList{1940LL} << "出生年月小于(<)1940";
    // A field of the remaining kind has the same three operators as a year, but its value stays
    // text: a number 5 would fail this row.
    QTest::newRow("other field compares text") << "住宅电话" << int(search::Greater) << "5" << "\"HOME_PHONE\">?"
                                                << QVariantList{"5"} << "住宅电话大于(>)5";
}

void tst_search::fragments()
{
    QFETCH(QString, caption);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QVariantList, values);
    QFETCH(QString, display);
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));

    Conditions conditions;
    QString error;
    // On any other result QCOMPARE leaves the test here, so first() below is not called on an
    // empty list.
    QCOMPARE(conditions.add(inputFor(caption, op, value), &error), Conditions::AddResult::Added);
    const Conditions::Condition &condition = conditions.conditions().first();
    QCOMPARE(condition.fragment.text, text);
    QVERIFY2(sameValues(condition.fragment.values, values), qPrintable(describe(condition.fragment)));
    QCOMPARE(condition.display, display);
    // No join was given, and a leading condition needs none; its connective must be empty, or the
    // filter would have an AND or OR right after "where".
    QCOMPARE(condition.connective, QString());
    // The statement runs: every value is bound, nothing is pasted into the text.
    QVERIFY2(dbRecord::GetRSCount(Statement("select * from mavren") + conditions.filter(), &error),
             qPrintable(error));
}

void tst_search::yearMustBeWholeNumber_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::newRow("letters") << "毕业时间" << int(search::Greater) << "19a0";
    QTest::newRow("fraction") << "出生年月" << int(search::Less) << "1940.5";
    // Blanks count as an entered value, so the answer is NotAYear and not Nothing. With "等于(=)"
    // the same field accepts them.
    QTest::newRow("blanks") << "出生年月" << int(search::Less) << "   ";
}

void tst_search::yearMustBeWholeNumber()
{
    QFETCH(QString, caption);
    QFETCH(int, op);
    QFETCH(QString, value);
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    Conditions conditions;
    QString error;
    QCOMPARE(conditions.add(inputFor(caption, op, value), &error), Conditions::AddResult::NotAYear);
    // A refused year must leave no half-added condition behind, or the next one would be asked for
    // a join.
    QVERIFY(conditions.isEmpty());
}

void tst_search::yearsFilterSelectsRecords()
{
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // One record for each way through the filter: A passes both tests, B fails on 1955, C fails on
    // 1945, and D fails because 1960 is not greater than 1960.
    QVERIFY(fixture.addSpecialist("A", {{"GRD_TIME", 1965}, {"MVN_BIRTH", 1935}}));
    QVERIFY(fixture.addSpecialist("B", {{"GRD_TIME", 1955}, {"MVN_BIRTH", 1935}}));
    QVERIFY(fixture.addSpecialist("C", {{"GRD_TIME", 1965}, {"MVN_BIRTH", 1945}}));
    QVERIFY(fixture.addSpecialist("D", {{"GRD_TIME", 1960}, {"MVN_BIRTH", 1939}}));

    Conditions conditions;
    QString error;
    QCOMPARE(conditions.add(inputFor("毕业时间", search::Greater, "1960"), &error), Conditions::AddResult::Added);
    QCOMPARE(conditions.add(inputFor("出生年月", search::Less, "1940", Input::Join::And), &error),
             Conditions::AddResult::Added);
    const Statement filter = conditions.filter();
    QCOMPARE(filter.text, YearsFilter.text);
    QVERIFY2(sameValues(filter.values, YearsFilter.values), qPrintable(describe(filter)));
    QCOMPARE(selectedIds(filter), QStringList{"A"});

    // "等于(=)" on a year matches its digits anywhere.
    Conditions digits;
    QCOMPARE(digits.add(inputFor("出生年月", search::Equal, "193"), &error), Conditions::AddResult::Added);
    // The digits 193 occur in 1935 and 1939 but not in 1945, so C alone is left out.
    QCOMPARE(selectedIds(digits.filter()), (QStringList{"A", "B", "D"}));
}

// A, then B with OR, then C with AND: the database reads A OR (B AND C).
void tst_search::orBeforeAndWithoutBrackets()
{
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // Record 1 meets only the name, 2 only the workplace, 3 the workplace and the birth year, 4
    // only the birth year. Read strictly from left to right, as (A OR B) AND C, the filter would
    // select just 3; record 1 in the result shows that AND binds tighter.
    QVERIFY(fixture.addSpecialist("1", {{"MVN_NAME", "甲"}, {"MVN_COMPANY", "工厂"}, {"MVN_BIRTH", 1970}}));
    QVERIFY(fixture.addSpecialist("2", {{"MVN_NAME", "乙"}, {"MVN_COMPANY", "研究所"}, {"MVN_BIRTH", 1970}}));
    QVERIFY(fixture.addSpecialist("3", {{"MVN_NAME", "丙"}, {"MVN_COMPANY", "研究所"}, {"MVN_BIRTH", 1930}}));
    QVERIFY(fixture.addSpecialist("4", {{"MVN_NAME", "丁"}, {"MVN_COMPANY", "工厂"}, {"MVN_BIRTH", 1930}}));

    Conditions conditions;
    QString error;
    QCOMPARE(conditions.add(inputFor("姓名", search::Equal, "甲"), &error), Conditions::AddResult::Added);
    QCOMPARE(conditions.add(inputFor("工作单位", search::Like, "所", Input::Join::Or), &error),
             Conditions::AddResult::Added);
    QCOMPARE(conditions.add(inputFor("出生年月", search::Less, "1940", Input::Join::And), &error),
             Conditions::AddResult::Added);
    const Statement filter = conditions.filter();
    QCOMPARE(filter.text, QStringLiteral(" where \"MVN_NAME\"=? OR \"MVN_COMPANY\" like ? AND \"MVN_BIRTH\"<?"));
    QVERIFY2(sameValues(filter.values, {"甲", "%所%", 1940LL}), qPrintable(describe(filter)));
    QCOMPARE(selectedIds(filter), (QStringList{"1", "3"}));
    // The shown line carries the join as a Chinese prefix, while the SQL connective is kept
    // separately. Removal therefore has to clear both when a condition moves to the front.
    QCOMPARE(conditions.conditions().at(1).display, QStringLiteral("或者   工作单位包含(like)所"));
    QCOMPARE(conditions.conditions().at(2).display, QStringLiteral("并且   出生年月小于(<)1940"));
}

void tst_search::removalRules()
{
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QString error;
    // Builds a fresh list for each case, so one removal cannot influence the next. Every step must
    // report Added, as the expected lists below rely on three conditions.
    auto three = [&] {
        Conditions conditions;
        const bool added = conditions.add(inputFor("姓名", search::Equal, "甲"), &error) == Conditions::AddResult::Added
                           && conditions.add(inputFor("工作单位", search::Like, "所", Input::Join::Or), &error)
                                  == Conditions::AddResult::Added
                           && conditions.add(inputFor("出生年月", search::Less, "1940", Input::Join::And), &error)
                                  == Conditions::AddResult::Added;
        if (!added)
            QTest::qFail("conditions not added", __FILE__, __LINE__);
        return conditions;
    };
    // Joins the shown line and the connective with a bar, so one comparison covers both. A leading
    // condition ends in a bare "|".
    auto displays = [](const Conditions &c) {
        QStringList texts;
        for (const auto &condition : c.conditions())
            texts.append(condition.display + QLatin1Char('|') + condition.connective);
        return texts;
    };

    // The first goes: the second leads, without its prefix and connective; the third is kept.
    Conditions first = three();
    first.removeAt(0);
    QCOMPARE(displays(first), (QStringList{"工作单位包含(like)所|", "并且   出生年月小于(<)1940| AND "}));
    QCOMPARE(first.filter().text, QStringLiteral(" where \"MVN_COMPANY\" like ? AND \"MVN_BIRTH\"<?"));
    QVERIFY(sameValues(first.filter().values, {"%所%", 1940LL}));

    // A middle one goes with its own connective.
    Conditions middle = three();
    middle.removeAt(1);
    QCOMPARE(displays(middle), (QStringList{"姓名等于(=)甲|", "并且   出生年月小于(<)1940| AND "}));
    QVERIFY(sameValues(middle.filter().values, {"甲", 1940LL}));

    // The last one of all: nothing left, no AND/OR offered.
    Conditions single = three();
    // Later conditions move up after each removal: taking index 2 leaves two, and index 0 then has
    // to be taken twice.
    single.removeAt(2);
    single.removeAt(0);
    single.removeAt(0);
    QVERIFY(single.isEmpty());
    QVERIFY(!single.joinsEnabled());
    QVERIFY(single.filter().isEmpty());
    single.removeAt(0); // nothing selected: nothing happens
    QVERIFY(single.isEmpty());
}

void tst_search::addNeedsFieldOperatorAndValue()
{
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    Conditions conditions;
    QString error;
    // Operator -1 stands for no selection. The cases after it are an empty value, an operator that
    // a name field does not offer, a value missing from the list, and an input without a field.
    // All of them are refused while the list is empty, so none can be put down to a missing join.
    QCOMPARE(conditions.add(inputFor("姓名", -1, "甲"), &error), Conditions::AddResult::Nothing);
    QCOMPARE(conditions.add(inputFor("姓名", search::Equal, ""), &error), Conditions::AddResult::Nothing);
    QCOMPARE(conditions.add(inputFor("姓名", search::Greater, "甲"), &error), Conditions::AddResult::Nothing);
    QCOMPARE(conditions.add(inputFor("性别", search::Equal, "未知"), &error), Conditions::AddResult::Nothing);
    QCOMPARE(conditions.add(Input{}, &error), Conditions::AddResult::Nothing);
    QVERIFY(conditions.isEmpty());
    QCOMPARE(conditions.add(inputFor("姓名", search::Equal, "甲"), &error), Conditions::AddResult::Added);
    QCOMPARE(conditions.add(inputFor("姓名", search::Equal, "乙"), &error), Conditions::AddResult::JoinMissing);
    // JoinMissing must leave the list alone; the first condition is still the only one.
    QCOMPARE(conditions.conditions().size(), 1);
}

void tst_search::windowFollowsField()
{
    OpenedSearch s;
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));
    QVERIFY(!s.fake.isMainEnabled());
    QVERIFY(s.window->isVisible());
    QVERIFY(!s.window->parentWidget());
    QCOMPARE(s.window->windowTitle(), QStringLiteral("查询"));

    auto *fields = child<QComboBox>(s.window, "Combo1");
    auto *ops = child<QComboBox>(s.window, "Combo2");
    auto *values = child<QComboBox>(s.window, "Combo3");
    auto *text = child<QLineEdit>(s.window, "Text1");
    // The expected count comes from the table itself, so the test keeps working when fields are
    // added to the fixture database.
    QCOMPARE(fields->count(), s.fixture.value("select count(*) from field").toInt());
    QCOMPARE(fields->itemText(0), QStringLiteral("姓名"));
    QCOMPARE(fields->currentIndex(), -1);
    QVERIFY(!child<QRadioButton>(s.window, "Opt_AND")->isEnabled());
    QVERIFY(!child<QRadioButton>(s.window, "Opt_OR")->isEnabled());

    // Typed before any field is chosen. Choosing 性别 hides the box and 毕业时间 brings it back; the
    // text must survive both changes.
    text->setText("kept");
    choose(fields, "性别");
    QCOMPARE(comboTexts(ops), QStringList{"等于(=)"});
    // Refilling leaves nothing selected, so a user cannot add a condition with an operator carried
    // over from the previous field.
    QCOMPARE(ops->currentIndex(), -1);
    QVERIFY(values->isVisible());
    QVERIFY(!text->isVisible());
    QCOMPARE(comboTexts(values), (QStringList{"男", "女"}));
    QCOMPARE(values->currentIndex(), -1);

    choose(fields, "毕业时间");
    QCOMPARE(comboTexts(ops), (QStringList{"等于(=)", "大于(>)", "小于(<)"}));
    QVERIFY(text->isVisible());
    QVERIFY(!values->isVisible());
    QCOMPARE(text->text(), QStringLiteral("kept"));

    choose(fields, "姓名");
    QCOMPARE(comboTexts(ops), (QStringList{"包含(like)", "等于(=)"}));

    choose(fields, "科学院院士");
    QCOMPARE(comboTexts(values), QStringList{"是"});
}

void tst_search::windowBuildsFilterAndRebuilds()
{
    OpenedSearch s(true);
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));

    addInWindow(s.window, "毕业时间", "大于(>)", "1960");
    child<QRadioButton>(s.window, "Opt_AND")->setChecked(true);
    addInWindow(s.window, "出生年月", "小于(<)", "1940");
    QCOMPARE(listTexts(child<QListWidget>(s.window, "List1")),
             (QStringList{"毕业时间大于(>)1960", "并且   出生年月小于(<)1940"}));
    // Combo4 and Combo5 run parallel to the list: row by row they hold the SQL text and the
    // connective. The first connective is an empty entry, which keeps the rows aligned.
    QCOMPARE(comboTexts(child<QComboBox>(s.window, "Combo4")), (QStringList{"\"GRD_TIME\">?", "\"MVN_BIRTH\"<?"}));
    QCOMPARE(comboTexts(child<QComboBox>(s.window, "Combo5")), (QStringList{"", " AND "}));
    QVERIFY(child<QRadioButton>(s.window, "Opt_AND")->isChecked()); // ready for the next one

    QTest::mouseClick(child<QPushButton>(s.window, "Command2"), Qt::LeftButton);
    QCOMPARE(state::ListFilter.text, YearsFilter.text);
    QVERIFY2(sameValues(state::ListFilter.values, YearsFilter.values), qPrintable(describe(state::ListFilter)));
    // Exactly one rebuild is expected, and it must receive the same statement that was stored in
    // the global filter.
    QCOMPARE(s.fake.refreshes().size(), 1);
    QCOMPARE(s.fake.refreshes().first(), state::ListFilter);
    QCOMPARE(s.fake.shownCount(), 1);
    QVERIFY(s.fake.isMainEnabled());
    // Deferred deletes wait for an event loop, which a test function does not return to. They are
    // delivered by hand here, so the QPointer can be checked right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!s.window);
}

// A value pasted with line breaks is the first line of what was pasted, in the condition shown
// and in the one that selects.
void tst_search::pastedValueKeepsFirstLine()
{
    OpenedSearch s(true);
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));
    choose(child<QComboBox>(s.window, "Combo1"), "姓名");
    choose(child<QComboBox>(s.window, "Combo2"), "等于(=)");
    auto *text = child<QLineEdit>(s.window, "Text1");
    // The clipboard starts with a line break, so the first line that counts is the first one with
    // text in it: 张三, not an empty string.
    QApplication::clipboard()->setText("\r\n张三\r\n李四\r\n");
    text->setFocus();
    // Pastes through the keyboard shortcut. Calling setText would bypass the paste handling that
    // this test is about.
    QTest::keySequence(text, QKeySequence::Paste);
    QCOMPARE(text->text(), QStringLiteral("张三"));
    QTest::mouseClick(child<QPushButton>(s.window, "Command1"), Qt::LeftButton);
    QCOMPARE(listTexts(child<QListWidget>(s.window, "List1")), QStringList{"姓名等于(=)张三"});
    QTest::mouseClick(child<QPushButton>(s.window, "Command2"), Qt::LeftButton);
    QVERIFY2(sameValues(state::ListFilter.values, {QStringLiteral("张三")}), qPrintable(describe(state::ListFilter)));
}

// The field list, the operator list and the value list of every listed field show each entry
// whole in the window's font (the longest installed meanings, "国务院国有资产监督管理委员会"),
// their lists as wide as their widest entries; the window fits a 1366 by 768 screen.
void tst_search::combosShowTheirEntriesWhole()
{
    placement::setUpApplication();
    OpenedSearch s;
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));
    auto *fields = child<QComboBox>(s.window, "Combo1");
    auto *values = child<QComboBox>(s.window, "Combo3");
    QStringList cut = comboCuts(fields, "Combo1");
    QStringList measured;
    // Choosing a field refills the other two combos, so they are measured again for each field.
    // Combo1 itself does not change and is measured once, before the loop.
    for (int k = 0; k < fields->count(); ++k) {
        fields->setCurrentIndex(k);
        cut += comboCuts(child<QComboBox>(s.window, "Combo2"), "Combo2 of " + fields->itemText(k));
        if (values->isVisibleTo(s.window)) {
            cut += comboCuts(values, "Combo3 of " + fields->itemText(k));
            measured += comboTexts(values);
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    // Guards against an empty success: without it the test would also pass if no value list, or
    // not the longest entry, had been measured.
    QVERIFY(measured.contains(QStringLiteral("国务院国有资产监督管理委员会")));
    QVERIFY(s.window->frameGeometry().width() <= 1366);
}

void tst_search::windowRefusesYearAndMissingJoin()
{
    OpenedSearch s;
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));
    auto *list = child<QListWidget>(s.window, "List1");

    // The last character is the letter O, not a zero, so the year is refused, the message appears
    // and the list stays empty.
    addInWindow(s.window, "毕业时间", "大于(>)", "196O");
    QCOMPARE(s.prompter.lastText(), search::YearNotNumberMessage);
    QCOMPARE(list->count(), 0);

    addInWindow(s.window, "姓名", "包含(like)", "张");
    QCOMPARE(list->count(), 1);
    // Drops the message from the refused year, so the single message counted below belongs to the
    // missing join.
    s.prompter.clear();
    addInWindow(s.window, "性别", "等于(=)", "男");
    QCOMPARE(s.prompter.shown().size(), 1);
    QCOMPARE(s.prompter.shown().first().text, search::JoinMissingMessage);
    QCOMPARE(s.prompter.shown().first().title, MessageTitle);
    QCOMPARE(s.prompter.shown().first().icon, Icon::Information);
    QCOMPARE(list->count(), 1);
    // The refused input is still in the window. Choosing OR and pressing the button again is
    // enough to add it.
    child<QRadioButton>(s.window, "Opt_OR")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(s.window, "Command1"), Qt::LeftButton);
    QCOMPARE(listTexts(list), (QStringList{"姓名包含(like)张", "或者   性别等于(=)男"}));
}

void tst_search::removeAllDisablesJoins()
{
    OpenedSearch s(true);
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));
    auto *list = child<QListWidget>(s.window, "List1");
    auto *andOption = child<QRadioButton>(s.window, "Opt_AND");

    addInWindow(s.window, "姓名", "包含(like)", "张");
    andOption->setChecked(true);
    addInWindow(s.window, "姓名", "包含(like)", "李");
    QTest::mouseClick(child<QPushButton>(s.window, "Command4"), Qt::LeftButton); // nothing selected
    QCOMPARE(list->count(), 2);
    list->setCurrentRow(0);
    QTest::mouseClick(child<QPushButton>(s.window, "Command4"), Qt::LeftButton);
    // The remaining line has become the first, so its "并且" prefix is gone, and so is its
    // connective in Combo5. Joins stay enabled because one condition is left.
    QCOMPARE(listTexts(list), QStringList{"姓名包含(like)李"});
    QCOMPARE(comboTexts(child<QComboBox>(s.window, "Combo5")), QStringList{""});
    QVERIFY(andOption->isEnabled());

    // A line chosen before "添加" stays chosen: "清除" then removes that line.
    list->setCurrentRow(0);
    addInWindow(s.window, "姓名", "包含(like)", "王");
    QCOMPARE(list->count(), 2);
    QTest::mouseClick(child<QPushButton>(s.window, "Command4"), Qt::LeftButton);
    // Row 0 was 李, chosen before 王 was added, so 李 is the one removed and 王 moves to the front
    // without a prefix. Afterwards no line is selected, so another press would remove nothing.
    QCOMPARE(listTexts(list), QStringList{"姓名包含(like)王"});
    QVERIFY(list->selectedItems().isEmpty());

    // Empties everything at once. The joins must be unchecked as well as disabled, since the next
    // condition will again be the first.
    QTest::mouseClick(child<QPushButton>(s.window, "Command5"), Qt::LeftButton);
    QCOMPARE(list->count(), 0);
    QCOMPARE(child<QComboBox>(s.window, "Combo4")->count(), 0);
    QVERIFY(!andOption->isEnabled());
    QVERIFY(!andOption->isChecked());
    QVERIFY(!child<QRadioButton>(s.window, "Opt_OR")->isChecked());
}

void tst_search::cancelKeepsFilterWithoutRebuild()
{
    // Set before the window opens, as if an earlier query were in force. init() has already
    // cleared the global by this point.
    state::ListFilter = YearsFilter;
    OpenedSearch s;
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));
    // The query in force is not shown as conditions.
    QCOMPARE(child<QListWidget>(s.window, "List1")->count(), 0);
    addInWindow(s.window, "姓名", "包含(like)", "张");

    // Cancelling drops the condition just added and keeps the former filter. Unlike the close box
    // in the next test, it causes no rebuild of the main list.
    QTest::mouseClick(child<QPushButton>(s.window, "Command3"), Qt::LeftButton);
    QCOMPARE(state::ListFilter, YearsFilter);
    QVERIFY(s.fake.refreshes().isEmpty());
    QCOMPARE(state::DialogCancelCode, 0);
    QVERIFY(s.fake.isMainEnabled());
    QVERIFY(!s.window->isVisible());
}

void tst_search::closeBoxRebuildsWithFormerFilter()
{
    state::ListFilter = YearsFilter;
    OpenedSearch s;
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));
    addInWindow(s.window, "姓名", "包含(like)", "张");

    // Goes through the window's close handling, not through a button. The added condition is
    // discarded, yet the main list is rebuilt once with the former filter.
    s.window->close();
    QCOMPARE(state::ListFilter, YearsFilter);
    QCOMPARE(s.fake.refreshes(), QList<Statement>{YearsFilter});
    QVERIFY(s.fake.isMainEnabled());
}

void tst_search::confirmWithoutConditionsShowsAll()
{
    state::ListFilter = YearsFilter;
    OpenedSearch s;
    QVERIFY2(s.isValid(), qPrintable(s.fixture.error()));

    // Confirming an empty list replaces the former filter with an empty one, text and values
    // alike. Old values left behind would have no placeholders to bind to.
    QTest::mouseClick(child<QPushButton>(s.window, "Command2"), Qt::LeftButton);
    QVERIFY(state::ListFilter.isEmpty());
    QVERIFY(state::ListFilter.values.isEmpty());
    QCOMPARE(s.fake.refreshes(), QList<Statement>{Statement()});
}

void tst_search::failedLoadLeavesMainEnabled()
{
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // The table must go after the database is set up and before the window opens. OpenedSearch
    // does both in its constructor, so the pieces are built by hand here.
    QVERIFY(fixture.exec("drop table field"));
    ScriptedPrompter prompter;
    FakeMainWindow fake(prompter);
    QVERIFY(!openSearchWindow(fake));
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    // With no window to close, nothing would enable the main window again later, so it has to be
    // usable as soon as the failed opening returns.
    QVERIFY(fake.isMainEnabled());
    QVERIFY(fake.refreshes().isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_search)
#include "tst_search.moc"
