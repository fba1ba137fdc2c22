#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Holds the program's locks for as long as it lives: one in the user's runtime folder, and one
// beside the main database, which a copy started with another runtime folder or by another user
// meets as well.
class SingleInstance
{
public:
    // `name` is the lock file's name in `folder`, the user's runtime folder when empty; tests pass
    // their own.
    explicit SingleInstance(const QString &name = QStringLiteral("mavren.lock"), const QString &folder = QString());

    enum class Result {
        Locked,    // no other copy runs; this one holds the locks from now on
        OtherCopy, // a running copy holds one of them
        Failed,    // a lock file cannot be made at all (`error` says where and why)
    };
    // Takes the runtime lock and, when `databaseLock` is given, the lock file at that path.
    Result tryLock(const QString &databaseLock, QString *error);

private:
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLockFile> m_databaseLock;
};
