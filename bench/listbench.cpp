// Measures the main list at scale: reading the rows, filling lsvMain, sorting it and starting the
// program over a large database.
//
//   listbench                      runs 10000 and 100000 rows, then how each figure grew
//   listbench --rows N             one run on N synthetic specialists
//   listbench --write-db FILE [--rows N] [--replace]
//                                  writes N synthetic specialists into an existing main database
//
// A run writes the database once, then measures each figure in a fresh process of its own
// (--measure), so that one figure's memory or caches never count towards another.
#include "benchkit.h"

#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/mdlmain.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/schema.h"
#include "core/singleinstance.h"
#include "mainwindow/frmain.h"

#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <sys/resource.h>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

constexpr int Repeats = 5;

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

void print(const QString &name, qint64 rows, qint64 ms)
{
    out << name << ' ' << rows << ' ' << ms << Qt::endl;
}

// The select list of the main list's shown columns, as the catalogue gives it.
QStringList shownColumns()
{
    QString error;
    const auto catalogue = dbRecord::GetRows(
        Statement("select field_relate from field where field_isshow=1 order by orderby,ID"), &error);
    QStringList select;
    for (const QVariantList &row : catalogue.value_or(QList<QVariantList>{}))
        select.append(row.value(0).toString());
    return select;
}

// The list's row query read with a bare forward-only loop that makes every cell the text the list
// shows (codes decoded the same way). With `rows` every row is kept; without, nothing is.
qint64 readBare(const QString &rowQuery, std::vector<QStringList> *rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(db::MainConnection());
    query.setForwardOnly(true);
    if (!query.exec(rowQuery)) {
        err << query.lastError().text() << Qt::endl;
        return -1;
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    std::vector<int> table(columns, 0);
    for (int k = 1; k < columns; ++k) {
        const QString name = record.fieldName(k);
        if (name.startsWith("CODE_") && name.endsWith("_ID"))
            table[k] = name.mid(5, 2).toInt();
    }
    qint64 characters = 0;
    while (query.next()) {
        QStringList cells;
        cells.reserve(columns);
        int parent = 0;
        for (int k = 0; k < columns; ++k) {
            const QVariant value = query.value(k);
            const int n = table[k];
            if (value.isNull()) {
                cells.append(QString());
            } else if (n == 0) {
                const QString text = value.toString();
                cells.append(k == 0 ? text : text == QLatin1String("0-0") ? QStringLiteral("  ") : text.trimmed());
            } else if (CodeDictionary::isGroupTable(n)) {
                const int v = toInt16(value).value_or(0);
                cells.append(parent ? CodeMeaningAt(CodeMeanings().member(n), 100 * parent + v + 1) : QString());
            } else {
                const int c = toInt16(value).value_or(0);
                cells.append(CodeMeaningAt(CodeMeanings().member(n), c));
                if (n == 11 || n == 13 || n == 15)
                    parent = c;
            }
        }
        if (rows)
            rows->push_back(std::move(cells));
        else
            characters += cells.constFirst().size(); // keeps the loop's work from being optimised away
    }
    if (characters < 0)
        err << characters;
    return timer.elapsed();
}

// The name column read with a bare query, then sorted by precomputed collator keys.
qint64 referenceSort(const QString &nameColumn)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(db::MainConnection());
    query.setForwardOnly(true);
    if (!query.exec("select " + nameColumn + " FROM MAVREN")) {
        err << query.lastError().text() << Qt::endl;
        return -1;
    }
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    int i = 0;
    while (query.next())
        keys.emplace_back(collator.sortKey(query.value(0).toString()), i++);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    return timer.elapsed();
}

// Runs `action` and waits until the list's viewport has painted after it.
void untilPainted(ListControl &lsv, const std::function<void()> &action)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    lsv.viewport()->installEventFilter(&counter);
    action();
    QElapsedTimer waited;
    waited.start();
    while (counter.paints == 0 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    lsv.viewport()->removeEventFilter(&counter);
}

bool openMain(const QString &root, QString *error)
{
    ProgramFolder::setRoot(root);
    return db::open(db::MainConnectionName, Mdlmain::DatabasePath(), db::OpenMode::ReadWrite, error)
           && CodeMeanings().load(db::MainConnection(), error);
}

// One figure (or two that share their set-up) in this process.
int measure(const QString &what, const QString &root)
{
    QString error;
    if (what == "startup") {
        // As main.cpp starts the program; the parent times it up to the list's first paint.
        ProgramFolder::setRoot(root);
        benchkit::SilentPrompter prompter;
        SingleInstance instance;
        std::unique_ptr<QWidget> window(
            Mdlmain::StartUp(prompter, instance, [&]() -> QWidget * { return new frmain(prompter); }));
        if (!window)
            return 1;
        untilPainted(static_cast<frmain *>(window.get())->lsvMain(), [] {});
        out << "shown" << Qt::endl;
        return 0;
    }
    if (!openMain(root, &error)) {
        err << "listbench: " << error << Qt::endl;
        return 1;
    }
    const QStringList columns = shownColumns();
    const QString rowQuery = "select " + columns.join(',') + " FROM MAVREN";
    const int rows = db::scalar(db::MainConnection(), Statement("select count(*) from mavren")).value_or(0).toInt();

    if (what == "base") {
        print("base", rows, benchkit::best(Repeats, [&] { return readBare(rowQuery, nullptr); }));
        print("sort_reference", rows, benchkit::best(Repeats, [&] { return referenceSort(columns.value(0)); }));
        return 0;
    }
    if (what == "store") {
        print("store", rows, benchkit::best(Repeats, [&] {
                  std::vector<QStringList> kept;
                  return readBare(rowQuery, &kept);
              }));
        out << "store_peak_memory_mib " << QString::number(peakMemoryMiB(), 'f', 1) << Qt::endl;
        return 0;
    }

    benchkit::SilentPrompter prompter;
    frmain main(prompter);
    main.setWindowState(Qt::WindowNoState);
    main.resize(1920, 1080);
    main.show();
    ListControl &lsv = main.lsvMain();
    untilPainted(lsv, [] {});
    const QString count = QStringLiteral("共%1个专家").arg(rows);
    auto rebuild = [&] {
        QElapsedTimer timer;
        timer.start();
        untilPainted(lsv, [&] { main.refreshList({}); });
        const qint64 ms = timer.elapsed();
        if (lsv.itemCount() != rows || main.statusText() != count) {
            err << "listbench: the list holds " << lsv.itemCount() << " rows" << Qt::endl;
            std::exit(1);
        }
        return ms;
    };
    if (what == "fill") {
        print("fill", rows, benchkit::best(Repeats, rebuild));
        // The peak counts what the list reads just after its first paint too.
        QElapsedTimer named;
        named.start();
        while (lsv.listModel().namesLater() && named.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        out << "peak_memory_mib " << QString::number(peakMemoryMiB(), 'f', 1) << Qt::endl;
        return 0;
    }
    if (what == "sort") {
        auto click = [&] {
            QElapsedTimer timer;
            timer.start();
            untilPainted(lsv, [&] { emit lsv.header()->sectionClicked(0); });
            return timer.elapsed();
        };
        // The name column is the sort key from the first click on: every rebuild sorts.
        click();
        print("resort", rows, benchkit::best(Repeats, rebuild));
        // Each click on a list fresh from a rebuild: the clicks alternate between the orders.
        print("sort", rows, benchkit::best(Repeats, [&] {
                  rebuild();
                  return click();
              }));
        return 0;
    }
    err << "listbench: unknown measure " << what << Qt::endl;
    return 1;
}

// Runs this program again with `arguments`; its figures go to `figures` and to the output.
bool runChild(const QStringList &arguments, std::map<QString, double> &figures)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    out << output;
    for (const QString &line : output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        figures[parts.first()] = parts.last().toDouble();
    }
    return true;
}

// From the start of a fresh program process to its main window's first paint of the list.
qint64 startupTime(const QString &root, const QString &runtimeDir)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeDir);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {"--measure", "startup", "--root", root});
    qint64 ms = -1;
    while (child.waitForReadyRead(60000)) {
        if (child.readAllStandardOutput().contains("shown")) {
            ms = timer.elapsed();
            break;
        }
    }
    child.waitForFinished(-1);
    return child.exitCode() == 0 ? ms : -1;
}

int runOnce(int rows)
{
    QTemporaryDir dir;
    QString error;
    const QString full = dir.filePath("full"), empty = dir.filePath("empty"), runtime = dir.filePath("runtime");
    if (!dir.isValid() || !Schema::layOutProgramFolder(full, &error) || !Schema::layOutProgramFolder(empty, &error)
        || !QDir().mkpath(runtime)
        || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        || !db::open(db::MainConnectionName, full + "/DB/MVNDB.mdb", db::OpenMode::ReadWrite, &error)
        || !benchkit::writeSpecialists(db::MainConnection(), rows, &error)) {
        err << "listbench: " << error << Qt::endl;
        return 1;
    }
    db::close(db::MainConnectionName);

    std::map<QString, double> figures;
    for (const char *what : {"base", "store", "fill", "sort"}) {
        if (!runChild({"--measure", what, "--root", full}, figures))
            return 1;
    }
    // Alternating, so that both see the same state of the machine.
    qint64 startup = -1, startupEmpty = -1;
    for (int k = 0; k < Repeats; ++k) {
        const qint64 withRows = startupTime(full, runtime), without = startupTime(empty, runtime);
        if (withRows < 0 || without < 0)
            return 1;
        startup = startup < 0 ? withRows : std::min(startup, withRows);
        startupEmpty = startupEmpty < 0 ? without : std::min(startupEmpty, without);
    }
    print("startup", rows, startup);
    print("startup_empty", 0, startupEmpty);

    out << "fill_ratio " << benchkit::ratio(figures["fill"], figures["base"]) << Qt::endl;
    out << "resort_ratio " << benchkit::ratio(figures["resort"], figures["base"]) << Qt::endl;
    out << "sort_ratio " << benchkit::ratio(figures["sort"], figures["sort_reference"]) << Qt::endl;
    out << "startup_ratio " << benchkit::ratio(startup, startupEmpty) << Qt::endl;
    return 0;
}

int writeDatabase(const QString &path, int rows, bool replace)
{
    QString error;
    // The program's own locks, held while writing: a running copy keeps its database, and no copy
    // starts on it halfway through.
    SingleInstance instance;
    switch (instance.tryLock(path, &error)) {
    case SingleInstance::Result::OtherCopy:
        err << "listbench: a running copy of the program holds " << path << Qt::endl;
        return 1;
    case SingleInstance::Result::Failed:
        err << "listbench: " << error << Qt::endl;
        return 1;
    case SingleInstance::Result::Locked:
        break;
    }
    if (!db::open(db::MainConnectionName, path, db::OpenMode::ReadWrite, &error)) {
        err << "listbench: " << error << Qt::endl;
        return 1;
    }
    const int existing = db::scalar(db::MainConnection(), Statement("select count(*) from mavren")).value_or(0).toInt();
    if (existing > 0 && !replace) {
        err << "listbench: " << path << " already holds " << existing << " specialists (--replace empties it)"
            << Qt::endl;
        return 1;
    }
    if ((existing > 0 && !db::exec(db::MainConnection(), Statement("delete from mavren"), &error))
        || !benchkit::writeSpecialists(db::MainConnection(), rows, &error)) {
        err << "listbench: " << error << Qt::endl;
        return 1;
    }
    db::close(db::MainConnectionName);
    out << "wrote " << rows << " specialists into " << path << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on window hints would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints"))
            && !message.contains(QLatin1String("XDG_RUNTIME_DIR")))
            err << message << Qt::endl;
    });
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption("rows", "Number of synthetic specialists.", "N");
    const QCommandLineOption writeOption("write-db", "Write the specialists into this main database.", "FILE");
    const QCommandLineOption replaceOption("replace", "With --write-db: remove the specialists it holds first.");
    const QCommandLineOption measureOption("measure", "Internal: one figure, in this process.", "WHAT");
    const QCommandLineOption rootOption("root", "Internal: the program folder to measure.", "DIR");
    parser.addOptions({rowsOption, writeOption, replaceOption, measureOption, rootOption});
    parser.process(app);
    const int rows = parser.isSet(rowsOption) ? parser.value(rowsOption).toInt() : 100000;

    if (parser.isSet(measureOption))
        return measure(parser.value(measureOption), parser.value(rootOption));
    if (parser.isSet(writeOption))
        return writeDatabase(parser.value(writeOption), rows, parser.isSet(replaceOption));
    if (parser.isSet(rowsOption))
        return runOnce(rows);

    // Each size on its own, then how each figure grew.
    return benchkit::printGrowth({10000, 100000}, 1.0) ? 0 : 1;
}
