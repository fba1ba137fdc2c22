#include "singleinstance.h"

#include <QDir>
#include <QStandardPaths>

namespace {

std::unique_ptr<QLockFile> lockAt(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a lock left by a crashed copy is recognised by its dead process
    return lock;
}

SingleInstance::Result take(QLockFile &lock, const QString &path, QString *error)
{
    if (lock.isLocked() || lock.tryLock(0))
        return SingleInstance::Result::Locked;
    if (lock.error() == QLockFile::LockFailedError)
        return SingleInstance::Result::OtherCopy;
    if (error) {
        const QString reason
            = lock.error() == QLockFile::PermissionError ? QStringLiteral("没有写入权限") : QStringLiteral("无法创建文件");
        *error = QStringLiteral("无法建立锁文件“%1”（%2），不能确认本程序没有另一个副本在运行，请检查后再运行本程序。")
                     .arg(QDir::toNativeSeparators(path), reason);
    }
    return SingleInstance::Result::Failed;
}

} // namespace

SingleInstance::SingleInstance(const QString &name, const QString &folder)
{
    QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_lock = lockAt(QDir(dir).filePath(name));
}

SingleInstance::Result SingleInstance::tryLock(const QString &databaseLock, QString *error)
{
    const Result runtime = take(*m_lock, m_lock->fileName(), error);
    if (runtime != Result::Locked || databaseLock.isEmpty())
        return runtime;
    if (!m_databaseLock || m_databaseLock->fileName() != databaseLock)
        m_databaseLock = lockAt(databaseLock);
    return take(*m_databaseLock, databaseLock, error);
}
