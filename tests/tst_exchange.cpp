// Export of the selected records into an exchange database, import of such databases, and the
// exchange of the code tables.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/killedchild.h"
#include "support/listfill.h"
#include "support/scriptedprompter.h"

#include "core/appstate.h"
#include "core/clslistview.h"
#include "core/database.h"
#include "core/listcontrol.h"
#include "core/photomoves.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "exchange/codeexchange.h"
#include "exchange/columnkinds.h"
#include "exchange/datain.h"
#include "exchange/dataout.h"
#include "mainwindow/frmain.h"
#include "records/fieldrules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

namespace {

// The four IDs ascend in text order: they differ from the sixteenth character on, 011, 02X, 038,
// 046. Tests rely on this, because lists and queries are ordered by MVN_IDCARD, so row 0 is IdA,
// row 1 is IdB and so on. IdB ends in a letter, which shows that the key is text and not a number.
const QString IdA = QStringLiteral("110101198001010011");
const QString IdB = QStringLiteral("11010119800101002X");
const QString IdC = QStringLiteral("110101198001010038");
const QString IdD = QStringLiteral("110101198001010046");
// Success messages are compared whole, while the failure tests check that the end message does not
// contain them. A report that mixed success and failure would therefore be noticed.
const QString Done = QStringLiteral("数据导出成功");
const QString Imported = QStringLiteral("数据导入成功！");
const QString CodeQuestion = QStringLiteral("是否要导入代码？");
const QString SelectionError = QStringLiteral("数据库选择错误！");

// The question differs between records by the ID alone, so comparing the prompter's texts with a
// list of these strings shows which records were asked about and in which order.
QString overwriteQuestion(const QString &id)
{
    return QStringLiteral("原库中已存在身份证号为") + id
           + QStringLiteral("的专家信息，点击‘YES’单项覆盖，点击‘NO’全部覆盖，点击‘CANCEL’继续执行导入，单项不覆盖");
}

// Remembers every value the bar was given.
class RecordingSink : public IProgressSink
{
public:
    // Values are appended without filtering, so a repeated value stays visible: importProgress
    // expects 100 twice in a row.
    void setProgress(double value) override { values.append(value); }
    double progress() const override { return values.isEmpty() ? 0 : values.last(); }
    QList<double> values;
};

// Stands in for the program's window in most tests. PgrBar hands out a reference to the window's
// own member, so a test can read main.bar.values after a command has returned.
class Main : public FakeMainWindow
{
public:
    using FakeMainWindow::FakeMainWindow;
    IProgressSink &PgrBar() override { return bar; }
    RecordingSink bar;
};

// Fills the list in ID order, which is what makes the row numbers given to selectOnly predictable.
// The list is a picture of the table at this moment: a record deleted afterwards stays listed, and
// exportValues uses that to select a record that is gone.
void listSpecialists(ListControl &lsv, const Fixture &f)
{
    fillList(lsv, f.db(), {"姓名", "性别", "身份证号"},
             "select MVN_NAME, CODE_01_ID, MVN_IDCARD from mavren order by MVN_IDCARD");
}

// A file that is missing or cannot be opened gives the same empty result as an empty file. That
// suits killedOverwriteBeforeCommit, which polls a file that may not exist yet, but where
// existence matters a test has to check it separately.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Photo files carry no extension, so the format is found from their content. A file that is
// missing or no picture gives an invalid colour, which equals none of the named colours, so a
// comparison fails instead of passing by accident. One pixel is enough, since writePicture fills
// the picture with a single colour.
QColor pictureColour(const QString &path)
{
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// PNG is named outright because the paths have no extension to tell the format, and because it is
// lossless: the colour read back by pictureColour equals the one written. Missing folders are made
// first, since saving does not make them.
bool writePicture(const QString &path, const QColor &colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

// Every file under `dir` with a hash of its content, but those under the folders in `skip`.
QMap<QString, QByteArray> snapshot(const QString &dir, const QStringList &skip = {})
{
    // Keyed by full path, so that two snapshots compare equal just when the same files hold the
    // same content. Hidden and System widen the listing to dot files and dangling links, and the
    // iterator does not enter linked folders, as FollowSymlinks is not given.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The test is a plain prefix of the path. Skipping DB/MVNDB.mdb therefore also skips a
        // file such as DB/MVNDB.mdb-wal, whose name starts the same way.
        if (std::any_of(skip.begin(), skip.end(), [&](const QString &s) { return path.startsWith(s); }))
            continue;
        const QFileInfo info(path);
        // A link counts by where it points, never by what it reaches.
        const QByteArray content = info.isSymLink() ? info.symLinkTarget().toUtf8() : fileBytes(path);
        files.insert(path, QCryptographicHash::hash(content, QCryptographicHash::Sha1));
    }
    return files;
}

// Every row of `sql`, values as read (Nulls kept).
QList<QVariantList> rowsOf(const QSqlDatabase &db, const QString &sql)
{
    // A statement that fails marks the running test as failed and gives an empty list, but does
    // not stop the caller, because qFail only records the failure. The message carries the SQL
    // text, since the reported place is this helper and not the calling test.
    QList<QVariantList> all;
    QSqlQuery q(db);
    if (!q.exec(sql))
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
    while (q.next()) {
        QVariantList row;
        for (int k = 0; k < q.record().count(); ++k)
            row.append(q.value(k));
        all.append(row);
    }
    return all;
}

// A database file other than the main one, opened for a few statements.
class Side
{
public:
    // A file that cannot be opened gives a warning here; the first statement run on it then fails
    // the test. Tests keep a Side in a block of its own so that its connection is closed before a
    // command opens the same file.
    explicit Side(const QString &path) : m_connection(path, db::OpenMode::ReadWrite, &m_error)
    {
        if (!m_connection.isOpen())
            qWarning("%s", qPrintable(m_error));
    }
    QSqlDatabase db() const { return m_connection.db(); }

    // Binds values to the question marks by position, counted from 0, and runs one statement. On
    // failure the test is marked failed and false is returned, so that a QVERIFY around the call
    // also ends the test function.
    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (int k = 0; k < values.size(); ++k)
            q.bindValue(k, values.at(k));
        if (!q.exec()) {
            QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
            return false;
        }
        return true;
    }
    QList<QVariantList> rows(const QString &sql) const { return rowsOf(db(), sql); }
    // Inserts an exchange row by position: values[k] goes to column k, the rest keep defaults.
    bool addRow(const QVariantList &values) const
    {
        // The column names are read from the database itself, so the row is placed by position
        // whatever the columns are called. Two values give insert into mavren (c0,c1) values
        // (?,?), with the names of the first two columns. A Null among the values is written as
        // Null and does not fall back to the column's default; only the columns past the last
        // value do.
        const QSqlRecord columns = db().record(QStringLiteral("mavren"));
        QStringList names, marks;
        for (int k = 0; k < values.size(); ++k) {
            names.append(quoteName(columns.fieldName(k)));
            marks.append(QStringLiteral("?"));
        }
        return exec(QStringLiteral("insert into mavren (%1) values (%2)").arg(names.join(','), marks.join(',')),
                    values);
    }

private:
    // Has to be declared before m_connection: members are initialised in the order of declaration,
    // and the connection's constructor is given the address of this string.
    QString m_error;
    db::ScopedConnection m_connection;
};

// Reads through the fixture's connection to the main database. codeMerge has a local variable of
// the same name and therefore calls this function as ::mainRows.
QList<QVariantList> mainRows(const Fixture &f, const QString &sql) { return rowsOf(f.db(), sql); }

// A current-format exchange row of 48 positions: the key, a name, Nulls elsewhere but the codes
// and marks, which are 0, and CODE_10_ID 4.
QVariantList exchangeRow(const QString &id, const QString &name)
{
    // The list starts as 48 invalid values, which are bound as Null, and an index is the column's
    // position in mavren. Tests change single positions afterwards, for example row[2] for the
    // company.
    QVariantList row(48);
    row[0] = id;
    row[1] = name;
    for (int k = 24; k < 48; ++k)
        row[k] = 0;
    // Has to follow the loop, which sets position 33 to 0 with its neighbours. The value decides
    // the format: with 0 or 3 there the import treats the row as an older one, renumbers its
    // authority code and does not offer the code tables, as oldFormat and oldFormatSuppressesCodes
    // show.
    row[33] = 4;
    return row;
}

// A fresh exchange database (the installation's blank) at `path`.
bool makeExchange(const QString &path)
{
    // Several tests pass a path such as In/In.mdb without having made the folder In, so the
    // creation has to succeed with the folder missing.
    QString error;
    if (!Schema::create(path, Schema::Kind::Exchange, &error)) {
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared and calls a slot ending
// in _data first to get the rows for its test. init and cleanup run around every test function and
// every data row, so no row sees the files of another. importChild has to be a slot as well,
// because a child process is started with its name.
class tst_exchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // The output folder is not dropped here: the next init replaces it, and the last one goes with
    // the test object. A test that has already let go of its fixture, as twoInstallations does,
    // loses nothing by the second reset.
    void cleanup() { m_fixture.reset(); }

    // Export
    void exportTarget_data();
    void exportTarget();
    void exportPrompts();
    void exportValues();
    void exportProgress();
    void reexportSameName();
    void exportCodeTables();
    void exportFailures_data();
    void exportFailures();
    void failedExportInAFolderThatWasThere();
    void exportOfGoneRecords_data();
    void exportOfGoneRecords();

    // Import
    void importFileChoice();
    void importValues();
    void importProgress();
    void overwriteFlow_data();
    void overwriteFlow();
    void oldFormat_data();
    void oldFormat();
    void oldFormatSuppressesCodes_data();
    void oldFormatSuppressesCodes();
    void codeMerge_data();
    void codeMerge();
    void codeMergeAgreesWithTheRule();
    void codeMergeFailure();
    void emptyExchange();
    void hostileFiles_data();
    void hostileFiles();
    void hostileIds();
    void failedRecordRollsBack();
    void valuesOfTheirColumnsKind_data();
    void valuesOfTheirColumnsKind();
    void overlongIds();
    void boundedLog();
    void killedImport();
    void killedOverwriteBeforeCommit();
    void importChild();

    // Both
    void waitCursor();
    void twoInstallations();
    void mainWindowCommands();

private:
    // The installation the test works on: the main database, the blank exchange database and the
    // photo folder. It is owned through a pointer so that a test can release it early and build
    // others.
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_outDir;
    // A path in this test's own output folder.
    QString out(const QString &name) const { return m_outDir->filePath(name); }
};

// The two state variables are global and outlive a test, so they are put back here: a list filter
// or a cancel code left by one test would otherwise reach the next. If the fixture is not valid,
// init returns at once and Qt Test does not run the test function.
void tst_exchange::init()
{
    m_fixture = std::make_unique<Fixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    m_outDir = std::make_unique<QTemporaryDir>();
    state::ListFilter = Statement();
    state::DialogCancelCode = 0;
}

// ---------------------------------------------------------------- export

void tst_exchange::exportTarget_data()
{
    QTest::addColumn<QString>("chosen");
    // An empty folder marks a name that has to be refused; the other two columns are then not
    // looked at.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("photos");
    // The chosen file becomes a folder of the same name without its extension. The database goes
    // into that folder under the chosen name, with Photo beside it.
    QTest::newRow("usual") << "/a/Data.mdb" << "/a/Data" << "/a/Data/Data.mdb" << "/a/Data/Photo";
    // Only the last extension is taken off: the folder is 交换.2024, not 交换, and the dot in the
    // parent folder b.c plays no part.
    QTest::newRow("dots in the name") << "/a/b.c/交换.2024.mdb" << "/a/b.c/交换.2024" << "/a/b.c/交换.2024/交换.2024.mdb"
                                      << "/a/b.c/交换.2024/Photo";
    // The extension is compared with its case, so .MDB is refused even where the file system would
    // treat the two names as one.
    QTest::newRow("upper-case extension") << "/a/Data.MDB" << "" << "" << "";
    QTest::newRow("no extension") << "/a/Data" << "" << "" << "";
    QTest::newRow("nothing before the extension") << "/a/.mdb" << "" << "" << "";
}

void tst_exchange::exportTarget()
{
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    QFETCH(QString, database);
    QFETCH(QString, photos);
    // Works on the text of the path alone: the folder /a of these rows need not exist.
    const auto target = exchange::exportTarget(chosen);
    QCOMPARE(target.has_value(), !folder.isEmpty());
    if (target) {
        QCOMPARE(target->folder, folder);
        QCOMPARE(target->database, database);
        QCOMPARE(target->photoFolder, photos);
    }
}

// Walks through the ways an export can end before anything is written, then through one that
// succeeds after a refused name. Between the steps the prompter is cleared, so that the text lists
// hold one command at a time.
void tst_exchange::exportPrompts()
{
    QVERIFY(m_fixture->addSpecialist(IdA, {{"MVN_NAME", "张伟"}}));
    ScriptedPrompter prompter;
    Main main(prompter);

    // An empty list has no current item.
    exchange::Data_Out(main);
    QCOMPARE(prompter.texts(), QStringList{"请选择要导出项目"});
    QCOMPARE(prompter.shown().first().icon, Icon::Information);

    listSpecialists(main.lsvMain(), *m_fixture);
    prompter.clear();
    prompter.answer(Answer::No);
    exchange::Data_Out(main);
    // After No the question is the only thing shown: neither a file dialog nor an end message
    // follows.
    QCOMPARE(prompter.texts(), QStringList{"是否导出已选择数据？"});
    QCOMPARE(prompter.shown().first().buttons, Buttons::YesNo);
    QCOMPARE(prompter.shown().first().icon, Icon::None);

    // Refused names open the dialog again; a cancel ends the command quietly.
    const QString dir = m_outDir->path();
    prompter.clear();
    // Two names are refused for different reasons, the first for its upper-case extension and the
    // second for having none. The third dialog is cancelled.
    prompter.answer(Answer::Yes)
        .answerFile(dir + "/Data.MDB")
        .answerFile(dir + "/Data")
        .answerFile(std::nullopt);
    exchange::Data_Out(main);
    const QString refusal = QStringLiteral("数据库文件名选择错误,不要有后缀！");
    // Question, dialog, refusal, dialog, refusal, dialog: the yes-or-no question is not asked
    // again after a refusal, and nothing is shown after the cancel.
    QCOMPARE(prompter.texts(), (QStringList{"是否导出已选择数据？", "数据库文件(*.mdb)", refusal, "数据库文件(*.mdb)", refusal,
                                            "数据库文件(*.mdb)"}));
    QCOMPARE(prompter.shown().at(1).file.mode, FileDialogSpec::Mode::Save);
    // The folder must still be empty, since neither a refused name nor a cancel may leave an
    // export folder behind.
    QVERIFY(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    prompter.clear();
    // A refused name does not spoil the command: the second choice is used, and the export lands
    // in Data/Data.mdb.
    prompter.answer(Answer::Yes).answerFile(dir + "/Data.MDB").answerFile(dir + "/Data.mdb");
    exchange::Data_Out(main);
    QCOMPARE(prompter.lastText(), Done);
    QVERIFY(QFileInfo(dir + "/Data/Data.mdb").isFile());
    QVERIFY(prompter.verifyDone());
}

// Checks a single record column by column and, with it, what must stay out: a record deleted after
// listing and one that was never selected.
void tst_exchange::exportValues()
{
    const Fixture &f = *m_fixture;
    // The values cover the cases where copying could go wrong: an apostrophe in a text, an empty
    // text, zeros in a number and in a code, and a text with a line break.
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "张伟"}, {"MVN_COMPANY", "O'Brien 研究所"}, {"EMAIL", ""},
                                  {"GRD_TIME", 1985}, {"MVN_BIRTH", 0}, {"CODE_01_ID", 1}, {"CODE_03_ID", 0},
                                  {"CODE_10_ID", 4}, {"KXYS", 1}, {"mvn_zyyj", "长文本\r\n第二行"}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "李娜"}, {"CODE_07_ID", 22}}));
    QVERIFY(f.addSpecialist(IdC, {{"MVN_NAME", "未选"}}));
    QVERIFY(f.writePicture("Photo/" + IdA, Qt::green));
    QVERIFY(f.writePicture("Photo/" + IdC, Qt::blue));

    ScriptedPrompter prompter;
    Main main(prompter);
    listSpecialists(main.lsvMain(), f);
    // Rows 0 and 1 are A and B. C stays unselected although it has a photo, so its photo in the
    // export folder would show that the selection was ignored.
    selectOnly(main.lsvMain(), {0, 1});
    // B is deleted after the list was filled: it is told, and no key-only row stands for it.
    QVERIFY(f.exec("delete from mavren where MVN_IDCARD = ?", {IdB}));
    prompter.answer(Answer::Yes).answerFile(out("Data.mdb"));
    exchange::Data_Out(main);
    // A missing record turns the end message into a warning that names it. The success text must
    // not appear, even though the other record was exported.
    QCOMPARE(prompter.shown().last().icon, Icon::Exclamation);
    QVERIFY2(prompter.lastText().contains(IdB), qPrintable(prompter.lastText()));
    QVERIFY(!prompter.lastText().contains(Done));

    Side exchange(out("Data/Data.mdb"));
    const auto rows = exchange.rows("select * from mavren order by rowid");
    QCOMPARE(rows.size(), 1);
    // Both queries use select *, so position k means the same column on both sides.
    const QVariantList main0 = mainRows(f, "select * from mavren where MVN_IDCARD = '" + IdA + "'").first();
    for (int k = 0; k < 48; ++k) {
        // Empty texts keep the blank database's default (Null); everything else, 0 included, is copied.
        const QVariant expected = main0.at(k).toString().isEmpty() ? QVariant() : main0.at(k);
        // Nulls are accepted by a test of their own, because a Null read from the database and the
        // invalid value made above need not compare equal.
        QVERIFY2(rows.first().at(k) == expected || (rows.first().at(k).isNull() && expected.isNull()),
                 qPrintable(QStringLiteral("position %1: %2").arg(k).arg(rows.first().at(k).toString())));
    }
    // The loop compares two databases with each other; these lines pin the literal values, so that
    // a value wrong on both sides would still be found. Position 2 is the company, 9 the e-mail,
    // 18 the year of birth and 23 the long text.
    QCOMPARE(rows.first().at(2).toString(), QStringLiteral("O'Brien 研究所"));
    QVERIFY(rows.first().at(9).isNull());
    QCOMPARE(rows.first().at(18).toInt(), 0);
    QCOMPARE(rows.first().at(23).toString(), QStringLiteral("长文本\r\n第二行"));
    // B is not expected here, for it has neither a record nor a photo left to copy.
    QCOMPARE(QDir(out("Data/Photo")).entryList(QDir::Files), QStringList{IdA});
    QCOMPARE(pictureColour(out("Data/Photo/" + IdA)), QColor(Qt::green));
}

void tst_exchange::exportProgress()
{
    for (const QString &id : {IdA, IdB, IdC, IdD})
        QVERIFY(m_fixture->addSpecialist(id, {{"MVN_NAME", id.right(2)}}));
    ScriptedPrompter prompter;
    Main main(prompter);
    listSpecialists(main.lsvMain(), *m_fixture);
    main.lsvMain().selectAll();
    prompter.answer(Answer::Yes).answerFile(out("P.mdb"));
    exchange::Data_Out(main);
    QCOMPARE(prompter.lastText(), Done);
    // After record k of n the bar stands at 100·k/n, so four records give 25, 50, 75 and 100. The
    // last value puts the bar back to 0 when the command ends.
    QCOMPARE(main.bar.values, (QList<double>{25, 50, 75, 100, 0}));

    // A current item without a selection: an empty exchange, no photo folder.
    main.lsvMain().clearSelection();
    prompter.answer(Answer::Yes).answerFile(out("E.mdb"));
    exchange::Data_Out(main);
    QCOMPARE(prompter.lastText(), Done);
    Side exchange(out("E/E.mdb"));
    QVERIFY(exchange.rows("select * from mavren").isEmpty());
    // The code tables are filled whether or not a record goes out; 22 is the number of rows
    // CODE_07 has in an untouched fixture.
    QCOMPARE(exchange.rows("select count(*) from CODE_07").first().first().toInt(), 22);
    QVERIFY(!QFileInfo::exists(out("E/Photo")));
}

// Exports twice under one name with overlapping selections. The database is made anew the second
// time, while the photo folder is added to.
void tst_exchange::reexportSameName()
{
    const Fixture &f = *m_fixture;
    for (const QString &id : {IdA, IdB, IdC})
        QVERIFY(f.addSpecialist(id, {{"MVN_NAME", id.right(2)}}));
    QVERIFY(f.writePicture("Photo/" + IdA, Qt::red));
    QVERIFY(f.writePicture("Photo/" + IdB, Qt::red));
    ScriptedPrompter prompter;
    Main main(prompter);
    listSpecialists(main.lsvMain(), f);
    selectOnly(main.lsvMain(), {0, 1});
    prompter.answer(Answer::Yes).answerFile(out("Data.mdb"));
    exchange::Data_Out(main);

    QVERIFY(f.writePicture("Photo/" + IdB, Qt::yellow));
    // Now B and C are selected. A was in the first export alone, so its absence below shows that
    // the second database does not carry on from the first.
    selectOnly(main.lsvMain(), {1, 2});
    prompter.answer(Answer::Yes).answerFile(out("Data.mdb"));
    exchange::Data_Out(main);
    QCOMPARE(prompter.lastText(), Done);
    Side exchange(out("Data/Data.mdb"));
    // Insertion order is compared through rowid: the records are written in the order of the list.
    QCOMPARE(exchange.rows("select MVN_IDCARD from mavren order by rowid"),
             (QList<QVariantList>{{IdB}, {IdC}}));
    // A's photo stays from the first export; B's is the new one.
    QCOMPARE(QDir(out("Data/Photo")).entryList(QDir::Files), (QStringList{IdA, IdB}));
    QCOMPARE(pictureColour(out("Data/Photo/" + IdB)), QColor(Qt::yellow));
}

void tst_exchange::exportCodeTables()
{
    const Fixture &f = *m_fixture;
    QVERIFY(f.exec("insert into CODE_07 (code_name, code_mean) values (23, '新职称')"));
    // Code 5 is held twice in the main database, which its tables allow. The exchange takes one
    // row for a code, and it is the first one, meaning A.
    QVERIFY(f.exec("insert into CODE_01 (code_name, code_mean) values (5, 'A')"));
    QVERIFY(f.exec("insert into CODE_01 (code_name, code_mean) values (5, 'B')"));
    QVERIFY(f.exec("insert into CODE_10 (code_name, code_mean) values (9, 'it''s')"));
    // Whatever the blank database carries is replaced.
    {
        // The blank is changed in both directions: it gets a code the main database does not have
        // and loses the content of CODE_17. The block ends before the export, so the file is
        // closed by the time it is copied.
        Side blank(f.path("DB/Templete.mdb"));
        QVERIFY(blank.exec("insert into CODE_07 (code_name, code_mean) values (99, '旧')"));
        QVERIFY(blank.exec("delete from CODE_17"));
    }
    QVERIFY(f.addSpecialist(IdA));
    ScriptedPrompter prompter;
    Main main(prompter);
    listSpecialists(main.lsvMain(), f);
    prompter.answer(Answer::Yes).answerFile(out("C.mdb"));
    exchange::Data_Out(main);
    QCOMPARE(prompter.lastText(), Done);

    Side exchange(out("C/C.mdb"));
    for (const QString &table : exchange::exchangedCodeTables()) {
        // Read in insertion order, so the row added last, code 5 with meaning B, is the last of
        // CODE_01. That is why removeLast drops the right one.
        auto expected = mainRows(f, "select code_name, code_mean from " + table + " order by rowid");
        if (table == "CODE_01")
            expected.removeLast(); // the second row of code 5
        QCOMPARE(exchange.rows("select code_name, code_mean from " + table + " order by rowid"), expected);
    }
    // The 22 rows of the fixture and the added code 23. The blank's code 99 would make it 24.
    QCOMPARE(exchange.rows("select count(*) from CODE_07").first().first().toInt(), 23);
    QCOMPARE(exchange.rows("select code_mean from CODE_01 where code_name = 5"), QList<QVariantList>{{"A"}});
    // The tables that are not exchanged stay as the blank has them: absent.
    QVERIFY(!exchange.db().tables().contains("CODE_11"));
}

void tst_exchange::exportFailures_data()
{
    // Statements are separated by line breaks and not by semicolons, because a trigger has
    // semicolons in its body.
    QTest::addColumn<QString>("blankSetUp"); // SQL on the blank database (a statement a line), or a keyword
    QTest::addColumn<bool>("stops");         // the export cannot be made at all
    QTest::addColumn<QString>("named");      // what the message must name

    QTest::newRow("blank missing") << "remove" << true << "Templete.mdb";
    QTest::newRow("blank not a database") << "garbage" << true << "";
    QTest::newRow("blank with too few columns")
        << "drop table mavren\ncreate table mavren (MVN_IDCARD text primary key, MVN_NAME text)" << true << "mavren";
    // The trigger refuses one key, so B fails at its first statement while A goes through.
    QTest::newRow("insert refused")
        << "create trigger t before insert on mavren when new.MVN_IDCARD = '" + IdB
               + "' begin select raise(abort, 'refused'); end"
        << false << IdB;
    // Fires on an update alone. For B to be named in the report, its values have to reach the row
    // by an update after the key was inserted, and that inserted key then has to be undone.
    QTest::newRow("update refused")
        << "create trigger t before update on mavren when new.MVN_NAME = 'bad' begin select raise(abort, 'refused'); end"
        << false << IdB;
    // A code table that cannot be filled is reported, but the records are already of use, so the
    // export is kept with both of them.
    QTest::newRow("code table missing") << "drop table CODE_17" << false << "CODE_17";
}

void tst_exchange::exportFailures()
{
    QFETCH(QString, blankSetUp);
    QFETCH(bool, stops);
    QFETCH(QString, named);
    const Fixture &f = *m_fixture;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "张伟"}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "bad"}}));
    const QString blank = f.path("DB/Templete.mdb");
    // Three ways to prepare the blank: take it away, overwrite it with bytes that do not begin
    // with an SQLite header, or run the statements of the data row on it.
    if (blankSetUp == "remove") {
        QVERIFY(QFile::remove(blank));
    } else if (blankSetUp == "garbage") {
        QFile file(blank);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    } else {
        // Lives in this branch alone, so the changed blank is closed before the export copies it.
        Side side(blank);
        for (const QString &sql : blankSetUp.split('\n'))
            QVERIFY(side.exec(sql));
    }

    ScriptedPrompter prompter;
    Main main(prompter);
    listSpecialists(main.lsvMain(), f);
    main.lsvMain().selectAll();
    prompter.answer(Answer::Yes).answerFile(out("F.mdb"));
    exchange::Data_Out(main);
    // Taken as a copy, since the checks below look at the text and the icon of the same last
    // message.
    const ScriptedPrompter::Shown last = prompter.shown().last();
    QVERIFY2(!last.text.contains(Done), qPrintable(last.text));
    QVERIFY2(last.text.contains(named), qPrintable(last.text));
    // Critical says that there is no export at all, Exclamation that there is one with gaps.
    QCOMPARE(last.icon, stops ? Icon::Critical : Icon::Exclamation);
    QCOMPARE(main.bar.progress(), 0.0);
    // An export that could not be made leaves no folder behind.
    QCOMPARE(QFileInfo::exists(out("F")), !stops);
    if (!stops) {
        // The refused record left nothing behind; the other is whole.
        Side exchange(out("F/F.mdb"));
        // B is expected to be missing just where it is the one named. With a missing code table
        // both records are there.
        const QStringList expected = named == IdB ? QStringList{IdA} : QStringList{IdA, IdB};
        QStringList ids;
        for (const auto &row : exchange.rows("select MVN_IDCARD, MVN_NAME from mavren order by rowid")) {
            ids.append(row.first().toString());
            // A key written without its values would show as a row with a Null name.
            QVERIFY(!row.at(1).isNull());
        }
        QCOMPARE(ids, expected);
    }
}

// A failed export into a folder that was there already takes away only what it put there.
void tst_exchange::failedExportInAFolderThatWasThere()
{
    const Fixture &f = *m_fixture;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "张伟"}}));
    const QString blank = f.path("DB/Templete.mdb");
    // The folder the export would make exists beforehand with two files: one of no concern to the
    // export, and one bearing the name of the database it will write.
    QVERIFY(QDir().mkpath(out("G")));
    QFile own(out("G/own.txt"));
    QVERIFY(own.open(QIODevice::WriteOnly) && own.write("mine") == 4);
    // Closed so that the content is written out before the command looks at the folder.
    own.close();
    QFile earlier(out("G/G.mdb"));
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();

    ScriptedPrompter prompter;
    Main main(prompter);
    listSpecialists(main.lsvMain(), f);
    main.lsvMain().selectAll();
    // Without the blank database nothing was copied: the file of that name stays.
    QVERIFY(QFile::remove(blank));
    prompter.answer(Answer::Yes).answerFile(out("G.mdb"));
    exchange::Data_Out(main);
    QCOMPARE(prompter.shown().last().icon, Icon::Critical);
    QCOMPARE(fileBytes(out("G/G.mdb")), QByteArray("earlier"));
    QCOMPARE(fileBytes(out("G/own.txt")), QByteArray("mine"));

    // A copy that cannot be used is taken away again; the folder and its other files stay.
    QFile garbage(blank);
    // The blank is back, but it is no database. It can be copied over G.mdb and is found unusable
    // only after that.
    QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write(QByteArray(4096, 'x')) == 4096);
    garbage.close();
    prompter.answer(Answer::Yes).answerFile(out("G.mdb"));
    exchange::Data_Out(main);
    QCOMPARE(prompter.shown().last().icon, Icon::Critical);
    // At this point G.mdb was the export's own copy, having replaced the earlier file, so it is
    // removed. own.txt has to be all that is left, hidden files included.
    QVERIFY(!QFileInfo::exists(out("G/G.mdb")));
    QCOMPARE(QDir(out("G")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"own.txt"});
    QVERIFY(prompter.verifyDone());
}

void tst_exchange::exportOfGoneRecords_data()
{
    QTest::addColumn<QStringList>("removed");
    // With one of two gone the rest is still exported; with both gone the database is made all the
    // same and has no records.
    QTest::newRow("one of two") << QStringList{IdA};
    QTest::newRow("every one") << QStringList{IdA, IdB};
}

// Selected rows whose records another program removed after the list was filled are told as
// missing by their IDs, never passed over as a success.
void tst_exchange::exportOfGoneRecords()
{
    QFETCH(QStringList, removed);
    const Fixture &f = *m_fixture;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "张伟"}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "李娜"}}));
    ScriptedPrompter prompter;
    Main main(prompter);
    QString error;
    // Filled by the program's own list builder instead of listSpecialists, because this list can
    // load its names later. The wait on the next line processes events until that has finished,
    // and fails if it takes too long.
    QVERIFY2(clsListview(main).RefreshListview(main.lsvMain(), {}, &error), qPrintable(error));
    QTRY_VERIFY(!main.lsvMain().listModel().namesLater()); // as before any command a user gives
    main.lsvMain().selectAll();
    for (const QString &id : removed)
        QVERIFY(f.exec("delete from mavren where MVN_IDCARD = ?", {id}));

    prompter.answer(Answer::Yes).answerFile(out("G.mdb"));
    exchange::Data_Out(main);
    QStringList missing;
    for (const QString &id : removed)
        missing.append(id + QStringLiteral("：主数据库中已没有这条记录"));
    // The whole message is compared: one line for a missing record, in the order of the list,
    // after a common heading.
    QCOMPARE(prompter.lastText(), QStringLiteral("数据导出未能全部完成：\n") + missing.join('\n'));
    QCOMPARE(prompter.shown().last().icon, Icon::Exclamation);
    Side exchange(out("G/G.mdb"));
    // Two records less the removed ones: 1 in the first data row, 0 in the second.
    QCOMPARE(exchange.rows("select MVN_IDCARD from mavren").size(), 2 - removed.size());
}

// ---------------------------------------------------------------- import

void tst_exchange::importFileChoice()
{
    const QString path = out("In.mdb");
    QVERIFY(makeExchange(path));
    // This file exists and is a sound exchange database, so its refusal can come from its
    // extension alone. It has a message of its own, unlike the file that is missing.
    QVERIFY(makeExchange(out("Upper.MDB")));
    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(out("missing.mdb"))
        .answerFile(out("Upper.MDB"))
        .answerFile(std::nullopt);
    exchange::Data_In(main);
    // Both refusals open the dialog again and the cancel ends the command without a further
    // message.
    QCOMPARE(prompter.texts(), (QStringList{"数据库文件(*.mdb)", SelectionError, "数据库文件(*.mdb)",
                                            "数据库文件名选择错误！", "数据库文件(*.mdb)"}));
    QCOMPARE(prompter.shown().first().title, QStringLiteral("请选择被导入数据库文件"));
    QCOMPARE(prompter.shown().first().file.mode, FileDialogSpec::Mode::Open);
    QCOMPARE(prompter.shown().at(1).icon, Icon::Information);
    // The cancel is passed on through this global; the window's import command is expected to have
    // it back at 0, see mainWindowCommands. A finished import leaves it at 0, as the second half
    // shows.
    QCOMPARE(state::DialogCancelCode, state::CancelCode);

    state::DialogCancelCode = 0;
    prompter.clear();
    prompter.answerFile(path).answer(Answer::No);
    exchange::Data_In(main);
    QCOMPARE(prompter.texts(), (QStringList{"数据库文件(*.mdb)", CodeQuestion, Imported}));
    QCOMPARE(prompter.shown().last().icon, Icon::None);
    QCOMPARE(state::DialogCancelCode, 0);
    QVERIFY(prompter.verifyDone());
}

void tst_exchange::importValues()
{
    const Fixture &f = *m_fixture;
    // A is there with old values, so it will be asked about; B is new and must come in without a
    // question.
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "旧名"}, {"MVN_COMPANY", "旧单位"}, {"EMAIL", "old@x"},
                                  {"MVN_ADDRESS", "旧址"}, {"CODE_10_ID", 4}, {"CODE_05_ID", 3}}));
    // Writing the photo first makes sure that the folder exists, so that the two removals below
    // really take something away.
    QVERIFY(f.writePicture("Photo/" + IdA, Qt::red));
    // The photo folder is made again when it is missing.
    QVERIFY(QFile::remove(f.path("Photo/" + IdA)));
    QVERIFY(QDir(f.path("Photo")).removeRecursively());

    const QString path = out("In/In.mdb");
    QVERIFY(makeExchange(path));
    {
        // Null and empty text mean different things in an exchange row: Null says nothing about
        // the column and the old value stays, an empty text replaces it. A code of 0 counts as a
        // value and replaces the 3 stored before.
        Side in(path);
        QVariantList a = exchangeRow(IdA, "新名");
        a[2] = QVariant();           // Null: keeps 旧单位
        a[9] = QStringLiteral("");   // empty text: empties the e-mail
        a[3] = QStringLiteral("O'Hare");
        a[28] = 0;                   // CODE_05_ID written as 0
        QVERIFY(in.addRow(a));
        QVariantList b = exchangeRow(IdB, "李娜");
        b[11] = 1990;
        b[30] = 22;
        QVERIFY(in.addRow(b));
    }
    // Photos are looked for in the folder Photo beside the chosen exchange database, under the ID
    // as file name.
    QVERIFY(writePicture(out("In/Photo/" + IdA), Qt::green));
    QVERIFY(writePicture(out("In/Photo/" + IdB), Qt::blue));

    ScriptedPrompter prompter;
    Main main(prompter);
    // One Yes for overwriting A, one No for the code tables. A second overwrite question would use
    // up the No and leave the code question unanswered.
    prompter.answerFile(path).answer(Answer::Yes).answer(Answer::No);
    exchange::Data_In(main);
    QCOMPARE(prompter.texts(), (QStringList{"数据库文件(*.mdb)", overwriteQuestion(IdA), CodeQuestion, Imported}));
    QCOMPARE(prompter.shown().at(1).buttons, Buttons::YesNoCancel);
    QCOMPARE(prompter.shown().at(1).icon, Icon::None);

    const auto a = mainRows(f, "select MVN_NAME, MVN_COMPANY, EMAIL, MVN_ADDRESS, CODE_05_ID, CODE_10_ID from mavren "
                               "where MVN_IDCARD = '" + IdA + "'");
    // The old company survived the Null, the e-mail was emptied, and CODE_05_ID went from 3 to 0.
    QCOMPARE(a, (QList<QVariantList>{{"新名", "旧单位", "", "O'Hare", 0, 4}}));
    const auto b = mainRows(f, "select MVN_NAME, GRD_TIME, CODE_07_ID, CODE_10_ID, MVN_COMPANY from mavren "
                               "where MVN_IDCARD = '" + IdB + "'");
    QCOMPARE(b.size(), 1);
    // The first four columns are compared as values; the company is checked by itself because it
    // was Null in the exchange and has to be Null here.
    QCOMPARE(b.first().mid(0, 4), (QVariantList{"李娜", 1990, 22, 4}));
    QVERIFY(b.first().at(4).isNull());
    QCOMPARE(pictureColour(f.path("Photo/" + IdA)), QColor(Qt::green));
    QCOMPARE(pictureColour(f.path("Photo/" + IdB)), QColor(Qt::blue));
    // The main database is back in its own journal mode, without a log beside it.
    QCOMPARE(f.value("pragma journal_mode").toString(), QStringLiteral("delete"));
    // Two is SQLite's number for full synchronisation, so a faster setting used during the import
    // must have been taken back.
    QCOMPARE(f.value("pragma synchronous").toInt(), 2);
    QVERIFY(!QFileInfo::exists(f.path("DB/MVNDB.mdb-wal")));
}

void tst_exchange::importProgress()
{
    const QString path = out("P.mdb");
    // Four new records and an empty main table, so there is no overwrite question and the bar
    // moves by quarters.
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        for (const QString &id : {IdA, IdB, IdC, IdD})
            QVERIFY(in.addRow(exchangeRow(id, id.right(2))));
    }
    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path).answer(Answer::No);
    exchange::Data_In(main);
    // One row ahead, as the import has always shown it.
    QCOMPARE(main.bar.values, (QList<double>{50, 75, 100, 100, 0}));
    // The bar reaches 100 before the last row is done, so the count confirms that the four rows
    // all arrived.
    QCOMPARE(m_fixture->value("select count(*) from mavren").toInt(), 4);
}

void tst_exchange::overwriteFlow_data()
{
    QTest::addColumn<QList<int>>("answers");      // Answer values, in the order asked
    QTest::addColumn<QStringList>("asked");       // the IDs asked about
    QTest::addColumn<QStringList>("overwritten"); // the IDs that took the exchange's values

    // Yes covers one record, so three existing records need three answers.
    QTest::newRow("yes, yes, yes") << QList<int>{int(Answer::Yes), int(Answer::Yes), int(Answer::Yes)}
                                   << QStringList{IdA, IdB, IdC} << QStringList{IdA, IdB, IdC};
    // No means the record asked about and the ones after it: a single answer, and three records
    // overwritten.
    QTest::newRow("no is all") << QList<int>{int(Answer::No)} << QStringList{IdA} << QStringList{IdA, IdB, IdC};
    // A is taken by Yes and B by No, after which C is overwritten without being asked about.
    QTest::newRow("yes, then all") << QList<int>{int(Answer::Yes), int(Answer::No)} << QStringList{IdA, IdB}
                                   << QStringList{IdA, IdB, IdC};
    // Cancel keeps the record in question and goes on to the next, so B alone takes the new
    // values. It does not end the import.
    QTest::newRow("cancel goes on") << QList<int>{int(Answer::Cancel), int(Answer::Yes), int(Answer::Cancel)}
                                    << QStringList{IdA, IdB, IdC} << QStringList{IdB};
}

void tst_exchange::overwriteFlow()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, overwritten);
    const Fixture &f = *m_fixture;
    const QString path = out("Twice/Twice.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        // A, B and C exist in the main database and D does not. All four have a green photo in the
        // exchange and a red one in the installation.
        for (const QString &id : {IdA, IdB, IdC, IdD}) {
            QVariantList row = exchangeRow(id, "新" + id.right(2));
            if (id != IdD)
                QVERIFY(f.addSpecialist(id, {{"MVN_NAME", "旧"}, {"CODE_10_ID", 0}}));
            QVERIFY(in.addRow(row));
            QVERIFY(writePicture(out("Twice/Photo/" + id), Qt::green));
            // D gets a photo here too, although it has no record: a photo left over under a new
            // record's ID must give way to the one from the exchange.
            QVERIFY(f.writePicture("Photo/" + id, Qt::red));
        }
    }
    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path);
    for (int a : answers)
        prompter.answer(Answer(a));
    // Queued behind the overwrite answers, since the code tables are offered after the records.
    prompter.answer(Answer::No);
    exchange::Data_In(main);

    QStringList expected{"数据库文件(*.mdb)"};
    for (const QString &id : asked)
        expected.append(overwriteQuestion(id));
    expected << CodeQuestion << Imported;
    QCOMPARE(prompter.texts(), expected);
    for (const QString &id : {IdA, IdB, IdC, IdD}) {
        const bool taken = overwritten.contains(id) || id == IdD; // D is new
        const auto row = mainRows(f, "select MVN_NAME, CODE_10_ID from mavren where MVN_IDCARD = '" + id + "'");
        // Name and code are compared together, so a record that took only a part of the new values
        // would be found.
        QCOMPARE(row, (QList<QVariantList>{{taken ? "新" + id.right(2) : "旧", taken ? 4 : 0}}));
        // A photo goes with its record: where the overwrite was declined the installation's red
        // one must still be there.
        QCOMPARE(pictureColour(f.path("Photo/" + id)), taken ? QColor(Qt::green) : QColor(Qt::red));
    }
}

void tst_exchange::oldFormat_data()
{
    QTest::addColumn<QVariant>("authority"); // old CODE_03_ID
    QTest::addColumn<QVariant>("stored");
    // Old codes 6, 7 and 69 come in one lower, 70 becomes 74, and 71 and 0 stay as they are. The
    // rows stand at the borders of these ranges.
    QTest::newRow("6") << QVariant(6) << QVariant(5);
    QTest::newRow("7") << QVariant(7) << QVariant(6);
    QTest::newRow("69") << QVariant(69) << QVariant(68);
    QTest::newRow("70") << QVariant(70) << QVariant(74);
    QTest::newRow("71") << QVariant(71) << QVariant(71);
    QTest::newRow("0") << QVariant(0) << QVariant(0);
    // Digits with blanks around them are read as the number before the renumbering: " 7 " becomes
    // 7 and then 6.
    QTest::newRow("7 as digits") << QVariant(" 7 ") << QVariant(6);
    // A fraction is no code, also where an old code would be renumbered: the row is refused.
    QTest::newRow("7.5") << QVariant(7.5) << QVariant();
    QTest::newRow("69.6") << QVariant(69.6) << QVariant();
}

// Imports two rows of older formats, marked by 0 and 3 at position 33. No answer is queued for the
// code tables, because a file with old rows must not offer them.
void tst_exchange::oldFormat()
{
    QFETCH(QVariant, authority);
    QFETCH(QVariant, stored);
    const QString path = out("Old.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVariantList old = exchangeRow(IdA, "老格式");
        old[33] = 0;
        old[26] = authority;
        // An old row has the awards at position 17 as a text of their own. The import appends them
        // to mvn_zyyj after a line break, so the text at position 23 comes first in the result.
        old[17] = QStringLiteral("获奖情况");
        old[23] = QStringLiteral("专业意见");
        QVERIFY(in.addRow(old));
        // Blanks only in the awards: mvn_zyyj is left as it comes.
        QVariantList blank = exchangeRow(IdB, "老格式二");
        blank[33] = 3;
        blank[26] = authority;
        blank[17] = QStringLiteral("  ");
        QVERIFY(in.addRow(blank));
    }
    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path);
    exchange::Data_In(main);
    const auto rows = mainRows(*m_fixture, "select CODE_03_ID, CODE_10_ID, mvn_zyyj from mavren order by MVN_IDCARD");
    // An invalid value in the data row says that the authority code is refused. Both rows carry
    // it, so nothing may be stored and both must be named with the column at fault.
    if (!stored.isValid()) {
        QVERIFY(rows.isEmpty());
        const QString report = prompter.lastText();
        QVERIFY2(report.contains(IdA + "：未导入，CODE_03_ID") && report.contains(IdB + "：未导入，CODE_03_ID"),
                 qPrintable(report));
        return;
    }
    QCOMPARE(prompter.texts(), (QStringList{"数据库文件(*.mdb)", Imported}));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (QVariantList{stored, 4, QStringLiteral("专业意见\r\n获奖情况")}));
    // The row marked 3 is brought to the current format as well: the code is renumbered and
    // CODE_10_ID becomes 4.
    QCOMPARE(rows.at(1).mid(0, 2), (QVariantList{stored, 4}));
    // Awards of blanks alone count as none, so not even a line break is appended and the Null
    // stays.
    QVERIFY(rows.at(1).at(2).isNull());
}

void tst_exchange::oldFormatSuppressesCodes_data()
{
    QTest::addColumn<QString>("kind");
    // The row skipped with Cancel is not imported, yet its format still decides about the code
    // tables.
    QTest::newRow("skipped with cancel") << "cancel";
    QTest::newRow("no position 33") << "short";
    QTest::newRow("null at 33 is current") << "null";
}

void tst_exchange::oldFormatSuppressesCodes()
{
    QFETCH(QString, kind);
    const QString path = out("Old.mdb");
    if (kind == "short") {
        // An older file whose mavren ends before CODE_10_ID; it carries its code tables all the same.
        QVERIFY(makeExchange(path));
        Side in(path);
        QStringList columns;
        // The first 30 columns end before position 33, so the format mark itself is missing. That
        // has to be read as an older format, not as an error.
        for (int k = 0; k < 30; ++k)
            columns.append(Schema::mavrenColumns().at(k));
        // The table is rebuilt under another name and renamed, which leaves a mavren that ends
        // after the chosen columns.
        QVERIFY(in.exec("create table m2 as select " + columns.join(',') + " from mavren"));
        QVERIFY(in.exec("drop table mavren"));
        QVERIFY(in.exec("alter table m2 rename to mavren"));
        // Awards but no mvn_zyyj, and authority code 7: the result below shows both old-format
        // changes at once.
        QVERIFY(in.exec("insert into mavren (MVN_IDCARD, MVN_NAME, AWARD_INFO, CODE_03_ID) values (?, ?, ?, ?)",
                        {IdA, "短", "奖", 7}));
    } else {
        QVERIFY(makeExchange(path));
        Side in(path);
        QVariantList row = exchangeRow(IdA, "新");
        // Null at position 33 is taken as the current format, 0 as an older one. The second row is
        // of the current format, so in the cancel case one old row among current ones is enough to
        // hold the code tables back.
        row[33] = kind == "null" ? QVariant() : QVariant(0);
        QVERIFY(in.addRow(row));
        QVERIFY(in.addRow(exchangeRow(IdB, "新二")));
    }
    if (kind == "cancel")
        QVERIFY(m_fixture->addSpecialist(IdA, {{"MVN_NAME", "旧"}}));

    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path);
    // Each kind gets only the answer it needs: Cancel for the existing record, No for the code
    // tables, and none for the short table.
    if (kind == "cancel")
        prompter.answer(Answer::Cancel);
    if (kind == "null")
        prompter.answer(Answer::No);
    exchange::Data_In(main);
    QCOMPARE(prompter.texts().contains(CodeQuestion), kind == "null");
    QCOMPARE(prompter.lastText(), Imported);
    if (kind == "short") {
        const auto row = mainRows(*m_fixture, "select MVN_NAME, CODE_03_ID, CODE_10_ID, mvn_zyyj from mavren");
        // Code 7 is stored as 6 and CODE_10_ID as 4. The line break stands in front of the awards
        // even though there is no text before it.
        QCOMPARE(row, (QList<QVariantList>{{"短", 6, 4, "\r\n奖"}}));
    }
}

void tst_exchange::codeMerge_data()
{
    QTest::addColumn<QList<QVariantList>>("mainRows");     // CODE_07 of the main database
    QTest::addColumn<QList<QVariantList>>("exchangeRows"); // CODE_07 of the exchange database
    QTest::addColumn<QList<QVariantList>>("expected");
    using Rows = QList<QVariantList>;
    // The rule in three cases: a code that is missing is inserted, a code that is there takes the
    // new meaning if no row holds that meaning yet, and otherwise nothing changes. Here code 7
    // exists and X is new, so Y gives way.
    QTest::newRow("new meaning replaces") << Rows{{7, "Y"}} << Rows{{7, "X"}} << Rows{{7, "X"}};
    // X already belongs to code 9, so code 7 keeps Y. Replacing it would have one meaning under
    // two codes.
    QTest::newRow("meaning held elsewhere") << Rows{{7, "Y"}, {9, "X"}} << Rows{{7, "X"}} << Rows{{7, "Y"}, {9, "X"}};
    QTest::newRow("same row") << Rows{{7, "X"}} << Rows{{7, "X"}} << Rows{{7, "X"}};
    // Code 30 is missing and is inserted even though its meaning is held by code 9: the check on
    // meanings applies only to codes that exist.
    QTest::newRow("missing code inserted") << Rows{{9, "X"}} << Rows{{30, "X"}} << Rows{{9, "X"}, {30, "X"}};
    // A meaning of one blank marks a free row. It follows the same rule as any other meaning, as
    // these three rows show.
    QTest::newRow("free row inserted") << Rows{{1, "A"}} << Rows{{2, " "}} << Rows{{1, "A"}, {2, " "}};
    QTest::newRow("free row replaces") << Rows{{1, "A"}} << Rows{{1, " "}} << Rows{{1, " "}};
    QTest::newRow("free row held") << Rows{{1, "A"}, {2, " "}} << Rows{{1, " "}} << Rows{{1, "A"}, {2, " "}};
    QTest::newRow("apostrophe") << Rows{{1, "A"}} << Rows{{1, "it's"}} << Rows{{1, "it's"}};
    // Code 1 becomes B, which frees A. Code 2 is missing and comes in with A. The last row wants A
    // for code 1 again, but A is now held by code 2, so B stays.
    QTest::newRow("rows in order") << Rows{{1, "A"}} << Rows{{1, "B"}, {2, "A"}, {1, "A"}}
                                   << Rows{{1, "B"}, {2, "A"}};
    QTest::newRow("empty exchange table") << Rows{{1, "A"}} << Rows{} << Rows{{1, "A"}};
    // Both rows of code 5 take the new meaning, not just the first.
    QTest::newRow("a code held twice") << Rows{{5, "A"}, {5, "B"}} << Rows{{5, "C"}} << Rows{{5, "C"}, {5, "C"}};
    // The first row turns code 2 into C, so B is no longer held when the second row wants it for
    // code 1. Looking at the table as it was before the merge would refuse it.
    QTest::newRow("a meaning an earlier row replaced")
        << Rows{{1, "A"}, {2, "B"}} << Rows{{2, "C"}, {1, "B"}} << Rows{{1, "B"}, {2, "C"}};
    QTest::newRow("a meaning an earlier row inserted")
        << Rows{{1, "A"}} << Rows{{3, "N"}, {1, "N"}} << Rows{{1, "A"}, {3, "N"}};
}

// The merge of many rows decides each row as the rule does over the table the rows before it left.
void tst_exchange::codeMergeAgreesWithTheRule()
{
    // Compares the merge with a simple model on many random rows. The model applies one row after
    // the other to a plain list and looks through the whole list each time.
    const Fixture &f = *m_fixture;
    // A fixed seed: the same rows come up in every run, so a failure can be repeated.
    QRandomGenerator random(2027);
    using Row = std::pair<int, QString>;
    const auto randomRows = [&random](int count, int codes, int meanings) {
        QList<Row> rows;
        for (int k = 0; k < count; ++k) {
            // One value more than there are meanings, so that the highest one can stand for a free
            // row. With 40 meanings m runs from 0 to 40, and 40 gives the single blank.
            const int m = random.bounded(meanings + 1);
            rows.append({1 + random.bounded(codes), m == meanings ? QStringLiteral(" ") : QStringLiteral("M%1").arg(m)});
        }
        return rows;
    };
    // The ranges are small against the number of rows, so codes and meanings repeat often. The
    // incoming rows use codes up to 90 and meanings up to M69 against 60 and M39 here, which gives
    // missing codes and new meanings as well as held ones.
    QList<Row> expected = randomRows(300, 60, 40);
    const QList<Row> incoming = randomRows(600, 90, 70);
    QVERIFY(f.exec("delete from CODE_07"));
    for (const Row &row : expected)
        QVERIFY(f.exec("insert into CODE_07 (code_name, code_mean) values (?, ?)", {row.first, row.second}));
    const QString path = out("Many.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVERIFY(in.exec("delete from CODE_07"));
        for (const Row &row : incoming)
            QVERIFY(in.exec("insert into CODE_07 (code_name, code_mean) values (?, ?)", {row.first, row.second}));
    }
    for (const Row &row : incoming) {
        const auto hasCode = [&](const Row &r) { return r.first == row.first; };
        const auto hasMeaning = [&](const Row &r) { return r.second == row.second; };
        if (std::none_of(expected.begin(), expected.end(), hasCode)) {
            expected.append(row);
        } else if (std::none_of(expected.begin(), expected.end(), hasMeaning)) {
            // The new meaning goes to every row of that code, as the merge does with a code held
            // twice.
            for (Row &r : expected) {
                if (hasCode(r))
                    r.second = row.second;
            }
        }
    }
    ScriptedPrompter prompter;
    QString error;
    {
        Side in(path);
        // The first argument 0 stands for a file without old-format rows; codeMerge passes 1 and
        // gets Suppressed. answer returns the prompter, so the queued Yes and the prompter are
        // handed over in one expression.
        QCOMPARE(exchange::ImportCodeTables(0, in.db(), prompter.answer(Answer::Yes), &error),
                 exchange::CodeMerge::Merged);
    }
    QList<Row> merged;
    for (const QVariantList &row : ::mainRows(f, "select code_name, code_mean from CODE_07 order by rowid"))
        merged.append({row.at(0).toInt(), row.at(1).toString()});
    // Order counts too: the model appends inserted rows at the end, and rowid gives the database's
    // rows in the order they were inserted.
    QCOMPARE(merged, expected);
}

// Runs one data row through the merge on CODE_07 alone, then checks that a refusal and an older
// format leave the table untouched.
void tst_exchange::codeMerge()
{
    QFETCH(QList<QVariantList>, mainRows);
    QFETCH(QList<QVariantList>, exchangeRows);
    QFETCH(QList<QVariantList>, expected);
    const Fixture &f = *m_fixture;
    QVERIFY(f.exec("delete from CODE_07"));
    for (const QVariantList &row : mainRows)
        QVERIFY(f.exec("insert into CODE_07 (code_name, code_mean) values (?, ?)", row));
    // CODE_03 takes part in the merge with the content both databases were made with, so it has to
    // come out unchanged.
    const auto before = ::mainRows(f, "select * from CODE_03 order by rowid");
    const QString path = out("Codes.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVERIFY(in.exec("delete from CODE_07"));
        for (const QVariantList &row : exchangeRows)
            QVERIFY(in.exec("insert into CODE_07 (code_name, code_mean) values (?, ?)", row));
    }
    ScriptedPrompter prompter;
    QString error;
    {
        Side in(path);
        QCOMPARE(exchange::ImportCodeTables(0, in.db(), prompter.answer(Answer::Yes), &error),
                 exchange::CodeMerge::Merged);
    }
    QCOMPARE(prompter.texts(), QStringList{CodeQuestion});
    QCOMPARE(prompter.shown().first().buttons, Buttons::YesNo);
    QCOMPARE(::mainRows(f, "select code_name, code_mean from CODE_07 order by code_name"), expected);
    QCOMPARE(::mainRows(f, "select * from CODE_03 order by rowid"), before);

    // No to the question, or an older format, merges nothing.
    QVERIFY(f.exec("delete from CODE_07"));
    Side in(path);
    // CODE_07 was emptied just before, so a single merged row would show in the count. For the
    // older format no answer is queued, since the question must not come up at all.
    QCOMPARE(exchange::ImportCodeTables(0, in.db(), prompter.answer(Answer::No), &error), exchange::CodeMerge::Declined);
    QCOMPARE(exchange::ImportCodeTables(1, in.db(), prompter, &error), exchange::CodeMerge::Suppressed);
    QCOMPARE(f.value("select count(*) from CODE_07").toInt(), 0);
    QVERIFY(prompter.verifyDone());
}

void tst_exchange::codeMergeFailure()
{
    const Fixture &f = *m_fixture;
    const QString path = out("Bad.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVERIFY(in.addRow(exchangeRow(IdA, "张伟")));
        // This row could be merged by itself. Its code 3 must still be missing afterwards, which
        // shows that the tables are merged as a whole or not at all.
        QVERIFY(in.exec("insert into CODE_01 (code_name, code_mean) values (3, '新性别')"));
        // Code 40000 is beyond 32767, the largest code the import accepts, so the merge fails at
        // this row.
        QVERIFY(in.exec("insert into CODE_07 (code_name, code_mean) values (40000, '太大')"));
    }
    // Reads every exchanged code table into one nested list, so that a single comparison covers a
    // change in any of them.
    const auto tables = [&f] {
        QList<QList<QVariantList>> all;
        for (const QString &table : exchange::exchangedCodeTables())
            all.append(::mainRows(f, "select * from " + table + " order by rowid"));
        return all;
    };
    const auto unchanged = tables();

    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path).answer(Answer::Yes);
    exchange::Data_In(main);
    // The records stay; the code tables are whole as they were, and the message says so.
    QCOMPARE(f.value("select MVN_NAME from mavren").toString(), QStringLiteral("张伟"));
    QCOMPARE(tables(), unchanged);
    // The message has to name the code that stopped the merge. The record imported before it stays
    // and was not undone together with the tables.
    QVERIFY2(prompter.lastText().contains("40000"), qPrintable(prompter.lastText()));
    QVERIFY(!prompter.lastText().contains(Imported));
    QCOMPARE(prompter.shown().last().icon, Icon::Exclamation);
}

void tst_exchange::emptyExchange()
{
    const QString path = out("Empty.mdb");
    QVERIFY(makeExchange(path));
    ScriptedPrompter prompter;
    Main main(prompter);
    // A value set beforehand shows whether the import touches the bar. With no rows to import it
    // must neither move nor be put back to 0, so 30 remains the only entry.
    main.bar.setProgress(30);
    prompter.answerFile(path).answer(Answer::Yes);
    exchange::Data_In(main);
    QCOMPARE(prompter.texts(), (QStringList{"数据库文件(*.mdb)", CodeQuestion, Imported}));
    QCOMPARE(main.bar.values, QList<double>{30});
}

void tst_exchange::hostileFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("random bytes") << "random" << "不是可以打开的数据库";
    QTest::newRow("empty file") << "empty" << "";
    QTest::newRow("no mavren") << "nomavren" << "";
    QTest::newRow("mavren with few columns") << "few" << "列";
    QTest::newRow("a code table missing") << "nocode" << "CODE_09";
    QTest::newRow("a code table of one column") << "onecolumn" << "CODE_02";
}

// The file is refused before anything is imported. In the kinds with a missing or narrow code
// table the record itself is sound, so it has to be held back by a check made ahead of the first
// write.
void tst_exchange::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const Fixture &f = *m_fixture;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "张伟"}}));
    const QString path = out("Hostile/Hostile.mdb");
    QDir().mkpath(out("Hostile"));
    if (kind == "random" || kind == "empty") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The buffer starts uninitialised because the loop overwrites every byte; for the empty
        // file its length is 0 and the loop does nothing.
        QByteArray bytes(kind == "random" ? 65536 : 0, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        file.write(bytes);
    } else {
        QVERIFY(makeExchange(path));
        Side in(path);
        if (kind == "nomavren") {
            QVERIFY(in.exec("drop table mavren"));
        } else if (kind == "few") {
            QVERIFY(in.exec("drop table mavren"));
            // CODE_10_ID is there with the value 4, so the refusal comes from the missing columns
            // and not from the format mark.
            QVERIFY(in.exec("create table mavren (MVN_IDCARD text, MVN_NAME text, CODE_10_ID integer)"));
            QVERIFY(in.exec("insert into mavren values (?, 'x', 4)", {IdB}));
        } else if (kind == "nocode") {
            QVERIFY(in.addRow(exchangeRow(IdB, "李娜")));
            QVERIFY(in.exec("drop table CODE_09"));
        } else if (kind == "onecolumn") {
            QVERIFY(in.addRow(exchangeRow(IdB, "李娜")));
            QVERIFY(in.exec("drop table CODE_02"));
            QVERIFY(in.exec("create table CODE_02 (code_name integer)"));
        }
    }
    QVERIFY(writePicture(out("Hostile/Photo/" + IdB), Qt::green));
    // The file's bytes are compared, not its rows, so that even a write that leaves the content
    // alike would be seen.
    const QByteArray before = fileBytes(f.path("DB/MVNDB.mdb"));
    const auto photosBefore = snapshot(f.path("Photo"));
    const QByteArray sourceBefore = fileBytes(path);

    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path);
    exchange::Data_In(main);
    // The file dialog and one message. Unlike a wrong name, a file that cannot be used ends the
    // command without another dialog.
    QCOMPARE(prompter.shown().size(), 2);
    QVERIFY2(prompter.lastText().startsWith(SelectionError), qPrintable(prompter.lastText()));
    QVERIFY2(prompter.lastText().contains(message), qPrintable(prompter.lastText()));
    // A refused file is no cancel, so the code must not be set.
    QCOMPARE(state::DialogCancelCode, 0);
    QCOMPARE(fileBytes(f.path("DB/MVNDB.mdb")), before);
    QCOMPARE(snapshot(f.path("Photo")), photosBefore);
    QCOMPARE(fileBytes(path), sourceBefore);
    QVERIFY(main.bar.values.isEmpty());
}

void tst_exchange::hostileIds()
{
    const Fixture &f = *m_fixture;
    const QString dir = out("Ids");
    const QString path = dir + "/Ids.mdb";
    QVERIFY(makeExchange(path));
    // IDs that would lead out of the photo folder if they were joined to a path as they are, two
    // that hold nothing printable, one with a line end after a valid ID, and one whose photo is a
    // link.
    const QStringList ids{"../DB/MVNDB.mdb", "..", ".", "../../outside", "/tmp/mavren-outside", "a/../../b",
                          "x\\..\\y", IdA + "\r", "", "\t", "linked"};
    {
        Side in(path);
        for (const QString &id : ids)
            QVERIFY(in.addRow(exchangeRow(id, "恶意")));
    }
    // Files the paths would reach, were they ever built.
    QVERIFY(writePicture(dir + "/DB/MVNDB.mdb", Qt::black));
    QVERIFY(writePicture(dir + "/outside", Qt::black));
    QVERIFY(writePicture(dir + "/Photo/a", Qt::black));
    QVERIFY(writePicture(dir + "/Photo/x\\..\\y", Qt::black));
    QVERIFY(writePicture(dir + "/Photo/" + IdA, Qt::green));
    // A link is no photo, whatever it points at.
    QVERIFY(QFile::link(f.path("DB/MVNDB.mdb"), dir + "/Photo/linked"));
    // Everything under the installation's root except the two places an import may change. As
    // snapshot skips by prefix, the files SQLite puts beside the database under its name are left
    // out too.
    const auto outsideBefore = snapshot(QDir(f.root()).absolutePath(), {f.path("Photo"), f.path("DB/MVNDB.mdb")});
    const auto sourceBefore = snapshot(dir);

    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path).answer(Answer::No);
    exchange::Data_In(main);

    QCOMPARE(snapshot(QDir(f.root()).absolutePath(), {f.path("Photo"), f.path("DB/MVNDB.mdb")}), outsideBefore);
    QCOMPARE(snapshot(dir), sourceBefore);
    // An absolute ID would replace the folder in a joined path, so this place outside both folders
    // is looked at by name.
    QVERIFY(!QFileInfo::exists("/tmp/mavren-outside"));
    // Only plain names reach the photo folder: the clipped ID and "a" (cut before its slash).
    QCOMPARE(QDir(f.path("Photo")).entryList(QDir::Files | QDir::Hidden), (QStringList{IdA, "a"}));
    QCOMPARE(pictureColour(f.path("Photo/" + IdA)), QColor(Qt::green));
    QStringList stored;
    for (const auto &row : mainRows(f, "select MVN_IDCARD from mavren order by MVN_IDCARD"))
        stored.append(row.first().toString());
    // What is stored is the ID after clipping: a/../../b is kept as a, x\..\y as x with its
    // backslash, and the valid ID without its line end. The record linked is stored too; only its
    // photo is left out.
    QCOMPARE(stored, (QStringList{IdA, "a", "linked", "x\\"}));
    QCOMPARE(f.value("select count(*) from sqlite_master where name = 'mavren'").toInt(), 1);
    // The rows whose ID clips to nothing are named in the end message.
    QVERIFY2(prompter.lastText().contains(QStringLiteral("第 1 行")), qPrintable(prompter.lastText()));
    QVERIFY(!prompter.lastText().contains(Imported));
}

void tst_exchange::failedRecordRollsBack()
{
    const Fixture &f = *m_fixture;
    // The trigger sits in the main database and lets the insert of a key pass, but refuses the
    // update that brings the name. The failure therefore comes in the middle of a record.
    QVERIFY(f.exec("create trigger refuse before update on mavren when new.MVN_NAME = 'bad' "
                   "begin select raise(abort, 'refused by trigger'); end"));
    QVERIFY(f.addSpecialist(IdC, {{"MVN_NAME", "旧"}, {"MVN_COMPANY", "旧单位"}}));
    const QString path = out("R/R.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVERIFY(in.addRow(exchangeRow(IdA, "张伟")));
        QVERIFY(in.addRow(exchangeRow(IdB, "bad")));
        // C exists already and is overwritten with consent, so here the failure has to leave the
        // old values and not remove the row.
        QVariantList c = exchangeRow(IdC, "bad");
        c[2] = QStringLiteral("新单位");
        QVERIFY(in.addRow(c));
    }
    QVERIFY(writePicture(out("R/Photo/" + IdB), Qt::green));
    QVERIFY(writePicture(out("R/Photo/" + IdC), Qt::green));
    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path).answer(Answer::Yes).answer(Answer::No);
    exchange::Data_In(main);

    // B is not even a key-only row; C keeps all its values; neither photo came.
    QCOMPARE(mainRows(f, "select MVN_IDCARD, MVN_NAME, MVN_COMPANY from mavren order by MVN_IDCARD"),
             (QList<QVariantList>{{IdA, "张伟", QString()}, {IdC, "旧", "旧单位"}}));
    QVERIFY(!QFileInfo::exists(f.path("Photo/" + IdB)));
    QVERIFY(!QFileInfo::exists(f.path("Photo/" + IdC)));
    const QString report = prompter.lastText();
    // The report names the two records that failed and not the one that came in, and it passes on
    // the text the database gave as the reason.
    QVERIFY2(report.contains(IdB) && report.contains(IdC) && !report.contains(IdA), qPrintable(report));
    QVERIFY(report.contains("refused by trigger"));
}

void tst_exchange::valuesOfTheirColumnsKind_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); // invalid: the row is refused
    const QVariant refused;
    // Positions 24 to 47 hold whole numbers, the last of them marks of 0 or 1; positions 11 and 18
    // are years. The rows try each kind with values it cannot hold, then with some that can be
    // converted.
    QTest::newRow("letters in a code") << 24 << QVariant("abc") << refused;
    QTest::newRow("a year with its character") << 18 << QVariant("1970年") << refused;
    QTest::newRow("a mark in words") << 46 << QVariant("是") << refused;
    QTest::newRow("a blob in a code") << 30 << QVariant(QByteArray("\x01\x02", 2)) << refused;
    // As text this would read as a valid mark of 1. It is refused for being a blob, whatever its
    // bytes say.
    QTest::newRow("a blob in a mark") << 43 << QVariant(QByteArray("1")) << refused;
    QTest::newRow("a blob in a text") << 2 << QVariant(QByteArray("\xff\x00", 2)) << refused;
    QTest::newRow("a code beyond 16 bits") << 25 << QVariant(40000) << refused;
    QTest::newRow("a negative code") << 24 << QVariant(-1) << refused;
    QTest::newRow("a fraction in a code") << 28 << QVariant(1.5) << refused;
    QTest::newRow("a mark of 2") << 47 << QVariant(2) << refused;
    QTest::newRow("a year of five digits") << 11 << QVariant(10000) << refused;
    // An empty text may empty a text column, as importValues shows for the e-mail, but a year has
    // no such value.
    QTest::newRow("empty text in a year") << 11 << QVariant("") << refused;
    // Larger than any 64-bit integer, about 9.2e18 at most, so it has no fraction to give it away
    // and has to be caught by its size.
    QTest::newRow("a real beyond every integer") << 28 << QVariant(1e20) << refused;
    QTest::newRow("the largest integer in a mark") << 46 << QVariant(std::numeric_limits<qint64>::max()) << refused;
    QTest::newRow("a code as digits") << 24 << QVariant("2") << QVariant(2);
    // A real without a fraction is a whole number and is stored as one; 1.5 above is refused.
    QTest::newRow("a year as a whole real") << 18 << QVariant(1970.0) << QVariant(1970);
    QTest::newRow("a mark among blanks") << 45 << QVariant(" 1 ") << QVariant(1);
    // The upper border: 32767 is taken, while 40000 above is refused.
    QTest::newRow("the largest code") << 40 << QVariant(32767) << QVariant(32767);
    QTest::newRow("a number in a text") << 7 << QVariant(100080) << QVariant("100080");
}

// A row whose value its column cannot hold is left out whole, beside the sound rows, and the end
// message names it with its reason.
void tst_exchange::valuesOfTheirColumnsKind()
{
    QFETCH(int, position);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    const Fixture &f = *m_fixture;
    // D is there beforehand, so that one value is tried both on a new record, B, and on an
    // existing one.
    QVERIFY(f.addSpecialist(IdD, {{"MVN_NAME", "旧名"}, {"MVN_COMPANY", "旧单位"}, {"CODE_10_ID", 4}}));
    const QString path = out("K/K.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVERIFY(in.addRow(exchangeRow(IdA, "张伟")));
        for (const QString &id : {IdB, IdD}) {
            QVariantList row = exchangeRow(id, "新名");
            row[position] = value;
            QVERIFY(in.addRow(row));
        }
        // A sound row after the two doubtful ones shows that a refused row does not end the
        // import.
        QVERIFY(in.addRow(exchangeRow(IdC, "王芳")));
    }
    QVERIFY(writePicture(out("K/Photo/" + IdB), Qt::green));
    const auto before = mainRows(f, "select * from mavren where MVN_IDCARD = '" + IdD + "'");

    ScriptedPrompter prompter;
    Main main(prompter);
    const bool refuses = !stored.isValid();
    prompter.answerFile(path);
    // The overwrite question for D comes up only if its row can be imported. If a refused row were
    // asked about, the No meant for the code tables would be used up as its answer.
    if (!refuses)
        prompter.answer(Answer::Yes);
    prompter.answer(Answer::No);
    exchange::Data_In(main);
    QVERIFY(prompter.verifyDone());

    const QString column = Schema::mavrenColumns().at(position);
    const auto rows = mainRows(f, "select MVN_IDCARD, MVN_NAME, " + column + " from mavren order by MVN_IDCARD");
    if (refuses) {
        // Nothing of B, not even its key or its photo; D was not asked about and keeps its values.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).mid(0, 2), (QVariantList{IdA, "张伟"}));
        QCOMPARE(rows.at(1).mid(0, 2), (QVariantList{IdC, "王芳"}));
        QCOMPARE(mainRows(f, "select * from mavren where MVN_IDCARD = '" + IdD + "'"), before);
        QVERIFY(!QFileInfo::exists(f.path("Photo/" + IdB)));
        QVERIFY(!prompter.texts().contains(overwriteQuestion(IdD)));
        const QString report = prompter.lastText();
        QVERIFY2(!report.contains(Imported), qPrintable(report));
        // The column is named by its database name, right after the ID and the words for not
        // imported.
        QVERIFY2(report.contains(IdB + "：未导入，" + column) && report.contains(IdD + "：未导入，" + column),
                 qPrintable(report));
        QVERIFY2(!report.contains(IdA) && !report.contains(IdC), qPrintable(report));
    } else {
        QCOMPARE(prompter.lastText(), Imported);
        QCOMPARE(rows.size(), 4);
        for (const QVariantList &row : rows) {
            if (row.first() == IdB || row.first() == IdD) {
                QCOMPARE(row.at(1), QVariant("新名"));
                // The type is checked because the text comparison below cannot tell the number 2
                // from the text "2". SQLite's integers are read as 64-bit numbers.
                QCOMPARE(row.at(2).typeId(), stored.typeId() == QMetaType::QString ? QMetaType::QString
                                                                                     : QMetaType::LongLong);
                QCOMPARE(row.at(2).toString(), stored.toString());
            }
        }
    }
}

// An ID number longer than the record form's ID box takes never becomes a key.
void tst_exchange::overlongIds()
{
    // The box takes as many characters as the import allows, and no more.
    const QString full = QString(exchange::IdBoxLength, QLatin1Char('1'));
    // The second argument is what the box holds and the third is what is typed: one character fits
    // while the box is one short of full, and none once it is full. This ties the import's limit
    // to the form's rule.
    QCOMPARE(fieldrules::typed(0, full.left(exchange::IdBoxLength - 1), "2").verdict, fieldrules::Verdict::Pass);
    QCOMPARE(fieldrules::typed(0, full, "2").verdict, fieldrules::Verdict::Refuse);

    const Fixture &f = *m_fixture;
    const QString path = out("L/L.mdb");
    QVERIFY(makeExchange(path));
    const QString longest = QStringLiteral("𠀀") + IdA.right(17); // 18 characters, one of them a pair
    // The third ID is far longer than a message should show. The last has 18 characters but 19
    // UTF-16 units, because its first character is a surrogate pair, so counting units would
    // refuse it.
    const QStringList ids{IdA + "9", QString(300, QLatin1Char('7')), QString(100000, QLatin1Char('8')), longest};
    {
        Side in(path);
        for (const QString &id : ids)
            QVERIFY(in.addRow(exchangeRow(id, "长号")));
        QVariantList blob = exchangeRow(IdB, "二进制");
        // An ID stored as a blob is refused as well, although its bytes spell a valid one.
        blob[0] = IdB.toLatin1();
        QVERIFY(in.addRow(blob));
    }
    ScriptedPrompter prompter;
    Main main(prompter);
    prompter.answerFile(path).answer(Answer::No);
    exchange::Data_In(main);
    QVERIFY(prompter.verifyDone());

    QCOMPARE(mainRows(f, "select MVN_IDCARD from mavren"), (QList<QVariantList>{{longest}}));
    const QString report = prompter.lastText();
    // Rows are named by their number in the file, counted from 1. The fourth is the one that was
    // accepted.
    for (int line : {1, 2, 3, 5})
        QVERIFY2(report.contains(QStringLiteral("第 %1 行：未导入，身份证号").arg(line)), qPrintable(report));
    // The true length is told while the ID itself is cut, which keeps the message under the limit
    // checked next.
    QVERIFY2(report.contains(QStringLiteral("有 100000 个字符")), qPrintable(report));
    QVERIFY2(report.size() < 2000, "the message shows the IDs shortened");
    QVERIFY(!report.contains(QStringLiteral("第 4 行")));
}

// The write-ahead log of a long import is folded back into the database as the import runs.
void tst_exchange::boundedLog()
{
    const Fixture &f = *m_fixture;
    constexpr int Rows = 6000;
    const QString path = out("W/W.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        // One transaction around the inserts; without it each row would be committed to disk by
        // itself and the set-up would take far longer.
        QVERIFY(in.exec("begin"));
        for (int i = 0; i < Rows; ++i) {
            QVariantList row = exchangeRow(QStringLiteral("W%1").arg(i, 17, 10, QLatin1Char('0')), "日志");
            // This character takes three bytes in UTF-8, so 2000 of them make 6000 bytes and the
            // 6000 rows about 36 MB.
            row[23] = QString(2000, QChar(u'长'));
            QVERIFY(in.addRow(row));
        }
        QVERIFY(in.exec("commit"));
    }
    // Uses the bar as a clock: whenever the import reports progress, the size of the log is looked
    // at and the largest is kept. A log that does not exist counts as 0.
    class LogWatch : public IProgressSink
    {
    public:
        explicit LogWatch(const QString &log) : m_log(log) {}
        void setProgress(double value) override
        {
            m_value = value;
            largest = std::max(largest, QFileInfo(m_log).size());
        }
        double progress() const override { return m_value; }
        qint64 largest = 0;

    private:
        QString m_log;
        double m_value = 0;
    };
    class WatchedMain : public FakeMainWindow
    {
    public:
        WatchedMain(IPrompter &prompter, const QString &log) : FakeMainWindow(prompter), watch(log) {}
        IProgressSink &PgrBar() override { return watch; }
        LogWatch watch;
    };
    ScriptedPrompter prompter;
    // SQLite names the write-ahead log after the database with -wal added.
    WatchedMain main(prompter, f.path("DB/MVNDB.mdb-wal"));
    prompter.answerFile(path).answer(Answer::No);
    exchange::Data_In(main);
    QCOMPARE(prompter.lastText(), Imported);
    QCOMPARE(f.value("select count(*) from mavren").toInt(), Rows);
    // About 6 KB a record: unbounded, the log would pass 30 MB.
    QVERIFY2(main.watch.largest > 0, "the import wrote no log");
    QVERIFY2(main.watch.largest < 8 * 1024 * 1024, qPrintable(QString::number(main.watch.largest)));
}

// The child of killedImport: imports the exchange named in the environment, telling each row.
void tst_exchange::importChild()
{
    // The parent sets this variable for its child. In an ordinary run it is empty and the slot
    // skips itself.
    const QString root = qEnvironmentVariable("MAVREN_IMPORT_CHILD_ROOT");
    if (root.isEmpty())
        QSKIP("run by killedImport only");
    // This process is killed: nothing of its own may be left in the temporary folder.
    m_fixture.reset();
    m_outDir.reset();
    // The child works in the parent's installation, which is why the fixture init made for this
    // process is released first and the main connection is opened by hand.
    ProgramFolder::setRoot(root);
    QString error;
    QVERIFY2(db::open(QLatin1String(db::MainConnectionName), root + "/DB/MVNDB.mdb", db::OpenMode::ReadWrite, &error),
             qPrintable(error));

    ScriptedPrompter prompter;
    // Writes a line to the output for an imported row; killedImport counts the lines that start
    // with row to choose the moment of the kill.
    TellingMainWindow main(prompter);
    // Records exist in both tests that start this child, so the first question is the one about
    // overwriting. No means to overwrite them all, so a single answer carries the import through
    // the records.
    prompter.answerFile(root + "/In/In.mdb").answer(Answer::No);
    exchange::Data_In(main);
}

void tst_exchange::killedImport()
{
    const Fixture &f = *m_fixture;
    constexpr int Rows = 4000;
    constexpr int Photos = 400;
    const QString path = f.path("In/In.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVERIFY(in.exec("begin"));
        for (int i = 0; i < Rows; ++i) {
            // K and 17 digits make the 18 characters of an ID. The digits are the row number, and
            // the checks below get it back with id.mid(1).toInt().
            QVariantList row = exchangeRow(QStringLiteral("K%1").arg(i, 17, 10, QLatin1Char('0')), "被中断");
            for (int k = 2; k < 23; ++k)
                row[k] = QStringLiteral("值%1-%2").arg(i).arg(k);
            // The loop above filled positions 2 to 22 with text; the two years among them have to
            // be numbers or the row would be refused.
            row[11] = 1950 + i % 50;
            row[18] = 1930 + i % 50;
            // Position 33 keeps the 4 of the current format, positions from 43 on are marks of 0
            // or 1, and the other codes run from 1 to 7. For row 0, position 24 gets 24 % 7 + 1 =
            // 4 and position 43 gets 1.
            for (int k = 24; k < 48; ++k)
                row[k] = k == 33 ? 4 : k >= 43 ? (i + k) % 2 : (i + k) % 7 + 1;
            QVERIFY(in.addRow(row));
        }
        QVERIFY(in.exec("commit"));
    }
    // One picture is drawn and then copied 400 times, for the first 400 rows. The pattern is
    // removed so that the folder holds nothing but photos of records.
    QVERIFY(writePicture(f.path("In/Photo/K0"), Qt::green));
    for (int i = 0; i < Photos; ++i)
        QVERIFY(QFile::copy(f.path("In/Photo/K0"), f.path(QStringLiteral("In/Photo/K%1").arg(i, 17, 10, QLatin1Char('0')))));
    QVERIFY(QFile::remove(f.path("In/Photo/K0")));
    // Read back instead of kept from the loop, so that the values have the types the database
    // gives and can be compared with the main database's rows directly. The place in the list is
    // the row number.
    const auto source = [&] {
        Side in(path);
        return in.rows("select * from mavren order by rowid");
    }();
    // Most records with a photo are already there, with other values and a photo of their own: the
    // import overwrites them.
    const auto existing = [](int i) { return i < Photos && i % 4 != 3; };
    QVERIFY(f.exec("begin"));
    for (int i = 0; i < Photos; ++i) {
        // Three out of four of the first 400 rows, 300 records. The others of the 400 are new but
        // have a photo, and the rows from 400 on are new without one.
        if (existing(i))
            QVERIFY(f.addSpecialist(source.at(i).first().toString(), {{"MVN_NAME", "旧的"}, {"MVN_COMPANY", "旧单位"}}));
    }
    QVERIFY(f.exec("commit"));
    QHash<QString, QVariantList> old;
    for (const QVariantList &row : mainRows(f, "select * from mavren"))
        old.insert(row.first().toString(), row);
    // Closed so that the file on disk is complete when its bytes are read and this process holds
    // no lock while the child works.
    db::close(QLatin1String(db::MainConnectionName));
    const QString mainPath = f.path("DB/MVNDB.mdb");
    const QByteArray pristine = fileBytes(mainPath);

    // Killed at a different moment each round, the import leaves whole records and their photos only.
    for (int round = 0; round < 10; ++round) {
        // A round starts from the same state: the database's bytes as saved, and a blue photo for
        // the old records. The previous round closed its connection at its end, so nothing has the
        // file open while it is written.
        QFile restore(mainPath);
        QVERIFY(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
        restore.write(pristine);
        restore.close();
        QVERIFY(QDir(f.path("Photo")).removeRecursively());
        for (const QString &id : old.keys())
            QVERIFY(writePicture(f.path("Photo/" + id), Qt::blue));

        QProcess child;
        QVERIFY(startChild(child, "importChild", {{"MAVREN_IMPORT_CHILD_ROOT", f.root()}}));
        int told = 0;
        // Waits until the import is well under way, with a limit of 20 seconds on a silent child.
        // Output may come in pieces, so only complete lines are counted.
        while (told < 50 && child.waitForReadyRead(20000)) {
            while (child.canReadLine())
                told += child.readLine().startsWith("row") ? 1 : 0;
        }
        QVERIFY2(told >= 50, "the child told too few rows");
        // A random pause of up to 4 milliseconds lets the kill fall on different steps of a
        // record. The process gets no chance to tidy up after itself.
        QThread::usleep(QRandomGenerator::global()->bounded(4000));
        child.kill();
        QVERIFY(child.waitForFinished());

        QString error;
        QVERIFY2(db::open(QLatin1String(db::MainConnectionName), mainPath, db::OpenMode::ReadWrite, &error),
                 qPrintable(error));
        const auto stored = mainRows(f, "select * from mavren order by MVN_IDCARD");
        QStringList ids;
        QSet<QString> overwritten;
        for (const QVariantList &row : stored) {
            const QString id = row.first().toString();
            const int i = id.mid(1).toInt();
            // A stored record must equal the exchange's row or the old one in full. For a record
            // that was not there before, old gives an empty list, so a half-written new record
            // fails the comparison.
            if (row != source.at(i))
                QCOMPARE(row, old.value(id));
            else if (old.contains(id))
                overwritten.insert(id);
            ids.append(id);
        }
        // If the rows were all there and the old records all overwritten, the import would have
        // been finished and the round would prove nothing.
        QVERIFY2(stored.size() < Rows || overwritten.size() < old.size(), "the import ended before the kill");
        // The next start finishes the photo copies the kill cut short: every record has its photo,
        // the exchange's where the record is the exchange's, its own where it is still the old one.
        QStringList problems;
        // Has to run before the photos are looked at, since a kill can fall between the commit of
        // a record and the copy of its photo.
        QVERIFY2(PhotoMoves::finishPending(db::MainConnection(), &problems), qPrintable(problems.join('\n')));
        QVERIFY(!QFileInfo::exists(mainPath + "-photos"));
        const QStringList photos = QDir(f.path("Photo")).entryList(QDir::Files | QDir::Hidden);
        // A photo without a record would be left by copying it for a record whose commit never
        // came.
        for (const QString &photo : photos)
            QVERIFY2(ids.contains(photo), qPrintable(photo));
        for (const QString &id : std::as_const(ids)) {
            const bool imported = !old.contains(id) || overwritten.contains(id);
            // The exchange has photos for rows 0 to 399 only. For those the colour tells the
            // origin: green from the exchange, blue from before.
            if (id.mid(1).toInt() >= Photos)
                QVERIFY2(!photos.contains(id), qPrintable(id + " has a photo"));
            else
                QVERIFY2(pictureColour(f.path("Photo/" + id)) == (imported ? QColor(Qt::green) : QColor(Qt::blue)),
                         qPrintable(id + (imported ? " lacks the exchange's photo" : " lost its own photo")));
        }
        QCOMPARE(f.value("pragma integrity_check").toString(), QStringLiteral("ok"));
        db::close(QLatin1String(db::MainConnectionName));
    }
    QString error;
    QVERIFY(db::open(QLatin1String(db::MainConnectionName), mainPath, db::OpenMode::ReadWrite, &error));

    // The import cut short left the file in write-ahead mode; the next one leaves it in its own.
    QCOMPARE(f.value("pragma journal_mode").toString(), QStringLiteral("wal"));
    ScriptedPrompter prompter;
    Main main(prompter);
    // The first No overwrites the remaining old records without further questions, the second
    // declines the code tables.
    prompter.answerFile(path).answer(Answer::No).answer(Answer::No);
    exchange::Data_In(main);
    QCOMPARE(prompter.lastText(), Imported);
    // The 300 old records are among the exchange's 4000, so the total is that of the exchange.
    QCOMPARE(f.value("select count(*) from mavren").toInt(), Rows);
    QCOMPARE(f.value("pragma journal_mode").toString(), QStringLiteral("delete"));
    QVERIFY(!QFileInfo::exists(mainPath + "-wal"));
}

// Killed while the commit of an overwrite waits for a reader to let go: the record keeps its old
// values, and the next start leaves it its own photo.
void tst_exchange::killedOverwriteBeforeCommit()
{
    // Aims the kill at one step, where killedImport leaves it to chance. The stages are: a reader
    // blocks the commit, the child lists its photo and waits, the child is killed, the reader lets
    // go, and a new start tidies up.
    const Fixture &f = *m_fixture;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "旧的"}}));
    QVERIFY(writePicture(f.path("Photo/" + IdA), Qt::blue));
    const QString path = f.path("In/In.mdb");
    QVERIFY(makeExchange(path));
    {
        Side in(path);
        QVERIFY(in.addRow(exchangeRow(IdA, "新的")));
    }
    QVERIFY(writePicture(f.path("In/Photo/" + IdA), Qt::green));
    // The installation's own connection is closed, so the reader below is the one thing the child
    // has to wait for.
    db::close(QLatin1String(db::MainConnectionName));
    const QString mainPath = f.path("DB/MVNDB.mdb");
    const QString list = mainPath + "-photos";

    bool killed = false;
    {
        // A read held open: the child's commit waits for it (up to its busy timeout).
        QString error;
        db::ScopedConnection reader(mainPath, db::OpenMode::ReadOnly, &error);
        QVERIFY2(reader.isOpen(), qPrintable(error));
        QSqlQuery hold(reader.db());
        QVERIFY(hold.exec("begin"));
        // In SQLite a plain begin takes no lock yet; the first read does. The query is left
        // unfinished so that the read stays open until it is released below.
        QVERIFY(hold.exec("select count(*) from mavren") && hold.next());

        QProcess child;
        QVERIFY(startChild(child, "importChild", {{"MAVREN_IMPORT_CHILD_ROOT", f.root()}}));
        // The photo is listed before the commit: the kill falls between the two.
        QElapsedTimer clock;
        clock.start();
        // Looks at the list of pending photos until it has three complete lines, the child has
        // ended or ten seconds are over. While the file does not exist, fileBytes gives nothing
        // and the count is 0.
        while (fileBytes(list).count('\n') < 3 && child.state() == QProcess::Running && clock.elapsed() < 10000)
            QThread::msleep(5);
        // Noted before the kill, for afterwards the process is not running in any case. A child
        // that ended by itself would have committed, and the test would not show what it is meant
        // to.
        killed = child.state() == QProcess::Running;
        child.kill();
        QVERIFY(child.waitForFinished());
        // The query has to be finished before the rollback, which can otherwise be refused while a
        // statement is still reading.
        hold.finish();
        QVERIFY(hold.exec("rollback"));
    }
    QVERIFY2(killed, "the child ended before its commit");

    QString error;
    QVERIFY2(db::open(QLatin1String(db::MainConnectionName), mainPath, db::OpenMode::ReadWrite, &error),
             qPrintable(error));
    QStringList problems;
    QVERIFY2(PhotoMoves::finishPending(db::MainConnection(), &problems), qPrintable(problems.join('\n')));
    QVERIFY(!QFileInfo::exists(list));
    QCOMPARE(f.value("select MVN_NAME from mavren where MVN_IDCARD=?", {IdA}).toString(), QStringLiteral("旧的"));
    QCOMPARE(pictureColour(f.path("Photo/" + IdA)), QColor(Qt::blue));
    // Hidden files are listed too, so a half-copied photo under another name would be found.
    QCOMPARE(QDir(f.path("Photo")).entryList(QDir::Files | QDir::Hidden), QStringList{IdA});
}

// ---------------------------------------------------------------- both directions

// The wait cursor stands over the work of an export and an import, never over a question or a
// message, and is gone when the command ends.
void tst_exchange::waitCursor()
{
    // Gives the shape of the override cursor, or -1 if none is set. No cursor shape has that
    // number.
    const auto cursor = [] {
        const QCursor *shown = QGuiApplication::overrideCursor();
        return shown ? int(shown->shape()) : -1;
    };
    // Notes the cursor at the moment a message or a dialog comes up, then lets the scripted
    // prompter answer as usual. The lambda is passed in, so prompter and sink read the cursor in
    // the same way.
    class CursorPrompter : public ScriptedPrompter
    {
    public:
        explicit CursorPrompter(std::function<int()> cursor) : m_cursor(std::move(cursor)) {}
        Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons) override
        {
            seen.append(m_cursor());
            return ScriptedPrompter::message(text, title, icon, buttons);
        }
        std::optional<QString> fileName(const FileDialogSpec &spec) override
        {
            seen.append(m_cursor());
            return ScriptedPrompter::fileName(spec);
        }
        QList<int> seen;

    private:
        std::function<int()> m_cursor;
    };
    // Progress is reported in the middle of the work, which makes it the place to look for the
    // wait cursor.
    class CursorSink : public IProgressSink
    {
    public:
        explicit CursorSink(std::function<int()> cursor) : m_cursor(std::move(cursor)) {}
        void setProgress(double value) override
        {
            m_value = value;
            seen.append(m_cursor());
        }
        double progress() const override { return m_value; }
        QList<int> seen;

    private:
        std::function<int()> m_cursor;
        double m_value = 0;
    };
    class CursorMain : public FakeMainWindow
    {
    public:
        CursorMain(IPrompter &prompter, std::function<int()> cursor) : FakeMainWindow(prompter), sink(cursor) {}
        IProgressSink &PgrBar() override { return sink; }
        CursorSink sink;
    };

    const Fixture &f = *m_fixture;
    // With CODE_10_ID 4 the exported rows are of the current format, so the import that follows
    // also asks about the code tables and that question is covered too.
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "张伟"}, {"CODE_10_ID", 4}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "李娜"}, {"CODE_10_ID", 4}}));
    CursorPrompter prompter(cursor);
    CursorMain main(prompter, cursor);
    listSpecialists(main.lsvMain(), f);
    main.lsvMain().selectAll();
    prompter.answer(Answer::Yes).answerFile(out("Cur.mdb"));
    exchange::Data_Out(main);
    QCOMPARE(prompter.lastText(), Done);

    // The file just exported is read back in. Both records exist, so there are two overwrite
    // questions, answered Yes and Cancel, and then the one about the code tables.
    prompter.answerFile(out("Cur/Cur.mdb")).answer(Answer::Yes).answer(Answer::Cancel).answer(Answer::Yes);
    exchange::Data_In(main);
    QCOMPARE(prompter.lastText(), Imported);
    QVERIFY(prompter.verifyDone());

    QCOMPARE(cursor(), -1);
    // One entry for a shown message or dialog, and -1 in each: the wait cursor is taken away
    // before a question and set again after it.
    QCOMPARE(prompter.seen, QList<int>(prompter.shown().size(), -1));
    // Without a single report the comparison below would hold for an empty list.
    QVERIFY(!main.sink.seen.isEmpty());
    QCOMPARE(main.sink.seen, QList<int>(main.sink.seen.size(), int(Qt::WaitCursor)));
}

void tst_exchange::twoInstallations()
{
    // The fixture made by init is released before others are built, and a is gone at the end of
    // its block before b is made, so one installation exists at a time.
    m_fixture.reset();
    const QString exchangePath = out("Move.mdb");
    QList<QVariantList> sent;
    {
        Fixture a;
        QVERIFY2(a.isValid(), qPrintable(a.error()));
        QVERIFY(a.exec("insert into CODE_07 (code_name, code_mean) values (23, '首席专家')"));
        QVERIFY(a.addSpecialist(IdA, {{"MVN_NAME", "张伟"}, {"MVN_COMPANY", "清华大学"}, {"CODE_07_ID", 23},
                                      {"CODE_10_ID", 4}, {"MVN_BIRTH", 1960}, {"KXYS", 1}}));
        QVERIFY(a.addSpecialist(IdB, {{"MVN_NAME", "李娜"}, {"CODE_01_ID", 2}, {"CODE_10_ID", 4}}));
        QVERIFY(a.addSpecialist(IdC, {{"MVN_NAME", "留下"}, {"CODE_10_ID", 4}}));
        QVERIFY(a.writePicture("Photo/" + IdA, Qt::green));
        QVERIFY(a.writePicture("Photo/" + IdB, Qt::blue));
        // Read before the export and without C, which is not selected. It is what the second
        // installation must hold in the end, column for column.
        sent = mainRows(a, "select * from mavren where MVN_IDCARD <> '" + IdC + "' order by MVN_IDCARD");

        ScriptedPrompter prompter;
        Main main(prompter);
        listSpecialists(main.lsvMain(), a);
        selectOnly(main.lsvMain(), {0, 1});
        prompter.answer(Answer::Yes).answerFile(exchangePath);
        exchange::Data_Out(main);
        QCOMPARE(prompter.lastText(), Done);
    }
    Fixture b;
    QVERIFY2(b.isValid(), qPrintable(b.error()));
    QVERIFY(b.addSpecialist(IdD, {{"MVN_NAME", "本地"}}));
    ScriptedPrompter prompter;
    Main main(prompter);
    // D is the only record of the second installation and is not in the exchange, so no overwrite
    // question comes up and the single Yes goes to the code tables.
    prompter.answerFile(out("Move/Move.mdb")).answer(Answer::Yes);
    exchange::Data_In(main);
    QCOMPARE(prompter.texts(), (QStringList{"数据库文件(*.mdb)", CodeQuestion, Imported}));

    QCOMPARE(mainRows(b, "select * from mavren where MVN_IDCARD <> '" + IdD + "' order by MVN_IDCARD"), sent);
    // A's record refers to code 23, which the second installation did not know. Without the merged
    // row the record would arrive with a code that has no meaning there.
    QCOMPARE(b.value("select code_mean from CODE_07 where code_name = 23").toString(), QStringLiteral("首席专家"));
    QCOMPARE(b.value("select count(*) from CODE_07").toInt(), 23);
    QCOMPARE(pictureColour(b.path("Photo/" + IdA)), QColor(Qt::green));
    QCOMPARE(pictureColour(b.path("Photo/" + IdB)), QColor(Qt::blue));
    QCOMPARE(b.value("select MVN_NAME from mavren where MVN_IDCARD = ?", {IdD}).toString(), QStringLiteral("本地"));
}

// Runs both commands through the buttons of the real main window, to check what happens to the
// list around them.
void tst_exchange::mainWindowCommands()
{
    const Fixture &f = *m_fixture;
    QVERIFY(f.addSpecialist(IdA, {{"MVN_NAME", "张伟"}, {"CODE_01_ID", 1}}));
    QVERIFY(f.addSpecialist(IdB, {{"MVN_NAME", "李娜"}, {"CODE_01_ID", 2}}));
    state::ListFilter = Statement(" where CODE_01_ID = ?", {1});
    ScriptedPrompter prompter;
    frmain main(prompter);
    // The filter admits A and not B, so the export that follows can find A alone.
    QCOMPARE(main.lsvMain().itemCount(), 1);

    prompter.answer(Answer::Yes).answerFile(out("Main.mdb"));
    main.findChild<QPushButton *>("Cmd_DC")->click();
    QCOMPARE(prompter.lastText(), Done);
    {
        Side exchange(out("Main/Main.mdb"));
        QCOMPARE(exchange.rows("select MVN_IDCARD from mavren"), QList<QVariantList>{{IdA}});
    }

    // The import lists every record; the query stays for the next rebuild.
    prompter.answerFile(out("Main/Main.mdb")).answer(Answer::Yes).answer(Answer::No);
    main.findChild<QPushButton *>("Cmd_DataIn")->click();
    QCOMPARE(prompter.lastText(), Imported);
    // Both records are listed although the filter would admit one, and the filter itself is
    // unchanged.
    QCOMPARE(main.lsvMain().itemCount(), 2);
    QCOMPARE(state::ListFilter, Statement(" where CODE_01_ID = ?", {1}));

    // A cancelled dialog leaves the list alone.
    main.refreshList(state::ListFilter);
    prompter.answerFile(std::nullopt);
    main.findChild<QPushButton *>("Cmd_DataIn")->click();
    QCOMPARE(main.lsvMain().itemCount(), 1);
    // The import sets the cancel code when its dialog is cancelled, as importFileChoice shows; the
    // window has to have put it back by the time the click returns.
    QCOMPARE(state::DialogCancelCode, 0);
    QVERIFY(prompter.verifyDone());
}

// Provides the main function with an application object, which widgets and cursors need, and runs
// the test functions named on the command line, or all of them if none is named. The include below
// is needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_exchange)
#include "tst_exchange.moc"
