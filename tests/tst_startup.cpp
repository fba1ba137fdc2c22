// Start-up: the single copy, the database open, the code tables before the main window.
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "core/codemeanings.h"
#include "core/database.h"
#include "core/mdlmain.h"
#include "core/singleinstance.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

class tst_startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { db::close(QLatin1String(db::MainConnectionName)); }
    void showsMainWindowAfterCodeTables();
    void missingDatabase();
    void damagedDatabase();
    void unreadableCodeTable();
    void secondCopy();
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

void tst_startup::damagedDatabase()
{
    Fixture f(false);
    QFile file(f.path("DB/MVNDB.mdb"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a database, only text that is long enough to look like a header of one");
    file.close();
    ScriptedPrompter prompter;
    SingleInstance instance("tst_startup_3.lock");
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, instance, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.texts(), QStringList{"数据库连接错误！"});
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
    QVERIFY(first.tryLock());
    ScriptedPrompter prompter;
    SingleInstance second("tst_startup_4.lock");
    bool created = false;
    QVERIFY(!Mdlmain::StartUp(prompter, second, [&] { created = true; return new QWidget; }));
    QVERIFY(!created);
    QCOMPARE(prompter.texts(), QStringList{Mdlmain::SecondCopyMessage});
    QCOMPARE(prompter.shown().first().icon, Icon::Critical);
    QVERIFY(!db::MainConnection().isOpen());
    // The first copy still holds its lock.
    QVERIFY(first.tryLock());
    QVERIFY(!second.tryLock());
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
