// Deleting records into the recycle bin, and restoring and purging bin entries.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/killedchild.h"
#include "support/listfill.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "core/database.h"
#include "core/photomoves.h"
#include "core/listcontrol.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/clslistview.h"
#include "records/bincommands.h"
#include "records/deletion.h"
#include "records/frmbackup.h"
#include "records/frmmavreninfo.h"
#include "records/idchange.h"
#include "records/recordcommands.h"
#include "records/recyclebin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QRandomGenerator>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {

// The 731 ms are there on purpose: the stored deletion time has whole seconds, so FixedDelDate
// ends in 09 and not in 10, which shows that the fraction is cut off and not rounded.
const QDateTime FixedNow(QDate(2024, 3, 5), QTime(14, 7, 9, 731));
// Must stay the text form of FixedNow. Tests compare DelDate with it as text and also write bin
// entries with it by hand.
const QString FixedDelDate = QStringLiteral("2024-03-05 14:07:09");

// Fourteen fixed digits and i padded to four give 18 characters, so idOf(7) is 110101198001010007.
// The zero padding makes text order equal number order up to 9999, and the tests lean on this when
// they select list rows by number.
QString idOf(int i) { return QStringLiteral("11010119800101%1").arg(i, 4, 10, QLatin1Char('0')); }

// Ordering by ID number makes row numbers predictable: with idOf(0) to idOf(7) in the table, row 6
// is idOf(6). The rows are a snapshot, and several tests change the table afterwards to see how a
// command deals with a stale list.
void listSpecialists(ListControl &lsv, const Fixture &f)
{
    fillList(lsv, f.db(), {"姓名", "性别", "身份证号"},
             "select MVN_NAME, CODE_01_ID, MVN_IDCARD from mavren order by MVN_IDCARD");
}

// The bin list: name, sex, ID number, deletion time.
void listBin(ListControl &lsv, const Fixture &f)
{
    // Sorted by deletion time first, so of two entries with one ID the earlier is row 0. The ID
    // number settles the order of entries deleted at the same second.
    fillList(lsv, f.db(), {"姓名", "性别", "身份证号", "删除时间"},
             "select MVN_NAME, CODE_01_ID, MVN_IDCARD, DelDate from BackUp order by DelDate, MVN_IDCARD");
}

// Gives an invalid colour when the file is missing or is no readable image, so a comparison with a
// real colour fails with a plain message. One pixel is enough, because the tests tell photos apart
// by the colour they were written with.
QColor photoColour(const QString &relative, const Fixture &f)
{
    const QImage image(f.path(relative));
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// Writes the row only; a test that needs a bin photo writes it separately. CODE_03_ID is fixed at
// 7, which lets a restore be told from a record that had another value there. Without a company
// the column is bound as Null, the case in which a restore must keep what the record already has.
bool addBinEntry(const Fixture &f, const QString &id, const QString &delDate, const QString &name,
                 const QVariant &company = {})
{
    return f.exec(QStringLiteral("insert into BackUp (MVN_IDCARD, DelDate, MVN_NAME, MVN_COMPANY, CODE_03_ID) "
                                 "values (?, ?, ?, ?, 7)"),
                  {id, delDate, name, company});
}

} // namespace

// Tests of the way between the tables mavren and BackUp and, in step with it, between the folders
// Photo and DelPhoto. A typical test builds a Fixture, queues the answers to the expected
// questions, fills and selects a list, runs a command and then checks rows, photo files and
// messages. Some call deleteIntoBin or the recyclebin functions directly, others click the buttons
// of frmBackUp. The slots killedCommandsPhotos and binChild belong together: the first runs the
// second in a process of its own and kills it.
class tst_recyclebin : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and data row. ListFilter is global, and
    // deleteThreeSelected and binWindow set it; without the reset their conditions would still
    // apply to the tests after them.
    void init() { state::ListFilter = Statement(); }

    void deleteThreeSelected();
    void deleteAnsweredNoWritesNothing();
    void deleteWithNothingSelected();
    void deleteFailureLeavesThatRecordOnly();
    void deleteOfVanishedRecordTold();
    void deleteNeverBuildsPathFromOddId();

    void restoreOverExisting_data();
    void restoreOverExisting();
    void restoreCreatesMissingRecord();
    void restoreFailureLeavesOthersRestored();
    void twoEntriesOfOneId();

    void binWindow();
    void binWindowEmpty();
    void entryWithoutDeletionTime();
    void restoreThenDeleteAgain();
    void nullAndEmptyDeletionTimes();
    void purgeOfVanishedEntryTold();
    void reusedRowidNamesNoOtherEntry_data();
    void reusedRowidNamesNoOtherEntry();
    void manyGoneEntriesAreCounted();
    void restoreOfVanishedEntryNotDone();
    void photoFoldersWithLinksAndFifos();
    void photoMovesKeptThroughLaterCommands();
    void failureThatEndsTheTransaction_data();
    void failureThatEndsTheTransaction();

    void killedCommandsPhotos_data();
    void killedCommandsPhotos();
    // A private slot so that a child process can be told to run it by name. An ordinary run of the
    // whole program reaches it too, and there it skips itself.
    void binChild();

    void storedIdAroundBlanks_data();
    void storedIdAroundBlanks();
};

// The broad case of a deletion: three of eight records go, one with a photo, one with a photo and
// an earlier bin entry, one with nothing but an old bin photo. It covers messages, copied columns,
// photo moves, the refresh and the progress bar together.
void tst_recyclebin::deleteThreeSelected()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Values depend on i so that a row copied from the wrong record shows. Record 1 has an empty
    // company, and each record has a 0 in CODE_02_ID, the two values most easily confused with a
    // missing one.
    for (int i = 0; i < 8; ++i)
        QVERIFY(f.addSpecialist(idOf(i), {{"MVN_NAME", QStringLiteral("专家%1").arg(i)},
                                          {"MVN_COMPANY", i == 1 ? QVariant(QString()) : QVariant("单位")},
                                          {"MVN_BIRTH", 1960 + i},
                                          {"CODE_02_ID", 0},
                                          {"CODE_03_ID", i}}));
    QVERIFY(f.writePicture("Photo/" + idOf(1), Qt::red));
    QVERIFY(f.writePicture("Photo/" + idOf(4), Qt::green));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(6), Qt::blue)); // an older bin photo, no current photo
    // Deleted before and restored since: its older entry stays, its bin photo gives way to the later one.
    QVERIFY(addBinEntry(f, idOf(4), QStringLiteral("2023-01-02 03:04:05"), QStringLiteral("专家4")));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(4), Qt::yellow));

    ScriptedPrompter prompter;
    prompter.answer(Answer::Yes);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    // The rows are given out of order on purpose. The question must still name 专家1, the topmost
    // selected row, and not the row that was handed over first.
    selectOnly(main.lsvMain(), {6, 1, 4});
    // Matches every record here, as the births run from 1960 to 1967. Its use is to be recognised
    // below: the refresh after the deletion must carry the filter in force, not an empty one.
    state::ListFilter = Statement(QStringLiteral(" where MVN_BIRTH > ?"), {1950});

    // The clock is passed in as a function, so the deletion time written to the entries is known
    // beforehand.
    deleteIntoBin(main, prompter, [] { return FixedNow; });

    QCOMPARE(prompter.texts(), QStringList({QStringLiteral("是否要删除所选的 '专家1' 等( 3 )个专家？"),
                                            QStringLiteral("已经成功删除了（ 3 ）个专家的数据，要恢复请去回收站!")}));
    QCOMPARE(prompter.shown().at(0).buttons, Buttons::YesNo);
    QCOMPARE(prompter.shown().at(0).icon, Icon::None);
    QCOMPARE(prompter.shown().at(1).icon, Icon::Information);

    // Eight records less three leaves 5. The bin holds the three new entries and the one of 2023,
    // so 4 in all, of which 3 carry the fixed time.
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 5);
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 4);
    QCOMPARE(f.value("select count(*) from BackUp where DelDate=?", {FixedDelDate}).toInt(), 3);
    // The inner select does the ordering, since group_concat by itself promises no order of its
    // values.
    QCOMPARE(f.value("select group_concat(MVN_IDCARD) from (select MVN_IDCARD from BackUp where DelDate=? order by 1)",
                     {FixedDelDate})
                 .toString(),
             QStringList({idOf(1), idOf(4), idOf(6)}).join(','));
    // Columns by position: an empty text stays without a value, a 0 is copied as 0.
    QVERIFY(f.value("select MVN_COMPANY from BackUp where MVN_IDCARD=?", {idOf(1)}).isNull());
    // Putting the type before the value tells the integer 0 from a text '0', and a Null would make
    // the whole expression Null. A plain toInt() would give 0 in each of these cases.
    QCOMPARE(f.value("select typeof(CODE_02_ID) || CODE_02_ID from BackUp where MVN_IDCARD=?", {idOf(6)}).toString(),
             QStringLiteral("integer0"));
    // Three columns joined without a separator: 专家6, then the birth 1960 + 6 = 1966, then the code
    // 6. A shift of the columns by one place would change the text.
    QCOMPARE(f.value("select MVN_NAME || MVN_BIRTH || CODE_03_ID from BackUp where MVN_IDCARD=?", {idOf(6)}).toString(),
             QStringLiteral("专家619666"));
    // The test sets no value for Spare, so anything found here would have slipped over from
    // another column.
    QVERIFY(f.value("select Spare from BackUp where MVN_IDCARD=?", {idOf(6)}).isNull());

    // Photos moved into the bin; the one without a photo keeps its older bin photo.
    QVERIFY(!QFile::exists(f.path("Photo/" + idOf(1))));
    QVERIFY(!QFile::exists(f.path("Photo/" + idOf(4))));
    QCOMPARE(photoColour("DelPhoto/" + idOf(1), f), QColor(Qt::red));
    QCOMPARE(photoColour("DelPhoto/" + idOf(4), f), QColor(Qt::green));
    QCOMPARE(photoColour("DelPhoto/" + idOf(6), f), QColor(Qt::blue));

    // Exactly one refresh is expected for the whole command, not one for each deleted record.
    QCOMPARE(main.refreshes(), QList<Statement>({state::ListFilter}));
    // A deletion leaves the bar at 0 when it is over, whereas a restore or purge through a
    // ProgressValue leaves it at 100, as later tests check.
    QCOMPARE(main.PgrBar().progress(), 0.0);
}

// Answering No ends the command before anything is touched: records, bin, photo and list all stay,
// and no second message follows the question.
void tst_recyclebin::deleteAnsweredNoWritesNothing()
{
    Fixture f;
    QVERIFY(f.addSpecialist(idOf(1), {{"MVN_NAME", "甲"}}));
    QVERIFY(f.writePicture("Photo/" + idOf(1)));
    ScriptedPrompter prompter;
    prompter.answer(Answer::No);
    FakeMainWindow main(prompter);
    // No row is selected by hand here. The test counts on a freshly filled list having its single
    // row selected, which is why the test for an empty selection has to clear it explicitly.
    listSpecialists(main.lsvMain(), f);

    deleteIntoBin(main, prompter, [] { return FixedNow; });

    QCOMPARE(prompter.texts().size(), 1);
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 1);
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 0);
    QVERIFY(QFile::exists(f.path("Photo/" + idOf(1))));
    QVERIFY(main.refreshes().isEmpty());
}

// No answer is queued, because with an empty selection the command must stop at the hint and not
// reach its question.
void tst_recyclebin::deleteWithNothingSelected()
{
    Fixture f;
    QVERIFY(f.addSpecialist(idOf(1)));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {});

    deleteIntoBin(main, prompter, [] { return FixedNow; });

    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("请选择要删除的专家？")});
    QCOMPARE(prompter.shown().at(0).icon, Icon::Information);
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 1);
}

// One record that cannot go into the bin stays whole; the others of the selection go, photos included.
void tst_recyclebin::deleteFailureLeavesThatRecordOnly()
{
    Fixture f;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(f.addSpecialist(idOf(i), {{"MVN_NAME", QStringLiteral("专家%1").arg(i)}}));
        QVERIFY(f.writePicture("Photo/" + idOf(i)));
    }
    // The second bin copy fails after the first went in.
    QVERIFY(f.exec(QStringLiteral("create trigger refuse before insert on BackUp when new.MVN_IDCARD = '%1' "
                                  "begin select raise(abort, 'injected failure'); end").arg(idOf(1))));
    ScriptedPrompter prompter;
    prompter.answer(Answer::Yes);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0, 1, 2});

    deleteIntoBin(main, prompter, [] { return FixedNow; });

    // The three messages are the question, the count of deleted records and the failure with its
    // ID. The count comes before the failure, so the last text is the one to search for the cause.
    QCOMPARE(prompter.texts().size(), 3);
    QCOMPARE(prompter.texts().at(1), QStringLiteral("已经成功删除了（ 2 ）个专家的数据，要恢复请去回收站!"));
    QVERIFY2(prompter.lastText().contains(idOf(1) + QStringLiteral("：")) && prompter.lastText().contains("injected failure"),
             qPrintable(prompter.lastText()));
    // The failed record 1 must be whole on both sides: still in mavren and absent from BackUp,
    // with its photo in Photo and none in DelPhoto.
    QCOMPARE(f.value("select group_concat(MVN_IDCARD) from mavren").toString(), idOf(1));
    QCOMPARE(f.value("select group_concat(MVN_IDCARD) from (select MVN_IDCARD from BackUp order by 1)").toString(),
             idOf(0) + "," + idOf(2));
    QVERIFY(QFile::exists(f.path("Photo/" + idOf(1))));
    QVERIFY(!QFile::exists(f.path("DelPhoto/" + idOf(1))));
    for (int i : {0, 2}) {
        QVERIFY(!QFile::exists(f.path("Photo/" + idOf(i))));
        QVERIFY(QFile::exists(f.path("DelPhoto/" + idOf(i))));
    }
    // The file beside the database whose name ends in -photos lists photo moves still to be done.
    // After a command whose moves went through it must be gone, even though one record failed.
    QVERIFY(!QFile::exists(f.path("DB/MVNDB.mdb-photos")));
    QCOMPARE(main.PgrBar().progress(), 0.0);
}

// A listed record that another program deleted since the fill is told by its ID, and nothing is
// written for it.
void tst_recyclebin::deleteOfVanishedRecordTold()
{
    Fixture f;
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.addSpecialist(idOf(i), {{"MVN_NAME", QStringLiteral("专家%1").arg(i)}}));
    ScriptedPrompter prompter;
    prompter.answer(Answer::Yes);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0, 1, 2});
    // Done after the list was filled and selected, so row 1 still stands for a record that the
    // table no longer has.
    QVERIFY(f.exec("delete from mavren where MVN_IDCARD=?", {idOf(1)}));

    deleteIntoBin(main, prompter, [] { return FixedNow; });

    QCOMPARE(prompter.texts().size(), 3);
    QCOMPARE(prompter.texts().at(1), QStringLiteral("已经成功删除了（ 2 ）个专家的数据，要恢复请去回收站!"));
    // The vanished record gets its own message, apart from the count of 2, and is not treated as
    // an error of the database.
    QCOMPARE(prompter.lastText(), QStringLiteral("以下选中的专家已不存在，没有删除：") + idOf(1));
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 2);
    QCOMPARE(f.value("select count(*) from BackUp where MVN_IDCARD=?", {idOf(1)}).toInt(), 0);
}

// An ID number comes from the table and may hold anything, also path characters. Such a record
// must still be deletable; it just has no photo as far as the command is concerned.
void tst_recyclebin::deleteNeverBuildsPathFromOddId()
{
    Fixture f;
    // Joined to the photo folder this gives Photo/../DB/MVNDB.mdb, which is the database itself. A
    // command that took it for a photo would try to move the open database into the bin.
    const QString odd = QStringLiteral("../DB/MVNDB.mdb");
    QVERIFY(f.addSpecialist(odd, {{"MVN_NAME", "怪"}}));
    ScriptedPrompter prompter;
    prompter.answer(Answer::Yes);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);

    deleteIntoBin(main, prompter, [] { return FixedNow; });

    QCOMPARE(prompter.lastText(), QStringLiteral("已经成功删除了（ 1 ）个专家的数据，要恢复请去回收站!"));
    QVERIFY(QFile::exists(f.path("DB/MVNDB.mdb")));
    // No photo was moved, yet the entry carries the ID unchanged. The odd text keeps the command
    // away from the folders and does not hinder the row.
    QVERIFY(QDir(f.path("DelPhoto")).isEmpty());
    QCOMPARE(f.value("select MVN_IDCARD from BackUp").toString(), odd);
}

// Yes settles one record and leads to a question for the next; No overwrites that one and the rest
// without asking again; Cancel stops. In the row "Yes then No" three records are restored after
// two questions, as the third is no longer asked about.
void tst_recyclebin::restoreOverExisting_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("restored");
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("Yes each") << QList<Answer>{Answer::Yes, Answer::Yes, Answer::Yes} << 3
                              << QStringList{idOf(1), idOf(2), idOf(3)} << false;
    QTest::newRow("No overwrites all") << QList<Answer>{Answer::No} << 1 << QStringList{idOf(1), idOf(2), idOf(3)}
                                       << false;
    QTest::newRow("Yes then No") << QList<Answer>{Answer::Yes, Answer::No} << 2
                                 << QStringList{idOf(1), idOf(2), idOf(3)} << false;
    // Cancel is no undo: the first entry, restored before it, stays restored although the command
    // reports itself cancelled.
    QTest::newRow("Yes then Cancel") << QList<Answer>{Answer::Yes, Answer::Cancel} << 2 << QStringList{idOf(1)}
                                     << true;
    QTest::newRow("Cancel") << QList<Answer>{Answer::Cancel} << 1 << QStringList{} << true;
}

// Each record and its bin entry differ in name and code, and the entry has no company. One look at
// a record afterwards therefore tells whether it was restored, left alone, or wrongly blanked.
void tst_recyclebin::restoreOverExisting()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(int, questions);
    QFETCH(QStringList, restored);
    QFETCH(bool, cancelled);

    Fixture f;
    for (int i = 1; i <= 3; ++i) {
        // 现 marks the current data and 旧 the data in the bin. The code 2 stands against the 7 that
        // addBinEntry writes.
        QVERIFY(f.addSpecialist(idOf(i), {{"MVN_NAME", QStringLiteral("现%1").arg(i)}, {"MVN_COMPANY", "留"},
                                          {"CODE_03_ID", 2}}));
        QVERIFY(addBinEntry(f, idOf(i), FixedDelDate, QStringLiteral("旧%1").arg(i)));
        QVERIFY(f.writePicture("DelPhoto/" + idOf(i), Qt::yellow));
    }
    ScriptedPrompter prompter;
    for (Answer a : answers)
        prompter.answer(a);
    ListControl lsv;
    listBin(lsv, f);
    selectOnly(lsv, {0, 1, 2});
    ProgressValue bar;
    QString error;
    int restoredCount = 0;

    const auto outcome = recyclebin::restoreSelected(lsv, prompter, bar, &restoredCount, &error);

    // The outcome, the count and the messages are checked apart, because a cancelled restore may
    // still have restored something: "Yes then Cancel" gives Cancelled with a count of 1.
    QCOMPARE(outcome, cancelled ? recyclebin::Outcome::Cancelled : recyclebin::Outcome::Done);
    QCOMPARE(restoredCount, restored.size());
    QCOMPARE(prompter.texts().size(), questions);
    QCOMPARE(prompter.texts().first(),
             QStringLiteral("原库中已存在姓名为  ‘旧1’  身份证号为  ‘%1’  的专家信息，是否覆盖可点击‘是’单项覆盖，点击‘否’全部覆盖，"
                            "点击‘取消’返回。").arg(idOf(1)));
    QCOMPARE(prompter.shown().first().buttons, Buttons::YesNoCancel);
    for (int i = 1; i <= 3; ++i) {
        const bool expect = restored.contains(idOf(i));
        QCOMPARE(f.value("select MVN_NAME from mavren where MVN_IDCARD=?", {idOf(i)}).toString(),
                 QStringLiteral("%1%2").arg(expect ? "旧" : "现").arg(i));
        QCOMPARE(f.value("select CODE_03_ID from mavren where MVN_IDCARD=?", {idOf(i)}).toInt(), expect ? 7 : 2);
        // A column empty in the entry keeps the record's value.
        QCOMPARE(f.value("select MVN_COMPANY from mavren where MVN_IDCARD=?", {idOf(i)}).toString(), QStringLiteral("留"));
        // A photo appears in Photo just for the restored records. The bin photo stays in either
        // case, since a restore copies out of the bin and leaves the entry there.
        QCOMPARE(QFile::exists(f.path("Photo/" + idOf(i))), expect);
        QVERIFY(QFile::exists(f.path("DelPhoto/" + idOf(i))));
    }
    // A restore uses up no entry. Entries leave the bin by a purge.
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 3);
}

// With no record of that ID there is nothing to overwrite, so the restore must create one without
// asking. The prompter has no answer queued.
void tst_recyclebin::restoreCreatesMissingRecord()
{
    Fixture f;
    QVERIFY(addBinEntry(f, idOf(5), FixedDelDate, QStringLiteral("乙"), QStringLiteral("某所")));
    ScriptedPrompter prompter;
    ListControl lsv;
    listBin(lsv, f);
    ProgressValue bar;
    QString error;
    int restored = 0;

    QCOMPARE(recyclebin::restoreSelected(lsv, prompter, bar, &restored, &error), recyclebin::Outcome::Done);

    QVERIFY(prompter.texts().isEmpty());
    // 乙, 某所 and the 7 of addBinEntry in one text, so name, company and code are checked at once.
    QCOMPARE(f.value("select MVN_NAME || MVN_COMPANY || CODE_03_ID from mavren where MVN_IDCARD=?", {idOf(5)}).toString(),
             QStringLiteral("乙某所7"));
    // A column without a value in the entry must arrive as Null in the new record, not as an empty
    // text.
    QVERIFY(f.value("select MVN_ADDRESS from mavren where MVN_IDCARD=?", {idOf(5)}).isNull());
    QCOMPARE(bar.progress(), 100.0);
}

// The selection is one transaction, each entry under its own savepoint: an entry that fails leaves
// no key-only record and no photo, the others are restored, and the message counts and names them.
void tst_recyclebin::restoreFailureLeavesOthersRestored()
{
    Fixture f;
    for (int i = 4; i <= 6; ++i) {
        QVERIFY(addBinEntry(f, idOf(i), FixedDelDate, QStringLiteral("乙%1").arg(i)));
        QVERIFY(f.writePicture("DelPhoto/" + idOf(i)));
    }
    // As if another program had put the key into mavren under the restore's feet.
    QVERIFY(f.exec(QStringLiteral("create trigger refuse before insert on mavren when new.MVN_IDCARD = '%1' "
                                  "begin select raise(abort, 'UNIQUE constraint failed: mavren.MVN_IDCARD'); end")
                       .arg(idOf(5))));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    // Runs through the window and not through restoreSelected, because the wording of the closing
    // message is put together there. The QPointer turns null if the window is destroyed.
    QPointer<frmBackUp> bin = openRecycleBin(main);
    // All three rows are selected, so the order in which the window lists them does not matter.
    selectOnly(*bin->LsvMain, {0, 1, 2});

    // Clicking Command1 restores the selected entries. In the same window Command3 purges them and
    // Command2 closes it.
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);

    const QString told = prompter.lastText();
    // Two restored and one not add up to the three selected. Just the failed ID is named after the
    // counts, which is why the other two must not occur in the text.
    QVERIFY2(told.startsWith(QStringLiteral("已经恢复了（ 2 ）个专家的数据，另有（ 1 ）个选中的专家没有恢复！")), qPrintable(told));
    QVERIFY2(told.contains(idOf(5) + QStringLiteral("：")) && told.contains("UNIQUE constraint failed"), qPrintable(told));
    QVERIFY(!told.contains(idOf(4)) && !told.contains(idOf(6)));
    QCOMPARE(f.value("select group_concat(MVN_IDCARD) from (select MVN_IDCARD from mavren order by 1)").toString(),
             idOf(4) + "," + idOf(6));
    // The photo of the failed entry must not appear in Photo, where it would belong to no record.
    // The bin still holds all three entries, so the failed one can be tried again.
    QVERIFY(QFile::exists(f.path("Photo/" + idOf(4))));
    QVERIFY(!QFile::exists(f.path("Photo/" + idOf(5))));
    QVERIFY(QFile::exists(f.path("Photo/" + idOf(6))));
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 3);
    QVERIFY(!QFile::exists(f.path("DB/MVNDB.mdb-photos")));
    bin->close();
}

// A bin photo is named by the ID alone, so two entries of one ID share a single file. It has to
// outlive the first purge and go with the last entry that uses it.
void tst_recyclebin::twoEntriesOfOneId()
{
    Fixture f;
    const QString id = idOf(7);
    const QString earlier = QStringLiteral("2023-01-02 03:04:05");
    QVERIFY(addBinEntry(f, id, earlier, QStringLiteral("早")));
    QVERIFY(addBinEntry(f, id, FixedDelDate, QStringLiteral("晚")));
    QVERIFY(f.writePicture("DelPhoto/" + id, Qt::cyan));
    ScriptedPrompter prompter;
    ListControl lsv;
    listBin(lsv, f);
    QCOMPARE(lsv.itemText(0, 3), earlier);
    ProgressValue bar;
    QString error;
    int restored = 0;

    // Restore acts on the chosen entry only.
    selectOnly(lsv, {0});
    // The earlier entry is chosen although a later one exists, so 早 in mavren proves that the
    // entry was found by ID and deletion time together.
    QCOMPARE(recyclebin::restoreSelected(lsv, prompter, bar, &restored, &error), recyclebin::Outcome::Done);
    QCOMPARE(restored, 1);
    QCOMPARE(f.value("select MVN_NAME from mavren where MVN_IDCARD=?", {id}).toString(), QStringLiteral("早"));
    QCOMPARE(photoColour("Photo/" + id, f), QColor(Qt::cyan));

    // Purging one entry keeps the other and the photo it still needs.
    selectOnly(lsv, {1});
    // The list was not read again since the restore, which is fine here as a restore removes no
    // entry: row 1 is still the later one.
    QVERIFY2(recyclebin::purgeSelected(lsv, bar, &error), qPrintable(error));
    QCOMPARE(f.value("select group_concat(DelDate) from BackUp").toString(), earlier);
    QVERIFY(QFile::exists(f.path("DelPhoto/" + id)));

    // Reads the bin afresh, so that row 0 is the one entry left. Its purge must now take the photo
    // along.
    listBin(lsv, f);
    selectOnly(lsv, {0});
    QVERIFY2(recyclebin::purgeSelected(lsv, bar, &error), qPrintable(error));
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 0);
    QVERIFY(!QFile::exists(f.path("DelPhoto/" + id)));
    QCOMPARE(bar.progress(), 100.0);
    // The restored record and its photo are untouched by the purge.
    QVERIFY(QFile::exists(f.path("Photo/" + id)));
}

// One pass through the window as a user would go: open, sort, cancel, restore, restore again,
// click with nothing selected, purge, close. The steps build on each other; the selection and the
// records left by one are the starting point of the next.
void tst_recyclebin::binWindow()
{
    Fixture f;
    QVERIFY(f.addSpecialist(idOf(1), {{"MVN_NAME", "甲"}}));
    QVERIFY(addBinEntry(f, idOf(1), FixedDelDate, QStringLiteral("甲")));
    QVERIFY(addBinEntry(f, idOf(2), FixedDelDate, QStringLiteral("乙")));
    QVERIFY(addBinEntry(f, idOf(3), FixedDelDate, QStringLiteral("丙")));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(2)));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    // Leaves out 丙, so the list shows 2 of the 3 entries while the label goes on saying 3.
    state::ListFilter = Statement(QStringLiteral(" where MVN_NAME <> ?"), {QStringLiteral("丙")});

    QPointer<frmBackUp> bin = openRecycleBin(main);
    QVERIFY(bin->isVisible());
    QCOMPARE(bin->windowModality(), Qt::ApplicationModal);
    QVERIFY(!(bin->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // While the bin is open the main window is disabled. It is the closing of the bin that must
    // enable it again, checked at the end.
    QVERIFY(!main.isMainEnabled());
    auto *Label2 = bin->findChild<QLabel *>("Label2");
    auto *Label3 = bin->findChild<QLabel *>("Label3");
    auto *PgrBar = bin->findChild<QProgressBar *>("PgrBar");
    // The list follows the main query, the count does not.
    QCOMPARE(Label2->text(), QStringLiteral("3人。"));
    QCOMPARE(Label3->text(), QStringLiteral("待物理删除的专家有："));
    ListControl &lsv = *bin->LsvMain;
    QCOMPARE(lsv.itemCount(), 2);
    QCOMPARE(lsv.columnCaption(3), QStringLiteral("删除时间"));
    QCOMPARE(lsv.itemText(0, 3), FixedDelDate);
    QVERIFY(!lsv.toolTip().isEmpty());

    // The first click on the first column sorts it descending: 乙 (yi) before 甲 (jia).
    lsv.headerClicked(0);
    // From here on row 0 is 乙, which has no record yet, and row 1 is 甲, which has one. The next
    // two steps rely on exactly this.
    QCOMPARE(lsv.itemText(0), QStringLiteral("乙"));

    // Cancel over the existing record: nothing restored, no closing message, the bar stays.
    selectOnly(lsv, {1});
    prompter.answer(Answer::Cancel);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QVERIFY(prompter.lastText().startsWith(QStringLiteral("原库中已存在姓名为  ‘甲’")));
    // The bar staying visible is how the cancelled case differs from the finished one, after which
    // it is hidden.
    QVERIFY(!PgrBar->isHidden());

    // Restore the selected entry through the button.
    selectOnly(lsv, {0});
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(), QStringLiteral("数据恢复成功！"));
    QCOMPARE(f.value("select MVN_NAME from mavren where MVN_IDCARD=?", {idOf(2)}).toString(), QStringLiteral("乙"));
    QVERIFY(QFile::exists(f.path("Photo/" + idOf(2))));
    QVERIFY(PgrBar->isHidden());
    // The number counts the entries in the bin, and restoring removed none.
    QCOMPARE(Label2->text(), QStringLiteral("3人。"));

    // Restored again, the entry now meets its own record: the question comes, no answer sticks.
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    // The last text is the success message, so the question before it is the second from the end.
    // It comes although an overwrite question was answered earlier in the same window.
    QVERIFY(prompter.texts().at(prompter.texts().size() - 2).startsWith(QStringLiteral("原库中已存在姓名为  ‘乙’")));
    QCOMPARE(prompter.lastText(), QStringLiteral("数据恢复成功！"));

    // Nothing selected: nothing restored or purged, and no restore told as done.
    selectOnly(lsv, {});
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(), QStringLiteral("请选择要恢复的专家！"));
    // The answer is queued so that a question, if one comes, is met with Yes. Even then an empty
    // selection must purge nothing.
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    // Still three entries. The two records are 甲, there from the start, and 乙, restored above.
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 3);
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 2);
    selectOnly(lsv, {0});

    // Purge it: the list and the count are read again.
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    // The last text is the question itself: a purge that went through adds no closing message.
    QCOMPARE(prompter.lastText(), QStringLiteral("是否确实要从回收站删除选中的数据吗？"));
    QCOMPARE(f.value("select count(*) from BackUp where MVN_IDCARD=?", {idOf(2)}).toInt(), 0);
    QVERIFY(!QFile::exists(f.path("DelPhoto/" + idOf(2))));
    // The list falls from 2 to 1 and the label from 3 to 2, as each is read again by its own rule.
    QCOMPARE(lsv.itemCount(), 1);
    QCOMPARE(Label2->text(), QStringLiteral("2人。"));

    // Saves a picture of the window when the environment variable names a folder; without it this
    // does nothing. It plays no part in the checks.
    if (const QString shots = qEnvironmentVariable("MAVREN_SCREENSHOTS"); !shots.isEmpty())
        bin->grab().save(shots + "/frmBackUp.png");

    // Closing rebuilds the main list with the query and enables the main window.
    QTest::mouseClick(bin->findChild<QPushButton *>("Command2"), Qt::LeftButton);
    // One refresh over the whole life of the window, made at its closing and with the current
    // filter, so restored records show up in the main list.
    QCOMPARE(main.refreshes(), QList<Statement>{state::ListFilter});
    QVERIFY(main.isMainEnabled());
    // Qt carries out a deferred delete from its event loop, which does not run here. Sending these
    // events by hand makes the null pointer below a real check that the closed window was
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(bin.isNull());
}

// The window is built on the stack here, without openRecycleBin, to look at its state straight
// after construction. With no entries the labels are empty instead of showing a zero, yet the four
// columns are there.
void tst_recyclebin::binWindowEmpty()
{
    Fixture f;
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    frmBackUp bin(main, prompter);
    QCOMPARE(bin.findChild<QLabel *>("Label2")->text(), QString());
    QCOMPARE(bin.findChild<QLabel *>("Label3")->text(), QString());
    QVERIFY(bin.LsvMain->toolTip().isEmpty());
    QCOMPARE(bin.LsvMain->columnHeaderCount(), 4);

    // Called directly instead of through the button. No answer is queued, and no question may
    // come.
    bin.purgeSelected(); // asks nothing with an empty list
    QVERIFY(prompter.texts().isEmpty());
    QVERIFY(bin.findChild<QProgressBar *>("PgrBar")->isHidden());
}

// An entry whose DelDate is Null (another tool wrote it) is listed with an empty time; restore and
// purge find it all the same.
void tst_recyclebin::entryWithoutDeletionTime()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values (?, '无时', null)", {idOf(1)}));
    QVERIFY(addBinEntry(f, idOf(2), FixedDelDate, QStringLiteral("有时")));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(1), Qt::magenta));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QPointer<frmBackUp> bin = openRecycleBin(main);
    ListControl &lsv = *bin->LsvMain;
    int row = 0;
    // Looks the row up by its ID rather than assuming where an entry without a time is sorted.
    while (row < lsv.itemCount() && lsv.itemText(row, 2) != idOf(1))
        ++row;
    // Guards the reads below: had the search run off the end, row would be no valid row.
    QVERIFY(row < lsv.itemCount());
    QCOMPARE(lsv.itemText(row, 3), QString());

    selectOnly(lsv, {row});
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(), QStringLiteral("数据恢复成功！"));
    // Finding the entry needs a comparison that also holds for Null, as in SQL "DelDate = ?" is
    // never true for a Null.
    QCOMPARE(f.value("select MVN_NAME from mavren where MVN_IDCARD=?", {idOf(1)}).toString(), QStringLiteral("无时"));
    QCOMPARE(photoColour("Photo/" + idOf(1), f), QColor(Qt::magenta));

    // Selected again before the purge, so that this step does not depend on what the restore left
    // selected.
    selectOnly(lsv, {row});
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QCOMPARE(f.value("select group_concat(MVN_IDCARD) from BackUp").toString(), idOf(2));
    QVERIFY(!QFile::exists(f.path("DelPhoto/" + idOf(1))));
    bin->close();
}

// A restored photo and its bin photo may be one file under two names: the next deletion still
// leaves the photo folder without it, and a purge leaves the restored photo whole.
void tst_recyclebin::restoreThenDeleteAgain()
{
    Fixture f;
    QVERIFY(addBinEntry(f, idOf(1), QStringLiteral("2023-01-02 03:04:05"), QStringLiteral("甲")));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(1), Qt::blue));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    ListControl bin;
    listBin(bin, f);
    selectOnly(bin, {0});
    ProgressValue bar;
    QString error;
    int restored = 0;
    // No answer is queued for this first restore, as mavren is still empty and there is nothing to
    // overwrite.
    QCOMPARE(recyclebin::restoreSelected(bin, prompter, bar, &restored, &error), recyclebin::Outcome::Done);
    QCOMPARE(photoColour("Photo/" + idOf(1), f), QColor(Qt::blue));

    // Purging the entry keeps the restored record's photo.
    QVERIFY2(recyclebin::purgeSelected(bin, bar, &error), qPrintable(error));
    QVERIFY(!QFile::exists(f.path("DelPhoto/" + idOf(1))));
    QCOMPARE(photoColour("Photo/" + idOf(1), f), QColor(Qt::blue));

    // Restored again from a new entry, then deleted: the photo is in the bin only.
    QVERIFY(addBinEntry(f, idOf(1), FixedDelDate, QStringLiteral("甲")));
    // addBinEntry writes no file, so the bin photo is put back by a copy of the current one.
    QVERIFY(QFile::copy(f.path("Photo/" + idOf(1)), f.path("DelPhoto/" + idOf(1))));
    listBin(bin, f);
    selectOnly(bin, {0});
    // This time the record exists from the first restore, so the overwrite question comes and
    // needs an answer.
    prompter.answer(Answer::Yes);
    QCOMPARE(recyclebin::restoreSelected(bin, prompter, bar, &restored, &error), recyclebin::Outcome::Done);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0});
    prompter.answer(Answer::Yes);
    // A minute later than FixedNow, so the new entry gets 14:08:09 and differs from the one of the
    // same ID with the fixed time that is still in the bin.
    deleteIntoBin(main, prompter, [] { return FixedNow.addSecs(60); });
    QCOMPARE(prompter.lastText(), QStringLiteral("已经成功删除了（ 1 ）个专家的数据，要恢复请去回收站!"));
    // Both names may have led to one file. The photo must be gone from Photo even so, and the one
    // in DelPhoto must still be readable.
    QVERIFY(!QFile::exists(f.path("Photo/" + idOf(1))));
    QCOMPARE(photoColour("DelPhoto/" + idOf(1), f), QColor(Qt::blue));
}

// Two entries of one ID, one with a Null and one with an empty deletion time, both listed with an
// empty time: each command acts on the one that was selected only.
void tst_recyclebin::nullAndEmptyDeletionTimes()
{
    Fixture f;
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values (?, '空值', null)", {idOf(1)}));
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values (?, '空文', '')", {idOf(1)}));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(1), Qt::magenta));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QPointer<frmBackUp> bin = openRecycleBin(main);
    ListControl &lsv = *bin->LsvMain;
    QCOMPARE(lsv.itemCount(), 2);
    // The two rows look alike but for the name, and their order is not taken for granted: one is
    // found by its name, and with two rows 1 - empty is the other.
    const int empty = lsv.itemText(0) == QStringLiteral("空文") ? 0 : 1;
    QCOMPARE(lsv.itemText(empty), QStringLiteral("空文"));
    QCOMPARE(lsv.itemText(empty, 3), QString());
    QCOMPARE(lsv.itemText(1 - empty, 3), QString());

    // Restoring the empty one restores its own data.
    selectOnly(lsv, {empty});
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(), QStringLiteral("数据恢复成功！"));
    // Just one record may come out of it, with the data of the entry that has the empty time.
    // Taking the Null one for it would give 空值.
    QCOMPARE(f.value("select group_concat(MVN_NAME) from mavren").toString(), QStringLiteral("空文"));

    // Purging the Null one leaves the empty one, and the photo it still needs.
    selectOnly(lsv, {1 - empty});
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QCOMPARE(f.value("select group_concat(MVN_NAME) from BackUp").toString(), QStringLiteral("空文"));
    QCOMPARE(f.value("select count(*) from BackUp where DelDate = ''").toInt(), 1);
    // The remaining entry has the same ID, so the shared bin photo must stay.
    QVERIFY(QFile::exists(f.path("DelPhoto/" + idOf(1))));

    // And the other way round: purging the empty one leaves the Null one.
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values (?, '空值', null)", {idOf(1)}));
    bin->close();
    // The entry was added behind the window's back, so the window is opened anew to list it. lsv
    // belongs to the closed window, hence the new name below.
    bin = openRecycleBin(main);
    ListControl &again = *bin->LsvMain;
    selectOnly(again, {again.itemText(0) == QStringLiteral("空文") ? 0 : 1});
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QCOMPARE(f.value("select group_concat(MVN_NAME) from BackUp").toString(), QStringLiteral("空值"));
    // Checks the kind as well as the name: the survivor is the entry with Null, not one whose time
    // was turned into an empty text.
    QVERIFY(f.value("select DelDate from BackUp").isNull());
    bin->close();
}

// A purge of entries gone since the list was read removes nothing else and names them.
void tst_recyclebin::purgeOfVanishedEntryTold()
{
    Fixture f;
    QVERIFY(addBinEntry(f, idOf(1), FixedDelDate, QStringLiteral("甲")));
    QVERIFY(addBinEntry(f, idOf(2), FixedDelDate, QStringLiteral("乙")));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(1)));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QPointer<frmBackUp> bin = openRecycleBin(main);
    // Another program deletes the first entry and writes one of the same ID at another time.
    QVERIFY(f.exec("delete from BackUp where MVN_IDCARD=?", {idOf(1)}));
    // The same ID with another time is another entry. It was never listed or selected, so the
    // purge must leave it.
    QVERIFY(addBinEntry(f, idOf(1), QStringLiteral("2025-01-01 00:00:00"), QStringLiteral("新")));

    selectOnly(*bin->LsvMain, {0, 1});
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    // Of the two selected rows 乙 is purged and counted, while 甲 is named as gone. The counts do
    // not include the entry that another program removed.
    QCOMPARE(prompter.lastText(),
             QStringLiteral("已经从回收站删除了（ 1 ）个专家的数据。\n已不在回收站中：") + idOf(1));
    QCOMPARE(f.value("select group_concat(MVN_NAME) from BackUp").toString(), QStringLiteral("新"));
    // The photo stays because the entry 新 has this ID now, although the selected entry of that ID
    // no longer exists.
    QVERIFY(QFile::exists(f.path("DelPhoto/" + idOf(1))));

    // Two entries of one ID and one time (deleted twice within a second) go with the first of
    // their rows; the second row is no entry gone before the command.
    QVERIFY(addBinEntry(f, idOf(3), FixedDelDate, QStringLiteral("丙")));
    QVERIFY(addBinEntry(f, idOf(3), FixedDelDate, QStringLiteral("丙")));
    QVERIFY(f.writePicture("DelPhoto/" + idOf(3)));
    bin->close();
    bin = openRecycleBin(main);
    // Selects the three rows now listed: 新 and the two alike ones of 丙.
    bin->LsvMain->setRowsSelected(0, bin->LsvMain->itemCount(), true);
    // Empties the prompter's record, so that the texts below are those of this purge alone.
    prompter.clear();
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    // The question is the only text. If the second 丙 were taken for vanished after the first one's
    // purge, a message naming it would follow.
    QCOMPARE(prompter.texts(), QStringList{"是否确实要从回收站删除选中的数据吗？"});
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 0);
    QCOMPARE(QDir(f.path("DelPhoto")).entryList(QDir::Files | QDir::Hidden), QStringList());
    bin->close();
}

// The texts hold the message up to the ID, which the test adds. Both commands must report 0 done
// and the entry as gone.
void tst_recyclebin::reusedRowidNamesNoOtherEntry_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    QTest::newRow("restore") << "Command1"
                             << "已经恢复了（ 0 ）个专家的数据，另有（ 1 ）个选中的专家已不在回收站中，没有恢复！\n";
    QTest::newRow("purge") << "Command3" << "已经从回收站删除了（ 0 ）个专家的数据。\n已不在回收站中：";
}

// Another program deletes a listed entry and writes an entry of another ID under its rowid: the
// command tells the listed entry as gone and leaves the stranger alone.
void tst_recyclebin::reusedRowidNamesNoOtherEntry()
{
    QFETCH(QString, command);
    QFETCH(QString, told);
    Fixture f;
    QVERIFY(addBinEntry(f, idOf(1), FixedDelDate, QStringLiteral("甲")));
    QVERIFY(addBinEntry(f, idOf(2), FixedDelDate, QStringLiteral("乙")));
    // A photo for the stranger's ID, so that a purge reaching the wrong entry would also be seen
    // by the loss of its file.
    QVERIFY(f.writePicture("DelPhoto/" + idOf(3)));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QPointer<frmBackUp> bin = openRecycleBin(main);
    // Lets the event loop run until the list has no names left to fetch, so that the rows are
    // swapped under a fully read list.
    QTRY_VERIFY(!bin->LsvMain->listModel().namesLater()); // as before any command a user gives
    const QVariant rowid = f.value("select rowid from BackUp where MVN_IDCARD=?", {idOf(1)});
    QVERIFY(f.exec("delete from BackUp where MVN_IDCARD=?", {idOf(1)}));
    // The rowid is given outright instead of waiting for SQLite to hand it out again. An entry
    // found by rowid alone would now be the stranger of idOf(3).
    QVERIFY(f.exec("insert into BackUp (rowid, MVN_IDCARD, MVN_NAME, DelDate) values (?, ?, '生人', ?)",
                   {rowid, idOf(3), FixedDelDate}));

    selectOnly(*bin->LsvMain, {0});
    // A purge asks before it starts. The restore has no record to overwrite and therefore puts no
    // question.
    if (command == "Command3")
        prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>(command), Qt::LeftButton);
    QCOMPARE(prompter.lastText(), told + idOf(1));
    QCOMPARE(f.value("select count(*) from BackUp where MVN_IDCARD=?", {idOf(3)}).toInt(), 1);
    // mavren stays empty: the stranger was not restored in place of the selected entry.
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 0);
    QVERIFY(QFile::exists(f.path("DelPhoto/" + idOf(3))));
    bin->close();
}

// Thousands of vanished entries would make a message taller than the screen: the first are named,
// the rest counted.
void tst_recyclebin::manyGoneEntriesAreCounted()
{
    Fixture f;
    // Twenty-five is a little above the twenty IDs that the message names, so both the named part
    // and the total appear.
    for (int i = 1; i <= 25; ++i)
        QVERIFY(addBinEntry(f, idOf(i), FixedDelDate, QStringLiteral("甲")));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QPointer<frmBackUp> bin = openRecycleBin(main);
    QTRY_VERIFY(!bin->LsvMain->listModel().namesLater());
    QVERIFY(f.exec("delete from BackUp"));
    bin->LsvMain->setRowsSelected(0, 25, true);
    prompter.answer(Answer::Yes);
    QTest::mouseClick(bin->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    const QString told = prompter.lastText();
    // The ID of entry 20 is in the text and that of entry 21 is not, which fixes the cut at
    // twenty. The closing number is the total of 25, not the five left out.
    QVERIFY2(told.contains(idOf(20)) && !told.contains(idOf(21)), qPrintable(told));
    QVERIFY2(told.endsWith(QStringLiteral("……共 25 个")), qPrintable(told));
    bin->close();
}

// Entries gone from the bin since the list was read restore nothing, and that is not told as done.
void tst_recyclebin::restoreOfVanishedEntryNotDone()
{
    Fixture f;
    QVERIFY(addBinEntry(f, idOf(1), FixedDelDate, QStringLiteral("甲")));
    QVERIFY(addBinEntry(f, idOf(2), FixedDelDate, QStringLiteral("乙")));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QPointer<frmBackUp> bin = openRecycleBin(main);
    ListControl &lsv = *bin->LsvMain;
    QCOMPARE(lsv.itemCount(), 2);
    QVERIFY(f.exec("delete from BackUp where MVN_IDCARD=?", {idOf(1)}));

    // Row 0 is the entry that has just been removed from the table, so the command is left with
    // nothing to restore.
    selectOnly(lsv, {0});
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(),
             QStringLiteral("已经恢复了（ 0 ）个专家的数据，另有（ 1 ）个选中的专家已不在回收站中，没有恢复！\n") + idOf(1));
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 0);

    selectOnly(lsv, {0, 1});
    QTest::mouseClick(bin->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    // A mixed selection: one restored and one gone. The entry still there must be restored in
    // spite of the missing one before it.
    QCOMPARE(prompter.lastText(),
             QStringLiteral("已经恢复了（ 1 ）个专家的数据，另有（ 1 ）个选中的专家已不在回收站中，没有恢复！\n") + idOf(1));
    QCOMPARE(f.value("select group_concat(MVN_IDCARD) from mavren").toString(), idOf(2));
    // The plain success message is kept for a complete restore and may not appear in either of the
    // two runs.
    QVERIFY(!prompter.texts().contains(QStringLiteral("数据恢复成功！")));
    bin->close();
}

// Links planted under a photo's name in either folder are replaced, never written through; a FIFO
// there is passed over without blocking.
void tst_recyclebin::photoFoldersWithLinksAndFifos()
{
    Fixture f;
    QVERIFY(f.addSpecialist(idOf(1), {{"MVN_NAME", "甲"}}));
    QVERIFY(f.addSpecialist(idOf(2), {{"MVN_NAME", "乙"}}));
    QFile outside(f.path("outside.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly) && outside.write("the user's own file") > 0);
    outside.close();
    // Reads the target of the links back. Called after each command, it shows at which step
    // something was written through a link.
    const auto outsideIntact = [&] {
        QFile check(outside.fileName());
        return check.open(QIODevice::ReadOnly) && check.readAll() == "the user's own file";
    };
    QVERIFY(f.writePicture("Photo/" + idOf(1), Qt::red));
    QVERIFY(QFile::link(outside.fileName(), f.path("DelPhoto/" + idOf(1))));
    // Record 2 has a link where its photo would be. Links do not count as photos, so the deletion
    // must leave it and put nothing into DelPhoto.
    QVERIFY(QFile::link(outside.fileName(), f.path("Photo/" + idOf(2)))); // no photo of its own

    // Deleting: the photo replaces the bin's link; the other record's link is no photo to move.
    ScriptedPrompter prompter;
    prompter.answer(Answer::Yes);
    FakeMainWindow main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0, 1});
    deleteIntoBin(main, prompter, [] { return FixedNow; });
    QCOMPARE(prompter.lastText(), QStringLiteral("已经成功删除了（ 2 ）个专家的数据，要恢复请去回收站!"));
    QVERIFY(outsideIntact());
    // Two checks are needed: the name must no longer be a link, and the colour must be that of the
    // moved photo.
    QVERIFY(!QFileInfo(f.path("DelPhoto/" + idOf(1))).isSymLink());
    QCOMPARE(photoColour("DelPhoto/" + idOf(1), f), QColor(Qt::red));
    QVERIFY(QFileInfo(f.path("Photo/" + idOf(2))).isSymLink());
    QVERIFY(!QFile::exists(f.path("DelPhoto/" + idOf(2))));

    // Restoring: the bin photo replaces a link at the photo's name; a FIFO as bin photo is skipped.
    QVERIFY(QFile::link(outside.fileName(), f.path("Photo/" + idOf(1))));
    // Opening a FIFO for reading waits until something opens it for writing. A command that opened
    // it would hang the test here, so it has to look at the kind of file first.
    QCOMPARE(::mkfifo(QFile::encodeName(f.path("DelPhoto/" + idOf(2))).constData(), 0600), 0);
    ListControl lsv;
    listBin(lsv, f);
    selectOnly(lsv, {0, 1});
    ProgressValue bar;
    QString error;
    int restored = 0;
    QCOMPARE(recyclebin::restoreSelected(lsv, prompter, bar, &restored, &error), recyclebin::Outcome::Done);
    // Both records count as restored, although the second has no photo to bring along.
    QCOMPARE(restored, 2);
    QVERIFY(outsideIntact());
    QVERIFY(!QFileInfo(f.path("Photo/" + idOf(1))).isSymLink());
    QCOMPARE(photoColour("Photo/" + idOf(1), f), QColor(Qt::red));
    // With no bin photo for record 2 there is nothing to put in place of its link, so the link
    // stays.
    QVERIFY(QFileInfo(f.path("Photo/" + idOf(2))).isSymLink());
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 2);

    // Purging leaves a FIFO that is no bin photo where it is.
    QVERIFY2(recyclebin::purgeSelected(lsv, bar, &error), qPrintable(error));
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 0);
    QVERIFY(!QFile::exists(f.path("DelPhoto/" + idOf(1))));
    // The entry is gone, but the FIFO under its name remains, as a purge removes bin photos and
    // nothing else.
    QVERIFY(QFileInfo(f.path("DelPhoto/" + idOf(2))).exists());
    QVERIFY(outsideIntact());
}

// Moves that failed (the bin folder is a file) stay listed for the next start, whatever commands
// come in between: each keeps its own list.
void tst_recyclebin::photoMovesKeptThroughLaterCommands()
{
    Fixture f;
    // Together 33 records, kept in ascending order. Sorted by ID, rows 0 to 2 are the first three
    // and rows 3 to 32 are idOf(100) to idOf(129).
    QStringList ids{idOf(0), idOf(1), idOf(2)};
    for (int i = 100; i < 130; ++i)
        ids.append(idOf(i));
    for (const QString &id : std::as_const(ids)) {
        QVERIFY(f.addSpecialist(id, {{"MVN_NAME", QStringLiteral("专家")}}));
        QVERIFY(f.writePicture("Photo/" + id));
    }
    // A plain file now stands where the bin folder should be, so no photo can be moved into it,
    // while the rows can still be deleted.
    QVERIFY(QDir(f.path("DelPhoto")).removeRecursively());
    QFile planted(f.path("DelPhoto"));
    QVERIFY(planted.open(QIODevice::WriteOnly) && planted.write("not a folder") > 0);
    planted.close();
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    // Fills the list anew for each deletion, since the rows move up after the one before, and
    // clears the prompter so that the last text belongs to this run.
    const auto deleteRows = [&](const QList<int> &rows) {
        listSpecialists(main.lsvMain(), f);
        selectOnly(main.lsvMain(), rows);
        prompter.clear();
        prompter.answer(Answer::Yes);
        deleteIntoBin(main, prompter, [] { return FixedNow; });
    };
    // Row 0 and rows 3 to 32 make 31 records. idOf(1) and idOf(2) stay behind for the second
    // deletion and the final check.
    QList<int> rows{0};
    for (int row = 3; row < 33; ++row)
        rows.append(row);
    deleteRows(rows);
    // Every move failed the same way: the first few are named, then their number.
    const QStringList told = prompter.lastText().split('\n');
    // One heading, twenty named photos and one line with the total of 31 make 22 lines.
    QCOMPARE(told.size(), 22);
    QCOMPARE(told.first(), QStringLiteral("照片未能移动："));
    QVERIFY2(told.at(1).contains(idOf(0)), qPrintable(told.at(1)));
    QCOMPARE(told.last(), QStringLiteral("……共 31 张照片未能移动"));
    // The record went into the bin but its photo is still in the old place. The move is overdue,
    // not lost, because it stays written down.
    QVERIFY(QFile::exists(f.path("Photo/" + idOf(0))));

    // The folder mended, the next deletion moves its own photo; the first one's move is still due.
    QVERIFY(QFile::remove(f.path("DelPhoto")) && QDir().mkpath(f.path("DelPhoto")));
    // Row 0 is now idOf(1). Its message must not speak of the 31 older moves, and its own list
    // must not replace theirs.
    deleteRows({0});
    QCOMPARE(prompter.lastText(), QStringLiteral("已经成功删除了（ 1 ）个专家的数据，要恢复请去回收站!"));
    QVERIFY(QFile::exists(f.path("DelPhoto/" + idOf(1))));

    QStringList problems;
    // The call made at the next start. It has to work through the lists of all earlier commands,
    // not just the latest one.
    QVERIFY2(PhotoMoves::finishPending(db::MainConnection(), &problems), qPrintable(problems.join('\n')));
    // idOf(2) was never deleted, so its photo is the only one that may remain in Photo.
    QCOMPARE(QDir(f.path("Photo")).entryList(QDir::Files | QDir::Hidden), QStringList{idOf(2)});
    ids.removeOne(idOf(2));
    // Can be compared directly, as entryList sorts by name and ids was built in ascending order.
    // It holds 32 names once idOf(2) is taken out.
    QCOMPARE(QDir(f.path("DelPhoto")).entryList(QDir::Files | QDir::Hidden), ids);
    // The pattern has a star at both ends to catch any list file, whatever follows -photos in its
    // name.
    QCOMPARE(QDir(f.path("DB")).entryList({"*-photos*"}, QDir::Files | QDir::Hidden), QStringList());
}

void tst_recyclebin::failureThatEndsTheTransaction_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("trigger"); // "<when> on <table>" and the row's name for the ID
    // The test appends ".MVN_IDCARD = ..." to this text, so it has to end in new or old, the row
    // that the trigger sees. Inserts have new, deletes have old.
    QTest::newRow("delete") << "delete" << "before insert on BackUp when new";
    QTest::newRow("restore") << "restore" << "before insert on mavren when new";
    QTest::newRow("purge") << "purge" << "before delete on BackUp when old";
}

// An entry whose failure rolls back the whole transaction (as SQLite does on some errors) ends the
// command: no later entry goes on outside the transaction, nothing is changed, and it is told.
void tst_recyclebin::failureThatEndsTheTransaction()
{
    QFETCH(QString, command);
    QFETCH(QString, trigger);
    Fixture f;
    for (int i = 0; i < 3; ++i) {
        if (command == "delete") {
            QVERIFY(f.addSpecialist(idOf(i), {{"MVN_NAME", QStringLiteral("专家%1").arg(i)}}));
            QVERIFY(f.writePicture("Photo/" + idOf(i)));
        } else {
            QVERIFY(addBinEntry(f, idOf(i), FixedDelDate, QStringLiteral("专家%1").arg(i)));
            QVERIFY(f.writePicture("DelPhoto/" + idOf(i)));
        }
    }
    // Unlike raise(abort), raise(rollback) ends the transaction itself. The entry in the middle is
    // refused, so one entry has been handled before it and one is still to come.
    QVERIFY(f.exec(QStringLiteral("create trigger refuse %1.MVN_IDCARD = '%2' "
                                  "begin select raise(rollback, 'injected failure'); end")
                       .arg(trigger, idOf(1))));
    // Everything a command could change as one list of texts: the IDs in both tables, the files in
    // both folders and any list of photo moves. Comparing it before and after shows at once which
    // part differs.
    const auto state = [&] {
        return QStringList{f.value("select group_concat(MVN_IDCARD) from mavren").toString(),
                           f.value("select group_concat(MVN_IDCARD) from BackUp").toString(),
                           QDir(f.path("Photo")).entryList(QDir::Files | QDir::Hidden).join(','),
                           QDir(f.path("DelPhoto")).entryList(QDir::Files | QDir::Hidden).join(','),
                           QDir(f.path("DB")).entryList({"*-photos*"}, QDir::Files | QDir::Hidden).join(',')};
    };
    const QStringList before = state();
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    QString error;
    if (command == "delete") {
        listSpecialists(main.lsvMain(), f);
        main.lsvMain().setRowsSelected(0, 3, true);
        prompter.answer(Answer::Yes);
        deleteIntoBin(main, prompter, [] { return FixedNow; });
        // deleteIntoBin has no error parameter, so the failure is taken from the last message,
        // which must have the critical icon.
        error = prompter.lastText();
        QCOMPARE(prompter.shown().last().icon, Icon::Critical);
    } else {
        ListControl lsv;
        listBin(lsv, f);
        lsv.setRowsSelected(0, 3, true);
        ProgressValue bar;
        if (command == "restore") {
            int restored = 0;
            QCOMPARE(recyclebin::restoreSelected(lsv, prompter, bar, &restored, &error), recyclebin::Outcome::Failed);
        } else {
            QVERIFY(!recyclebin::purgeSelected(lsv, bar, &error));
        }
    }
    QVERIFY2(!error.isEmpty(), "the failure was not told");
    // The first entry had gone through before the failure. Its row must be back and its photo in
    // the old place, with no list of moves left behind.
    QCOMPARE(state(), before);
}

namespace {

// Enough rows for a command to last a while, so that a kill at a random moment has a fair chance
// to fall inside it.
constexpr int KillEntries = 2500;

// K and 17 padded digits, 18 characters like a real ID number. The padding keeps text order and
// number order the same.
QString killId(int i) { return QStringLiteral("K%1").arg(i, 17, 10, QLatin1Char('0')); }

} // namespace

// The child of killedCommandsPhotos: runs the command named in the environment over every row.
void tst_recyclebin::binChild()
{
    const QString root = qEnvironmentVariable("MAVREN_BIN_CHILD_ROOT");
    const QString command = qEnvironmentVariable("MAVREN_BIN_CHILD_COMMAND");
    // The variables are set by the parent test alone. Without them there is no prepared database
    // to work on, so an ordinary run skips this slot.
    if (root.isEmpty())
        QSKIP("run by killedCommandsPhotos only");
    // This process has no Fixture, so it points the program folder to the parent's root and opens
    // the parent's database under the main connection name before running a command.
    ProgramFolder::setRoot(root);
    QString error;
    QVERIFY2(db::open(QLatin1String(db::MainConnectionName), root + "/DB/MVNDB.mdb", db::OpenMode::ReadWrite, &error),
             qPrintable(error));
    const QSqlDatabase db = db::MainConnection();
    ScriptedPrompter prompter;
    TellingMainWindow main(prompter);
    if (command == "delete") {
        fillList(main.lsvMain(), db, {"姓名", "性别", "身份证号"},
                 "select MVN_NAME, CODE_01_ID, MVN_IDCARD from mavren order by MVN_IDCARD");
        main.lsvMain().setRowsSelected(0, main.lsvMain().itemCount(), true);
        // Deletion asks first. The restore below needs no answer, since its mavren table starts
        // empty and there is nothing to overwrite.
        prompter.answer(Answer::Yes);
        deleteIntoBin(main, prompter, [] { return FixedNow; });
        return;
    }
    ListControl lsv;
    fillList(lsv, db, {"姓名", "性别", "身份证号", "删除时间"},
             "select MVN_NAME, CODE_01_ID, MVN_IDCARD, DelDate from BackUp order by MVN_IDCARD");
    lsv.setRowsSelected(0, lsv.itemCount(), true);
    RowTeller teller;
    // The results are dropped on purpose: in most runs this process is killed on the way, and the
    // parent judges by the database and the folders afterwards.
    if (command == "restore") {
        int restored = 0;
        (void)recyclebin::restoreSelected(lsv, prompter, teller, &restored, &error);
    } else {
        (void)recyclebin::purgeSelected(lsv, teller, &error);
    }
}

void tst_recyclebin::killedCommandsPhotos_data()
{
    QTest::addColumn<QString>("command");
    // With a mix: entries without a photo, photos that are links, entries that fail.
    QTest::addColumn<bool>("mixed");
    for (const char *command : {"delete", "restore", "purge"}) {
        QTest::newRow(command) << command << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, mixed").arg(command))) << command << true;
    }
}

// Killed at a random moment of a deletion, a restore or a purge of a few thousand entries with
// photos, then started again: every photo stands where its record is, and none is left behind.
void tst_recyclebin::killedCommandsPhotos()
{
    QFETCH(QString, command);
    QFETCH(bool, mixed);
    // The remainders overlap in part. Number 16 fits both of the first two rules and counts as
    // having no photo; number 2 is a link; number 3 fails and has a photo; number 36 fails and has
    // none. Without mixed, every entry has its photo and succeeds.
    const auto noPhoto = [&](int i) { return mixed && i % 5 == 1; };
    const auto linked = [&](int i) { return mixed && !noPhoto(i) && i % 7 == 2; };
    const auto failing = [&](int i) { return mixed && i % 11 == 3; };
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString outside = f.path("outside");
    QVERIFY(f.writePicture("outside"));
    // The trigger looks its IDs up in this table, so any number of entries can be made to fail
    // with a single trigger. With no rows in it, nothing fails.
    QVERIFY(f.exec("create table refused (MVN_IDCARD text primary key)"));
    const QString refusal = command == "delete"    ? "before insert on BackUp when new"
                            : command == "restore" ? "before insert on mavren when new"
                                                   : "before delete on BackUp when old";
    QVERIFY(f.exec(QStringLiteral("create trigger refuse %1.MVN_IDCARD in (select MVN_IDCARD from refused) "
                                  "begin select raise(abort, 'injected failure'); end")
                       .arg(refusal)));
    // One transaction around the inserts. Otherwise SQLite would commit each of the 2500 rows
    // separately, which takes far longer.
    QVERIFY(f.exec("begin"));
    for (int i = 0; i < KillEntries; ++i) {
        const QString id = killId(i);
        if (command == "delete")
            QVERIFY(f.exec("insert into mavren (MVN_IDCARD, MVN_NAME, MVN_COMPANY) values (?, ?, '单位')",
                           {id, QStringLiteral("专家%1").arg(i)}));
        else
            QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values (?, ?, ?)",
                           {id, QStringLiteral("专家%1").arg(i), FixedDelDate}));
        if (failing(i))
            QVERIFY(f.exec("insert into refused values (?)", {id}));
    }
    QVERIFY(f.exec("commit"));
    const QString mainPath = f.path("DB/MVNDB.mdb");
    // Closed before the file is read, so that the bytes kept are those of a database at rest and
    // the child finds no other connection open.
    db::close(QLatin1String(db::MainConnectionName));
    QFile pristineFile(mainPath);
    QVERIFY(pristineFile.open(QIODevice::ReadOnly));
    const QByteArray pristine = pristineFile.readAll();
    pristineFile.close();
    // The folder in which the photos stand at the start: deletion takes them from Photo, restore
    // and purge work on DelPhoto.
    const QString from = command == "delete" ? "Photo" : "DelPhoto";
    const QByteArray photo(1024, 'p');

    // Succeeds once the child has written its first output. The time it takes to start and open
    // the database thus stays out of the measured span and of the kill delays.
    const auto runChild = [&](QProcess &child) {
        return startChild(child, "binChild", {{"MAVREN_BIN_CHILD_ROOT", f.root()}, {"MAVREN_BIN_CHILD_COMMAND", command}})
               && child.waitForReadyRead(20000);
    };
    // Puts the database back byte for byte and fills the folders anew, so each round starts from
    // the same state whatever the last kill left. It returns false on the first failure, as the
    // test macros cannot return a value from here.
    const auto reset = [&] {
        QFile db(mainPath);
        if (!db.open(QIODevice::WriteOnly | QIODevice::Truncate) || db.write(pristine) != pristine.size())
            return false;
        db.close();
        for (const QString &folder : {QStringLiteral("Photo"), QStringLiteral("DelPhoto")}) {
            if (!QDir(f.path(folder)).removeRecursively() || !QDir().mkpath(f.path(folder)))
                return false;
        }
        for (int i = 0; i < KillEntries; ++i) {
            const QString path = f.path(from + "/" + killId(i));
            if (linked(i) && !QFile::link(outside, path))
                return false;
            QFile out(path);
            // The order of the conditions matters: the file is opened just for entries with a
            // photo of their own. Opening the name of a linked entry would write through the link
            // into the outside file.
            if (!noPhoto(i) && !linked(i) && (!out.open(QIODevice::WriteOnly) || out.write(photo) != photo.size()))
                return false;
        }
        return true;
    };

    // An uncut run gives the span over which the kills fall.
    QVERIFY(reset());
    QElapsedTimer clock;
    qint64 span = 0;
    {
        QProcess child;
        QVERIFY(runChild(child));
        clock.start();
        QVERIFY(child.waitForFinished(120000));
        // At least 20 ms, so that a very quick run still leaves a range to draw the kill moment
        // from.
        span = std::max<qint64>(clock.elapsed(), 20);
        QCOMPARE(child.exitCode(), 0);
    }

    int cut = 0;
    for (int round = 0; round < 10; ++round) {
        QVERIFY(reset());
        QProcess child;
        QVERIFY(runChild(child));
        // The span is in milliseconds and the sleep in microseconds: a span of 300 gives a delay
        // from 0 to 299999. The longest run waited for, 120 seconds, is 120000000 and fits the 32
        // bits.
        QThread::usleep(QRandomGenerator::global()->bounded(quint32(span * 1000)));
        child.kill();
        QVERIFY(child.waitForFinished());
        // The child may have finished just before the kill. Such a round is still checked but does
        // not count as cut, and the end of the test asks for at least one that does.
        cut += child.exitStatus() == QProcess::CrashExit ? 1 : 0;

        // The next start.
        QString error;
        QVERIFY2(db::open(QLatin1String(db::MainConnectionName), mainPath, db::OpenMode::ReadWrite, &error),
                 qPrintable(error));
        QStringList problems;
        // After this the photo folders must agree with the tables, whether the cut transaction was
        // committed or not. The checks below compare the two for each entry.
        QVERIFY2(PhotoMoves::finishPending(db::MainConnection(), &problems), qPrintable(problems.join('\n')));
        QVERIFY(!QFile::exists(mainPath + "-photos"));
        QCOMPARE(f.value("pragma integrity_check").toString(), QStringLiteral("ok"));
        const auto idsOf = [&](const char *table) {
            QSet<QString> ids;
            QSqlQuery query(f.db());
            if (query.exec(QStringLiteral("select MVN_IDCARD from %1").arg(QLatin1String(table))))
                while (query.next())
                    ids.insert(query.value(0).toString());
            return ids;
        };
        const auto filesOf = [&](const QString &folder) {
            // Hidden files are included so that a leftover with a leading dot is seen as well.
            // Links to files are listed too, which the check of the linked entries makes use of.
            const QStringList names = QDir(f.path(folder)).entryList(QDir::Files | QDir::Hidden);
            return QSet<QString>(names.cbegin(), names.cend());
        };
        const QSet<QString> records = idsOf("mavren"), entries = idsOf("BackUp");
        const QSet<QString> photos = filesOf("Photo"), binPhotos = filesOf("DelPhoto");
        // Nothing but photos: no temporary file of a cut copy is left either.
        QVERIFY((photos + binPhotos).size() <= KillEntries);
        int moved = 0, movable = 0;
        const auto isPhoto = [&](const QString &folder, const QString &id) {
            const QFileInfo info(f.path(folder + "/" + id));
            return info.isFile() && !info.isSymLink();
        };
        for (int i = 0; i < KillEntries; ++i) {
            const QString id = killId(i);
            const bool record = records.contains(id);
            const bool entry = entries.contains(id);
            // A link is no photo: never moved, never followed, never removed.
            const bool own = !noPhoto(i) && !linked(i);
            // The link must still be in the folder it started in and must not have turned up in
            // the other, whatever became of its row.
            if (linked(i)) {
                QVERIFY2(QFileInfo(f.path(from + "/" + id)).isSymLink(), qPrintable(id + " lost its link"));
                QVERIFY(!(from == "Photo" ? binPhotos : photos).contains(id));
            } else {
                // Holds in both directions: a record with a photo of its own must have it, and an
                // entry without a record must have left none. The same rule follows for the bin
                // entry and DelPhoto.
                QVERIFY2(isPhoto("Photo", id) == (record && own), qPrintable(id + (record ? " has no photo" : " left a photo")));
                QVERIFY2(isPhoto("DelPhoto", id) == (entry && own),
                         qPrintable(id + (entry ? " has no bin photo" : " left a bin photo")));
            }
            // After a deletion each ID is in exactly one of the two tables. A restore keeps the
            // entries, so they must be there in any case; for a purge either state is allowed
            // here.
            if (command == "delete")
                QVERIFY(record != entry);
            else
                QVERIFY(command == "purge" || entry);
            // What counts as done differs by command: a deletion shows in the bin, a restore in
            // mavren, a purge by the entry's absence.
            const bool done = command == "delete" ? entry : command == "restore" ? record : !entry;
            // Refused entries must never be done, even when the command ran to its end. They are
            // left out of the totals, or a complete run would look like a partial one.
            if (failing(i)) {
                QVERIFY2(!done, qPrintable(id + " failed, yet was moved"));
                continue;
            }
            ++movable;
            moved += done ? 1 : 0;
        }
        // All or nothing for the records, as the transaction is one.
        QVERIFY2(moved == 0 || moved == movable, qPrintable(QString::number(moved)));
        // Closed again so that the next round can overwrite the file and its child can open it.
        db::close(QLatin1String(db::MainConnectionName));
    }
    QVERIFY2(cut > 0, "no run was cut short");
    QString error;
    // Leaves the main connection open, as it was when the Fixture had been set up.
    QVERIFY(db::open(QLatin1String(db::MainConnectionName), mainPath, db::OpenMode::ReadWrite, &error));
}

// Each of these trims to the same 18 digits, which the test gives to a second record. A command
// that used the text shown in the list would hit that record.
void tst_recyclebin::storedIdAroundBlanks_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("blanks around") << " 110101198001010011 ";
    QTest::newRow("tab after") << "110101198001010011\t";
    QTest::newRow("tab and blank before") << "\t 110101198001010011";
}

// The lists trim the ID column; every command finds the record by the ID as stored, and never the
// record whose ID is the trimmed text.
void tst_recyclebin::storedIdAroundBlanks()
{
    QFETCH(QString, id);
    const QString trimmed = id.trimmed();
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QString error;
    QVERIFY2(CodeMeanings().load(f.db(), &error), qPrintable(error));
    QVERIFY(f.addSpecialist(id, {{"MVN_NAME", "甲"}}));
    QVERIFY(f.addSpecialist(trimmed, {{"MVN_NAME", "乙"}}));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    // Fills the list with the program's own query instead of the helper above, because it is this
    // query whose ID column is trimmed. A failed check here leaves just the function, so it is
    // recorded while the test runs on.
    main.onRefresh = [&](ListControl &lsv, const Statement &filter) {
        QString failure;
        QVERIFY2(clsListview(main).RefreshListview(lsv, filter, &failure), qPrintable(failure));
    };
    main.refreshList({});
    ListControl &lsv = main.lsvMain();
    // On screen the two rows cannot be told apart by their IDs. Row 0 is 甲, added first and stored
    // with the blanks, and the steps below count on that.
    QCOMPARE(lsv.itemText(0, 2), trimmed);
    QCOMPARE(lsv.itemText(1, 2), trimmed);
    // Asks for the exact stored key, so the two records are kept apart whatever the lists show.
    auto nameOf = [&](const QString &key) {
        return f.value("select MVN_NAME from mavren where MVN_IDCARD = ?", {key}).toString();
    };

    // Open.
    selectOnly(lsv, {0});
    QPointer<frmMavrenInfo> form = records::openRecordForm(main, QStringLiteral("EDIT"));
    QVERIFY2(form, qPrintable(prompter.lastText()));
    QCOMPARE(form->text(1), QStringLiteral("甲"));
    form->close();
    // Destroys the closed form now, before the next command runs. The selection must have survived
    // it, because the change of the ID number works on the selected row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(lsv.selectedRows(), QList<int>{0});

    // Change of ID number: the stored number is re-keyed, the other record stays.
    const QString newId = QStringLiteral("22010119900101003X");
    prompter.answerInput(newId);
    changeIdNumber(main, prompter);
    QCOMPARE(nameOf(newId), QStringLiteral("甲"));
    QCOMPARE(nameOf(trimmed), QStringLiteral("乙"));
    // Puts the stored ID with its blanks back, so that the deletion meets the same difficulty. The
    // list is then read again, as it still stands for the key before the change.
    QVERIFY(f.exec("update mavren set MVN_IDCARD = ? where MVN_IDCARD = ?", {id, newId}));
    main.refreshList({});

    // Delete.
    selectOnly(lsv, {0});
    prompter.answer(Answer::Yes);
    deleteIntoBin(main, prompter, [] { return FixedNow; });
    QCOMPARE(prompter.lastText(), QStringLiteral("已经成功删除了（ 1 ）个专家的数据，要恢复请去回收站!"));
    QCOMPARE(f.value("select count(*) from mavren where MVN_IDCARD = ?", {id}).toInt(), 0);
    QCOMPARE(nameOf(trimmed), QStringLiteral("乙"));
    // The entry keeps the ID exactly as stored. Trimming it on the way into the bin would make the
    // restore hit the record of 乙.
    QCOMPARE(f.value("select MVN_IDCARD from BackUp").toString(), id);

    // Restore, then purge, from the bin's own list.
    ListControl bin;
    QVERIFY2(clsListview(main).RefreshBackUpListview(bin, {}, &error), qPrintable(error));
    QCOMPARE(bin.itemText(0, 2), trimmed);
    selectOnly(bin, {0});
    ProgressValue bar;
    int restored = 0;
    // No answer is queued: no record has this exact ID any more, so no question may come. One that
    // compared trimmed IDs would find 乙 and ask about overwriting it.
    QCOMPARE(recyclebin::restoreSelected(bin, prompter, bar, &restored, &error), recyclebin::Outcome::Done);
    QCOMPARE(restored, 1);
    QCOMPARE(nameOf(id), QStringLiteral("甲"));
    QCOMPARE(nameOf(trimmed), QStringLiteral("乙"));
    QVERIFY2(recyclebin::purgeSelected(bin, bar, &error), qPrintable(error));
    QCOMPARE(f.value("select count(*) from BackUp").toInt(), 0);
    QVERIFY(prompter.verifyDone());
}

// Makes a main function that runs the slots, or just those named on the command line, which is how
// a child process can be limited to binChild.
QTEST_MAIN(tst_recyclebin)
#include "tst_recyclebin.moc"
