// Measures the recycle bin's commands on large selections, each beside its floor: the same rows
// moved with bare SQL (one prepared statement a row, one transaction) and the same photos
// renamed or removed.
//
//   binbench              10000 and 100000 selected, each size in its own process, then how each grew
//   binbench --rows N     one size
#include "benchkit.h"

#include "core/database.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/schema.h"
#include "records/deletion.h"
#include "records/recyclebin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

constexpr int PhotoBytes = 1024;
const QDateTime DeletedAt(QDate(2024, 3, 5), QTime(14, 7, 9));

bool fail(const QString &what)
{
    err << "binbench: " << what << Qt::endl;
    return false;
}

bool openMain(const QString &root)
{
    db::close(QLatin1String(db::MainConnectionName));
    ProgramFolder::setRoot(root);
    QString error;
    return db::open(QLatin1String(db::MainConnectionName), root + "/DB/MVNDB.mdb", db::OpenMode::ReadWrite, &error)
           || fail(error);
}

std::optional<QStringList> idsOf(const QString &table)
{
    QSqlQuery query(db::MainConnection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select MVN_IDCARD from %1 order by MVN_IDCARD").arg(table)))
        return fail(query.lastError().text()), std::nullopt;
    QStringList ids;
    while (query.next())
        ids.append(query.value(0).toString());
    return ids;
}

// A program folder holding `rows` synthetic specialists, each with a photo of 1 KB.
bool makeFolder(const QString &root, const QString &database, int rows)
{
    QString error;
    if (!Schema::layOutProgramFolder(root, &error))
        return fail(error);
    if (!database.isEmpty()) {
        QFile::remove(root + "/DB/MVNDB.mdb");
        if (!QFile::copy(database, root + "/DB/MVNDB.mdb"))
            return fail("cannot copy " + database);
    }
    if (!openMain(root) || (database.isEmpty() && !benchkit::writeSpecialists(db::MainConnection(), rows, &error)))
        return fail(error);
    const auto ids = idsOf("mavren");
    if (!ids || !QDir().mkpath(root + "/Photo") || !QDir().mkpath(root + "/DelPhoto"))
        return false;
    const QByteArray bytes(PhotoBytes, 'p');
    for (const QString &id : *ids) {
        QFile file(root + "/Photo/" + id);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return fail(file.fileName() + ": " + file.errorString());
    }
    return true;
}

// Every row of a list of texts (name, sex, ID number, and for the bin the deletion time) selected.
void listAll(ListControl &lsv, const QString &table)
{
    lsv.clearItems();
    lsv.clearColumnHeaders();
    QStringList captions{"姓名", "性别", "身份证号"};
    if (table == "BackUp")
        captions.append("删除时间");
    for (const QString &caption : captions)
        lsv.addColumnHeader(caption, 1000);
    QSqlQuery query(db::MainConnection());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("select MVN_NAME, CODE_01_ID, MVN_IDCARD%1 from %2 order by MVN_IDCARD")
                   .arg(table == "BackUp" ? ", DelDate" : "", table));
    std::vector<QStringList> items;
    while (query.next()) {
        QStringList item;
        for (int k = 0; k < captions.size(); ++k)
            item.append(query.value(k).toString());
        items.push_back(std::move(item));
    }
    lsv.addItems(std::move(items));
    lsv.selectAll();
}

// Runs each statement once for each ID in one transaction, binding the ID ('i') and the deletion
// time ('t') in the order its pattern gives.
bool bareRows(const QStringList &ids, const std::vector<std::pair<QString, QString>> &statements)
{
    const QSqlDatabase db = db::MainConnection();
    QString error;
    Transaction tx(db, &error);
    if (!tx.isActive())
        return fail(error);
    std::vector<QSqlQuery> queries;
    for (const auto &[text, pattern] : statements) {
        queries.emplace_back(db);
        if (!queries.back().prepare(text))
            return fail(queries.back().lastError().text());
    }
    const QString time = deletion::delDateText(DeletedAt);
    for (const QString &id : ids) {
        for (size_t k = 0; k < queries.size(); ++k) {
            const QString &pattern = statements[k].second;
            for (int p = 0; p < pattern.size(); ++p)
                queries[k].bindValue(p, pattern.at(p) == QLatin1Char('i') ? id : time);
            if (!queries[k].exec())
                return fail(queries[k].lastError().text());
        }
    }
    return tx.commit(&error) || fail(error);
}

QString columnList()
{
    QStringList names;
    for (const QString &name : Schema::mavrenColumns())
        names.append(quoteName(name));
    return names.join(',');
}

bool renameAll(const QString &from, const QString &to, const QStringList &ids)
{
    for (const QString &id : ids) {
        if (std::rename(QFile::encodeName(from + '/' + id).constData(), QFile::encodeName(to + '/' + id).constData()) != 0)
            return fail("cannot rename " + from + '/' + id);
    }
    return true;
}

bool removeAll(const QString &dir, const QStringList &ids)
{
    for (const QString &id : ids) {
        if (std::remove(QFile::encodeName(dir + '/' + id).constData()) != 0)
            return fail("cannot remove " + dir + '/' + id);
    }
    return true;
}

// Each timed step starts from files already on the disk, whatever the step before left pending.
void settle() { ::sync(); }

struct Figures
{
    std::map<QString, qint64> ms;
    void keep(const QString &name, qint64 value)
    {
        auto found = ms.find(name);
        if (found == ms.end() || value < found->second)
            ms[name] = value;
    }
};

// One round: the commands on folder `command`, the floors on folder `floor`, from the same start,
// each step in turn with its floor so that both meet the same load of the machine.
bool round(const QString &command, const QString &floor, Figures *figures)
{
    benchkit::YesPrompter prompter;
    benchkit::BenchMain main(prompter);
    QElapsedTimer timer;
    const QString columns = columnList();

    // delete
    if (!openMain(command))
        return false;
    listAll(main.lsvMain(), "mavren");
    settle();
    timer.start();
    deleteIntoBin(main, prompter, [] { return DeletedAt; });
    figures->keep("delete", timer.elapsed());
    if (prompter.told.size() != 1 || !prompter.told.first().startsWith(QStringLiteral("已经成功删除了")))
        return fail(prompter.told.join('\n'));

    if (!openMain(floor))
        return false;
    auto ids = idsOf("mavren");
    if (!ids)
        return false;
    settle();
    timer.start();
    if (!bareRows(*ids, {{"insert into BackUp (" + columns + ",DelDate) select " + columns
                              + ",? from mavren where MVN_IDCARD=?",
                          "ti"},
                         {"delete from mavren where MVN_IDCARD=?", "i"}})
        || !renameAll(floor + "/Photo", floor + "/DelPhoto", *ids))
        return false;
    figures->keep("delete_floor", timer.elapsed());

    // restore
    if (!openMain(command))
        return false;
    ListControl bin;
    listAll(bin, "BackUp");
    ProgressValue bar;
    int restored = 0;
    QString error;
    settle();
    timer.start();
    if (recyclebin::restoreSelected(bin, prompter, bar, &restored, &error) != recyclebin::Outcome::Done)
        return fail(error);
    figures->keep("restore", timer.elapsed());
    if (restored != bin.itemCount())
        return fail(QStringLiteral("restored %1 of %2").arg(restored).arg(bin.itemCount()));

    if (!openMain(floor))
        return false;
    settle();
    timer.start();
    if (!bareRows(*ids, {{"insert into mavren (" + columns + ") select " + columns
                              + " from BackUp where MVN_IDCARD=? and DelDate=?",
                          "it"}})
        || !renameAll(floor + "/DelPhoto", floor + "/Photo", *ids))
        return false;
    figures->keep("restore_floor", timer.elapsed());

    // purge
    if (!openMain(command))
        return false;
    listAll(bin, "BackUp");
    settle();
    timer.start();
    if (!recyclebin::purgeSelected(bin, bar, &error))
        return fail(error);
    figures->keep("purge", timer.elapsed());

    if (!openMain(floor))
        return false;
    // The floor's photos went back by the restore's rename: the bin photos to remove are made
    // again outside the timing, as second names of the restored photos, as the restore leaves them.
    for (const QString &id : *ids) {
        if (::link(QFile::encodeName(floor + "/Photo/" + id).constData(),
                   QFile::encodeName(floor + "/DelPhoto/" + id).constData())
            != 0)
            return fail("cannot link " + floor + "/DelPhoto/" + id);
    }
    settle();
    timer.start();
    if (!bareRows(*ids, {{"delete from BackUp where MVN_IDCARD=? and DelDate=?", "it"}})
        || !removeAll(floor + "/DelPhoto", *ids))
        return false;
    figures->keep("purge_floor", timer.elapsed());
    db::close(QLatin1String(db::MainConnectionName));
    return true;
}

int runOnce(int rows)
{
    QTemporaryDir work;
    const QString seed = work.filePath("seed");
    if (!makeFolder(seed, {}, rows))
        return 1;
    db::close(QLatin1String(db::MainConnectionName));
    const QString database = work.filePath("seed.mdb");
    if (!QFile::copy(seed + "/DB/MVNDB.mdb", database))
        return fail("cannot copy the database"), 1;
    Figures figures;
    const int rounds = rows > 20000 ? 2 : 3;
    for (int r = 0; r < rounds; ++r) {
        const QString command = work.filePath(QStringLiteral("command%1").arg(r));
        const QString floor = work.filePath(QStringLiteral("floor%1").arg(r));
        if (!makeFolder(command, database, rows) || !makeFolder(floor, database, rows) || !round(command, floor, &figures))
            return 1;
        QDir(command).removeRecursively();
        QDir(floor).removeRecursively();
    }
    for (const char *name : {"delete", "delete_floor", "restore", "restore_floor", "purge", "purge_floor"})
        out << name << ' ' << rows << ' ' << figures.ms[name] << Qt::endl;
    for (const char *name : {"delete", "restore", "purge"})
        out << name << "_ratio " << rows << ' '
            << benchkit::ratio(figures.ms[name], figures.ms[QString::fromLatin1(name) + "_floor"]) << Qt::endl;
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
    const QCommandLineOption rowsOption("rows", "Number of selected specialists.", "N");
    parser.addOption(rowsOption);
    parser.process(app);
    if (parser.isSet(rowsOption))
        return runOnce(parser.value(rowsOption).toInt());

    // Each size on its own, then how each figure grew.
    return benchkit::printGrowth({10000, 100000}, 0.01) ? 0 : 1;
}
