// The report field chooser's move rules: pairs of a committee or technical field and its group
// move together on the buttons, a double click moves one caption, and the refusals.
#include "documents/reportfieldchooser.h"

#include <QTest>

namespace {

// Test lists are words: P1/C1 .. P3/C3 the three parent and group captions, "_" the empty caption,
// anything else a plain caption; a leading '*' marks the selected one.
const QMap<QString, QString> Pairs{{"P1", "科技奖励专业评委会"}, {"C1", "科技奖励专业评审组"},
                                   {"P2", "基础科研技术领域"},   {"C2", "基础科研专业组"},
                                   {"P3", "技术基础技术领域"},   {"C3", "技术基础专业组"},
                                   {"_", ""}};

// One side of the chooser as a test row describes it: the captions in order and the position of
// the selected one.
struct List
{
    QStringList captions;
    // Counts from 0; -1 means that nothing is selected, which is how a list without a star comes
    // out.
    int selected = -1;
};

// Turns the shorthand into captions. "a *P1 C1" gives three captions, a and the two long ones
// behind P1 and C1, with selected = 1.
List parse(const QString &words)
{
    List list;
    // Skipping empty parts makes a blank string an empty list and not a list with one blank
    // caption. That is why the blank caption needs its own word, "_".
    for (QString word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('*'))) {
            // Taken before the caption is appended, so the present size is the index the caption
            // is about to get.
            list.selected = list.captions.size();
            word.remove(0, 1);
        }
        // The star is already gone at this point, otherwise "*P1" would not be found. A word
        // without an entry stands for itself.
        list.captions.append(Pairs.value(word, word));
    }
    return list;
}

// The reverse of parse(), so results can be compared in the notation of the test rows. Pairs.key()
// searches by value, which works because the captions in the map are all different. With selected
// at -1 no word gets a star.
QString words(const QStringList &captions, int selected)
{
    QStringList out;
    for (int k = 0; k < captions.size(); ++k)
        out.append((k == selected ? QStringLiteral("*") : QString()) + Pairs.key(captions.at(k), captions.at(k)));
    return out.join(QLatin1Char(' '));
}

// The selections are set after construction and are passed on even when they are -1, so the tests
// rely on the chooser taking -1 as nothing selected.
ReportFieldChooser chooser(const QString &source, const QString &destination)
{
    const List s = parse(source);
    const List d = parse(destination);
    ReportFieldChooser result(s.captions, d.captions);
    result.selectSource(s.selected);
    result.selectDestination(d.selected);
    return result;
}

} // namespace

// Each test is a table: a row gives the state of both lists before a call and what is expected
// after it. No window is involved; the chooser is driven through its methods alone.
class tst_reportfieldchooser : public QObject
{
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void refusals_data();
    void refusals();
    void buttons_data();
    void buttons();
};

// A row holds the complete state before and after, so it also checks that the list not acted on,
// and its selection, stay as they should.
void tst_reportfieldchooser::moves_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("sourceAfter");
    QTest::addColumn<QString>("destinationAfter");

    QTest::newRow("right, nothing selected") << "a b" << "x" << "right" << "a b" << "x";
    // After a button move the selection goes to the caption before the removed ones: b was at 1,
    // so a at 0 is selected. The selection on the receiving side stays where it was.
    QTest::newRow("right, single") << "a *b c" << "*x" << "right" << "*a c" << "*x b";
    // Selecting the group is enough to move both, and the committee arrives first. With nothing
    // before the pair, as in the next row, the selection falls on the first caption left.
    QTest::newRow("right, a group takes its committee first") << "a P1 *C1 b" << "x" << "right" << "*a b"
                                                              << "x P1 C1";
    QTest::newRow("right, a field takes its group") << "*P2 C2 a" << "x" << "right" << "*a" << "x P2 C2";
    QTest::newRow("right, the last one") << "*a" << "x" << "right" << "" << "x a";
    // Without its committee in the list, a group moves like a plain caption.
    QTest::newRow("right, a lone group") << "a *C1" << "" << "right" << "*a" << "C1";

    QTest::newRow("left, nothing selected") << "x" << "a b" << "left" << "x" << "a b";
    QTest::newRow("left, single") << "*x" << "a *b c" << "left" << "*x b" << "*a c";
    QTest::newRow("left, a field takes its group") << "x" << "a *P1 C1" << "left" << "x P1 C1" << "*a";
    QTest::newRow("left, a group takes its field") << "" << "P3 *C3 b" << "left" << "P3 C3" << "*b";
    QTest::newRow("left, the last one") << "" << "*a" << "left" << "a" << "";
    // The button lets the blank caption go, whereas a double click on it is refused; see
    // refusals_data().
    QTest::newRow("left, the empty caption") << "x" << "a *_" << "left" << "x _" << "*a";

    QTest::newRow("up, nothing selected") << "" << "a b" << "up" << "" << "a b";
    QTest::newRow("up, first") << "" << "*a b" << "up" << "" << "*a b";
    QTest::newRow("up, single over single") << "" << "a *b" << "up" << "" << "*b a";
    // A single caption jumps over a whole pair, from 2 to 0, so the pair is not torn apart.
    QTest::newRow("up, single over a pair") << "" << "P1 C1 *a" << "up" << "" << "*a P1 C1";
    QTest::newRow("up, field over single") << "" << "a *P1 C1" << "up" << "" << "*P1 C1 a";
    // Both sides are pairs here: the field goes from 3 to 1 and its group follows directly behind
    // it.
    QTest::newRow("up, field over a pair") << "" << "b P2 C2 *P1 C1" << "up" << "" << "b *P1 C1 P2 C2";
    // Positions in the row names count from 0. With the group itself selected, the pair stays put
    // at 2 and at 4 and moves from 5 on in the rows below: at 5 over a single caption the group
    // ends at 4, over a pair at 3.
    QTest::newRow("up, group at 2") << "" << "a P1 *C1" << "up" << "" << "a P1 *C1";
    QTest::newRow("up, group at 4") << "" << "a b c P1 *C1" << "up" << "" << "a b c P1 *C1";
    QTest::newRow("up, group at 5 over single") << "" << "a b c d P1 *C1" << "up" << "" << "a b c P1 *C1 d";
    QTest::newRow("up, group at 5 over a pair") << "" << "a b P2 C2 P1 *C1" << "up" << ""
                                                << "a b P1 *C1 P2 C2";

    QTest::newRow("down, nothing selected") << "" << "a b" << "down" << "" << "a b";
    QTest::newRow("down, last") << "" << "a *b" << "down" << "" << "a *b";
    QTest::newRow("down, single over single") << "" << "*a b" << "down" << "" << "b *a";
    QTest::newRow("down, single over a pair at the end") << "" << "x *a P2 C2" << "down" << ""
                                                         << "x P2 C2 *a";
    // The field is not the last entry, but its group is, so there is nothing below the pair to
    // change places with.
    QTest::newRow("down, field whose group is last") << "" << "a *P1 C1" << "down" << "" << "a *P1 C1";
    QTest::newRow("down, field over single") << "" << "*P1 C1 a" << "down" << "" << "a *P1 C1";
    QTest::newRow("down, field over a pair") << "" << "*P1 C1 P2 C2" << "down" << "" << "P2 C2 *P1 C1";
    // Moving down has its own limit for a selected group: it stays at 3 and moves at 4, ending at
    // 5 past a single caption and at 6 past a pair.
    QTest::newRow("down, group at 3") << "" << "a b P1 *C1 c" << "down" << "" << "a b P1 *C1 c";
    QTest::newRow("down, group at 4 over single") << "" << "a b c P1 *C1 d" << "down" << ""
                                                  << "a b c d P1 *C1";
    QTest::newRow("down, group at 4 over a pair") << "" << "a b c P1 *C1 P2 C2" << "down" << ""
                                                  << "a b c P2 C2 P1 *C1";

    // A double click ignores the pairing: P3 goes and C3 stays. The moved caption becomes the
    // selected one on the other side, which the buttons do not do.
    QTest::newRow("double click right, a field alone") << "*P3 C3 a" << "x" << "dblRight" << "*C3 a"
                                                      << "x *P3";
    QTest::newRow("double click right, the last") << "a *b" << "" << "dblRight" << "*a" << "*b";
    QTest::newRow("double click right, nothing selected") << "a" << "x" << "dblRight" << "a" << "x";
    // The selection keeps its position, so c, which moves up into place 1, is now selected. The
    // button in "left, single" selects a instead. When the last caption goes, the selection steps
    // back by one.
    QTest::newRow("double click left") << "x" << "a *b c" << "dblLeft" << "x *b" << "a *c";
    QTest::newRow("double click left, the last") << "" << "a *b" << "dblLeft" << "*b" << "*a";
    QTest::newRow("double click left, a group alone") << "" << "P1 *C1" << "dblLeft" << "*C1" << "*P1";

    // The order is kept, pairs included, and the last caption to arrive is selected in place of y.
    QTest::newRow("all right") << "a P1 *C1 b" << "x *y" << "allRight" << "" << "x y a P1 C1 *b";
    QTest::newRow("all right, nothing there") << "" << "*x" << "allRight" << "" << "*x";
    // To the right, the blank caption stops the whole move: a, which stands behind it, stays too.
    // To the left, in the last row, it is stepped over, and a and b both move.
    QTest::newRow("all right, held by the empty caption") << "_ a" << "x" << "allRight" << "*_ a" << "x";
    QTest::newRow("all left") << "x" << "a P1 C1 *b" << "allLeft" << "x a P1 C1 *b" << "";
    QTest::newRow("all left passes the empty caption") << "" << "a _ b" << "allLeft" << "a *b" << "*_";
}

void tst_reportfieldchooser::moves()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, move);
    QFETCH(QString, sourceAfter);
    QFETCH(QString, destinationAfter);

    ReportFieldChooser c = chooser(source, destination);
    if (move == QLatin1String("right"))
        c.CmdMoveRight();
    else if (move == QLatin1String("left"))
        c.CmdMoveLeft();
    else if (move == QLatin1String("up"))
        c.CmdMoveUp();
    else if (move == QLatin1String("down"))
        c.CmdMoveDown();
    else if (move == QLatin1String("dblRight"))
        c.MoveSourceItemRight();
    else if (move == QLatin1String("dblLeft"))
        c.MoveChosenItemLeft();
    else if (move == QLatin1String("allRight"))
        c.MoveAllSourceItemsRight();
    else if (move == QLatin1String("allLeft"))
        c.MoveAllChosenItemsLeft();
    else
        QFAIL("unknown move");
    // Comparing in shorthand checks captions, order and selection in one go, and a failure prints
    // short words in place of the long captions.
    QCOMPARE(words(c.source(), c.sourceSelected()), sourceAfter);
    QCOMPARE(words(c.destination(), c.destinationSelected()), destinationAfter);
}

void tst_reportfieldchooser::refusals_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("toTheRight");
    QTest::addColumn<QString>("message");

    // The two directions refuse with different texts, so each has its own row.
    QTest::newRow("the empty caption stays available")
        << "*_ a" << "x" << true << QStringLiteral("『』不能将它从显示字段中移除。");
    QTest::newRow("the empty caption stays chosen")
        << "a" << "x *_" << false << QStringLiteral("『』是必须出现在项目列表中的字段，您不能将它从显示字段中移除。");
    QTest::newRow("any other caption moves") << "*a" << "x" << true << QString();
}

void tst_reportfieldchooser::refusals()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, toTheRight);
    QFETCH(QString, message);

    ReportFieldChooser c = chooser(source, destination);
    // Joining both lists lets one comparison show that a refused move changed neither of them.
    const QStringList before = c.source() + c.destination();
    const auto refusal = toTheRight ? c.MoveSourceItemRight() : c.MoveChosenItemLeft();
    // The call returns a text when it refuses and no value when it moves the caption; value_or()
    // lets the row for a successful move use the same comparison.
    QCOMPARE(refusal.value_or(QString()), message);
    if (refusal)
        QCOMPARE(c.source() + c.destination(), before);
}

void tst_reportfieldchooser::buttons_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // right, all right, left, all left, up, down
    QTest::addColumn<QString>("enabled");

    QTest::newRow("both empty") << "" << "" << "000000";
    // The two buttons to the right depend on there being something available, not on a selection:
    // nothing is starred here and both are on.
    QTest::newRow("only available") << "a" << "" << "110000";
    QTest::newRow("first chosen selected") << "" << "*a b" << "001101";
    QTest::newRow("last chosen selected") << "a" << "a *b" << "111110";
    // Without a selection the states are the same as with the first caption selected: up is off
    // and down is on.
    QTest::newRow("nothing chosen selected") << "" << "a b" << "001101";
    // A single chosen caption is both first and last, so up and down are both off.
    QTest::newRow("one chosen, selected") << "" << "*a" << "001100";
}

void tst_reportfieldchooser::buttons()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, enabled);

    const ReportFieldChooser::Buttons b = chooser(source, destination).UpdateMoveButtons();
    QString states;
    // The order of this list has to match the order of the digits in the test rows.
    for (bool on : {b.moveRight, b.moveAllRight, b.moveLeft, b.moveAllLeft, b.moveUp, b.moveDown})
        states += on ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(states, enabled);
}

// The chooser needs no widgets, so a main function without a GUI application is enough and the
// test runs without a display.
QTEST_GUILESS_MAIN(tst_reportfieldchooser)
#include "tst_reportfieldchooser.moc"
