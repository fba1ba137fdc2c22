// Measures the export and the import of an exchange database with photos, each beside a bare
// reference that copies the same photo files and inserts the same rows with one prepared
// statement in one loop.
//
//   exchangebench              10000 records, each with a photo
//   exchangebench --rows N
#include "benchkit.h"

#include "core/database.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/schema.h"
#include "exchange/datain.h"
#include "exchange/dataout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <utility>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

constexpr int Repeats = 3;
constexpr int PhotoBytes = 24 * 1024;

// Answers as a user exporting everything and importing over records that are there already.
class BenchPrompter : public benchkit::YesPrompter
{
public:
    std::optional<QString> file;

    Answer message(const QString &text, const QString &caption, Icon icon, Buttons buttons) override
    {
        if (text.startsWith(QStringLiteral("原库中已存在")))
            return Answer::No; // overwrite all
        return YesPrompter::message(text, caption, icon, buttons);
    }
    // The file once: a dialog shown again means the name was refused.
    std::optional<QString> fileName(const FileDialogSpec &) override { return std::exchange(file, std::nullopt); }
};

bool fail(const QString &what)
{
    err << "exchangebench: " << what << Qt::endl;
    return false;
}

QString idOf(int i) { return QStringLiteral("1101011960%1").arg(i, 8, 10, QLatin1Char('0')); }

// Specialists with every column in use, some texts empty and some Null, as real records have them;
// another seed gives other versions of the same records (benchkit's rows fill only some columns).
bool writeSpecialists(const QSqlDatabase &db, int rows, quint32 seed)
{
    QString error;
    const QStringList &columns = Schema::mavrenColumns();
    QStringList marks;
    for (int k = 0; k < columns.size(); ++k)
        marks.append(QStringLiteral("?"));
    Transaction tx(db, &error);
    QSqlQuery query(db);
    if (!tx.isActive() || !query.prepare("insert into mavren values (" + marks.join(',') + ")"))
        return fail(error + query.lastError().text());
    QRandomGenerator random(seed);
    for (int i = 0; i < rows; ++i) {
        query.bindValue(0, idOf(i));
        for (int k = 1; k < columns.size(); ++k) {
            QVariant value;
            if (k == Schema::mavren::GRD_TIME || k == Schema::mavren::MVN_BIRTH)
                value = 1950 + int(random.bounded(50));
            else if (k == Schema::mavren::mvn_zyyj)
                value = QStringLiteral("长期从事专业研究工作，成果丰硕。").repeated(1 + int(random.bounded(20)));
            else if (k >= Schema::mavren::PSJG_AWARD && k <= Schema::mavren::GCYS)
                value = int(random.bounded(2)); // marks
            else if (k > Schema::mavren::mvn_zyyj)
                value = k == Schema::mavren::CODE_10_ID ? 4 : int(random.bounded(10));
            else if (const int roll = int(random.bounded(10)); roll == 0)
                value = QStringLiteral("");
            else if (roll > 1)
                value = QStringLiteral("第%1条记录的%2号字段（%3）").arg(i).arg(k).arg(seed);
            query.bindValue(k, value);
        }
        if (!query.exec())
            return fail(query.lastError().text());
    }
    return tx.commit(&error) || fail(error);
}

bool writePhotos(const QString &dir, int rows)
{
    QByteArray bytes(PhotoBytes, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char &c : bytes)
        c = char(random.bounded(256));
    for (int i = 0; i < rows; ++i) {
        QFile file(dir + '/' + idOf(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return fail(file.fileName() + ": " + file.errorString());
    }
    return true;
}

bool openMain(const QString &root)
{
    db::close(QLatin1String(db::MainConnectionName));
    ProgramFolder::setRoot(root);
    QString error;
    return db::open(QLatin1String(db::MainConnectionName), root + "/DB/MVNDB.mdb", db::OpenMode::ReadWrite, &error)
           || fail(error);
}

bool replaceFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to) || fail("cannot copy " + from);
}

// The reference: the rows of `select` on `from` into `table` of a new database made like `blank`,
// with one prepared insert in one transaction, and a plain copy of every photo file named there.
bool reference(const QSqlDatabase &from, const QString &select, const QString &blank, const QString &target,
               const QString &photosFrom, const QString &photosTo)
{
    if (!QDir().mkpath(photosTo) || !replaceFile(blank, target))
        return false;
    const QString name = QStringLiteral("reference");
    bool ok = false;
    {
        QString error;
        if (!db::open(name, target, db::OpenMode::ReadWrite, &error))
            return fail(error);
        QSqlDatabase to = QSqlDatabase::database(name, false);
        Transaction tx(to, &error);
        QSqlQuery read(from);
        read.setForwardOnly(true);
        QSqlQuery insert(to);
        QStringList marks(Schema::MavrenColumnCount, QStringLiteral("?"));
        ok = tx.isActive() && read.exec(select)
             && insert.prepare("insert into mavren values (" + marks.join(',') + ")");
        QStringList ids;
        while (ok && read.next()) {
            for (int k = 0; k < Schema::MavrenColumnCount; ++k)
                insert.bindValue(k, read.value(k));
            ok = insert.exec();
            ids.append(read.value(0).toString());
        }
        if (!ok)
            fail(read.lastError().text() + insert.lastError().text());
        ok = ok && tx.commit(&error);
        for (int i = 0; ok && i < ids.size(); ++i)
            ok = QFile::copy(photosFrom + '/' + ids.at(i), photosTo + '/' + ids.at(i));
    }
    db::close(name);
    return ok;
}

// The best of a few runs of the command and of its reference, taken in turns so that both meet
// the same load of the machine.
std::pair<qint64, qint64> bestOf(const std::function<qint64(int)> &command, const std::function<qint64(int)> &reference)
{
    qint64 fastest[2] = {-1, -1};
    for (int r = 0; r < Repeats; ++r) {
        const qint64 ms[2] = {command(r), reference(r)};
        for (int k = 0; k < 2; ++k) {
            if (ms[k] < 0)
                return {-1, -1};
            if (fastest[k] < 0 || ms[k] < fastest[k])
                fastest[k] = ms[k];
        }
    }
    return {fastest[0], fastest[1]};
}

int runBench(int rows)
{
    QTemporaryDir work;
    const QString a = work.filePath("A"), b = work.filePath("B");
    QString error;
    if (!Schema::layOutProgramFolder(a, &error) || !Schema::layOutProgramFolder(b, &error))
        return fail(error), 1;
    // B holds older versions of the same records: every one of them is asked about, answered
    // "all", and really rewritten.
    for (const auto &[root, seed] : {std::pair{b, 1u}, std::pair{a, 2u}}) {
        if (!openMain(root) || !writeSpecialists(db::MainConnection(), rows, seed))
            return 1;
    }
    if (!writePhotos(a + "/Photo", rows))
        return 1;

    BenchPrompter prompter;
    benchkit::BenchMain main(prompter);
    {
        for (const char *caption : {"姓名", "性别", "身份证号"})
            main.lsvMain().addColumnHeader(QString::fromUtf8(caption), 1000);
        std::vector<QStringList> items;
        for (int i = 0; i < rows; ++i)
            items.push_back({QStringLiteral("专家%1").arg(i), QString(), idOf(i)});
        main.lsvMain().addItems(std::move(items));
        main.lsvMain().selectAll();
    }

    const auto [exportMs, exportReference] = bestOf(
        [&](int r) {
            prompter.file = work.filePath(QStringLiteral("out%1/Data.mdb").arg(r));
            prompter.told.clear();
            QElapsedTimer timer;
            timer.start();
            exchange::Data_Out(main);
            const qint64 ms = timer.elapsed();
            return prompter.told == QStringList{"数据导出成功"} ? ms : (fail(prompter.told.join('\n')), -1);
        },
        [&](int r) {
            const QString dir = work.filePath(QStringLiteral("ref%1").arg(r));
            QElapsedTimer timer;
            timer.start();
            const bool ok = reference(db::MainConnection(), "select * from mavren order by MVN_IDCARD",
                                      a + "/DB/Templete.mdb", dir + "/Data.mdb", a + "/Photo", dir + "/Photo");
            return ok ? timer.elapsed() : -1;
        });

    const QString exchangeFile = work.filePath("out0/Data/Data.mdb");
    const QString exchangePhotos = work.filePath("out0/Data/Photo");
    const QString mainCopy = work.filePath("B-main.mdb");
    db::close(QLatin1String(db::MainConnectionName));
    if (!replaceFile(b + "/DB/MVNDB.mdb", mainCopy))
        return 1;
    // The reference writes into an empty main table made like B's.
    const QString emptyMain = work.filePath("empty-main.mdb");
    if (!Schema::create(emptyMain, Schema::Kind::Main, &error))
        return fail(error), 1;
    // Each run imports into a program folder of its own: clearing one photo folder of ten thousand
    // files just before would slow the next run's file creation for reasons of its own.
    const auto [importMs, importReference] = bestOf(
        [&](int r) {
            const QString root = work.filePath(QStringLiteral("B%1").arg(r));
            QString error;
            if (!Schema::layOutProgramFolder(root, &error) || !replaceFile(mainCopy, root + "/DB/MVNDB.mdb")
                || !openMain(root))
                return fail(error), qint64(-1);
            prompter.file = exchangeFile;
            prompter.told.clear();
            QElapsedTimer timer;
            timer.start();
            exchange::Data_In(main);
            const qint64 ms = timer.elapsed();
            db::close(QLatin1String(db::MainConnectionName));
            return prompter.told == QStringList{"数据导入成功！"} ? ms : (fail(prompter.told.join('\n')), -1);
        },
        [&](int r) {
            const QString dir = work.filePath(QStringLiteral("in%1").arg(r));
            QString error;
            qint64 ms = -1;
            if (!db::open("source", exchangeFile, db::OpenMode::ReadOnly, &error))
                return fail(error), qint64(-1);
            QElapsedTimer timer;
            timer.start();
            if (reference(QSqlDatabase::database("source", false), "select * from mavren order by rowid", emptyMain,
                          dir + "/MVNDB.mdb", exchangePhotos, dir + "/Photo"))
                ms = timer.elapsed();
            db::close("source");
            return ms;
        });
    if (exportMs < 0 || exportReference < 0 || importMs < 0 || importReference < 0)
        return 1;

    out << "export " << rows << ' ' << exportMs << Qt::endl;
    out << "export_reference " << rows << ' ' << exportReference << Qt::endl;
    out << "import " << rows << ' ' << importMs << Qt::endl;
    out << "import_reference " << rows << ' ' << importReference << Qt::endl;
    out << "export_ratio " << benchkit::ratio(exportMs, exportReference) << Qt::endl;
    out << "import_ratio " << benchkit::ratio(importMs, importReference) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption("rows", "Number of records exported and imported.", "N");
    parser.addOption(rowsOption);
    parser.process(app);
    return runBench(parser.isSet(rowsOption) ? parser.value(rowsOption).toInt() : 10000);
}
