// Start-up: the single copy, the database open, the code tables before the main window.
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/codemeanings.h"
#include "core/database.h"
#include "core/errortext.h"
#include "core/mdlmain.h"
#include "core/photomoves.h"
#include "core/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

class tst_startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { db::close(QLatin1String(db::MainConnectionName)); }
    void showsMainWindowAfterCodeTables();
    void missingDatabase();
    void damagedDatabase_data();
    void damagedDatabase();
    void unreadableCodeTable();
    void secondCopy();
    void twoInstallationsSideBySide();
    void twoCopiesOnOneDatabase_data();
    void twoCopiesOnOneDatabase();
    void secondCopyWithOtherRuntimeFolder();
    void lockLeftByADeadCopy();
    void lockThatCannotBeMade();
    void writeAheadLogLeftBehind();
    void readOnlyDatabase_data();
    void readOnlyDatabase();
    void busyDatabaseIsNoReadOnlyOne();
    void photoMovesLeftBehind();
    void damagedPhotoMoveList_data();
    void restoreListOfNullAndEmptyDeletionTimes();
    void damagedPhotoMoveList();

private:
    QTemporaryDir m_runtime; // the runtime folder of the copies these tests start
};

namespace {

// A1 in the bin and B2 in mavren, both photos still in the main photo folder (red and green).
bool addDeletedAndListed(const Fixture &f)
{
    return f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values ('A1', '甲', '2024-03-05 14:07:09')")
           && f.addSpecialist("B2", {{"MVN_NAME", "乙"}}) && f.writePicture("Photo/A1", Qt::red)
           && f.writePicture("Photo/B2", Qt::green);
}

} // namespace

void tst_startup::showsMainWindowAfterCodeTables()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    bool loadedFirst = false;
    QWidget *window = Mdlmain::StartUp(prompter, instance, [&]() -> QWidget * {
        loadedFirst = CodeMeanings().isLoaded() && CodeMeanings().member(19).size() == 13;
        return new QWidget;
    });
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(loadedFirst);
    QVERIFY(db::MainConnection().isOpen());
    QCOMPARE(Mdlmain::OperatorCaptions().size(), 7);
    QCOMPARE(Mdlmain::SqlOperators().at(0), QStringLiteral(" like "));
    QCOMPARE(Mdlmain::CompareOperators(), (QStringList{"=", ">", "<"}));
    QVERIFY(prompter.shown().isEmpty());
    delete window;
}

void tst_startup::missingDatabase()
{
    Fixture f(false);
    QVERIFY(QFile::remove(f.path("DB/MVNDB.mdb")));
    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, instance, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.texts(), QStringList{"数据库连接错误！"});
    QVERIFY(!QFile::exists(f.path("DB/MVNDB.mdb")));
}

void tst_startup::damagedDatabase_data()
{
    QTest::addColumn<QByteArray>("content"); // what the file holds; "sqlite" for a database of another program
    QTest::newRow("text") << QByteArray("not a database, only text that is long enough to look like a header of one");
    QTest::newRow("0 bytes") << QByteArray();
    QTest::newRow("no tables of ours") << QByteArray("sqlite");
}

// However the file is broken, the user is told that the database cannot be opened, not a driver's text.
void tst_startup::damagedDatabase()
{
    QFETCH(QByteArray, content);
    Fixture f(false);
    const QString path = f.path("DB/MVNDB.mdb");
    QVERIFY(QFile::remove(path));
    if (content == "sqlite") {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery(other).exec("create table notes (line text)");
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const qint64 size = QFileInfo(path).size();
    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, instance, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.texts(), QStringList{"数据库连接错误！"});
    QVERIFY(!db::MainConnection().isValid());
    QCOMPARE(QFileInfo(path).size(), size); // nothing was written into it
}

void tst_startup::unreadableCodeTable()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    {
        QString error;
        QVERIFY2(db::open("drop", f.path("DB/MVNDB.mdb"), db::OpenMode::ReadWrite, &error), qPrintable(error));
        QVERIFY(db::exec(QSqlDatabase::database("drop"), Statement("drop table CODE_17"), &error));
    }
    db::close("drop");
    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, instance, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY2(prompter.lastText().contains("CODE_17"), qPrintable(prompter.lastText()));
}

void tst_startup::secondCopy()
{
    Fixture f(false);
    const QString database = f.path("DB/MVNDB.mdb");
    SingleInstance first(m_runtime.path());
    QString error;
    QCOMPARE(first.tryLock(database, &error), SingleInstance::Result::Locked);
    ScriptedPrompter prompter;
    SingleInstance second(m_runtime.path());
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, second, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.texts(), QStringList{Mdlmain::SecondCopyMessage});
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    QVERIFY(!db::MainConnection().isOpen());
    // The first copy still holds its locks.
    QCOMPARE(first.tryLock(database, &error), SingleInstance::Result::Locked);
    QCOMPARE(second.tryLock(database, &error), SingleInstance::Result::OtherCopy);
}

// Another process runs on installation A: a copy on installation B starts beside it, a copy on A
// is refused, by the runtime lock of the same user and by the lock beside the database alike.
void tst_startup::twoInstallationsSideBySide()
{
    Fixture a(false), b(false);
    QVERIFY(a.isValid() && b.isValid());
    const QString databaseA = a.path("DB/MVNDB.mdb");
    int ready[2], done[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(done) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        SingleInstance other(m_runtime.path());
        QString error;
        const char held = other.tryLock(databaseA, &error) == SingleInstance::Result::Locked ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        char end;
        (void)!::read(done[0], &end, 1); // until the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char held = 0;
    QCOMPARE(::read(ready[0], &held, 1), ssize_t(1));
    ::close(ready[0]);
    auto finish = qScopeGuard([&] {
        ::close(done[1]);
        ::waitpid(child, nullptr, 0);
    });
    QCOMPARE(held, 'y');

    ScriptedPrompter prompter;
    SingleInstance onB(m_runtime.path());
    std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, onB, [] { return new QWidget; }));
    QVERIFY(window);
    QVERIFY(prompter.shown().isEmpty());
    window.reset();
    db::close(QLatin1String(db::MainConnectionName));

    QString error;
    SingleInstance onA(m_runtime.path());
    QCOMPARE(onA.tryLock(databaseA, &error), SingleInstance::Result::OtherCopy);
    QTemporaryDir otherRuntime;
    SingleInstance onAElsewhere(otherRuntime.path());
    QCOMPARE(onAElsewhere.tryLock(databaseA, &error), SingleInstance::Result::OtherCopy);
}

void tst_startup::twoCopiesOnOneDatabase_data()
{
    QTest::addColumn<QString>("name"); // how the second copy names the first one's database
    QTest::addColumn<bool>("sameUser"); // both copies share the runtime folder
    for (const bool sameUser : {true, false}) {
        const char *who = sameUser ? "same runtime folder" : "other runtime folder";
        QTest::addRow("%s, same path", who) << "DB/MVNDB.mdb" << sameUser;
        QTest::addRow("%s, through ..", who) << "Photo/../DB/MVNDB.mdb" << sameUser;
        QTest::addRow("%s, through a linked folder", who) << "link/MVNDB.mdb" << sameUser;
    }
}

// However the second copy names the database, it meets the first copy's locks: the runtime lock
// when they share the runtime folder, else the lock beside the database.
void tst_startup::twoCopiesOnOneDatabase()
{
    QFETCH(QString, name);
    QFETCH(bool, sameUser);
    Fixture f(false);
    QVERIFY(QFile::link(f.path("DB"), f.path("link")));
    const QString database = f.path("DB/MVNDB.mdb");
    QString error;
    SingleInstance first(m_runtime.path());
    QCOMPARE(first.tryLock(database, &error), SingleInstance::Result::Locked);
    QTemporaryDir otherRuntime;
    SingleInstance second(sameUser ? m_runtime.path() : otherRuntime.path());
    QCOMPARE(second.tryLock(f.path(name), &error), SingleInstance::Result::OtherCopy);
    QCOMPARE(SingleInstance::runtimeLockName(f.path(name)), SingleInstance::runtimeLockName(database));
    QCOMPARE(QDir(otherRuntime.path()).entryList(QDir::Files), QStringList{}); // a refused copy holds no lock
    // Another installation's database has a runtime lock of its own.
    Fixture other(false);
    QVERIFY(SingleInstance::runtimeLockName(other.path("DB/MVNDB.mdb")) != SingleInstance::runtimeLockName(database));
}

// A copy started with another runtime folder (another XDG_RUNTIME_DIR, another user) meets the
// first at the database.
void tst_startup::secondCopyWithOtherRuntimeFolder()
{
    Fixture f(false);
    QTemporaryDir runtimeA, runtimeB;
    ScriptedPrompter prompter;
    SingleInstance first(runtimeA.path());
    QWidget *window = Mdlmain::StartUp(prompter, first, [] { return new QWidget; });
    QVERIFY(window);
    delete window;
    db::close(QLatin1String(db::MainConnectionName));

    SingleInstance second(runtimeB.path());
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, second, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.texts(), QStringList{Mdlmain::SecondCopyMessage});
    QVERIFY(!db::MainConnection().isOpen());
}

// A copy that died holding the lock beside the database (a crash, a kill) does not keep the next
// start out for good: its lock is taken over.
void tst_startup::lockLeftByADeadCopy()
{
    Fixture f(false);
    const QString databaseLock = f.path("DB/MVNDB.mdb.lock");
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(databaseLock);
        ::_exit(lock.tryLock(0) ? 0 : 1); // gone without unlocking
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFileInfo::exists(databaseLock));

    QTemporaryDir runtime;
    ScriptedPrompter prompter;
    SingleInstance instance(runtime.path());
    QWidget *window = Mdlmain::StartUp(prompter, instance, [] { return new QWidget; });
    QVERIFY(window);
    delete window;
    QVERIFY(prompter.shown().isEmpty());
    qint64 holder = 0;
    QString host, application;
    QVERIFY(QLockFile(databaseLock).getLockInfo(&holder, &host, &application));
    QCOMPARE(holder, QCoreApplication::applicationPid());
}

// A runtime folder where no lock file can be made is told as it is, not as a second copy.
void tst_startup::lockThatCannotBeMade()
{
    Fixture f(false);
    QTemporaryDir dir;
    QFile plain(dir.filePath("file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    ScriptedPrompter prompter;
    SingleInstance instance(dir.filePath("file/runtime"));
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, instance, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY2(prompter.lastText().startsWith("无法建立锁文件“" + dir.filePath("file/runtime/") + SingleInstance::runtimeLockName(f.path("DB/MVNDB.mdb")) + "”"),
             qPrintable(prompter.lastText()));
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    QVERIFY(!db::MainConnection().isOpen());
}

// A program killed in write-ahead mode: the mark in the file, a committed record in the log.
void tst_startup::writeAheadLogLeftBehind()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    const QString main = f.path("DB/MVNDB.mdb");
    const QString kept = f.path("kept.mdb");
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        side.setDatabaseName(main);
        QVERIFY(side.open());
        QSqlQuery q(side);
        QVERIFY(q.exec("pragma journal_mode = wal") && q.next() && q.value(0).toString() == "wal");
        QVERIFY(q.exec("insert into mavren (MVN_IDCARD, MVN_NAME) values ('110101198001010011', '日志')"));
        // The files as a kill would leave them, taken while the connection still holds the log.
        QVERIFY(QFile::copy(main, kept) && QFile::copy(main + "-wal", kept + "-wal"));
        q.finish();
        side.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
    QVERIFY(QFile::remove(main) && QFile::rename(kept, main) && QFile::rename(kept + "-wal", main + "-wal"));

    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, instance, [] { return new QWidget; }));
    QVERIFY(window);
    QSqlQuery q(db::MainConnection());
    QVERIFY(q.exec("pragma journal_mode") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
    QVERIFY(q.exec("select MVN_NAME from mavren") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("日志"));
    QVERIFY(!QFileInfo::exists(main + "-wal"));
}

void tst_startup::readOnlyDatabase_data()
{
    QTest::addColumn<QString>("made"); // what cannot be written
    QTest::newRow("file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("folder with a dead copy's lock") << "folder, lock";
}

// A database that cannot be written is told once, over the main window, and the program goes on for
// reading; a later write is told with the same reason.
void tst_startup::readOnlyDatabase()
{
    QFETCH(QString, made);
    Fixture f(false);
    QVERIFY(f.isValid());
    const QString path = f.path("DB/MVNDB.mdb");
    const bool root = ::geteuid() == 0;
    if (made.startsWith("folder") && root)
        QSKIP("the owner of every folder writes into read-only ones");
    if (made.endsWith("lock")) { // a copy that died while the folder could still be written
        const pid_t child = ::fork();
        if (child == 0) {
            QLockFile lock(SingleInstance::databaseLockPath(path));
            ::_exit(lock.tryLock(0) ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    if (made == "file") {
        if (root) { // chmod does not keep root out: the header asks for a newer writer instead
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(18) && file.write("\x03", 1) == 1);
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else {
        QVERIFY(QFile::setPermissions(f.path("DB"), QFile::ReadOwner | QFile::ExeOwner));
    }
    auto restore = qScopeGuard([&] {
        QFile::setPermissions(f.path("DB"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    });
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, instance, [] { return new QWidget; }));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(prompter.shown().size(), 1);
    const auto told = prompter.shown().first();
    const QString lead = Mdlmain::ReadOnlyMessage.arg(path, reasonText(ErrorReason::ReadOnly) + "（");
    QVERIFY2(told.text.startsWith(lead.left(lead.indexOf('\n'))), qPrintable(told.text));
    QVERIFY2(told.text.contains("attempt to write a readonly database"), qPrintable(told.text));
    QCOMPARE(told.icon, Icon::Exclamation);
    QCOMPARE(told.title, MessageTitle);

    // Reading goes on; a write is refused with the reason first and the driver's text after it.
    QVERIFY(CodeMeanings().isLoaded());
    QVERIFY(db::scalar(db::MainConnection(), Statement("select count(*) from field")).value_or(0).toInt() > 0);
    QString error;
    QVERIFY(!db::exec(db::MainConnection(), Statement("delete from field"), &error));
    QVERIFY2(error.startsWith(reasonText(ErrorReason::ReadOnly) + "（attempt to write a readonly database"),
             qPrintable(error));
    QCOMPARE(prompter.shown().size(), 1);
    window.reset();
    db::close(QLatin1String(db::MainConnectionName));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// A database that another program is writing to at start-up is busy, not read-only: nothing is told.
void tst_startup::busyDatabaseIsNoReadOnlyOne()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        writer.setDatabaseName(f.path("DB/MVNDB.mdb"));
        QVERIFY(writer.open());
        QVERIFY(QSqlQuery(writer).exec("begin immediate"));
        ScriptedPrompter prompter;
        SingleInstance instance(m_runtime.path());
        std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, instance, [] { return new QWidget; }));
        QVERIFY(window);
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.lastText()));
        QSqlQuery(writer).exec("rollback");
        writer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}

// A deletion killed after its commit left its photo moves listed: the start finishes those whose
// record went into the bin, and moves nothing for a record that is still in mavren.
void tst_startup::photoMovesLeftBehind()
{
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(addDeletedAndListed(f));
    // A copy into the bin folder that the kill cut short (the folders on two file systems), under
    // the photo's name in another letter case.
    QVERIFY(f.writePicture("DelPhoto/.a1.Xy12Ab", Qt::red));
    QVERIFY(f.writePicture("DelPhoto/.B2x.Xy12Ab", Qt::red)); // of no listed photo
    {
        PhotoMoves::Journal journal(f.db(), PhotoMoves::Kind::Delete);
        QString error;
        QVERIFY2(journal.write({{"A1", QVariant()}, {"B2", QVariant()}}, &error), qPrintable(error));
    }
    const QString list = f.path("DB/MVNDB.mdb-photos");
    QVERIFY(QFileInfo::exists(list));
    db::close(QLatin1String(db::MainConnectionName));

    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, instance, [] { return new QWidget; }));
    QVERIFY(window);
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(!QFileInfo::exists(list));
    QVERIFY(!QFileInfo::exists(f.path("Photo/A1")));
    QVERIFY(QFileInfo::exists(f.path("DelPhoto/A1")));
    QVERIFY(QFileInfo::exists(f.path("Photo/B2")));
    QVERIFY(!QFileInfo::exists(f.path("DelPhoto/B2")));
    QCOMPARE(QDir(f.path("DelPhoto")).entryList(QDir::Files | QDir::Hidden), (QStringList{".B2x.Xy12Ab", "A1"}));
}

void tst_startup::damagedPhotoMoveList_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("told");    // the start tells the list is damaged, and keeps it
    QTest::addColumn<bool>("movedA1"); // the sound entry of A1 is finished
    const QByteArray head = "mavren photo moves 1\n";
    // A kill cuts the import's list, which is appended to, before its first entry or within it:
    // nothing of it was committed.
    QTest::newRow("import list, empty") << QByteArray() << false << false;
    QTest::newRow("import list, header cut") << head.left(9) << false << false;
    QTest::newRow("import list, kind line cut") << head + "import\t%2Fsome" << false << false;
    QTest::newRow("import list, entry cut") << head + "import\t%2Fsome\nB2\t\\N\t0a1b" << false << false;
    QTest::newRow("foreign text") << QByteArray("A1\nB2\n") << true << false;
    QTest::newRow("deletion list, a line damaged")
        << head + "delete\t\\N\nA1\t\\N\nB2 \\N\n" << true << true;
    QTest::newRow("deletion list, cut short") << head + "delete\t\\N\nA1\t\\N" << true << false;
    QTest::newRow("import list, digest damaged")
        << head + "import\t%2Fsome\nB2\t\\N\tnot-a-digest\n" << true << false;
}

// A list that a kill cut before its first entry goes quietly; one damaged otherwise is told and
// kept, and only its sound entries are finished: no line that cannot be read moves a photo.
void tst_startup::damagedPhotoMoveList()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, told);
    QFETCH(bool, movedA1);
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(addDeletedAndListed(f));
    QVERIFY(f.writePicture("some/B2", Qt::blue));
    const QString list = f.path("DB/MVNDB.mdb-photos");
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(content).replace("%2Fsome", QUrl::toPercentEncoding(f.path("some"))));
    }
    db::close(QLatin1String(db::MainConnectionName));

    ScriptedPrompter prompter;
    SingleInstance instance(m_runtime.path());
    std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, instance, [] { return new QWidget; }));
    QVERIFY(window);
    if (told) {
        QCOMPARE(prompter.shown().size(), 1);
        QVERIFY2(prompter.lastText().contains(QDir::toNativeSeparators(list) + ": 照片移动清单已损坏"),
                 qPrintable(prompter.lastText()));
    } else {
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.lastText()));
    }
    QCOMPARE(QFileInfo::exists(list), told);
    QCOMPARE(QFileInfo::exists(f.path("Photo/A1")), !movedA1);
    QCOMPARE(QFileInfo::exists(f.path("DelPhoto/A1")), movedA1);
    QImage b2(f.path("Photo/B2"));
    QVERIFY(!b2.isNull());
    QCOMPARE(b2.pixelColor(0, 0), QColor(Qt::green));
}

// A restore listed for an entry with a Null deletion time is checked against that entry, not the
// one of the same ID with an empty time: the record holds the empty one's values only.
void tst_startup::restoreListOfNullAndEmptyDeletionTimes()
{
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values ('A1', '甲', null), ('A1', '乙', '')"));
    QVERIFY(f.addSpecialist("A1", {{"MVN_NAME", "乙"}}));
    QVERIFY(f.writePicture("DelPhoto/A1", Qt::red));
    const auto finish = [&](const QVariant &delDate) {
        PhotoMoves::Journal journal(f.db(), PhotoMoves::Kind::Restore);
        QString error;
        QStringList problems;
        return journal.write({{"A1", delDate}}, &error) && PhotoMoves::finishPending(f.db(), &problems);
    };
    QVERIFY(finish(QVariant(QMetaType(QMetaType::QString))));
    QVERIFY(!QFileInfo::exists(f.path("Photo/A1")));
    QVERIFY(finish(QString("")));
    QVERIFY(QFileInfo::exists(f.path("Photo/A1")));
    QVERIFY(!QFileInfo::exists(f.path("DB/MVNDB.mdb-photos")));
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
