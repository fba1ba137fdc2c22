#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Holds the program's lock in the user's runtime folder for as long as it lives.
class SingleInstance
{
public:
    // `name` is the lock file's name; tests pass their own.
    explicit SingleInstance(const QString &name = QStringLiteral("mavren.lock"));

    // True when no other running copy holds the lock (this one holds it from now on).
    bool tryLock();

private:
    std::unique_ptr<QLockFile> m_lock;
};
