// Start-up: the single copy, the database open, the code tables before the main window.
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/codemeanings.h"
#include "core/database.h"
#include "core/mdlmain.h"
#include "core/photomoves.h"
#include "core/singleinstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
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
    void secondCopyWithOtherRuntimeFolder();
    void lockLeftByADeadCopy();
    void lockThatCannotBeMade();
    void writeAheadLogLeftBehind();
    void photoMovesLeftBehind();
};

void tst_startup::showsMainWindowAfterCodeTables()
{
    Fixture f(false);
    QVERIFY(f.isValid());
    ScriptedPrompter prompter;
    SingleInstance instance("tst_startup_1.lock");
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
    SingleInstance instance("tst_startup_2.lock");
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
    SingleInstance instance("tst_startup_3.lock");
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
    SingleInstance instance("tst_startup_5.lock");
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, instance, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY2(prompter.lastText().contains("CODE_17"), qPrintable(prompter.lastText()));
}

void tst_startup::secondCopy()
{
    Fixture f(false);
    SingleInstance first("tst_startup_4.lock");
    QString error;
    QCOMPARE(first.tryLock(QString(), &error), SingleInstance::Result::Locked);
    ScriptedPrompter prompter;
    SingleInstance second("tst_startup_4.lock");
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, second, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.texts(), QStringList{Mdlmain::SecondCopyMessage});
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    QVERIFY(!db::MainConnection().isOpen());
    // The first copy still holds its lock.
    QCOMPARE(first.tryLock(QString(), &error), SingleInstance::Result::Locked);
    QCOMPARE(second.tryLock(QString(), &error), SingleInstance::Result::OtherCopy);
}

// A copy started with another runtime folder (another XDG_RUNTIME_DIR, another user) meets the
// first at the database.
void tst_startup::secondCopyWithOtherRuntimeFolder()
{
    Fixture f(false);
    QTemporaryDir runtimeA, runtimeB;
    ScriptedPrompter prompter;
    SingleInstance first("mavren.lock", runtimeA.path());
    QWidget *window = Mdlmain::StartUp(prompter, first, [] { return new QWidget; });
    QVERIFY(window);
    delete window;
    db::close(QLatin1String(db::MainConnectionName));

    SingleInstance second("mavren.lock", runtimeB.path());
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
    SingleInstance instance("mavren.lock", runtime.path());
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
    SingleInstance instance("mavren.lock", dir.filePath("file/runtime"));
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, instance, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY2(prompter.lastText().startsWith("无法建立锁文件“" + dir.filePath("file/runtime/mavren.lock") + "”"),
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
    SingleInstance instance("tst_startup_wal.lock");
    std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, instance, [] { return new QWidget; }));
    QVERIFY(window);
    QSqlQuery q(db::MainConnection());
    QVERIFY(q.exec("pragma journal_mode") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
    QVERIFY(q.exec("select MVN_NAME from mavren") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("日志"));
    QVERIFY(!QFileInfo::exists(main + "-wal"));
}

// A deletion killed after its commit left its photo moves listed: the start finishes those whose
// record went into the bin, and moves nothing for a record that is still in mavren.
void tst_startup::photoMovesLeftBehind()
{
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.exec("insert into BackUp (MVN_IDCARD, MVN_NAME, DelDate) values ('A1', '甲', '2024-03-05 14:07:09')"));
    QVERIFY(f.addSpecialist("B2", {{"MVN_NAME", "乙"}}));
    QVERIFY(f.writePicture("Photo/A1", Qt::red));
    QVERIFY(f.writePicture("Photo/B2", Qt::green));
    {
        PhotoMoves::Journal journal(f.db(), PhotoMoves::Kind::Delete);
        QString error;
        QVERIFY2(journal.write({{"A1", QVariant()}, {"B2", QVariant()}}, &error), qPrintable(error));
    }
    const QString list = f.path("DB/MVNDB.mdb-photos");
    QVERIFY(QFileInfo::exists(list));
    db::close(QLatin1String(db::MainConnectionName));

    ScriptedPrompter prompter;
    SingleInstance instance("tst_startup_9.lock");
    std::unique_ptr<QWidget> window(Mdlmain::StartUp(prompter, instance, [] { return new QWidget; }));
    QVERIFY(window);
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(!QFileInfo::exists(list));
    QVERIFY(!QFileInfo::exists(f.path("Photo/A1")));
    QVERIFY(QFileInfo::exists(f.path("DelPhoto/A1")));
    QVERIFY(QFileInfo::exists(f.path("Photo/B2")));
    QVERIFY(!QFileInfo::exists(f.path("DelPhoto/B2")));
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
