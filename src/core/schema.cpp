/*
 * Builds the program's SQLite databases from built-in SQL and lays out the folder they live in.
 * layOutProgramFolder makes the folders first, then calls create for each missing database, and
 * writes the settings file last. create runs the scripts of its kind on a temporary file and gives
 * it the final name only after the commit. The column lists at the end hold the names in table
 * order, and their order must agree with the position constants in the header.
 */
#include "schema.h"

#include "database.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <sys/stat.h>

namespace schema_sql {
QString mavrenSql();
QString codesSql();
QString mvndbSql();
QString templeteSql();
QString registerSql();
QString rprintSql();
QString mavrenIni();
} // namespace schema_sql

namespace Schema {

namespace {

QStringList scripts(Kind kind)
{
    switch (kind) {
    case Kind::Main: return {schema_sql::mavrenSql(), schema_sql::codesSql(), schema_sql::mvndbSql()};
    case Kind::Exchange: return {schema_sql::mavrenSql(), schema_sql::codesSql(), schema_sql::templeteSql()};
    case Kind::Register: return {schema_sql::registerSql()};
    case Kind::Report: return {schema_sql::rprintSql()};
    }
    return {};
}

} // namespace

bool create(const QString &path, Kind kind, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(path);
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written under a temporary name, so that a failed run leaves no half-made database.
    const QString temporary = path + QStringLiteral(".part");
    QFile::remove(temporary);
    // Adding a connection under a name already in use would replace that connection, so each run
    // gets a name of its own.
    const QString connection = QStringLiteral("schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The handle lives in an inner block because removeDatabase must come after the last
        // QSqlDatabase object on the connection is gone.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(temporary);
        ok = database.open();
        if (!ok && error)
            *error = QStringLiteral("%1 cannot be created").arg(temporary);
        if (ok) {
            Transaction tx(database, error);
            ok = tx.isActive();
            // The scripts run in list order within one transaction; after the first failure the
            // rest are skipped and nothing is committed.
            for (const QString &script : scripts(kind)) {
                if (ok)
                    ok = db::execScript(database, script, error);
            }
            ok = ok && tx.commit(error);
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // QFile::rename does not replace an existing file, so a database that appeared at the path in
    // the meantime is kept and the call fails.
    if (ok && !QFile::rename(temporary, path)) {
        ok = false;
        if (error)
            *error = QStringLiteral("%1 cannot be written").arg(path);
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

bool layOutProgramFolder(const QString &root, QString *error)
{
    const QDir dir(root);
    // mkpath also succeeds for a folder that already exists, so the layout can be run again on a
    // finished installation.
    for (const char *folder : {"DB", "Photo", "DelPhoto", "Templete", "Templete/ZDY_REPORT"}) {
        if (!dir.mkpath(QLatin1String(folder))) {
            if (error)
                *error = QStringLiteral("%1 cannot be made").arg(dir.filePath(QLatin1String(folder)));
            return false;
        }
    }
    const struct { const char *name; Kind kind; } databases[] = {
        {"DB/MVNDB.mdb", Kind::Main},
        {"DB/Templete.mdb", Kind::Exchange},
        {"DB/Register.mdb", Kind::Register},
        {"rprint.mdb", Kind::Report}};
    // The first failure ends the call, but databases made before it stay; the next call skips
    // those and goes on with the missing ones.
    for (const auto &database : databases) {
        const QString path = dir.filePath(QLatin1String(database.name));
        if (!QFileInfo::exists(path) && !create(path, database.kind, error))
            return false;
    }
    // The installation's settings; a file already there holds the user's own.
    const QString settings = dir.filePath(SettingsFileName);
    if (!QFileInfo::exists(settings)) {
        // QSaveFile writes to a temporary file until commit. The mode is set before that, so the
        // settings never appear under their real name with other rights, and a failed step leaves
        // no partial file.
        QSaveFile file(settings);
        // Writable by its owner alone, whatever the umask: whoever else could write it could
        // replace the password's hash.
        if (!file.open(QIODevice::WriteOnly) || file.write(schema_sql::mavrenIni().toUtf8()) < 0
            || ::fchmod(file.handle(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) != 0 || !file.commit()) {
            if (error)
                *error = QStringLiteral("%1 cannot be written").arg(settings);
            return false;
        }
    }
    return true;
}

const QStringList &mavrenColumns()
{
    static const QStringList columns = [] {
        QStringList c = {"MVN_IDCARD", "MVN_NAME", "MVN_COMPANY", "MVN_ADDRESS", "CPY_EXTNAME", "CPY_PHONE",
                         "MBL_PHONE", "MVN_POSTCODE", "MVN_FAXNUM", "EMAIL", "UNIVERSITY", "GRD_TIME",
                         "MVN_POSITION", "SECRETARY", "SEC_PHONE", "CPY_OPINION", "AUTH_OPINION", "AWARD_INFO",
                         "MVN_BIRTH", "MVN_MAJOR", "MVN_MAJOR1", "MVN_MAJOR2", "HOME_PHONE", "mvn_zyyj"};
        // Two digits with a leading zero: n = 1 gives CODE_01_ID at position 24, after the 24
        // names above, and n = 19 gives CODE_19_ID at 42, so PSJG_AWARD lands on 43.
        for (int n = 1; n <= 19; ++n)
            c.append(QStringLiteral("CODE_%1_ID").arg(n, 2, 10, QLatin1Char('0')));
        c << "PSJG_AWARD" << "PSJG_BASIC" << "PSJG_TECH" << "KXYS" << "GCYS";
        return c;
    }();
    return columns;
}

const QStringList &candidateColumns()
{
    static const QStringList columns = [] {
        QStringList c = mavrenColumns();
        // Every column behind position 23 moves down by one: CODE_01_ID is at 23 here and GCYS at
        // 46, so the mavren constants above 23 do not fit this list. The six names added next fill
        // 47 to 52.
        c.removeAt(mavren::mvn_zyyj);
        c << "RealPSJG" << "rpsjgname" << "tabl" << "code" << "zywyh" << "award";
        return c;
    }();
    return columns;
}

const QStringList &backUpColumns()
{
    // Appending leaves mavren's positions valid here; DelDate follows at 48 and Spare at 49.
    static const QStringList columns = QStringList(mavrenColumns()) << "DelDate" << "Spare";
    return columns;
}

} // namespace Schema
