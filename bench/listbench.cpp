// Measures the main list at scale: reading the rows, filling lsvMain and sorting it by name.
//
//   listbench                      runs 10000 and 100000 rows, each in its own process
//   listbench --rows N             one run on N synthetic specialists
//   listbench --write-db FILE [--rows N] [--replace]
//                                  writes N synthetic specialists into an existing main database
#include "benchkit.h"

#include "core/clslistview.h"
#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/prompter.h"
#include "core/schema.h"
#include "mainwindow/frmain.h"

#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QCommandLineParser>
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

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// The row query of the main list, read bare and decoded the way the list decodes it.
qint64 readBase(const QString &rowQuery, std::vector<QStringList> &rows)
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
        rows.push_back(std::move(cells));
    }
    return timer.elapsed();
}

// Sorting the same names with precomputed collator keys in a plain std::sort.
qint64 referenceSort(const std::vector<QString> &names)
{
    QElapsedTimer timer;
    timer.start();
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(names.size());
    for (int i = 0; i < int(names.size()); ++i)
        keys.emplace_back(collator.sortKey(names[i]), i);
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    return timer.elapsed();
}

int runOnce(int rows)
{
    QTemporaryDir dir;
    QString error;
    if (!dir.isValid() || !Schema::layOutProgramFolder(dir.path(), &error)
        || !db::open(db::MainConnectionName, dir.filePath("DB/MVNDB.mdb"), db::OpenMode::ReadWrite, &error)
        || !benchkit::writeSpecialists(db::MainConnection(), rows, &error) || !CodeMeanings().load(db::MainConnection(), &error)) {
        err << "listbench: " << error << Qt::endl;
        return 1;
    }

    const auto catalogue = dbRecord::GetRows(
        Statement("select field_relate from field where field_isshow=1 order by orderby,ID"), &error);
    QStringList select;
    for (const QVariantList &row : *catalogue)
        select.append(row.value(0).toString());
    const QString rowQuery = "select " + select.join(',') + " FROM MAVREN";

    const int repeats = 5;
    std::vector<QString> names;
    const qint64 base = benchkit::best(repeats, [&] {
        std::vector<QStringList> read;
        const qint64 ms = readBase(rowQuery, read);
        names.clear();
        for (const QStringList &cells : read)
            names.push_back(cells.value(0));
        return ms;
    });

    benchkit::SilentPrompter prompter;
    qint64 fill = 0, sort = 0;
    {
        frmain main(prompter);
        main.show();
        QApplication::processEvents();
        ListControl &lsv = main.lsvMain();
        fill = benchkit::best(repeats, [&] {
            QElapsedTimer timer;
            timer.start();
            main.refreshList({});
            QApplication::processEvents();
            return timer.elapsed();
        });
        if (lsv.itemCount() != rows) {
            err << "listbench: the list holds " << lsv.itemCount() << " rows" << Qt::endl;
            return 1;
        }
        // Each click on a list fresh from the query: the sort key stays, so the clicks
        // alternate between descending and ascending.
        sort = benchkit::best(repeats, [&] {
            main.refreshList({});
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            emit lsv.header()->sectionClicked(0);
            QApplication::processEvents();
            return timer.elapsed();
        });
    }
    const qint64 reference = benchkit::best(repeats, [&] { return referenceSort(names); });

    out << "base " << rows << ' ' << base << Qt::endl;
    out << "fill " << rows << ' ' << fill << Qt::endl;
    out << "sort " << rows << ' ' << sort << Qt::endl;
    out << "sort_reference " << rows << ' ' << reference << Qt::endl;
    out << "fill_ratio " << QString::number(double(fill) / std::max<qint64>(1, base), 'f', 2) << Qt::endl;
    out << "sort_ratio " << QString::number(double(sort) / std::max<qint64>(1, reference), 'f', 2) << Qt::endl;
    out << "peak_memory_mib " << QString::number(peakMemoryMiB(), 'f', 1) << Qt::endl;
    db::close(db::MainConnectionName);
    return 0;
}

int writeDatabase(const QString &path, int rows, bool replace)
{
    QString error;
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
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption("rows", "Number of synthetic specialists.", "N");
    const QCommandLineOption writeOption("write-db", "Write the specialists into this main database.", "FILE");
    const QCommandLineOption replaceOption("replace", "With --write-db: remove the specialists it holds first.");
    parser.addOptions({rowsOption, writeOption, replaceOption});
    parser.process(app);
    const int rows = parser.isSet(rowsOption) ? parser.value(rowsOption).toInt() : 100000;

    if (parser.isSet(writeOption))
        return writeDatabase(parser.value(writeOption), rows, parser.isSet(replaceOption));
    if (parser.isSet(rowsOption))
        return runOnce(rows);

    // Each size in its own process, so that each peak memory is its own; then how each figure grew.
    const QList<int> sizes{10000, 100000};
    std::map<QString, QList<double>> figures;
    for (const int size : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--rows", QString::number(size)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        out << output;
        for (const QString &line : output.split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(' ');
            if (parts.size() == 3)
                figures[parts.at(0)].append(parts.at(2).toDouble());
        }
    }
    for (const auto &[name, values] : figures) {
        if (values.size() == 2)
            out << "growth_" << name << ' ' << QString::number(values.at(1) / std::max(1.0, values.at(0)), 'f', 1)
                << " (rows x" << sizes.at(1) / sizes.at(0) << ")" << Qt::endl;
    }
    return 0;
}
