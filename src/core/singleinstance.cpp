#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace {

std::unique_ptr<QLockFile> lockAt(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a lock left by a crashed copy is recognised by its dead process
    return lock;
}

SingleInstance::Result take(QLockFile &lock, QString *error)
{
    if (lock.isLocked() || lock.tryLock(0))
        return SingleInstance::Result::Locked;
    if (lock.error() == QLockFile::LockFailedError)
        return SingleInstance::Result::OtherCopy;
    if (error) {
        const QString reason
            = lock.error() == QLockFile::PermissionError ? QStringLiteral("没有写入权限") : QStringLiteral("无法创建文件");
        *error = QStringLiteral("无法建立锁文件“%1”（%2），不能确认本程序没有另一个副本在运行，请检查后再运行本程序。")
                     .arg(QDir::toNativeSeparators(lock.fileName()), reason);
    }
    return SingleInstance::Result::Failed;
}

// A lock of this machine whose process is gone. QLockFile removes such a lock itself, but cannot in
// a folder it may not write.
bool leftByDeadCopy(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0 || host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// The path that names the file itself; for a file not there (yet), its folder's canonical path.
QString ownPath(const QString &database)
{
    const QFileInfo info(database);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

SingleInstance::SingleInstance(const QString &folder) : m_folder(folder)
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_folder.isEmpty())
        m_folder = QDir::tempPath();
}

QString SingleInstance::runtimeLockName(const QString &database)
{
    const QByteArray hash = QCryptographicHash::hash(ownPath(database).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("mavren-%1.lock").arg(QString::fromLatin1(hash.toHex().left(32)));
}

QString SingleInstance::databaseLockPath(const QString &database) { return database + QStringLiteral(".lock"); }

SingleInstance::Result SingleInstance::tryLock(const QString &database, QString *error)
{
    const QString runtimeLock = QDir(m_folder).filePath(runtimeLockName(database));
    if (!m_lock || m_lock->fileName() != runtimeLock) {
        QDir().mkpath(m_folder);
        m_lock = lockAt(runtimeLock);
    }
    const Result runtime = take(*m_lock, error);
    if (runtime != Result::Locked || !QFileInfo(database).absoluteDir().exists())
        return runtime;
    const QString besideLock = databaseLockPath(database);
    if (!m_databaseLock || m_databaseLock->fileName() != besideLock)
        m_databaseLock = lockAt(besideLock);
    QString besideError;
    const Result beside = take(*m_databaseLock, &besideError);
    // A folder that cannot be written: the runtime lock alone keeps this user's copies apart, also
    // when a copy that died there left its lock behind.
    if (beside == Result::Failed && m_databaseLock->error() == QLockFile::PermissionError)
        return Result::Locked;
    if (beside == Result::OtherCopy && !QFileInfo(QFileInfo(database).absolutePath()).isWritable()
        && leftByDeadCopy(*m_databaseLock))
        return Result::Locked;
    if (beside == Result::Failed && error)
        *error = besideError;
    if (beside != Result::Locked)
        m_lock->unlock(); // a refused copy holds nothing
    return beside;
}
