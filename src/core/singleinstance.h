#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Holds the program's locks on one main database for as long as it lives: one in the user's
// runtime folder, named after the database's own path, and one beside the database, which a copy
// started with another runtime folder or by another user meets as well. Copies of two
// installations (two databases) run side by side.
class SingleInstance
{
public:
    // `folder` holds the runtime lock: the user's runtime folder when empty; tests pass their own.
    explicit SingleInstance(const QString &folder = QString());

    enum class Result {
        Locked,    // no other copy runs on the database; this one holds the locks from now on
        OtherCopy, // a running copy holds one of them
        Failed,    // a lock file cannot be made at all (`error` says where and why)
    };
    // Takes the runtime lock of the main database at `database` and the lock beside it. Without
    // the database's folder there is no database either, and no lock beside it; a folder that
    // cannot be written holds none either, and then no copy can write the database through it.
    Result tryLock(const QString &database, QString *error);

    // The runtime lock's file name for `database`: its canonical path, hashed, so that every
    // name of one file (a link, "..") meets the same lock.
    static QString runtimeLockName(const QString &database);
    // The lock file beside `database`.
    static QString databaseLockPath(const QString &database);

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLockFile> m_databaseLock;
};
