// The column chooser: its move rules, and what "确定" and "返回" leave in table field.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "support/widgetfind.h"

#include "core/appstate.h"
#include "core/dbrecord.h"
#include "mainwindow/columnchoice.h"
#include "mainwindow/frmchoosecolumn.h"
#include "mainwindow/querycommands.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Short names for the test tables: P1/C1 .. P3/C3 are the three parent and group captions.
const QMap<QString, QString> Pairs{{"P1", "科技奖励专业评委会"}, {"C1", "科技奖励专业评审组"},
                                   {"P2", "基础科研技术领域"},   {"C2", "基础科研专业组"},
                                   {"P3", "技术基础技术领域"},   {"C3", "技术基础专业组"}};

// Turns "a P1 C1" into three captions. A token that is not in Pairs, such as "a" or "n", stands
// for itself.
QStringList captions(const QString &tokens)
{
    QStringList result;
    for (const QString &token : tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result.append(Pairs.value(token, token));
    return result;
}

// The way back from captions(), so that a failed comparison shows the short names of the tables.
QString tokens(const QStringList &list)
{
    QStringList result;
    for (const QString &caption : list)
        result.append(Pairs.key(caption, caption));
    return result.join(QLatin1Char(' '));
}

// ID, Field_IsShow and orderby of every row.
QString catalogue()
{
    QString error;
    const auto rows = dbRecord::GetRows(Statement("select ID, Field_IsShow, orderby from field order by ID"), &error);
    QStringList out;
    for (const QVariantList &row : rows.value_or(QList<QVariantList>{}))
        out.append(QStringLiteral("%1:%2:%3").arg(row.at(0).toString(), row.at(1).toString(), row.at(2).toString()));
    // A failed query puts its error text in front, so the result then differs from a snapshot
    // taken while the table could be read.
    return error + out.join(QLatin1Char(' '));
}

// A fixture database, prepared by the test, and the chooser opened over a fake main window.
struct OpenedChooser
{
    // Without a valid fixture the constructor stops early and `window` stays null, so a test has
    // to check isValid() before it uses the window. With `strict` set, even a plain OK message
    // fails the test unless an answer is queued.
    explicit OpenedChooser(const std::function<void(const Fixture &)> &prepare = {}, bool strict = false)
    {
        prompter.strict(strict);
        if (!fixture.isValid())
            return;
        // The preparation comes before the snapshot and before the window, so its changes count as
        // the state that the chooser found.
        if (prepare)
            prepare(fixture);
        before = catalogue();
        window = openColumnChooser(fake);
    }
    // This body runs before the members are destroyed, so the window goes while the main window,
    // prompter and fixture it may use still exist. The pointer is null if the window is already
    // gone, and deleting null does nothing.
    ~OpenedChooser() { delete window.data(); }
    bool isValid() const { return fixture.isValid() && window; }

    // The order of these members matters: `fake` is built from `prompter`, and both are destroyed
    // before the fixture.
    Fixture fixture;
    ScriptedPrompter prompter;
    FakeMainWindow fake{prompter};
    QPointer<frmChooseColumn> window;
    QString before; // the catalogue as the chooser found it
};

// Looks the button up as QAbstractButton, so one helper serves the tool buttons and the push
// buttons.
void click(QWidget *window, const char *name) { QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton); }

} // namespace

// The rows of moves() drive ColumnChoice alone, without window or database. The other tests open
// the window over a fixture, except the last one, which compares the installed table with the
// rules of ColumnChoice.
class tst_choosecolumn : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void moves_data();
    void moves();

    void loadsBothLists();
    void confirmRenumbersAndRebuilds();
    void returnWritesNothing();
    void failingUpdateLeavesCatalogueUnchanged();
    void failedLoadLeavesMainEnabled();
    void installedPairsAreTheChoosersPairs();
};

void tst_choosecolumn::init()
{
    // The filter is global state, so it is set again before each test and each data row. The tests
    // of the two closing buttons expect the list to be refreshed with exactly this statement.
    state::ListFilter = Statement(QStringLiteral(" where MVN_NAME=?"), {QStringLiteral("甲")});
}

void tst_choosecolumn::moves_data()
{
    // Lists are written as tokens, selections as rows counted from 0, with -1 for none. With "n s
    // i" in front, the first row that can move is 3.
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("hiddenSelected");
    QTest::addColumn<int>("shownSelected");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("hiddenAfter");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<int>("hiddenSelectedAfter");
    QTest::addColumn<int>("shownSelectedAfter");

    // n s i are the three fixed captions.
    QTest::newRow("right, nothing selected") << "a b" << "n s i" << -1 << -1 << "right" << "a b" << "n s i" << -1 << -1;
    // "b" leaves row 1 and is appended to the shown list. The hidden selection goes up one row to
    // 0, while the shown selection stays on "x" at row 3 and does not follow the new caption.
    QTest::newRow("right, single") << "a b c" << "n s i x" << 1 << 3 << "right" << "a c" << "n s i x b" << 0 << 3;
    // C1 at row 2 pulls P1 from row 1 along. The selection lands on row 0, one above the pair's
    // first row, not one above the row that was selected.
    QTest::newRow("right, child takes its parent")
        << "a P1 C1 b" << "n s i" << 2 << -1 << "right" << "a b" << "n s i P1 C1" << 0 << -1;
    QTest::newRow("right, parent takes its child")
        << "a P2 C2" << "n s i" << 1 << -1 << "right" << "a" << "n s i P2 C2" << 0 << -1;
    QTest::newRow("right, the last one") << "a" << "n s i" << 0 << -1 << "right" << "" << "n s i a" << -1 << -1;
    // A child whose parent is not in the same list moves alone. As row 0 was taken and a caption
    // is left, the selection stays at 0 instead of becoming -1.
    QTest::newRow("right, lone child") << "C1 a" << "n s i" << 0 << -1 << "right" << "a" << "n s i C1" << 0 << -1;

    QTest::newRow("left, nothing selected") << "" << "n s i a" << -1 << -1 << "left" << "" << "n s i a" << -1 << -1;
    // Row 2 is a fixed caption: neither the lists nor the selection change.
    QTest::newRow("left, fixed caption") << "" << "n s i a" << -1 << 2 << "left" << "" << "n s i a" << -1 << 2;
    QTest::newRow("left, single") << "x" << "n s i a b" << 0 << 4 << "left" << "x b" << "n s i a" << 0 << 3;
    // C1 at row 4 goes with P1 from row 3, and the selection ends on "a", which has moved up to
    // row 3.
    QTest::newRow("left, child takes its parent")
        << "" << "n s i P1 C1 a" << -1 << 4 << "left" << "P1 C1" << "n s i a" << -1 << 3;
    QTest::newRow("left, parent takes its child")
        << "" << "n s i a P3 C3" << -1 << 4 << "left" << "P3 C3" << "n s i a" << -1 << 3;
    // One row up from 3 would be the fixed caption "i", so the selection is dropped instead.
    QTest::newRow("left, down to three") << "" << "n s i a" << -1 << 3 << "left" << "a" << "n s i" << -1 << -1;
    // P1 stands at row 2 here, which is a fixed row whatever its caption, so C1 leaves without it.
    // "a" moves up to row 3 and is selected.
    QTest::newRow("left, fixed caption is no parent")
        << "" << "n s P1 C1 a" << -1 << 3 << "left" << "C1" << "n s P1 a" << -1 << 3;

    // The captions are appended in their old order. The emptied list loses its selection, the
    // receiving one keeps its own.
    QTest::newRow("all right") << "a P1 C1 b" << "n s i x" << 2 << 3 << "allRight" << "" << "n s i x a P1 C1 b" << -1
                               << 3;
    QTest::newRow("all right, empty") << "" << "n s i" << -1 << -1 << "allRight" << "" << "n s i" << -1 << -1;
    QTest::newRow("all left") << "x" << "n s i a P1 C1 b" << 0 << 5 << "allLeft" << "x a P1 C1 b" << "n s i" << 0
                              << -1;
    // With nothing to move, even a selection on a fixed caption stays, unlike in the row above,
    // where the move drops it.
    QTest::newRow("all left, only three") << "x" << "n s i" << -1 << 1 << "allLeft" << "x" << "n s i" << -1 << 1;

    QTest::newRow("up, nothing selected") << "" << "n s i a b" << -1 << -1 << "up" << "" << "n s i a b" << -1 << -1;
    // Row 3 is the top for movable captions: "a" cannot pass the fixed "i".
    QTest::newRow("up, first movable") << "" << "n s i a b" << -1 << 3 << "up" << "" << "n s i a b" << -1 << 3;
    QTest::newRow("up, single over single") << "" << "n s i a b" << -1 << 4 << "up" << "" << "n s i b a" << -1 << 3;
    // A pair is jumped as a whole: "a" goes from row 5 to row 3, never to row 4 between P1 and C1.
    QTest::newRow("up, single over pair")
        << "" << "n s i P1 C1 a" << -1 << 5 << "up" << "" << "n s i a P1 C1" << -1 << 3;
    // C1 is at row 4, but its parent is already at row 3, so the pair has no room above it.
    QTest::newRow("up, child at 4") << "" << "n s i P1 C1" << -1 << 4 << "up" << "" << "n s i P1 C1" << -1 << 4;
    QTest::newRow("up, parent over single")
        << "" << "n s i a P1 C1" << -1 << 4 << "up" << "" << "n s i P1 C1 a" << -1 << 3;
    // P2 takes C2 along over two rows, from 5 to 3.
    QTest::newRow("up, parent over pair")
        << "" << "n s i P1 C1 P2 C2" << -1 << 5 << "up" << "" << "n s i P2 C2 P1 C1" << -1 << 3;
    // The pair moves as if the parent had been selected, but the selection stays with the child:
    // row 5 becomes row 4.
    QTest::newRow("up, child over single")
        << "" << "n s i a P1 C1" << -1 << 5 << "up" << "" << "n s i P1 C1 a" << -1 << 4;
    QTest::newRow("up, child over pair")
        << "" << "n s i P1 C1 P2 C2" << -1 << 6 << "up" << "" << "n s i P2 C2 P1 C1" << -1 << 4;

    QTest::newRow("down, nothing selected") << "" << "n s i a b" << -1 << -1 << "down" << "" << "n s i a b" << -1 << -1;
    QTest::newRow("down, fixed caption") << "" << "n s i a b" << -1 << 2 << "down" << "" << "n s i a b" << -1 << 2;
    QTest::newRow("down, last caption") << "" << "n s i a b" << -1 << 4 << "down" << "" << "n s i a b" << -1 << 4;
    QTest::newRow("down, single over single") << "" << "n s i a b" << -1 << 3 << "down" << "" << "n s i b a" << -1 << 4;
    // Moving down also clears a whole pair: "a" goes from row 3 to row 5, and "b" stays last.
    QTest::newRow("down, single over pair")
        << "" << "n s i a P1 C1 b" << -1 << 3 << "down" << "" << "n s i P1 C1 a b" << -1 << 5;
    // P1 is not in the last row, but its child is, so the pair cannot go further down.
    QTest::newRow("down, pair ends the list")
        << "" << "n s i a P1 C1" << -1 << 4 << "down" << "" << "n s i a P1 C1" << -1 << 4;
    QTest::newRow("down, parent over single")
        << "" << "n s i P1 C1 a" << -1 << 3 << "down" << "" << "n s i a P1 C1" << -1 << 4;
    // Both pairs keep their inner order. P1 goes from row 3 to row 5, with C1 behind it at row 6.
    QTest::newRow("down, parent over pair")
        << "" << "n s i P1 C1 P2 C2" << -1 << 3 << "down" << "" << "n s i P2 C2 P1 C1" << -1 << 5;
    QTest::newRow("down, child over single")
        << "" << "n s i P1 C1 a" << -1 << 4 << "down" << "" << "n s i a P1 C1" << -1 << 5;
    QTest::newRow("down, child over pair")
        << "" << "n s i P1 C1 P2 C2" << -1 << 4 << "down" << "" << "n s i P2 C2 P1 C1" << -1 << 6;
}

void tst_choosecolumn::moves()
{
    QFETCH(QString, hidden);
    QFETCH(QString, shown);
    QFETCH(int, hiddenSelected);
    QFETCH(int, shownSelected);
    QFETCH(QString, move);
    QFETCH(QString, hiddenAfter);
    QFETCH(QString, shownAfter);
    QFETCH(int, hiddenSelectedAfter);
    QFETCH(int, shownSelectedAfter);

    // The move names in the data rows must be keys of this map. For another name value() gives a
    // null member pointer, and calling through that is undefined.
    const QMap<QString, void (ColumnChoice::*)()> moves{
        {"right", &ColumnChoice::moveRight}, {"left", &ColumnChoice::moveLeft},
        {"allRight", &ColumnChoice::moveAllRight}, {"allLeft", &ColumnChoice::moveAllLeft},
        {"up", &ColumnChoice::moveUp}, {"down", &ColumnChoice::moveDown}};
    ColumnChoice choice(captions(hidden), captions(shown));
    choice.selectHidden(hiddenSelected);
    choice.selectShown(shownSelected);
    (choice.*moves.value(move))();
    QCOMPARE(tokens(choice.hidden()), hiddenAfter);
    QCOMPARE(tokens(choice.shown()), shownAfter);
    QCOMPARE(choice.hiddenSelected(), hiddenSelectedAfter);
    QCOMPARE(choice.shownSelected(), shownSelectedAfter);
}

void tst_choosecolumn::loadsBothLists()
{
    // Shown order comes from orderby, not from the rows' order.
    OpenedChooser c([](const Fixture &f) { f.exec("update field set orderby=30 where Field_Name='行政职务'"); });
    // The lambda above ran before the window was opened; its orderby of 30 is what puts 行政职务 at
    // the end of the shown list.
    QVERIFY2(c.isValid(), qPrintable(c.fixture.error()));
    QVERIFY(!c.fake.isMainEnabled());
    // Without a parent no other widget deletes the window, so OpenedChooser does.
    QVERIFY(!c.window->parentWidget());
    QCOMPARE(c.window->windowTitle(), QStringLiteral("选定栏目"));
    QCOMPARE(openColumnChooser(c.fake), c.window.data()); // one instance

    const QStringList shown = listTexts(child<QListWidget>(c.window, "List2"));
    QCOMPARE(shown.mid(0, 4), (QStringList{"姓名", "性别", "身份证号", "出生年月"}));
    QCOMPARE(shown.last(), QStringLiteral("行政职务"));
    // The expected sizes are counted in the table itself, so no number of columns is written down
    // here.
    QCOMPARE(shown.size(), c.fixture.value("select count(*) from field where Field_IsShow=1").toInt());
    const QStringList hidden = listTexts(child<QListWidget>(c.window, "List1"));
    QCOMPARE(hidden.first(), QStringLiteral("民族"));
    QCOMPARE(hidden.size(), c.fixture.value("select count(*) from field where Field_IsShow=0").toInt());
    QVERIFY(child<QListWidget>(c.window, "List1")->selectedItems().isEmpty());
    QVERIFY(child<QListWidget>(c.window, "List2")->selectedItems().isEmpty());

    const QMap<QString, QString> tips{{"CmdMoveRight", "将当前字段加入到『选定字段』列表中"},
                                      {"CmdMoveAllRight", "将所有字段加入到『选定字段』列表中"},
                                      {"CmdMoveLeft", "把当前字段从『选定字段』列表中移出"},
                                      {"CmdMoveAllLeft", "把所有字段从『选定字段』列表中移出"},
                                      {"CmdMoveUp", "将当前选定字段的位置前移"},
                                      {"CmdMoveDown", "将当前选定字段的位置后移"}};
    for (auto it = tips.begin(); it != tips.end(); ++it)
        QCOMPARE(child<QToolButton>(c.window, qPrintable(it.key()))->toolTip(), it.value());
    // Tab reads the window from left to right, the move buttons between the lists.
    QCOMPARE(tabChain(child<QListWidget>(c.window, "List1")),
             (QStringList{"List1", "CmdMoveRight", "CmdMoveAllRight", "CmdMoveLeft", "CmdMoveAllLeft", "CmdMoveUp",
                          "CmdMoveDown", "List2", "Command1", "Command2"}));
}

// Moves through the buttons, then "确定": orderby runs 1 to n in list order, 0 when hidden.
void tst_choosecolumn::confirmRenumbersAndRebuilds()
{
    // Opened as strict, so a message of any sort during the confirmation would fail the test.
    OpenedChooser c(
        [](const Fixture &f) {
            // Leaves gaps but keeps the order: 1, 2, 3 become 10, 20, 30. Only a real renumbering
            // brings them back to 1, 2, 3.
            f.exec("update field set orderby=orderby*10 where Field_IsShow=1");
            f.exec("update field set orderby=7 where Field_IsShow=0"); // stale numbers are cleared
        },
        true);
    QVERIFY2(c.isValid(), qPrintable(c.fixture.error()));
    auto *list1 = child<QListWidget>(c.window, "List1");
    auto *list2 = child<QListWidget>(c.window, "List2");

    // The row is looked up by caption. A missing caption would give -1, which selects nothing, and
    // the checks after the clicks would then fail.
    list1->setCurrentRow(int(listTexts(list1).indexOf("民族")));
    click(c.window, "CmdMoveRight");
    list2->setCurrentRow(int(listTexts(list2).indexOf("基础科研专业组")));
    click(c.window, "CmdMoveLeft"); // takes 基础科研技术领域 along
    // 民族 was appended at the end by the move to the right, so one step up puts it just before
    // 移动电话.
    list2->setCurrentRow(int(listTexts(list2).indexOf("民族")));
    click(c.window, "CmdMoveUp");
    const QStringList shown = listTexts(list2);
    QCOMPARE(shown.mid(shown.size() - 2), (QStringList{"民族", "移动电话"}));
    QVERIFY(!shown.contains("基础科研技术领域"));
    QCOMPARE(listTexts(list1).mid(listTexts(list1).size() - 2), (QStringList{"基础科研技术领域", "基础科研专业组"}));

    click(c.window, "Command1");
    // The window is only hidden, not deleted: its list is read again further down.
    QVERIFY(!c.window->isVisible());
    // The list order seen before the confirmation is the expected numbering: the caption at index
    // 0 must have orderby 1.
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(c.fixture.value("select orderby from field where Field_Name=?", {shown.at(i)}).toInt(), i + 1);
        QCOMPARE(c.fixture.value("select Field_IsShow from field where Field_Name=?", {shown.at(i)}).toInt(), 1);
    }
    // This count and the next must both equal the length of the hidden list, so no hidden row can
    // have kept its 7.
    QCOMPARE(c.fixture.value("select count(*) from field where Field_IsShow=0 and orderby=0").toInt(),
             int(listTexts(list1).size()));
    QCOMPARE(c.fixture.value("select count(*) from field where Field_IsShow=0").toInt(), int(listTexts(list1).size()));
    QCOMPARE(c.fake.refreshes(), QList<Statement>{state::ListFilter});
    QVERIFY(c.fake.isMainEnabled());
}

void tst_choosecolumn::returnWritesNothing()
{
    OpenedChooser c({}, true);
    QVERIFY2(c.isValid(), qPrintable(c.fixture.error()));
    // Moving everything makes sure that there is a change which could be written; the next check
    // shows that the move took place.
    click(c.window, "CmdMoveAllRight");
    QVERIFY(listTexts(child<QListWidget>(c.window, "List1")).isEmpty());

    click(c.window, "Command2");
    QCOMPARE(catalogue(), c.before);
    // The main list is refreshed once on leaving, even though nothing was stored.
    QCOMPARE(c.fake.refreshes(), QList<Statement>{state::ListFilter});
    QVERIFY(c.fake.isMainEnabled());
}

// The catalogue is either fully rewritten or left as it was.
void tst_choosecolumn::failingUpdateLeavesCatalogueUnchanged()
{
    // The trigger refuses the update of a single row. Rows updated before it must be rolled back
    // for the catalogue to equal the snapshot.
    OpenedChooser c([](const Fixture &f) {
        f.exec("create trigger refuse before update on field when new.Field_Name='移动电话' "
               "begin select raise(abort, 'refused'); end");
    });
    QVERIFY2(c.isValid(), qPrintable(c.fixture.error()));
    click(c.window, "CmdMoveAllLeft");

    click(c.window, "Command1");
    // The chooser is not strict here, so the error message needs no queued answer and is counted
    // instead.
    QCOMPARE(c.prompter.shown().size(), 1);
    QVERIFY2(c.prompter.lastText().contains("refused"), qPrintable(c.prompter.lastText()));
    QCOMPARE(catalogue(), c.before);
    // After the failure the chooser stays open with the user's moves in place, and the main window
    // stays disabled.
    QVERIFY(c.window->isVisible());
    QCOMPARE(listTexts(child<QListWidget>(c.window, "List2")), (QStringList{"姓名", "性别", "身份证号"}));
    QVERIFY(c.fake.refreshes().isEmpty());
    QVERIFY(!c.fake.isMainEnabled());
}

void tst_choosecolumn::failedLoadLeavesMainEnabled()
{
    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // Without the table the chooser cannot load its lists and must answer null after one message.
    QVERIFY(fixture.exec("drop table field"));
    ScriptedPrompter prompter;
    FakeMainWindow fake(prompter);
    QVERIFY(!openColumnChooser(fake));
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY(fake.isMainEnabled());
    // Two courses are accepted: the main window was never switched, or the last switch enabled it
    // again.
    QVERIFY(fake.enabledChanges().isEmpty() || fake.enabledChanges().last());
}

// The installed catalogue names the committee, field and group columns with the captions the
// chooser keeps together: a caption it did not know would let a pair be split.
void tst_choosecolumn::installedPairsAreTheChoosersPairs()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QString error;
    const auto rows = dbRecord::GetRows(Statement("select Field_Name, field_relate from field order by ID"), &error);
    QVERIFY2(rows, qPrintable(error));
    // Both lists hold values of field_relate, which tell the role of a column independently of its
    // caption.
    const QStringList parents{"CODE_11_ID", "CODE_13_ID", "CODE_15_ID"};
    const QStringList groups{"CODE_12_ID", "CODE_14_ID", "CODE_16_ID"};
    QStringList parentCaptions, groupCaptions;
    for (const QVariantList &row : *rows) {
        const QString caption = row.at(0).toString();
        const QString relate = row.at(1).toString();
        // Compared for every row, so a caption that ColumnChoice wrongly takes for a parent fails
        // as well as one it does not know.
        QCOMPARE(ColumnChoice::isParent(caption), parents.contains(relate));
        QCOMPARE(ColumnChoice::isChild(caption), groups.contains(relate));
        if (parents.contains(relate))
            parentCaptions.append(caption);
        if (groups.contains(relate))
            groupCaptions.append(caption);
    }
    // The rows come by ID, so this also fixes the order of the pairs and holds the test's own
    // Pairs table to the installed captions.
    QCOMPARE(parentCaptions, (QStringList{Pairs["P1"], Pairs["P2"], Pairs["P3"]}));
    QCOMPARE(groupCaptions, (QStringList{Pairs["C1"], Pairs["C2"], Pairs["C3"]}));
}

QTEST_MAIN(tst_choosecolumn)
#include "tst_choosecolumn.moc"
