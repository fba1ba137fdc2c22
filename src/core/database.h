#pragma once

#include "statement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {

enum class OpenMode { ReadWrite, ReadOnly };

// Opens an existing SQLite file under `connectionName`. Never creates a file: a missing,
// unreadable or damaged file is a failed open, and no connection is left registered. Each of
// `tables` must be readable too, so that an empty (0-byte) or foreign file fails here.
[[nodiscard]] bool open(const QString &connectionName, const QString &path, OpenMode mode,
                        QString *error, const QStringList &tables = {});

// Removes a connection opened with open(); every query on it must be gone.
void close(const QString &connectionName);

// A second database opened for the length of one operation under a name of its own, closed when
// it goes out of scope. Never creates the file.
class ScopedConnection
{
public:
    ScopedConnection(const QString &path, OpenMode mode, QString *error);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const;

private:
    QString m_name;
    bool m_open = false;
};

// The one connection to the main database, open for the whole run.
inline constexpr const char *MainConnectionName = "MainConnection";
QSqlDatabase MainConnection();

// Prepares the statement on `db` and binds its values in order.
[[nodiscard]] bool prepare(QSqlQuery &query, const Statement &statement, QString *error);

// Runs a query forward-only, ready for next(); on failure `error` holds the driver's text.
[[nodiscard]] bool select(QSqlQuery &query, const Statement &statement, QString *error);

// Runs a statement that returns no rows; on failure `error` holds the driver's text.
[[nodiscard]] bool exec(const QSqlDatabase &db, const Statement &statement, QString *error,
                        int *rowsAffected = nullptr);

// The first column of the first row, or nothing when the statement fails or has no rows.
std::optional<QVariant> scalar(const QSqlDatabase &db, const Statement &statement,
                               QString *error = nullptr);

// Whether a write would go through now: one is begun and rolled back, so that a read-only file,
// a folder where no journal can be made and a full disk all tell, and the file is left as it was.
// A database that another program is writing to at that moment counts as writable.
[[nodiscard]] bool canWrite(const QSqlDatabase &db, QString *error);

// Runs a script of statements separated by ';' at line ends (the installation's SQL files).
[[nodiscard]] bool execScript(const QSqlDatabase &db, const QString &script, QString *error);

} // namespace db

// Holds one transaction: BEGIN on construction, ROLLBACK unless commit() went through.
class Transaction
{
public:
    Transaction(const QSqlDatabase &db, QString *error);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    [[nodiscard]] bool commit(QString *error);

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
