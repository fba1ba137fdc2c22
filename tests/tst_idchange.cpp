// The change of a specialist's ID number, and the clipping of ID numbers that cannot name a photo.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/listfill.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/clipid.h"
#include "core/clslistview.h"
#include "core/listcontrol.h"
#include "core/programfolder.h"
#include "records/idchange.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QTest>

namespace {

// All three are 18 characters long. In key order IdA comes before IdB, since they first differ at
// the 17th character, 1 against 2, and NewId comes last. Row numbers and expected key lists below
// rest on this order.
const QString IdA = QStringLiteral("110101198001010011");
const QString IdB = QStringLiteral("11010119800101002X");
const QString NewId = QStringLiteral("22010119900101003X");

// The fixed order puts the lowest number in row 0, and the ID is column 2; the tests pick rows and
// read cells by these positions. A list filled earlier goes stale after a change and has to be
// filled again.
void listSpecialists(ListControl &lsv, const Fixture &f)
{
    fillList(lsv, f.db(), {"姓名", "性别", "身份证号"},
             "select MVN_NAME, CODE_01_ID, MVN_IDCARD from mavren order by MVN_IDCARD");
}

// The table name goes in through arg() because SQL cannot bind a name as a value. Sorting makes
// the result comparable with a literal list. A failed query also gives an empty list, so a wrong
// table name looks like an empty table.
QStringList keys(const Fixture &f, const QString &table)
{
    QSqlQuery q(f.db());
    q.exec(QStringLiteral("select MVN_IDCARD from %1 order by 1").arg(table));
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    return ids;
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for one from the slot of the same
// name ending in _data. The tests of the change script the answers first, then fill the list, call
// changeIdNumber, and compare the prompts, keys, photos and refreshes it leaves.
class tst_idchange : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and before each data row. The filter is global, so a
    // condition set by one test would otherwise still be in force in the next.
    void init() { state::ListFilter = Statement(); }

    void clipIdAtBadChar_data();
    void clipIdAtBadChar();

    void refused_data();
    void refused();
    void changesKeyAndPhoto();
    void pastedNumberWithoutItsEnds_data();
    void pastedNumberWithoutItsEnds();
    void caseOnlyChangeKeepsPhoto();
    void noRowChangedLeavesPhoto();
    void goneRecordNotAddressedByText();
    void oldNumberAsStored_data();
    void oldNumberAsStored();
    void photoNamesPlantedAsLinks();
};

void tst_idchange::clipIdAtBadChar_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("clipped");

    QTest::newRow("plain stays") << IdB << IdB;
    QTest::newRow("blank allowed in a name") << QStringLiteral("12 34") << QStringLiteral("12 34");
    // A hyphen, dot or brace alone does not cause a cut. The next row shows the same hyphen ending
    // the number once a tab is present as well.
    QTest::newRow("signs allowed in a name") << QStringLiteral("12-34.{x}") << QStringLiteral("12-34.{x}");
    // The cut falls at the first character that is no letter or digit, not at the one that made
    // the number bad: the tab condemns 12-34, but the text ends before the hyphen, leaving 12.
    QTest::newRow("hyphen before a tab") << QStringLiteral("12-34\t") << QStringLiteral("12");
    QTest::newRow("trailing carriage return") << IdA + QStringLiteral("\r") << IdA;
    QTest::newRow("line feed inside") << QStringLiteral("1234\n5678") << QStringLiteral("1234");
    // By the same rule the blank in front is where the cut falls, so nothing is left, although a
    // blank inside an otherwise good number stays.
    QTest::newRow("leading blank of a bad id") << QStringLiteral(" 12\t") << QString();
    QTest::newRow("parent folder") << QStringLiteral("../x") << QString();
    QTest::newRow("path to the database") << QStringLiteral("../DB/MVNDB.mdb") << QString();
    // There is no slash here, yet nothing is left, while the single dot in 12-34.{x} is kept.
    QTest::newRow("dot dot") << QStringLiteral("..") << QString();
    QTest::newRow("sub folder") << QStringLiteral("12/34") << QStringLiteral("12");
    QTest::newRow("outside ASCII") << QStringLiteral("12张\t") << QStringLiteral("12");
    QTest::newRow("empty") << QString() << QString();
}

void tst_idchange::clipIdAtBadChar()
{
    QFETCH(QString, id);
    QFETCH(QString, clipped);
    // The argument is changed in place, so the fetched id itself holds the result.
    ClipIdAtBadChar(id);
    QCOMPARE(id, clipped);
}

void tst_idchange::refused_data()
{
    QTest::addColumn<QList<int>>("selected");
    // An optional without a value stands for a cancelled input box, and an empty string for a box
    // confirmed with no text. Both must end without a message.
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("message");

    const auto none = std::optional<QString>();
    QTest::newRow("nothing selected") << QList<int>{} << none << QStringLiteral("不允许多选编辑！");
    QTest::newRow("two selected") << QList<int>{0, 1} << none << QStringLiteral("不允许多选编辑！");
    QTest::newRow("cancelled") << QList<int>{0} << std::optional<QString>() << QString();
    QTest::newRow("cleared") << QList<int>{0} << std::optional<QString>(QString()) << QString();
    QTest::newRow("17 characters") << QList<int>{0} << std::optional<QString>("22010119900101003")
                                   << QStringLiteral("对不起，专家身份证号（22010119900101003）不是 18 位，不予存盘！");
    // The text before the tab is exactly 18 characters, so cutting at the tab would pass the
    // length check. The cut at the hyphen leaves 2201011990, ten characters, and the message names
    // that clipped number.
    QTest::newRow("cut short at a bad character")
        << QList<int>{0} << std::optional<QString>("2201011990-101003X\t1")
        << QStringLiteral("对不起，专家身份证号（2201011990）不是 18 位，不予存盘！");
    // Typed with a small x but reported with a capital X: the number is put in upper case before
    // it is compared with the stored keys. Otherwise the duplicate would go unnoticed here.
    QTest::newRow("another record's number")
        << QList<int>{0} << std::optional<QString>("11010119800101002x")
        << QStringLiteral("对不起，数据库中已有专家身份证号为（11010119800101002X）的专家，不予存盘！");
}

void tst_idchange::refused()
{
    QFETCH(QList<int>, selected);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "甲"}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "乙"}}));
    // Different colours tell whose photo a file holds, so a photo overwritten by the other one
    // shows up even though the file name still exists.
    QVERIFY(f.writePicture("Photo/" + IdA, Qt::red));
    QVERIFY(f.writePicture("Photo/" + IdB, Qt::blue));
    ScriptedPrompter prompter;
    // The input box opens only when exactly one row is selected. An answer is scripted for that
    // case alone, and the expected texts then begin with the box's prompt.
    const bool asks = selected.size() == 1;
    if (asks)
        prompter.answerInput(typed);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), selected);
    // A condition is in force beforehand so that the last check can prove a refused change leaves
    // it alone.
    state::ListFilter = Statement(QStringLiteral(" where MVN_NAME = ?"), {QStringLiteral("甲")});
    const Statement filter = state::ListFilter;

    changeIdNumber(main, prompter);

    QStringList expected;
    if (asks)
        expected.append(QStringLiteral("请按标准格式（18位）输入新的专家身份证号！") + QString(48, ' ')
                        + QStringLiteral("拟改变的专家身份证号是：") + IdA);
    if (!message.isEmpty())
        expected.append(message);
    QCOMPARE(prompter.texts(), expected);
    if (asks)
        QCOMPARE(prompter.shown().first().title, QStringLiteral("修改专家身份证号提示"));
    if (!message.isEmpty()) {
        QCOMPARE(prompter.shown().last().title, MessageTitle);
        // The refusal of the selection carries the information icon, while the refusals after the
        // input box carry none.
        QCOMPARE(prompter.shown().last().icon, asks ? Icon::None : Icon::Information);
    }
    QCOMPARE(keys(f, "mavren"), QStringList({IdA, IdB}));
    QVERIFY(QFile::exists(f.path("Photo/" + IdA)));
    // In the duplicate case IdA was to become IdB. Moving the photo before the refusal would have
    // turned this blue picture red.
    QCOMPARE(QImage(f.path("Photo/" + IdB)).pixelColor(0, 0), QColor(Qt::blue));
    QVERIFY(main.refreshes().isEmpty());
    QCOMPARE(state::ListFilter, filter);
}

void tst_idchange::changesKeyAndPhoto()
{
    Fixture f;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "甲"}, {"MVN_COMPANY", "某所"}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "乙"}}));
    QVERIFY(f.exec("insert into selectedmvn (MVN_IDCARD, MVN_NAME) values (?, '甲')", {IdA}));
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values (?, '甲', '2024-01-01 00:00:00')", {IdA}));
    QVERIFY(f.writePicture("Photo/" + IdA, Qt::red));
    QVERIFY(f.writePicture("DelPhoto/" + IdA, Qt::green));
    ScriptedPrompter prompter;
    // Typed in lower case, to be stored with the capital X of NewId.
    prompter.answerInput(NewId.toLower());
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0});
    // The condition matches only the other specialist, so a list refreshed under it would not show
    // the changed record.
    state::ListFilter = Statement(QStringLiteral(" where MVN_NAME = ?"), {QStringLiteral("乙")});

    changeIdNumber(main, prompter);

    QCOMPARE(prompter.texts().size(), 1); // the input box, no confirmation
    QCOMPARE(keys(f, "mavren"), QStringList({IdB, NewId}));
    // The other columns must survive: the record gets a new key and is not replaced by a blank
    // one.
    QCOMPARE(f.value("select MVN_COMPANY from mavren where MVN_IDCARD=?", {NewId}).toString(), QStringLiteral("某所"));
    QVERIFY(!QFile::exists(f.path("Photo/" + IdA)));
    QCOMPARE(QImage(f.path("Photo/" + NewId)).pixelColor(0, 0), QColor(Qt::red));
    // Candidates and bin entries keep the old number.
    QCOMPARE(keys(f, "selectedmvn"), QStringList{IdA});
    QCOMPARE(keys(f, "BackUp"), QStringList{IdA});
    QVERIFY(QFile::exists(f.path("DelPhoto/" + IdA)));
    // The query is gone and all records are listed.
    QVERIFY(state::ListFilter.isEmpty());
    QCOMPARE(main.refreshes(), QList<Statement>{Statement()});
}

void tst_idchange::pastedNumberWithoutItsEnds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("leading tab") << QStringLiteral("\t") + NewId;
    QTest::newRow("trailing line end") << NewId + QStringLiteral("\r\n");
    QTest::newRow("both ends") << QStringLiteral("\r\n\t") + NewId + QStringLiteral("\t\n");
}

// A number pasted with a tab or line end at either end is stored without them, whole: the
// clipping at a bad character would leave nothing of it, or cut it short.
void tst_idchange::pastedNumberWithoutItsEnds()
{
    QFETCH(QString, typed);
    Fixture f;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "甲"}}));
    ScriptedPrompter prompter;
    prompter.answerInput(typed);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0});

    changeIdNumber(main, prompter);

    QCOMPARE(prompter.texts().size(), 1); // the input box only
    QCOMPARE(keys(f, "mavren"), QStringList{NewId});
}

// The stored key ends in a small x and the answer becomes IdB in upper case. The record must not
// be refused as its own duplicate. Where file names ignore case, both photo names mean one file,
// so removing the old name after a copy would lose the photo.
void tst_idchange::caseOnlyChangeKeepsPhoto()
{
    Fixture f;
    const QString lower = QStringLiteral("11010119800101002x");
    QVERIFY(f.addSpecialist(lower, {{"MVN_NAME", "乙"}}));
    QVERIFY(f.writePicture("Photo/" + lower, Qt::blue));
    ScriptedPrompter prompter;
    prompter.answerInput(lower); // the preset answer confirmed
    FakeMainWindow main(prompter);
    // No row is selected explicitly; the test relies on the fill leaving its only row selected.
    listSpecialists(main.lsvMain(), f);

    changeIdNumber(main, prompter);

    QCOMPARE(keys(f, "mavren"), QStringList{IdB});
    QVERIFY(PhotoStore::hasPhoto(PhotoStore::Folder::Photo, IdB));
    QCOMPARE(PhotoStore::loadPicture(*PhotoStore::photoPath(PhotoStore::Folder::Photo, IdB)).pixelColor(0, 0),
             QColor(Qt::blue));
    QCOMPARE(main.refreshes().size(), 1);
}

void tst_idchange::noRowChangedLeavesPhoto()
{
    Fixture f;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "甲"}}));
    QVERIFY(f.writePicture("Photo/" + IdA, Qt::red));
    ScriptedPrompter prompter;
    prompter.answerInput(NewId);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    // The list still shows the row, so the input box opens and the absence comes out only after
    // the number is typed. That is why two texts are expected below.
    QVERIFY(f.exec("delete from mavren")); // gone since the list was filled

    changeIdNumber(main, prompter);

    // Told, not passed over as if the number had changed.
    QCOMPARE(prompter.texts().size(), 2);
    QCOMPARE(prompter.lastText(), "数据库中没有身份证号为（" + IdA + "）的专家，身份证号没有修改！");
    // The photo may move only after the update has changed a row; moved earlier, it would end up
    // under a number that no record has.
    QVERIFY(QFile::exists(f.path("Photo/" + IdA)));
    QVERIFY(!QFile::exists(f.path("Photo/" + NewId)));
    QVERIFY(main.refreshes().isEmpty());
}

// A record gone since the list was filled is told; the list's text of its number, which another
// record's key can equal, addresses nothing.
void tst_idchange::goneRecordNotAddressedByText()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The two keys differ only by a leading blank, which the list trims from this column. Once the
    // first record is deleted, the text in row 0 equals the key of the second, which a lookup by
    // text would wrongly change.
    QVERIFY(f.addSpecialist(" " + IdA, {{"MVN_NAME", "甲"}}));
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "乙"}}));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QString error;
    QVERIFY2(clsListview(main).RefreshListview(main.lsvMain(), {}, &error), qPrintable(error));
    QCOMPARE(main.lsvMain().itemText(0, 2), IdA);
    QCOMPARE(main.lsvMain().selectedRows(), QList<int>{0});
    QVERIFY(f.exec("delete from mavren where MVN_IDCARD = ?", {" " + IdA}));

    changeIdNumber(main, prompter);

    // No answer was scripted and only the message is expected: here the missing record is told
    // before the input box would open.
    QCOMPARE(prompter.texts(), QStringList{"数据库中没有身份证号为（" + IdA + "）的专家，身份证号没有修改！"});
    QCOMPARE(keys(f, "mavren"), QStringList{IdA});
    QVERIFY(main.refreshes().isEmpty());
}

void tst_idchange::oldNumberAsStored_data()
{
    QTest::addColumn<QString>("stored"); // the selected record's key, no plain file name
    QTest::addColumn<QString>("other");  // what clipping it would give, another record's key if not empty
    QTest::newRow("slash beside its stem") << "a/b" << "a";
    QTest::newRow("tab after a hyphen") << "12-34\t" << "12";
    QTest::newRow("path to the database") << "../DB/MVNDB.mdb" << "";
    // Sixteen digits and /1 make 18 characters, so the stored key has a valid length and only its
    // slash sets it apart.
    QTest::newRow("suffix beside the plain number") << "1101011980010100/1" << "1101011980010100";
}

// The update addresses the selected record by its stored number; clipping it would re-key another
// record and carry off that record's photo.
void tst_idchange::oldNumberAsStored()
{
    QFETCH(QString, stored);
    QFETCH(QString, other);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addSpecialist(stored, {{"MVN_NAME", "甲"}, {"MVN_COMPANY", "某所"}}));
    if (!other.isEmpty()) {
        QVERIFY(f.addSpecialist(other, {{"MVN_NAME", "乙"}}));
        QVERIFY(f.writePicture("Photo/" + other, Qt::red));
    }
    ScriptedPrompter prompter;
    prompter.answerInput(NewId);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    int row = 0;
    // The row is looked up by its text because its place depends on how the two keys sort: a/b
    // comes after a and so is in row 1, while a key without a neighbour is in row 0.
    while (row < main.lsvMain().itemCount() && main.lsvMain().itemText(row, 2) != stored)
        ++row;
    selectOnly(main.lsvMain(), {row});

    changeIdNumber(main, prompter);

    QCOMPARE(prompter.texts().size(), 1); // the input box only
    QStringList expected{NewId};
    if (!other.isEmpty())
        expected.prepend(other);
    // keys() returns sorted keys, and the other key may belong on either side of the new one: 12
    // comes before 2201..., but a comes after it.
    expected.sort();
    QCOMPARE(keys(f, "mavren"), expected);
    QCOMPARE(f.value("select MVN_COMPANY from mavren where MVN_IDCARD=?", {NewId}).toString(), QStringLiteral("某所"));
    if (!other.isEmpty()) {
        QCOMPARE(f.value("select MVN_NAME from mavren where MVN_IDCARD=?", {other}).toString(), QStringLiteral("乙"));
        QCOMPARE(QImage(f.path("Photo/" + other)).pixelColor(0, 0), QColor(Qt::red));
    }
    // A stored number that is no plain file name has no photo to move. A file here would mean that
    // the other record's photo, or a file outside the folder, had been taken.
    QVERIFY(!QFile::exists(f.path("Photo/" + NewId)));
    QCOMPARE(main.refreshes(), QList<Statement>{Statement()});
}

// Links planted in the photo folder under either number: neither is followed, neither is moved.
void tst_idchange::photoNamesPlantedAsLinks()
{
    Fixture f;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "甲"}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "乙"}}));
    QFile outside(f.path("outside.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly) && outside.write("the user's own file") > 0);
    outside.close();
    QVERIFY(f.writePicture("Photo/" + IdA, Qt::red));
    // The first link occupies the name the first change moves its photo to; the second sits at the
    // old number of the second change.
    QVERIFY(QFile::link(outside.fileName(), f.path("Photo/" + NewId)));
    QVERIFY(QFile::link(outside.fileName(), f.path("Photo/" + IdB)));
    ScriptedPrompter prompter;
    // The answers are used in order, one for each call of changeIdNumber below.
    prompter.answerInput(NewId).answerInput(QStringLiteral("330101199001010055"));
    FakeMainWindow main(prompter);

    // The photo goes over the link at the new number, which is replaced, not written through.
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0});
    changeIdNumber(main, prompter);
    QVERIFY(outside.open(QIODevice::ReadOnly));
    QCOMPARE(outside.readAll(), QByteArray("the user's own file"));
    outside.close();
    // isSymLink looks at the link itself, which an existence check would follow to its target.
    QVERIFY(!QFileInfo(f.path("Photo/" + NewId)).isSymLink());
    QCOMPARE(QImage(f.path("Photo/" + NewId)).pixelColor(0, 0), QColor(Qt::red));

    // A link at the old number is no photo: it stays where it is.
    listSpecialists(main.lsvMain(), f);
    // After the first change IdB is the lowest key left, so it is now row 0 of the refilled list.
    selectOnly(main.lsvMain(), {0});
    QCOMPARE(main.lsvMain().itemText(0, 2), IdB);
    changeIdNumber(main, prompter);
    QCOMPARE(keys(f, "mavren"), (QStringList{NewId, QStringLiteral("330101199001010055")}));
    QVERIFY(QFileInfo(f.path("Photo/" + IdB)).isSymLink());
    // outside.txt still exists, so this check would also notice a link moved to the new number,
    // because exists() follows links.
    QVERIFY(!QFile::exists(f.path("Photo/330101199001010055")));
}

// The macro supplies main(). The moc output is included after it because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(tst_idchange)
#include "tst_idchange.moc"
