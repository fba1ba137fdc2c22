/*
 * Opens SQLite files as named connections and runs statements on them, reporting failure through
 * the result and an optional error text. Connections are found again by name, so open() comes
 * first and close() last. select(), exec() and scalar() go through prepare(), which binds the
 * values, while canWrite() and execScript() run their text directly. A Transaction groups such
 * calls on one connection and undoes them when it goes out of scope uncommitted.
 */
#include "database.h"

#include "errortext.h"

#include <QAtomicInt>

#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <cerrno>

// Doubling inner quotes keeps them part of the name: a"b becomes "a""b".
QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace db {

bool open(const QString &connectionName, const QString &path, OpenMode mode, QString *error,
          const QStringList &tables)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        // No driver has run yet, so a system error code supplies the text: missing, unreadable, or
        // existing but not a regular file.
        if (error)
            *error = describeSystemError(!info.exists() ? ENOENT : info.isFile() ? EACCES : EISDIR, path);
        return false;
    }
    {
        // The inner block ends the life of the handle and the probe query before removeDatabase(),
        // which needs the connection to be unused.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // A URI with mode=rw or mode=ro keeps SQLite from creating the file.
        QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
        uri.setQuery(mode == OpenMode::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
        // Full encoding keeps a # or ? in the path from being read as the start of a fragment or
        // query.
        database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000");
        if (mode == OpenMode::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        database.setConnectOptions(options);
        bool ok = database.open();
        QString failure = ok ? QString() : describeError(database.lastError());
        if (ok) {
            // A damaged file opens; the first read tells.
            QSqlQuery probe(database);
            ok = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
            // "limit 0" fetches no rows, yet SQLite must still find the table and its columns to
            // prepare the statement. The loop stops at the first table that fails, so lastError()
            // below belongs to it.
            for (qsizetype k = 0; ok && k < tables.size(); ++k)
                ok = probe.exec(QStringLiteral("select * from %1 limit 0").arg(quoteName(tables.at(k))));
            if (!ok)
                failure = describeError(probe.lastError());
        }
        if (ok)
            return true;
        if (error)
            *error = failure;
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return false;
}

void close(const QString &connectionName)
{
    {
        // The false argument keeps the lookup from opening a closed connection just to close it
        // again.
        QSqlDatabase database = QSqlDatabase::database(connectionName, false);
        if (database.isOpen())
            database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

ScopedConnection::ScopedConnection(const QString &path, OpenMode mode, QString *error)
{
    // A process-wide counter gives each object its own name, since addDatabase() under a name in
    // use would replace that connection.
    static QAtomicInt serial;
    m_name = QStringLiteral("ScopedConnection%1").arg(serial.fetchAndAddRelaxed(1));
    m_open = open(m_name, path, mode, error);
}

ScopedConnection::~ScopedConnection()
{
    // After a failed open() the name is already unregistered, so there is nothing to close.
    if (m_open)
        close(m_name);
}

QSqlDatabase ScopedConnection::db() const { return QSqlDatabase::database(m_name, false); }

QSqlDatabase MainConnection()
{
    return QSqlDatabase::database(QLatin1String(MainConnectionName), false);
}

bool prepare(QSqlQuery &query, const Statement &statement, QString *error)
{
    if (!query.prepare(statement.text)) {
        if (error)
            *error = describeError(query.lastError());
        return false;
    }
    // Values are bound by position: the first goes to the first placeholder.
    for (int i = 0; i < statement.values.size(); ++i)
        query.bindValue(i, statement.values.at(i));
    return true;
}

bool select(QSqlQuery &query, const Statement &statement, QString *error)
{
    // Set before exec(), because it tells the driver not to cache rows for moving backwards.
    query.setForwardOnly(true);
    if (!prepare(query, statement, error))
        return false;
    if (!query.exec()) {
        if (error)
            *error = describeError(query.lastError());
        return false;
    }
    return true;
}

bool exec(const QSqlDatabase &db, const Statement &statement, QString *error, int *rowsAffected)
{
    QSqlQuery query(db);
    if (!prepare(query, statement, error))
        return false;
    if (!query.exec()) {
        if (error)
            *error = describeError(query.lastError());
        return false;
    }
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    return true;
}

std::optional<QVariant> scalar(const QSqlDatabase &db, const Statement &statement, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!prepare(query, statement, error))
        return std::nullopt;
    if (!query.exec()) {
        if (error)
            *error = describeError(query.lastError());
        return std::nullopt;
    }
    // An empty result leaves the error text untouched, which is how a caller can tell it from a
    // failure. A Null in the first column comes back as a present but null QVariant.
    if (!query.next())
        return std::nullopt;
    return query.value(0);
}

bool canWrite(const QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    // "immediate" takes the write lock at once instead of at the first write, so a competing
    // writer shows up here.
    const bool begun = query.exec(QStringLiteral("begin immediate"));
    bool ok = begun && query.exec(QStringLiteral("pragma user_version")) && query.next();
    const int version = ok ? query.value(0).toInt() : 0;
    // Setting the header's own value writes its page, through the journal, and changes nothing.
    ok = ok && query.exec(QStringLiteral("pragma user_version = %1").arg(version));
    // Kept before finish() and the rollback, which could otherwise clear or replace the cause.
    const QSqlError failure = query.lastError();
    query.finish();
    // Runs only if the begin went through, and after finish() has released the statement still
    // reading.
    if (begun)
        QSqlQuery(db).exec(QStringLiteral("rollback"));
    // Busy means that another connection holds the lock, which says nothing against the file
    // itself.
    if (ok || errorReason(failure) == ErrorReason::Busy)
        return true;
    if (error)
        *error = describeError(failure);
    return false;
}

// Stops at the first statement that fails; those already run are not undone here, so a caller
// wanting all or nothing needs a transaction around the call.
bool execScript(const QSqlDatabase &db, const QString &script, QString *error)
{
    // Statements end with ';' at the end of a line; comment lines are skipped.
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        // Only a ';' closing a line ends a statement, so one inside a line, as in a text value,
        // does not split it.
        if (trimmed.endsWith(QLatin1Char(';'))) {
            QSqlQuery query(db);
            if (!query.exec(current)) {
                if (error)
                    *error = describeError(query.lastError()) + QStringLiteral(" in: ") + current.left(200);
                return false;
            }
            current.clear();
        }
    }
    return true;
}

} // namespace db

// The copied handle refers to the same connection. SQLite does not nest BEGIN, so a second
// Transaction on a connection already in one is inactive.
Transaction::Transaction(const QSqlDatabase &db, QString *error) : m_db(db)
{
    m_active = m_db.transaction();
    if (!m_active && error)
        *error = describeError(m_db.lastError());
}

Transaction::~Transaction()
{
    if (m_active)
        m_db.rollback();
}

bool Transaction::commit(QString *error)
{
    if (!m_active) {
        // A text already present, such as the reason the begin failed, is kept.
        if (error && error->isEmpty())
            *error = QStringLiteral("no transaction is active");
        return false;
    }
    if (!m_db.commit()) {
        if (error)
            *error = describeError(m_db.lastError());
        return false; // the destructor rolls back
    }
    // From here the destructor has nothing to roll back, and a second commit() fails.
    m_active = false;
    return true;
}
