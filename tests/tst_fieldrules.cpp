// The record form's typing rules, the ID-derived birth date and the ID repair.

#include "records/fieldrules.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace fieldrules;

// The data tables keep these enums in columns, and QTest stores and fetches column values through
// the meta-type system. The macro has to stand outside any namespace, so both names are written in
// full.
Q_DECLARE_METATYPE(fieldrules::Verdict)
Q_DECLARE_METATYPE(fieldrules::BirthFromId::Kind)

class tst_fieldrules : public QObject
{
    Q_OBJECT
private slots:
    // QTest pairs a slot with its table by name: typedText_data() fills the rows, then typedText()
    // runs once for each row. Renaming one of a pair without the other cuts the test off from its
    // data. The last two slots have no table and run once.
    void typedText_data();
    void typedText();
    void birthFromId_data();
    void birthFromId();
    void trimBadIdTail_data();
    void trimBadIdTail();
    void yearValue_data();
    void yearValue();
    void filterOnBoxKeysAndInputMethod();
    void fullBoxTakesTypingOverSelection();
};

void tst_fieldrules::typedText_data()
{
    // Each row must stream its values in this order and with these types. The input is what is
    // being added, the text is what the box already holds, and the result is what goes in for the
    // input, not the whole box afterwards. An empty last column means that no character is
    // reported.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("input");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("illegal");

    // Editing keys reach the rules as one-character strings, just like typed text, so each kind of
    // box has to let them through or refuse them explicitly.
    const QString bs{QChar(Backspace)}, paste{QChar(CtrlV)}, copy{QChar(CtrlC)};
    const QString long49(49, QLatin1Char('x'));
    // The box holds 17 characters, so this x is the 18th and still fits; the verdict is Replace
    // because what goes in differs from what was typed.
    QTest::newRow("ID lower case becomes capital") << 0 << "11010519991231002" << "x" << Verdict::Replace << "X" << "";
    QTest::newRow("ID refuses a dash silently") << 0 << "1101" << "-" << Verdict::Refuse << "" << "";
    QTest::newRow("ID refuses a 19th character") << 0 << "11010519991231002X" << "1" << Verdict::Refuse << "" << "";
    QTest::newRow("comma anywhere is told") << 2 << "单位" << "," << Verdict::Refuse << "" << ",";
    QTest::newRow("apostrophe in a long text is told") << 23 << "" << "'" << Verdict::Refuse << "" << "'";
    QTest::newRow("backslash") << 3 << "" << "\\" << Verdict::Refuse << "" << "\\";
    QTest::newRow("full-width comma passes") << 2 << "单位" << "，" << Verdict::Pass << "，" << "";
    QTest::newRow("postcode sixth digit") << 7 << "10008" << "6" << Verdict::Pass << "6" << "";
    QTest::newRow("postcode seventh digit") << 7 << "100086" << "1" << Verdict::Refuse << "" << "";
    QTest::newRow("postcode letter") << 7 << "10" << "a" << Verdict::Refuse << "" << "";
    QTest::newRow("postcode dash") << 7 << "10" << "-" << Verdict::Refuse << "" << "";
    // Paste passes in a full postcode box but is refused in a full year box further down. The two
    // kinds of box differ here on purpose of the table, so one shared rule for control keys would
    // break a row.
    QTest::newRow("postcode paste when full") << 7 << "100086" << paste << Verdict::Pass << paste << "";
    QTest::newRow("year fourth character") << 11 << "199" << "9" << Verdict::Pass << "9" << "";
    QTest::newRow("year fifth character") << 18 << "1999" << "1" << Verdict::Refuse << "" << "";
    QTest::newRow("year dash") << 11 << "19" << "-" << Verdict::Refuse << "" << "";
    QTest::newRow("year backspace when full") << 18 << "1999" << bs << Verdict::Pass << bs << "";
    QTest::newRow("year paste when full") << 18 << "1999" << paste << Verdict::Refuse << "" << "";
    QTest::newRow("name seventh character") << 1 << "欧阳东方明月" << "星" << Verdict::Refuse << "" << "";
    QTest::newRow("name backspace") << 1 << "欧阳东方明月" << bs << Verdict::Pass << bs << "";
    QTest::newRow("contact seventh character") << 13 << "abcdef" << "g" << Verdict::Refuse << "" << "";
    QTest::newRow("phone dash") << 5 << "010" << "-" << Verdict::Pass << "-" << "";
    QTest::newRow("phone letter") << 22 << "010" << "a" << Verdict::Refuse << "" << "";
    QTest::newRow("phone copy") << 14 << "010" << copy << Verdict::Pass << copy << "";
    QTest::newRow("mobile dash") << 6 << "139" << "-" << Verdict::Refuse << "" << "";
    QTest::newRow("49 characters refuse more") << 2 << long49 << "x" << Verdict::Refuse << "" << "";
    QTest::newRow("49 characters take backspace") << 2 << long49 << bs << Verdict::Pass << bs << "";
    // The raw text has 50 characters, but without the two trailing blanks it has 48, so one more
    // is accepted as the 49th.
    QTest::newRow("49 counts the trimmed text") << 2 << QString(48, 'x') + "  " << "x" << Verdict::Pass << "x" << "";
    QTest::newRow("opinions have no limit") << 15 << long49 << "x" << Verdict::Pass << "x" << "";
    QTest::newRow("achievements have no limit") << 23 << long49 << "x" << Verdict::Pass << "x" << "";
    // The order of the checks shows here: a comma is normally reported, but in a full box the
    // length rule answers first and the last column stays empty.
    QTest::newRow("49 refuses before the illegal check") << 2 << long49 << "," << Verdict::Refuse << "" << "";
    // What an input method commits goes through the same rules, character by character.
    QTest::newRow("IME name cut at six") << 1 << "" << "欧阳东方明月星" << Verdict::Replace << "欧阳东方明月" << "";
    // Four characters are there and three arrive, which would make seven. The first two fit, so
    // the result is those two alone.
    QTest::newRow("IME name cut with text there") << 1 << "欧阳东方" << "明月星" << Verdict::Replace << "明月" << "";
    QTest::newRow("IME comma dropped and told") << 2 << "" << "中,国" << Verdict::Replace << "中国" << ",";
    QTest::newRow("IME ID capitals") << 0 << "" << "11010519991231002x" << Verdict::Replace << "11010519991231002X"
                                     << "";
    // When no character of a commit survives, the verdict is Refuse, not Replace with an empty
    // text.
    QTest::newRow("IME Chinese into a phone box") << 5 << "" << "电话" << Verdict::Refuse << "" << "";
    // A character outside the basic plane counts as one.
    const QString rare = QString::fromUcs4(U"\U00020BB7");
    // The rare character takes two UTF-16 units, so the five characters here are already six
    // units. Counting with QString::size() would wrongly refuse the sixth character.
    QTest::newRow("name with a rare character takes six") << 1 << "欧阳东方" + rare << "明" << Verdict::Pass << "明" << "";
    QTest::newRow("IME name with rare characters cut at six") << 1 << "" << rare + rare + "东方明月星" << Verdict::Replace
                                                              << rare + rare + "东方明月" << "";
    QTest::newRow("IME plain text passes") << 3 << "北京" << "市海淀区" << Verdict::Pass << "市海淀区" << "";
}

void tst_fieldrules::typedText()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, input);
    QFETCH(Verdict, verdict);
    QFETCH(QString, result);
    QFETCH(QString, illegal);
    const TypedOutcome out = typed(box, text, input);
    QCOMPARE(out.verdict, verdict);
    // The outcome's text is compared only when something goes in, so the empty result in the
    // Refuse rows is just a filler.
    if (verdict != Verdict::Refuse)
        QCOMPARE(out.text, result);
    // A null QChar stands for no reported character. Turned straight into a QString it would give
    // a string of length one, which is not equal to the empty column, hence the test first.
    QCOMPARE(out.illegal.isNull() ? QString() : QString(out.illegal), illegal);
}

void tst_fieldrules::birthFromId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<BirthFromId::Kind>("kind");
    QTest::addColumn<QString>("year");
    // The month is a zero-based entry: December is 11 and February is 1, while -1 means that no
    // month is set.
    QTest::addColumn<int>("month");
    using K = BirthFromId::Kind;
    // The year is read from characters 7 to 10, the month from 11 and 12, the day from 13 and 14:
    // 1999, 12, 31.
    QTest::newRow("18 December 31") << "110105199912310021" << K::Derived << "1999" << 11;
    QTest::newRow("18 February 29") << "11010520000229002X" << K::Derived << "2000" << 1;
    // The day is checked against the real calendar, not just against 31: February 29 of the leap
    // year 2000 passes above, February 30 does not.
    QTest::newRow("18 February 30") << "110105199902300021" << K::Invalid << "" << -1;
    QTest::newRow("18 month 13") << "110105199913010021" << K::Invalid << "" << -1;
    QTest::newRow("18 day 32") << "110105199901320021" << K::Invalid << "" << -1;
    // Derived does not promise a month: with 00 the year is still given and the entry is -1, so a
    // caller has to check the entry as well.
    QTest::newRow("18 month 00 sets the year only") << "110105199900150021" << K::Derived << "1999" << -1;
    QTest::newRow("18 month not a number") << "1101051999AB150021" << K::Invalid << "" << -1;
    // In the 15-character form the year has two digits and is handed on as it stands, "99", with
    // no century added.
    QTest::newRow("15 December 31") << "110105991231002" << K::Derived << "99" << 11;
    QTest::newRow("15 day 32") << "110105991232999" << K::Invalid << "" << -1;
    // Lengths and positions count characters: a rare character outside the basic plane is one.
    QTest::newRow("18 with a rare character") << QString::fromUcs4(U"\U00020BB7") + "10105199912310021" << K::Derived
                                              << "1999" << 11;
    // A wrong length gives Nothing, which is kept apart from Invalid, the answer for a full-length
    // ID whose date cannot be right.
    QTest::newRow("17 characters") << "11010519991231002" << K::Nothing << "" << -1;
    QTest::newRow("empty") << "" << K::Nothing << "" << -1;
}

void tst_fieldrules::birthFromId()
{
    QFETCH(QString, id);
    QFETCH(BirthFromId::Kind, kind);
    QFETCH(QString, year);
    QFETCH(int, month);
    // The qualification is needed: inside this class the plain name finds the test slot, which
    // takes no argument. The call to yearValue() below is qualified for the same reason.
    const BirthFromId birth = fieldrules::birthFromId(id);
    QCOMPARE(birth.kind, kind);
    QCOMPARE(birth.year, year);
    QCOMPARE(birth.monthEntry, month);
}

void tst_fieldrules::trimBadIdTail_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("result");
    QTest::newRow("valid ID unchanged") << "110105199912310021" << "110105199912310021";
    QTest::newRow("short plain ID unchanged") << "ab" << "ab";
    // L is 18 here, so the first 16 characters stay: the slash goes and the digit before it goes
    // too.
    QTest::newRow("slash loses two") << "11010519991231002/" << "1101051999123100";
    // Without the trailing blanks L is 7, so five characters stay. The cut is made at the end
    // wherever the bad character is, and the slash in fifth place survives.
    QTest::newRow("length counted trimmed") << "1101/23  " << "1101/";
    QTest::newRow("dot dot leaves nothing") << ".." << "";
    // L - 2 is -1 here and the result must be empty. QString::left() with a negative count returns
    // the whole string, so this case needs care.
    QTest::newRow("one bad character leaves nothing") << "/" << "";
    // Only blanks are trimmed before L is counted: a pasted line end or tab is one of its characters.
    QTest::newRow("pasted with CR LF keeps 18") << "110101198001010011\r\n" << "110101198001010011";
    // A line pasted here ends in LF alone: it goes as a CR LF does, and takes no digit with it.
    QTest::newRow("pasted with LF keeps 18") << "110101198001010011\n" << "110101198001010011";
    // The tab counts as the 19th character, so 17 stay and the last digit is lost, unlike with a
    // line end.
    QTest::newRow("pasted with a tab") << "110101198001010011\t" << "11010119800101001";
    QTest::newRow("blanks around a tab") << "  1101\t  " << "  1"; // the first L - 2 characters, blanks too
    // Four characters leave two, which are four UTF-16 units. Counted in units, L would be 7 and
    // the slash would stay.
    QTest::newRow("characters, not UTF-16 units") << QString::fromUcs4(U"\U00020BB7\U00020BB7/\U00020BB7")
                                                 << QString::fromUcs4(U"\U00020BB7\U00020BB7");
}

void tst_fieldrules::yearValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year"); // -1: no year
    QTest::newRow("four digits") << "1999" << 1999;
    QTest::newRow("blanks around") << " 1963 " << 1963;
    // The sign makes this four characters long, and QString::toInt() would accept it, so neither
    // length nor a plain conversion is enough to recognise a year.
    QTest::newRow("plus sign") << "+199" << -1;
    QTest::newRow("minus sign") << "-199" << -1;
    QTest::newRow("letter") << "19a9" << -1;
    QTest::newRow("exponent") << "1e3" << -1;
    QTest::newRow("full-width digits") << "１９９９" << -1;
    // Blanks around the digits are ignored, but a tab is not treated as a blank.
    QTest::newRow("tab") << "1999\t" << -1;
    QTest::newRow("blanks only") << "   " << -1;
}

void tst_fieldrules::yearValue()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    const auto value = fieldrules::yearValue(text);
    QCOMPARE(value.value_or(-1), year);
}

void tst_fieldrules::trimBadIdTail()
{
    QFETCH(QString, id);
    QFETCH(QString, result);
    QCOMPARE(TrimBadIdTail(id), result);
}

// The rules hold on a real box: keys, and strings an input method commits.
void tst_fieldrules::filterOnBoxKeysAndInputMethod()
{
    QLineEdit id;
    QLineEdit name;
    QStringList told;
    new BoxFilter(&id, 0, [&](const QString &m) { told.append(m); });
    new BoxFilter(&name, 1, [&](const QString &m) { told.append(m); });

    // The x becomes the 18th character as a capital, and the dash is refused without a message;
    // the single entry checked in the list below confirms that silence.
    QTest::keyClicks(&id, "11010519991231002x-");
    QCOMPARE(id.text(), QString("11010519991231002X"));
    // This makes room for one character, so the comma that follows is refused for what it is and
    // not for the length.
    QTest::keyClick(&id, Qt::Key_Backspace);
    QCOMPARE(id.text(), QString("11010519991231002"));
    QTest::keyClick(&id, ',');
    QCOMPARE(id.text(), QString("11010519991231002"));
    QCOMPARE(told, QStringList{QStringLiteral("您的输入中有不合法字符“  ,  ”存在")});

    // Committed text arrives in an input method event, not as key presses, so the filter has to
    // handle it separately. sendEvent() delivers it at once, and the box can be checked on the
    // next line.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("欧阳东;方明月星"));
    QCoreApplication::sendEvent(&name, &commit);
    QCOMPARE(name.text(), QStringLiteral("欧阳东方明月"));
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.last(), QStringLiteral("您的输入中有不合法字符“  ;  ”存在"));

    QInputMethodEvent more;
    more.setCommitString(QStringLiteral("王"));
    QCoreApplication::sendEvent(&name, &more);
    QCOMPARE(name.text(), QStringLiteral("欧阳东方明月"));

    // The long texts are multi-line boxes: the same filter on keys and commits.
    QPlainTextEdit opinion;
    new BoxFilter(&opinion, 23, [&](const QString &m) { told.append(m); });
    QTest::keyClicks(&opinion, "ab/c");
    QCOMPARE(opinion.toPlainText(), QString("abc"));
    QInputMethodEvent chinese;
    chinese.setCommitString(QStringLiteral("中,国"));
    QCoreApplication::sendEvent(&opinion, &chinese);
    QCOMPARE(opinion.toPlainText(), QStringLiteral("abc中国"));
    // All three boxes report into the same list: one comma, one semicolon, then the slash and the
    // comma of the multi-line box. The commit into the full name box added nothing.
    QCOMPARE(told.size(), 4);
}

// A full box takes what is typed over its selection: the key replaces the selected text, so the
// length rules count the text as it will be.
void tst_fieldrules::fullBoxTakesTypingOverSelection()
{
    QStringList told;
    const auto tell = [&](const QString &m) { told.append(m); };
    QLineEdit id;
    new BoxFilter(&id, 0, tell);
    id.setText("11010519991231002X");
    id.selectAll();
    // The 2 replaces all 18 selected characters, and the remaining keys are then judged against a
    // nearly empty box.
    QTest::keyClicks(&id, "2201");
    QCOMPARE(id.text(), QString("2201"));
    id.setText("11010519991231002X");
    id.setSelection(16, 2);
    // The 1 replaces the two selected characters and leaves 17, the x fills the 18th place as a
    // capital, and the 9 finds the box full.
    QTest::keyClicks(&id, "1x9");
    QCOMPARE(id.text(), QString("11010519991231001X")); // the 19th character is refused again

    QLineEdit year;
    new BoxFilter(&year, 18, tell);
    year.setText("1999");
    year.setSelection(2, 2);
    QTest::keyClicks(&year, "63");
    QCOMPARE(year.text(), QString("1963"));

    // An input method's text over a selection of a full name box.
    QLineEdit name;
    new BoxFilter(&name, 1, tell);
    name.setText(QStringLiteral("欧阳东方明月"));
    name.setSelection(0, 2);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("司马"));
    QCoreApplication::sendEvent(&name, &commit);
    QCOMPARE(name.text(), QStringLiteral("司马东方明月"));
    // Two of the six characters are selected, so four remain and only two of the three committed
    // ones fit.
    name.setSelection(4, 2);
    QInputMethodEvent longer;
    longer.setCommitString(QStringLiteral("光明正"));
    QCoreApplication::sendEvent(&name, &longer);
    QCOMPARE(name.text(), QStringLiteral("司马东方光明"));
    // Without a selection the full box still refuses.
    name.deselect();
    QTest::keyClicks(&name, "x");
    QCOMPARE(name.text(), QStringLiteral("司马东方光明"));
    // Length refusals stay silent for keys and commits alike; only illegal characters are
    // reported.
    QVERIFY(told.isEmpty());
}

// The macro supplies main() with the application object that the widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_fieldrules)
#include "tst_fieldrules.moc"
