// Data access, the code dictionary, the installation schema and the shared file rules.
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/errortext.h"
#include "core/programfolder.h"
#include "core/progress.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs the program's data access, code dictionary, installation schema, error texts and photo file
// rules as Qt Test slots. The two schema tests read the installed database files themselves, and
// the tests that change data each construct their own Fixture or temporary directory, so no test
// relies on what another left behind. The error tests go through makeFailure, which provokes or
// builds one failure per kind and hands back its reason, raw text and description for comparison.
// Named database connections are process-wide, so each helper drops its handles before it removes
// or closes the connection it opened.
class tst_core : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name: the first fills the
    // table, and the second then runs once for each row.
    void schemaPositions_data();
    void schemaPositions();
    void schemaKinds_data();
    void schemaKinds();
    void keysIgnoreCaseAndTextsStayText();
    void installedCodeTables();
    void installedFieldCatalogue();
    void fieldRelateValidOverListedTables();

    void rowReader();
    void rowCountFailureReachesCaller();
    void fromClause();
    void fieldsName();

    void codeMeaningAt();
    void codeDictionaryFlatAndGroup();

    void toInt16_data();
    void toInt16();

    void openNeverCreates();
    void transactionRollsBack();
    void errorDescriptions_data();
    void errorDescriptions();
    void writeProbeLeavesTheFile();

    void plainFileNames_data();
    void plainFileNames();
    void resolverIgnoresCase();
    void folderListingAnswersAsResolver();
    void copyReplace();
    void photoFolderLinksAndFifos();
    void metafilesArePictures_data();
    void metafilesArePictures();
    void progress();
};

namespace {

// A file that cannot be opened gives the same empty bytes as an empty file, so the result alone
// does not tell the two apart.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so old content is replaced as a whole; a short write counts as failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A failure of each kind the describer knows, made for real where this machine allows it.
struct Failure
{
    // None means that no reason of the program's own applies; errorDescriptions then expects
    // `described` to equal `original`.
    ErrorReason reason = ErrorReason::None;
    QString original;  // the driver's or the system's own text
    QString described; // what the user is shown
};

// All three members come from the same error object, so the reason, the raw text and the shown
// text are known to belong to one failure.
Failure fromSql(const QSqlError &error) { return {errorReason(error), error.text(), describeError(error)}; }
Failure fromFile(const QFileDevice &file) { return {errorReason(file), file.errorString(), describeError(file)}; }

// A connection of its own to `path`, as the program opens its databases, or with no busy wait.
QSqlDatabase connect(const QString &name, const QString &path, const char *options = "QSQLITE_BUSY_TIMEOUT=0")
{
    // The connection stays registered under `name` until removeDatabase, so each caller must
    // remove it before the name is used again.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QUrl uri = QUrl::fromLocalFile(path);
    // Mode rw opens an existing file for writing but does not create one. Without it a missing
    // path would become a new empty database, and "sql missing file" would produce no failure.
    uri.setQuery(QStringLiteral("mode=rw"));
    database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    // QSQLITE_OPEN_URI makes SQLite read the name as a URI; without it the mode would be taken as
    // part of a file name. The default timeout of 0 reports a lock at once instead of waiting for
    // it.
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;") + QLatin1String(options));
    // The result is not checked here: callers read isOpen() and lastError() from the returned
    // handle, since a failed open is itself one of the wanted failures.
    database.open();
    return database;
}

// Runs one statement on a short-lived connection and returns its error. A statement that succeeds
// gives an invalid QSqlError, whose empty text errorDescriptions rejects as "no failure was made".
QSqlError failedSql(const QString &path, const QString &sql)
{
    // Declared outside the inner block so that it outlives the query and the connection handle.
    QSqlError error;
    {
        QSqlDatabase database = connect(QStringLiteral("failing"), path);
        QSqlQuery query(database);
        // A failure may show at the open or at the statement, and each is kept by a different
        // object, the database or the query.
        error = database.isOpen() ? (query.exec(sql) ? QSqlError() : query.lastError()) : database.lastError();
    }
    // Qt wants no handle or query left on a connection when it is removed, which is why the block
    // above ends first.
    QSqlDatabase::removeDatabase(QStringLiteral("failing"));
    return error;
}

// SQLite treats a file whose header asks for a newer writer as read-only, whoever runs the test.
bool markReadOnly(const QString &path)
{
    QFile file(path);
    // Offset 18 of an SQLite header is the write version, where 1 and 2 are the known values; 3
    // asks for a newer writer. The read version next to it is untouched, so the file still opens
    // and can be read. ReadWrite matters, since WriteOnly alone would truncate the database.
    return file.open(QIODevice::ReadWrite) && file.seek(18) && file.write("\x03", 1) == 1;
}

// `dir` must already hold a laid-out program folder. Several kinds damage or mark the database
// inside it, so a folder serves for one call. The returned texts are copies and stay valid after
// the connections are gone.
Failure makeFailure(const QString &kind, const QTemporaryDir &dir)
{
    const QString database = dir.filePath(QStringLiteral("DB/MVNDB.mdb"));
    // The delete has to start a write transaction even where the table has no rows, so the refusal
    // does not depend on the data.
    if (kind == QLatin1String("sql read-only")) {
        markReadOnly(database);
        return fromSql(failedSql(database, QStringLiteral("delete from mavren")));
    }
    // The code tables end at CODE_19, so this select names a table that does not exist.
    if (kind == QLatin1String("sql missing table"))
        return fromSql(failedSql(database, QStringLiteral("select * from CODE_20")));
    // The file becomes 4096 letters without an SQLite header. SQLite may notice this only when it
    // first reads a page, and failedSql catches the error at either point.
    if (kind == QLatin1String("sql damaged")) {
        writeBytes(database, QByteArray(4096, 'x'));
        return fromSql(failedSql(database, QStringLiteral("select * from mavren")));
    }
    // The folder exists but the file does not, so the rw mode set in connect() turns the open
    // itself into the failure.
    if (kind == QLatin1String("sql missing file"))
        return fromSql(failedSql(dir.filePath(QStringLiteral("DB/none.mdb")), QStringLiteral("select 1")));
    if (kind == QLatin1String("sql busy")) {
        Failure failure;
        {
            // This second connection holds the write lock while failedSql tries to delete through
            // its own. With no busy wait the delete fails immediately.
            QSqlDatabase writer = connect(QStringLiteral("writer"), database);
            QSqlQuery(writer).exec(QStringLiteral("begin immediate"));
            failure = fromSql(failedSql(database, QStringLiteral("delete from mavren")));
            // Gives the lock back, and the block's end drops the handle, before the connection is
            // removed below.
            QSqlQuery(writer).exec(QStringLiteral("rollback"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        return failure;
    }
    // SQLite reports a syntax error and a missing table under the same general code 1. This row
    // expects no reason while the other expects MissingTable, so the code alone cannot decide.
    if (kind == QLatin1String("sql syntax"))
        return fromSql(failedSql(database, QStringLiteral("selec 1")));
    // What the driver hands out where the disk fills, or for a commit (which carries no code).
    if (kind == QLatin1String("sql disk full"))
        return fromSql(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("database or disk is full"),
                                 QSqlError::StatementError, QStringLiteral("13")));
    // No native code is passed, so the reason has to be found from the text; the expected answer
    // is the same ReadOnly as for a statement that carries a code.
    if (kind == QLatin1String("sql commit without code"))
        return fromSql(QSqlError(QStringLiteral("Unable to commit transaction"),
                                 QStringLiteral("attempt to write a readonly database"), QSqlError::TransactionError));
    // describeSqliteError takes a bare result code and a message, with no QSqlError around them.
    // The reason and the original are therefore filled in by hand, and the row checks the wording.
    if (kind == QLatin1String("sqlite handle damaged"))
        return {ErrorReason::Damaged, QStringLiteral("database disk image is malformed"),
                describeSqliteError(SQLITE_CORRUPT, QStringLiteral("database disk image is malformed"))};
    if (kind == QLatin1String("file missing")) {
        QFile file(dir.filePath(QStringLiteral("none.docx")));
        file.open(QIODevice::ReadOnly);
        return fromFile(file);
    }
    // 300 characters exceed the 255 bytes that common file systems allow for one name, so the open
    // fails before anything is created.
    if (kind == QLatin1String("file name too long")) {
        QFile file(dir.filePath(QString(300, QLatin1Char('n'))));
        file.open(QIODevice::WriteOnly);
        return fromFile(file);
    }
    if (kind == QLatin1String("file disk full")) {
        // On Linux this device accepts an open and then refuses writes with "no space left".
        QFile file(QStringLiteral("/dev/full"));
        // Unbuffered sends the bytes to the device during write(), so the error is already set
        // when fromFile reads it. With a buffer the failure would appear only at a later flush.
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            file.write(QByteArray(4096, 'x'));
        return fromFile(file);
    }
    if (kind == QLatin1String("file permission")) {
        const QString path = dir.filePath(QStringLiteral("closed.docx"));
        writeBytes(path, "x");
        // Empty permissions take away reading from the owner as well.
        QFile::setPermissions(path, QFileDevice::Permissions());
        QFile file(path);
        // Root is not stopped by permission bits, so the open would succeed and there would be no
        // failure to describe. EACCES is then described directly, with the same expected reason.
        if (::geteuid() == 0) // the owner of every file: told as a system error instead
            return {ErrorReason::Permission, QStringLiteral("%1: %2").arg(path, qt_error_string(EACCES)),
                    describeSystemError(EACCES, path)};
        file.open(QIODevice::ReadOnly);
        return fromFile(file);
    }
    // A read-only disk cannot be had without mounting one, so the errno value goes straight to
    // describeSystemError. The expected original is the path, a colon and the system's own
    // message.
    if (kind == QLatin1String("system read-only disk"))
        return {ErrorReason::ReadOnly, QStringLiteral("x: ") + QString::fromLocal8Bit(std::strerror(EROFS)),
                describeSystemError(EROFS, QStringLiteral("x"))};
    // EINVAL has no reason of its own, so the description must come back as the plain "x: " text
    // with nothing around it.
    if (kind == QLatin1String("system other"))
        return {ErrorReason::None, QStringLiteral("x: ") + QString::fromLocal8Bit(std::strerror(EINVAL)),
                describeSystemError(EINVAL, QStringLiteral("x"))};
    // An unknown kind gives an empty original, which the test reports instead of comparing blank
    // with blank.
    return {};
}

} // namespace

// One row per table addressed by position: the built database must have exactly these columns.
void tst_core::schemaPositions_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("mavren") << "DB/MVNDB.mdb" << "mavren" << Schema::mavrenColumns();
    QTest::newRow("selectedmvn") << "DB/MVNDB.mdb" << "selectedmvn" << Schema::candidateColumns();
    QTest::newRow("BackUp") << "DB/MVNDB.mdb" << "BackUp" << Schema::backUpColumns();
    QTest::newRow("field") << "DB/MVNDB.mdb" << "field"
                           << QStringList{"ID", "Field_Name", "field_lenth", "field_relate", "Field_IsShow", "orderby"};
    QTest::newRow("CODE_07") << "DB/MVNDB.mdb" << "CODE_07" << QStringList{"code_name", "code_mean"};
    // The exchange database must carry mavren with the same columns in the same order as the main
    // database, hence the same list.
    QTest::newRow("exchange mavren") << "DB/Templete.mdb" << "mavren" << Schema::mavrenColumns();
    // This row also takes a non-ASCII table name and non-ASCII column names through GetFieldsName.
    QTest::newRow("register") << "DB/Register.mdb" << "专家注册表" << QStringList{"专家姓名", "备注"};
}

void tst_core::schemaPositions()
{
    QFETCH(QString, database);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    // The installed file itself, as the build laid it out.
    const QString path = qEnvironmentVariable("MAVREN_PROGRAM_DIR") + QLatin1Char('/') + database;
    QString error;
    QVERIFY2(db::open("schema-check", path, db::OpenMode::ReadOnly, &error), qPrintable(error));
    // The temporary connection handle dies at the end of this statement, so nothing holds the
    // connection when it is closed next.
    const auto names = dbRecord::GetFieldsName(table, QSqlDatabase::database("schema-check"), &error);
    // Closed before the checks, because a failed QVERIFY or QCOMPARE returns at once and would
    // leave "schema-check" open for the next row.
    db::close("schema-check");
    QVERIFY2(names, qPrintable(error));
    // List equality covers number, spelling and order together: two swapped columns fail here even
    // though every name is present.
    QCOMPARE(*names, columns);
    // The count constants are kept apart from the lists, so adding a column means changing both;
    // these three lines catch one without the other.
    QCOMPARE(Schema::mavrenColumns().size(), Schema::MavrenColumnCount);
    QCOMPARE(Schema::candidateColumns().size(), Schema::CandidateColumnCount);
    QCOMPARE(Schema::backUpColumns().size(), Schema::BackUpColumnCount);
    // Ties the position constants to the names: code number 10 must lead to the place of
    // CODE_10_ID, and GCYS to its own.
    QCOMPARE(Schema::mavrenColumns().at(Schema::mavren::codeColumn(10)), QStringLiteral("CODE_10_ID"));
    QCOMPARE(Schema::mavrenColumns().at(Schema::mavren::GCYS), QStringLiteral("GCYS"));
}

// The number columns of mavren: the years, the codes and the marks.
QStringList mavrenNumbers()
{
    QStringList numbers{"GRD_TIME", "MVN_BIRTH"};
    // Relies on the positions from CODE_01_ID through GCYS being one unbroken run of number
    // columns. A text column placed in that range would be expected as INTEGER by schemaKinds.
    for (int p = Schema::mavren::CODE_01_ID; p <= Schema::mavren::GCYS; ++p)
        numbers.append(Schema::mavrenColumns().at(p));
    return numbers;
}

void tst_core::schemaKinds_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("numbers"); // every other column is text
    QTest::addColumn<QString>("key");         // the primary key, empty for none
    QTest::newRow("mavren") << "DB/MVNDB.mdb" << "mavren" << mavrenNumbers() << "MVN_IDCARD";
    // The parentheses make << append to the string list. Without them the two names would go to
    // the test row as further values.
    QTest::newRow("selectedmvn") << "DB/MVNDB.mdb" << "selectedmvn" << (mavrenNumbers() << "RealPSJG" << "code")
                                 << "MVN_IDCARD";
    // One entry per deletion: the ID number alone is no key of the bin.
    QTest::newRow("BackUp") << "DB/MVNDB.mdb" << "BackUp" << mavrenNumbers() << "";
    QTest::newRow("field") << "DB/MVNDB.mdb" << "field" << QStringList{"ID", "field_lenth", "Field_IsShow", "orderby"}
                           << "ID";
    QTest::newRow("code") << "DB/MVNDB.mdb" << "code" << QStringList{"ID"} << "ID";
    // code_name is a number but no declared key in the code tables, unlike ID in the directory
    // table "code".
    QTest::newRow("CODE_07") << "DB/MVNDB.mdb" << "CODE_07" << QStringList{"code_name"} << "";
    QTest::newRow("CODE_12") << "DB/MVNDB.mdb" << "CODE_12" << QStringList{"code_name"} << "";
    QTest::newRow("exchange mavren") << "DB/Templete.mdb" << "mavren" << mavrenNumbers() << "MVN_IDCARD";
}

// Kinds and defaults as the data model gives them: a text column holds text and defaults to Null,
// a number column holds a whole number and defaults to 0.
void tst_core::schemaKinds()
{
    QFETCH(QString, database);
    QFETCH(QString, table);
    QFETCH(QStringList, numbers);
    QFETCH(QString, key);
    const QString path = qEnvironmentVariable("MAVREN_PROGRAM_DIR") + QLatin1Char('/') + database;
    QString error;
    QVERIFY2(db::open("schema-kinds", path, db::OpenMode::ReadOnly, &error), qPrintable(error));
    // Faults are collected, not checked one at a time, so a single run names every column that is
    // off.
    QStringList faults;
    int columns = 0;
    {
        // The query lives in its own block so that it is gone before db::close.
        QSqlQuery info(QSqlDatabase::database("schema-kinds"));
        QVERIFY(info.exec(QStringLiteral("pragma table_info(%1)").arg(quoteName(table))));
        while (info.next()) {
            ++columns;
            const QString name = info.value("name").toString();
            const QString type = info.value("type").toString().toUpper();
            const QVariant defaultValue = info.value("dflt_value");
            // SQLite gives the column's place in the primary key here, counted from 1, and 0 for a
            // column outside it.
            const bool isKey = info.value("pk").toInt() != 0;
            const bool number = numbers.contains(name);
            if (type != (number ? "INTEGER" : "TEXT"))
                faults.append(name + " is " + type);
            if (isKey != (name == key))
                faults.append(name + (isKey ? " is a key" : " is no key"));
            // dflt_value holds the default as SQL text. A column without a default clause gives
            // Null, and one declared "default NULL" gives the word; both mean the same.
            const bool nullDefault = defaultValue.isNull() || defaultValue.toString().toUpper() == "NULL";
            // Key columns are left out, as their rows supply a value. A number column needs
            // exactly "0": with no default at all it would be reported.
            if (!isKey && (number ? defaultValue.toString() != "0" : !nullDefault))
                faults.append(name + " defaults to " + defaultValue.toString());
        }
    }
    db::close("schema-kinds");
    QVERIFY(columns > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

// An ID number's check digit x and X are one key; a text column keeps "010010" as typed (a
// column of number kind would make it 10010).
void tst_core::keysIgnoreCaseAndTextsStayText()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString lower = QStringLiteral("11010519491231002x");
    const QString upper = QStringLiteral("11010519491231002X");
    for (const QString &table : {QStringLiteral("mavren"), QStringLiteral("selectedmvn"), QStringLiteral("BackUp")}) {
        const QStringList names = table == "mavren"        ? Schema::mavrenColumns()
                                  : table == "selectedmvn" ? Schema::candidateColumns()
                                                           : Schema::backUpColumns();
        // One list serves all three tables; the two extra names do no harm where a table lacks
        // them, since the list is used just to filter.
        const QStringList numbers = mavrenNumbers() << "RealPSJG" << "code";
        QStringList texts;
        for (const QString &name : names) {
            // MVN_IDCARD is a text column too, but it gets the ID value and is checked on its own
            // further down.
            if (!numbers.contains(name) && name != "MVN_IDCARD")
                texts.append(name);
        }
        // One mark more than there are texts, for the leading MVN_IDCARD. With two text columns
        // the marks are "?,?,?" and the values are the ID followed by "010010" twice, in the order
        // of the column list.
        QStringList marks(texts.size() + 1, QStringLiteral("?"));
        QVariantList values{lower};
        for (qsizetype k = 0; k < texts.size(); ++k)
            values.append(QStringLiteral("010010"));
        QVERIFY(f.exec(QStringLiteral("insert into %1 (MVN_IDCARD,%2) values (%3)")
                           .arg(table, texts.join(','), marks.join(',')),
                       values));
        // An ID of digits with a leading zero: a key column of number kind would store 10010, and
        // the later lookups by '010010' would show it.
        QVERIFY(f.exec(QStringLiteral("insert into %1 (MVN_IDCARD) values ('010010')").arg(table)));
        // The row was stored with x and is looked up with X, so a count of 1 shows that the column
        // itself compares without regard to case.
        QCOMPARE(f.value(QStringLiteral("select count(*) from %1 where MVN_IDCARD=?").arg(table), {upper}).toInt(), 1);
        // The same rule must hold for a list of keys; the two rows inserted above are the ones
        // expected.
        QCOMPARE(f.value(QStringLiteral("select count(*) from %1 where MVN_IDCARD in (?, ?)").arg(table),
                         {QStringLiteral("010010"), lower}).toInt(), 2);
        // Storage class and content are compared as one text, so a converted value would read
        // "integer:10010" instead of "text:010010".
        for (const QString &name : texts)
            QCOMPARE(f.value(QStringLiteral("select typeof(%1) || ':' || %1 from %2 where MVN_IDCARD=?")
                                 .arg(name, table),
                             {upper})
                         .toString(),
                     QStringLiteral("text:010010"));
        QCOMPARE(f.value(QStringLiteral("select typeof(MVN_IDCARD) from %1 where MVN_IDCARD='010010'").arg(table))
                     .toString(),
                 QStringLiteral("text"));
    }
    // A second row under the same key in another letter case is refused where the ID is the key.
    QVERIFY(!QSqlQuery(f.db()).exec(QStringLiteral("insert into mavren (MVN_IDCARD) values ('%1')").arg(upper)));
}

void tst_core::installedCodeTables()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Code maintenance treats these first rows as built in.
    const QList<QPair<int, int>> counts = {{1, 2}, {2, 58}, {3, 74}, {4, 12}, {5, 4}, {7, 22},
                                           {8, 26}, {9, 4}, {17, 12}, {18, 12}, {19, 12}};
    for (const auto &[n, count] : counts)
        QCOMPARE(f.value(QStringLiteral("select count(*) from %1").arg(CodeDictionary::tableName(n))).toInt(), count);
    QCOMPARE(f.value("select count(*) from code").toInt(), 19);
    // Offset 18 is the nineteenth row by ID, so the directory ends with CODE_19.
    QCOMPARE(f.value("select code_mean from code order by ID limit 1 offset 18").toString(), QStringLiteral("CODE_19"));
    QVERIFY(!f.value("select code_mean from CODE_10 where code_name=4").toString().isEmpty());
    // Flat tables: code_name is the position. Groups: 100 × parent + n, n from 1 without gaps.
    for (int n = 1; n <= 19; ++n) {
        const QString table = CodeDictionary::tableName(n);
        QSqlQuery q(f.db());
        QVERIFY(q.exec("select code_name from " + table + codeTableStoredOrder()));
        // The parent starts at -1, which no code divided by 100 gives, so the first row of a group
        // table opens a group.
        int position = 0, parent = -1, group = 0;
        while (q.next()) {
            const int code = q.value(0).toInt();
            if (!CodeDictionary::isGroupTable(n)) {
                QCOMPARE(code, ++position);
                continue;
            }
            // Codes 101, 102, 301 run as parent 1 with n 1 and 2, then parent 3 with n starting
            // over at 1. A jump from 101 to 103 fails, as 3 is met where 2 is due.
            if (code / 100 != parent) {
                parent = code / 100;
                group = 0;
                // A group table hangs on the table numbered one below it, and its parent code must
                // be there exactly once.
                QVERIFY(f.value(QStringLiteral("select count(*) from %1 where code_name=?")
                                    .arg(CodeDictionary::tableName(n - 1)), {parent}).toInt() == 1);
            }
            QCOMPARE(code % 100, ++group);
            // A parent may have at most 39 group rows in the installed data.
            QVERIFY(group <= 39);
        }
    }
    // The blank exchange database carries the eleven exchanged tables with the same rows.
    QString error;
    QVERIFY(db::open("exchange", f.path("DB/Templete.mdb"), db::OpenMode::ReadOnly, &error));
    {
        // The handle is confined to this block so that the connection can be closed after it.
        QSqlDatabase exchange = QSqlDatabase::database("exchange");
        QCOMPARE(db::scalar(exchange, Statement("select count(*) from CODE_03")).value().toInt(), 74);
        // CODE_11 is not among the exchanged tables, so the query must fail with no value instead
        // of giving 0.
        QVERIFY(!db::scalar(exchange, Statement("select count(*) from CODE_11"), &error));
    }
    db::close("exchange");
}

void tst_core::installedFieldCatalogue()
{
    Fixture f;
    QVERIFY(f.isValid());
    QCOMPARE(f.value("select field_relate from field where ID=1").toString(), QStringLiteral("MVN_NAME"));
    QCOMPARE(f.value("select field_relate from field where ID=3").toString(), QStringLiteral("MVN_IDCARD"));
    // The first three catalogue rows must be shown and ordered by their own ID, so the count is 3
    // only if all of them meet both conditions.
    QCOMPARE(f.value("select count(*) from field where ID<=3 and Field_IsShow=1 and orderby=ID").toInt(), 3);
    // Each group column right after its parent, by ID and by orderby.
    for (const auto &[parent, group] : {std::pair{"CODE_11_ID", "CODE_12_ID"}, {"CODE_13_ID", "CODE_14_ID"},
                                        {"CODE_15_ID", "CODE_16_ID"}}) {
        const int parentId = f.value("select ID from field where field_relate=?", {parent}).toInt();
        QCOMPARE(f.value("select ID from field where field_relate=?", {group}).toInt(), parentId + 1);
        const int parentOrder = f.value("select orderby from field where field_relate=?", {parent}).toInt();
        const int groupOrder = f.value("select orderby from field where field_relate=?", {group}).toInt();
        // A parent with order 0 needs a group with order 0 as well; otherwise the group follows
        // directly, so a parent at 12 needs its group at 13.
        QVERIFY(parentOrder == 0 ? groupOrder == 0 : groupOrder == parentOrder + 1);
    }
    // Shown columns are numbered 1..k without gaps.
    const int shown = f.value("select count(*) from field where Field_IsShow=1").toInt();
    // For orders counted from 1, this check and the next exclude gaps and repeats: 1, 2, 4 has
    // three rows but a maximum of 4, and 1, 3, 3 has the right maximum but two distinct values.
    QCOMPARE(f.value("select max(orderby) from field where Field_IsShow=1").toInt(), shown);
    QCOMPARE(f.value("select count(distinct orderby) from field where Field_IsShow=1").toInt(), shown);
}

void tst_core::fieldRelateValidOverListedTables()
{
    Fixture f;
    QVERIFY(f.isValid());
    const auto rows = dbRecord::GetRows(Statement("select field_relate from field order by ID"), nullptr);
    QVERIFY(rows && !rows->isEmpty());
    for (const QVariantList &row : *rows) {
        for (const char *table : {"mavren", "selectedmvn", "BackUp"}) {
            QString error;
            // The stored text is put into the select unquoted, as an SQL expression, so it must be
            // valid over each of the three tables. The number of rows does not matter, just that
            // the statement can be counted.
            const Statement s("select " + row.at(0).toString() + " from " + table);
            QVERIFY2(dbRecord::GetRSCount(s, &error), qPrintable(row.at(0).toString() + ": " + error));
        }
    }
}

void tst_core::rowReader()
{
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.addSpecialist("A1", {{"MVN_NAME", "张三"}, {"MVN_BIRTH", 1960}}));
    QVERIFY(f.addSpecialist("B2", {{"MVN_NAME", "李四"}}));
    // The fixed order makes row 0 the A1 record and row 1 the B2 record. A1 was added without a
    // company, which provides the Null column.
    const Statement all("select MVN_IDCARD, MVN_NAME, MVN_COMPANY, MVN_BIRTH from mavren where MVN_IDCARD like ? "
                        "order by MVN_IDCARD", {"%"});

    QVariantList rowValues;
    QVERIFY(dbRecord::GetRSContent(all, 0, rowValues));
    QCOMPARE(rowValues.size(), 4);
    QCOMPARE(rowValues.at(1).toString(), QStringLiteral("张三"));
    // A Null column reads as the empty text; others keep their types.
    QCOMPARE(rowValues.at(2), QVariant(QStringLiteral("")));
    QCOMPARE(rowValues.at(3).typeId(), QMetaType::LongLong);

    // No rows, or a failing statement: the buffer stays, and the caller is told.
    const QVariantList before = rowValues;
    // Row number 0 equals the count 0 here too, yet the buffer must stay: an empty result is a
    // different case from the row just past the end of a filled one.
    QVERIFY(!dbRecord::GetRSContent(Statement("select * from mavren where MVN_IDCARD=?", {"none"}), 0, rowValues));
    QCOMPARE(rowValues, before);
    QVERIFY(!dbRecord::GetRSContent(Statement("select nonsense from"), 0, rowValues));
    QCOMPARE(rowValues, before);

    // A row number equal to the count gives one empty text per column.
    QVERIFY(!dbRecord::GetRSContent(all, 2, rowValues));
    QCOMPARE(rowValues, QVariantList(4, QStringLiteral("")));

    QVERIFY(dbRecord::GetRSContent(all, 1, rowValues));
    QCOMPARE(rowValues.at(0).toString(), QStringLiteral("B2"));
    // -1 stands in for a failed count, which can then not be taken for a real number of rows.
    QCOMPARE(dbRecord::GetRSCount(all, nullptr).value_or(-1), 2);
}

void tst_core::rowCountFailureReachesCaller()
{
    Fixture f;
    QVERIFY(f.isValid());
    QString error;
    // No value, as opposed to 0, is what separates a failed count from an empty result.
    QVERIFY(!dbRecord::GetRSCount(Statement("select from where"), &error));
    QVERIFY(!error.isEmpty());
}

void tst_core::fromClause()
{
    Fixture f;
    QVERIFY(f.isValid());
    const auto from = dbRecord::GetFromSql(nullptr);
    QVERIFY(from);
    // One opening parenthesis for each of the 19 rows in the directory; each join closes one, so
    // the two numbers must match for the clause to be valid SQL.
    QVERIFY(from->startsWith(QString(" from") + QString(19, '(') + "mavren left JOIN code_01"));
    QVERIFY(from->endsWith(" left join CODE_19 on CODE_19.CODE_NAME=mavren.CODE_19_ID)"));
    // Only two codes are set and the other code columns keep their default of 0.
    QVERIFY(f.addSpecialist("A1", {{"CODE_01_ID", 2}, {"CODE_07_ID", 3}}));
    QString error;
    // Runs the whole clause for real. The left joins must keep the row although most codes match
    // nothing, and a result of 1 also shows that no join doubled it.
    QCOMPARE(dbRecord::GetRSCount(Statement("select mavren.MVN_IDCARD" + *from), &error).value_or(-1), 1);

    // A directory of one row joins only the first table.
    QVERIFY(f.exec("delete from code where ID>1"));
    QCOMPARE(*dbRecord::GetFromSql(nullptr),
             QStringLiteral(" from(mavren left JOIN code_01 ON code_01.Code_name=mavren.code_01_ID)"));
    // An unreadable directory reaches the caller, never a bare " from".
    QVERIFY(f.exec("drop table code"));
    QVERIFY(!dbRecord::GetFromSql(&error));
    QVERIFY(!error.isEmpty());
}

void tst_core::fieldsName()
{
    Fixture f;
    QVERIFY(f.isValid());
    QString error;
    // An unknown table must give no value and an error text, not a list without names.
    QVERIFY(!dbRecord::GetFieldsName("no_such_table", f.db(), &error));
    QVERIFY(!error.isEmpty());
}

void tst_core::codeMeaningAt()
{
    // Codes count from 1, so code 1 reads the first entry. Code 3 meets the empty entry at the
    // end, while 0, -1 and 40000 lie outside the list; all of these read as the empty text.
    const QStringList flat{"男", "女", ""};
    QCOMPARE(CodeMeaningAt(flat, 1), QStringLiteral("男"));
    QCOMPARE(CodeMeaningAt(flat, 2), QStringLiteral("女"));
    QCOMPARE(CodeMeaningAt(flat, 0), QString());
    QCOMPARE(CodeMeaningAt(flat, 3), QString());
    QCOMPARE(CodeMeaningAt(flat, -1), QString());
    QCOMPARE(CodeMeaningAt(flat, 40000), QString());
}

void tst_core::codeDictionaryFlatAndGroup()
{
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.exec("delete from CODE_12"));
    // Parent 2 is skipped on purpose, and each group is short, so that the list has holes both
    // between and after the codes.
    QVERIFY(f.exec("insert into CODE_12 values (101,'甲'),(102,'乙'),(301,'丙')"));
    // A flat table with a middle row removed: position, not code_name, decides.
    QVERIFY(f.exec("delete from CODE_05 where code_name=2"));
    // A meaning without a value reads as the empty text.
    QVERIFY(f.exec("update CODE_01 set code_mean=null where code_name=1"));
    // A free row keeps its one blank and the codes after it.
    QVERIFY(f.exec("update CODE_07 set code_mean=' ' where code_name=2"));
    CodeDictionary dictionary;
    QString error;
    QVERIFY2(dictionary.load(f.db(), &error), qPrintable(error));

    const QStringList &groups = dictionary.member(12);
    // In a group table the code itself is the list index, so the highest code 301 needs 302
    // entries. CodeMeaningAt counts from 1, which is why 302 finds code 301 and 103 finds code
    // 102. 104 falls into a hole and 303 past the end.
    QCOMPARE(groups.size(), 302);
    QCOMPARE(CodeMeaningAt(groups, 302), QStringLiteral("丙"));
    QCOMPARE(CodeMeaningAt(groups, 103), QStringLiteral("乙"));
    QCOMPARE(CodeMeaningAt(groups, 104), QString());
    QCOMPARE(CodeMeaningAt(groups, 303), QString());

    const QString third = f.value("select code_mean from CODE_05 where code_name=3").toString();
    // With code 2 removed, the row of code 3 moves up to position 2. The size of 4 is the three
    // remaining rows plus the empty entry at the end.
    QCOMPARE(CodeMeaningAt(dictionary.member(5), 2), third);
    QCOMPARE(dictionary.member(5).size(), 4);
    QCOMPARE(CodeMeaningAt(dictionary.member(1), 1), QString());
    // The blank is kept as it is, neither trimmed nor dropped; dropping it would move the meaning
    // of code 3 to position 2.
    QCOMPARE(CodeMeaningAt(dictionary.member(7), 2), QStringLiteral(" "));
    QCOMPARE(CodeMeaningAt(dictionary.member(7), 3), f.value("select code_mean from CODE_07 where code_name=3").toString());

    // An empty table decodes everything to the empty text; a missing one fails the load.
    QVERIFY(f.exec("delete from CODE_06"));
    // Loading again into the same object replaces what it held, so CODE_06 is now down to its
    // single empty entry.
    QVERIFY(dictionary.load(f.db(), &error));
    QCOMPARE(dictionary.member(6).size(), 1);
    // The same for a group table, where code 102 must also decode to the empty text and not reach
    // past the list.
    QVERIFY(f.exec("delete from CODE_16"));
    QVERIFY(dictionary.load(f.db(), &error));
    QCOMPARE(dictionary.member(16).size(), 1);
    QCOMPARE(CodeMeaningAt(dictionary.member(16), 102), QString());
    QVERIFY(f.exec("drop table CODE_09"));
    QVERIFY(!dictionary.load(f.db(), &error));
    // The text has to name the table, so that the user can tell which of them failed.
    QVERIFY(error.contains("CODE_09"));
}

void tst_core::toInt16_data()
{
    QTest::addColumn<QVariant>("value");
    // The marker lies far outside the 16-bit range and so cannot be mistaken for a converted
    // value.
    QTest::addColumn<int>("expected"); // -99999: none
    QTest::newRow("digits") << QVariant("12") << 12;
    QTest::newRow("blanks") << QVariant(" 3 ") << 3;
    QTest::newRow("number") << QVariant(qlonglong(302)) << 302;
    // Rounding halves upwards would give 3 here.
    QTest::newRow("half to even") << QVariant("2.5") << 2;
    QTest::newRow("max") << QVariant("32767") << 32767;
    // One above the largest 16-bit value gives no result; it is neither cut off at 32767 nor
    // wrapped to -32768.
    QTest::newRow("too large") << QVariant("32768") << -99999;
    QTest::newRow("text") << QVariant("abc") << -99999;
    QTest::newRow("empty") << QVariant("") << -99999;
    QTest::newRow("null") << QVariant() << -99999;
}

void tst_core::toInt16()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    // The leading :: is needed because the test method of the same name hides the function inside
    // the class.
    const auto result = ::toInt16(value);
    QCOMPARE(result ? int(*result) : -99999, expected);
}

void tst_core::openNeverCreates()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.mdb");
    ScriptedPrompter prompter;
    QVERIFY(!dbRecord::dbConect("t", missing, prompter));
    QVERIFY(!QFile::exists(missing));
    // Exactly one message has been shown by now; the damaged file below uses the same prompter, so
    // this check must come first.
    QCOMPARE(prompter.texts(), QStringList{"数据库连接错误！"});
    QCOMPARE(prompter.shown().first().title, QStringLiteral("信息提示"));
    // A failed open must not leave its name registered, and the same name is used again below.
    QVERIFY(!QSqlDatabase::contains("t"));

    const QString damaged = dir.filePath("damaged.mdb");
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // Closed so that the bytes are on disk before the database layer looks at the file.
    file.close();
    QVERIFY(!dbRecord::dbConect("t", damaged, prompter));
    // An unreadable database is refused and left at its size, not replaced by a new one.
    QCOMPARE(QFileInfo(damaged).size(), 4096);
}

void tst_core::transactionRollsBack()
{
    Fixture f;
    QVERIFY(f.isValid());
    {
        QString error;
        // The block ends without a commit, so leaving it must undo the insert; the count of 0
        // afterwards shows this.
        Transaction tx(f.db(), &error);
        QVERIFY(tx.isActive());
        QVERIFY(f.addSpecialist("X"));
    }
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 0);
    QString error;
    Transaction tx(f.db(), &error);
    QVERIFY(f.addSpecialist("Y"));
    QVERIFY(tx.commit(&error));
    // A count of 1 covers both halves: Y was kept, and X did not come back with it.
    QCOMPARE(f.value("select count(*) from mavren").toInt(), 1);
}

// Each common failure is told by a Chinese reason first, with the driver's or the system's text kept
// after it; a failure without a reason of ours is told by its own text alone.
void tst_core::errorDescriptions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reason");
    // The kind is both the row's name and the key that makeFailure compares, so the spelling must
    // agree in both places. The reason travels as an int, which spares registering the enum as a
    // metatype.
    const auto row = [](const char *kind, ErrorReason reason) { QTest::newRow(kind) << QString::fromLatin1(kind) << int(reason); };
    row("sql read-only", ErrorReason::ReadOnly);
    row("sql missing table", ErrorReason::MissingTable);
    row("sql damaged", ErrorReason::Damaged);
    row("sql missing file", ErrorReason::CannotOpen);
    row("sql busy", ErrorReason::Busy);
    row("sql syntax", ErrorReason::None);
    row("sql disk full", ErrorReason::DiskFull);
    row("sql commit without code", ErrorReason::ReadOnly);
    row("sqlite handle damaged", ErrorReason::Damaged);
    row("file missing", ErrorReason::Missing);
    row("file name too long", ErrorReason::NameTooLong);
    row("file disk full", ErrorReason::DiskFull);
    row("file permission", ErrorReason::Permission);
    row("system read-only disk", ErrorReason::ReadOnly);
    row("system other", ErrorReason::None);
}

void tst_core::errorDescriptions()
{
    QFETCH(QString, kind);
    QFETCH(int, reason);
    // The device is not present on every Unix, so this row is skipped where it is absent.
    if (kind == QLatin1String("file disk full") && !QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    QTemporaryDir dir;
    QString error;
    // Laid out anew for each row, since makeFailure may overwrite or mark the database.
    QVERIFY2(Schema::layOutProgramFolder(dir.path(), &error), qPrintable(error));
    const Failure failure = makeFailure(kind, dir);
    QVERIFY2(!failure.original.isEmpty(), "no failure was made");
    QCOMPARE(int(failure.reason), reason);
    // With a reason the shown text is the reason followed by the original in full-width
    // parentheses; without one it is the original, with no empty parentheses around it.
    if (failure.reason == ErrorReason::None)
        QCOMPARE(failure.described, failure.original);
    else
        QCOMPARE(failure.described, reasonText(failure.reason) + QStringLiteral("（") + failure.original + QStringLiteral("）"));
    // Both directions are checked: a reason without a text fails just as a text for None does.
    QCOMPARE(reasonText(failure.reason).isEmpty(), failure.reason == ErrorReason::None);
}

// The start-up's write probe tells a read-only database, and leaves a writable one as it was.
void tst_core::writeProbeLeavesTheFile()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    const QString path = f.path("DB/MVNDB.mdb");
    const QByteArray before = readAll(path);
    QString error;
    {
        // The block closes this connection before the file is read again and later marked.
        db::ScopedConnection connection(path, db::OpenMode::ReadWrite, &error);
        QVERIFY2(connection.isOpen(), qPrintable(error));
        QVERIFY2(db::canWrite(connection.db(), &error), qPrintable(error));
        QVERIFY(db::canWrite(connection.db(), &error)); // and again: nothing was left begun
    }
    // Compared byte for byte, since a committed change would at least raise the change counter in
    // SQLite's header, even if the rows looked the same.
    QCOMPARE(readAll(path), before);
    // A journal left behind would mean that a write transaction was still unfinished.
    QVERIFY(!QFileInfo::exists(path + "-journal"));

    // Marked while no connection is open, so the next one reads the changed header from the start.
    QVERIFY(markReadOnly(path));
    db::ScopedConnection connection(path, db::OpenMode::ReadWrite, &error);
    // The open still succeeds in ReadWrite mode. The refusal comes with the first write, which is
    // why a separate probe is needed.
    QVERIFY2(connection.isOpen(), qPrintable(error));
    QVERIFY(!db::canWrite(connection.db(), &error));
    // Only the beginning is compared, as more text may follow the driver's message.
    QVERIFY2(error.startsWith(reasonText(ErrorReason::ReadOnly) + QStringLiteral("（attempt to write a readonly database")),
             qPrintable(error));
}

void tst_core::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("id") << "11010519491231002X" << true;
    QTest::newRow("blank inside") << "12 34" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dots") << ".." << false;
    // Joined to the photo folder, this name would lead out of it and to the main database.
    QTest::newRow("slash") << "../DB/MVNDB.mdb" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("tab") << "12\t" << false;
    QTest::newRow("carriage return") << "12\r" << false;
}

void tst_core::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(PhotoStore::isPlainFileName(name), plain);
    // photoPath must have a value for exactly the names that isPlainFileName accepts, so callers
    // get no path at all for the others.
    QCOMPARE(PhotoStore::photoPath(PhotoStore::Folder::Photo, name).has_value(), plain);
}

void tst_core::resolverIgnoresCase()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    // The folder's case is changed on disk while the code goes on asking for its usual name.
    QVERIFY(QDir(f.root()).rename("Photo", "PHOTO"));
    QVERIFY(f.writePicture("PHOTO/abc1"));
    const auto path = PhotoStore::photoPath(PhotoStore::Folder::Photo, "ABC1");
    QCOMPARE(*path, f.path("PHOTO/abc1"));
    QVERIFY(PhotoStore::hasPhoto(PhotoStore::Folder::Photo, "ABC1"));
    // Parts that exist take their spelling from the disk, here PHOTO; the missing last part keeps
    // the spelling it was asked with.
    QCOMPARE(ProgramFolder::resolve("photo/new"), f.path("PHOTO/new"));
    QVERIFY(!PhotoStore::loadPicture(*path).isNull());
}

// A command over many IDs lists a photo folder once; it must name the same files as the resolver.
void tst_core::folderListingAnswersAsResolver()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    QVERIFY(QDir(f.root()).rename("Photo", "PHOTO"));
    QVERIFY(f.writePicture("PHOTO/abc1"));
    QVERIFY(f.writePicture("PHOTO/Xyz2"));
    // Two files that differ only in case. "xyZ2" has an exact match and "XYZ2" has none, and the
    // listing must settle both the same way as the resolver.
    QVERIFY(f.writePicture("PHOTO/xyZ2"));
    // Made after the pictures were written, because it answers from what the folder held at this
    // moment.
    PhotoStore::FolderListing photos(PhotoStore::Folder::Photo);
    for (const QString id : {"abc1", "ABC1", "XYZ2", "xyZ2", "none", "../DB/MVNDB.mdb", ""}) {
        QCOMPARE(photos.photoPath(id), PhotoStore::photoPath(PhotoStore::Folder::Photo, id));
        QCOMPARE(photos.hasPhoto(id), PhotoStore::hasPhoto(PhotoStore::Folder::Photo, id));
    }
    // A file written after the listing is found under another spelling too.
    const QString added = *photos.photoPath("New3");
    QVERIFY(f.writePicture("PHOTO/New3"));
    // The listing does not look at the folder again, so whoever writes a file has to report its
    // path here.
    photos.added(added);
    QCOMPARE(photos.photoPath("NEW3"), PhotoStore::photoPath(PhotoStore::Folder::Photo, "NEW3"));
    QVERIFY(photos.hasPhoto("new3"));
    // Without the folder every ID names a file that would be made there.
    QVERIFY(QDir(f.path("DelPhoto")).removeRecursively());
    const PhotoStore::FolderListing bin(PhotoStore::Folder::DelPhoto);
    QCOMPARE(bin.photoPath("abc1"), PhotoStore::photoPath(PhotoStore::Folder::DelPhoto, "abc1"));
    QVERIFY(!bin.hasPhoto("abc1"));
}

void tst_core::copyReplace()
{
    QTemporaryDir dir;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    auto read = [&](const QString &name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(write("a", "new") && write("b", "old"));
    QString error;
    // The target exists already and must be replaced by the source's content.
    QVERIFY(PhotoStore::copyReplace(dir.filePath("a"), dir.filePath("b"), &error));
    QCOMPARE(read("b"), QByteArray("new"));
    // Onto itself: nothing is lost.
    QVERIFY(PhotoStore::copyReplace(dir.filePath("a"), dir.filePath("a"), &error));
    QCOMPARE(read("a"), QByteArray("new"));
    // A missing source leaves the target as it was.
    QVERIFY(!PhotoStore::copyReplace(dir.filePath("missing"), dir.filePath("b"), &error));
    QCOMPARE(read("b"), QByteArray("new"));
    QVERIFY(PhotoStore::moveReplace(dir.filePath("a"), dir.filePath("c"), &error));
    QVERIFY(!QFile::exists(dir.filePath("a")));
    QCOMPARE(read("c"), QByteArray("new"));
}

// Files planted in the photo folders under a photo's name: a link to another file, a FIFO.
void tst_core::photoFolderLinksAndFifos()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    using PhotoStore::Folder;
    // Kept outside the photo folders; its content is compared later to show that no write went
    // through a link.
    const QString outside = f.path("outside.txt");
    QVERIFY(writeBytes(outside, "the user's own file"));
    QVERIFY(f.writePicture("pick.png", Qt::blue));
    QVERIFY(f.writePicture("Photo/REAL", Qt::green));
    QVERIFY(QFile::link(outside, f.path("Photo/LINK")));
    // Planted at the place where the later move of Photo/REAL has to arrive.
    QVERIFY(QFile::link(outside, f.path("DelPhoto/REAL")));
    QVERIFY(QFile::link(f.path("pick.png"), f.path("Photo/PICTURE")));
    // Opening a FIFO for reading normally waits for a writer, so code that simply opened it would
    // hang this test.
    QCOMPARE(::mkfifo(QFile::encodeName(f.path("Photo/FIFO")).constData(), 0600), 0);

    // None of them is a photo, and none is read as one; a FIFO never blocks.
    const PhotoStore::FolderListing photos(Folder::Photo);
    for (const char *id : {"LINK", "PICTURE", "FIFO"}) {
        // The single query, the folder listing and the loader are asked in turn, as each must
        // refuse by itself. PICTURE shows that even a link to a real picture is refused.
        QVERIFY2(!PhotoStore::hasPhoto(Folder::Photo, id), id);
        QVERIFY2(!photos.hasPhoto(id), id);
        QVERIFY2(PhotoStore::loadPhoto(Folder::Photo, id).isNull(), id);
    }
    QVERIFY(!PhotoStore::loadPhoto(Folder::Photo, "REAL").isNull());
    QVERIFY(PhotoStore::loadPicture(f.path("Photo/FIFO")).isNull());
    QVERIFY(!PhotoStore::isPicture(f.path("Photo/FIFO")));
    QString error;
    QVERIFY(!PhotoStore::copyReplace(f.path("Photo/FIFO"), f.path("copy"), &error));
    QVERIFY(!QFile::exists(f.path("copy")));
    // A link is a source only where the user chose the file.
    QVERIFY(!PhotoStore::copyReplace(f.path("Photo/PICTURE"), f.path("copy"), &error));
    QVERIFY(PhotoStore::copyReplace(f.path("Photo/PICTURE"), f.path("copy"), &error, PhotoStore::Links::Follow));
    QCOMPARE(readAll(f.path("copy")), readAll(f.path("pick.png")));
    // Loading by path follows the link, in contrast to loadPhoto by ID, which returned nothing for
    // the same entry above.
    QVERIFY(!PhotoStore::loadPicture(f.path("Photo/PICTURE")).isNull());

    // Writing over a link replaces the link; the file it pointed to stays as it was.
    QVERIFY2(PhotoStore::copyReplace(f.path("pick.png"), f.path("Photo/LINK"), &error), qPrintable(error));
    QCOMPARE(readAll(outside), QByteArray("the user's own file"));
    // Checks the entry itself, because reading its content would look the same through a link.
    QVERIFY(!QFileInfo(f.path("Photo/LINK")).isSymLink());
    QVERIFY(PhotoStore::hasPhoto(Folder::Photo, "LINK"));
    QCOMPARE(readAll(f.path("Photo/LINK")), readAll(f.path("pick.png")));
    // Moving has to replace the planted link as copying does, and the source must be gone
    // afterwards.
    QVERIFY2(PhotoStore::moveReplace(f.path("Photo/REAL"), f.path("DelPhoto/REAL"), &error), qPrintable(error));
    QCOMPARE(readAll(outside), QByteArray("the user's own file"));
    QVERIFY(PhotoStore::hasPhoto(Folder::DelPhoto, "REAL"));
    QVERIFY(!QFile::exists(f.path("Photo/REAL")));
    // A FIFO at the target is replaced the same way, without waiting for a reader.
    QVERIFY2(PhotoStore::copyReplace(f.path("pick.png"), f.path("Photo/FIFO"), &error), qPrintable(error));
    QVERIFY(PhotoStore::hasPhoto(Folder::Photo, "FIFO"));
    // Nothing but the photos is left in the folder: no temporary file stays behind.
    QCOMPARE(QDir(f.path("Photo")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{"FIFO", "LINK", "PICTURE"}));
}

void tst_core::metafilesArePictures_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("picture");
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    QTest::newRow("enhanced metafile") << emf << true;
    QTest::newRow("placeable metafile") << QByteArray("\xd7\xcd\xc6\x9a", 4) + QByteArray(40, '\0') << true;
    // The length is given because the literal contains zero bytes; without it the array would end
    // at the first of them, after a single byte.
    QTest::newRow("plain metafile") << QByteArray("\x01\x00\x09\x00\x00\x03", 6) + QByteArray(40, '\0') << true;
    QTest::newRow("text") << QByteArray("not a picture at all, only some words") << false;
    // Differs from the accepted header in the signature alone, so that signature must be what
    // decides.
    QByteArray almost = emf;
    almost.replace(40, 4, " EMX");
    QTest::newRow("EMR header without its signature") << almost << false;
}

// emf and wmf, which the photo dialog offers, are kept as photos though they cannot be shown.
void tst_core::metafilesArePictures()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, picture);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("file"), head));
    QCOMPARE(PhotoStore::isPicture(dir.filePath("file")), picture);
    // Holds for every row: words are no picture, and the metafiles are accepted by isPicture but
    // yield no image.
    QVERIFY(PhotoStore::loadPicture(dir.filePath("file")).isNull());
}

void tst_core::progress()
{
    // Done, total and the full value: 1 of 250 on a scale of 100 is 0.4. 3 of 2 is held at 100,
    // and a total of 0 gives 0 without dividing.
    QCOMPARE(progressAfter(1, 250, 100), 0.4);
    QCOMPARE(progressAfter(250, 250, 100), 100.0);
    QCOMPARE(progressAfter(3, 2, 100), 100.0);
    QCOMPARE(progressAfter(1, 0, 100), 0.0);
}

// Supplies main(), which creates the application object and runs the slots. The moc file is
// included below it because a class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(tst_core)
#include "tst_core.moc"
