#include "errortext.h"

#include <QFileDevice>
#include <QSqlError>

#include <cerrno>
#include <cstring>

namespace {

// SQLite's primary result codes (the low byte of an extended one).
enum SqliteCode {
    SqliteError = 1,
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoErr = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteAuth = 23,
    SqliteNotADb = 26,
};

ErrorReason byCode(int code, const QString &text)
{
    switch (code & 0xff) {
    case SqlitePerm:
    case SqliteAuth:
        return ErrorReason::Permission;
    case SqliteBusy:
    case SqliteLocked:
        return ErrorReason::Busy;
    case SqliteReadOnly:
        return ErrorReason::ReadOnly;
    case SqliteIoErr:
        return ErrorReason::InputOutput;
    case SqliteCorrupt:
    case SqliteNotADb:
        return ErrorReason::Damaged;
    case SqliteFull:
        return ErrorReason::DiskFull;
    case SqliteCantOpen:
        return ErrorReason::CannotOpen;
    case SqliteError:
        // The generic code: a missing table or column is told by its text only.
        return text.contains(QLatin1String("no such table")) || text.contains(QLatin1String("no such column"))
                   ? ErrorReason::MissingTable
                   : ErrorReason::None;
    default:
        return ErrorReason::None;
    }
}

// SQLite's own texts of the codes above, for errors that carry no code.
ErrorReason byText(const QString &text)
{
    static const struct
    {
        const char *text;
        ErrorReason reason;
    } texts[] = {
        {"readonly database", ErrorReason::ReadOnly},
        {"database or disk is full", ErrorReason::DiskFull},
        {"disk image is malformed", ErrorReason::Damaged},
        {"file is not a database", ErrorReason::Damaged},
        {"database is locked", ErrorReason::Busy},
        {"table is locked", ErrorReason::Busy},
        {"no such table", ErrorReason::MissingTable},
        {"no such column", ErrorReason::MissingTable},
        {"unable to open database file", ErrorReason::CannotOpen},
        {"disk I/O error", ErrorReason::InputOutput},
        {"access permission denied", ErrorReason::Permission},
        {"authorization denied", ErrorReason::Permission},
    };
    for (const auto &entry : texts) {
        if (text.contains(QLatin1String(entry.text), Qt::CaseInsensitive))
            return entry.reason;
    }
    return ErrorReason::None;
}

// The system errors with a reason of ours.
constexpr int SystemCodes[] = {EROFS, ENOSPC, EDQUOT, EACCES, EPERM, ENAMETOOLONG,
                               ENOENT, ENOTDIR, EBUSY, ETXTBSY, EIO};

QString withReason(ErrorReason reason, const QString &text)
{
    return reason == ErrorReason::None ? text : reasonText(reason) + QStringLiteral("（") + text + QStringLiteral("）");
}

QString withPath(const QString &path, const QString &text)
{
    return path.isEmpty() ? text : path + QStringLiteral(": ") + text;
}

} // namespace

ErrorReason errorReason(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return ErrorReason::None;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (numeric && code > 0)
        return byCode(code, error.databaseText());
    return byText(error.databaseText() + QLatin1Char(' ') + error.driverText());
}

ErrorReason errorReason(const QFileDevice &file)
{
    // Qt words a system error with qt_error_string() of its errno: the same words here name it.
    const QString text = file.errorString();
    for (const int code : SystemCodes) {
        const QString words = qt_error_string(code);
        if (!words.isEmpty() && text.contains(words))
            return systemErrorReason(code);
    }
    return file.error() == QFileDevice::PermissionsError ? ErrorReason::Permission : ErrorReason::None;
}

ErrorReason systemErrorReason(int code)
{
    switch (code) {
    case EROFS:
        return ErrorReason::ReadOnly;
    case ENOSPC:
    case EDQUOT:
        return ErrorReason::DiskFull;
    case EACCES:
    case EPERM:
        return ErrorReason::Permission;
    case ENAMETOOLONG:
        return ErrorReason::NameTooLong;
    case ENOENT:
    case ENOTDIR:
        return ErrorReason::Missing;
    case EBUSY:
    case ETXTBSY:
        return ErrorReason::Busy;
    case EIO:
        return ErrorReason::InputOutput;
    default:
        return ErrorReason::None;
    }
}

QString reasonText(ErrorReason reason)
{
    switch (reason) {
    case ErrorReason::None:
        break;
    case ErrorReason::ReadOnly:
        return QStringLiteral("文件、所在文件夹或磁盘是只读的，不能写入");
    case ErrorReason::DiskFull:
        return QStringLiteral("磁盘已满，没有空间写入");
    case ErrorReason::Damaged:
        return QStringLiteral("数据库文件已损坏，或不是数据库文件");
    case ErrorReason::Busy:
        return QStringLiteral("文件正被另一个程序使用（已锁定），请稍后再试");
    case ErrorReason::Missing:
        return QStringLiteral("文件或文件夹不存在");
    case ErrorReason::MissingTable:
        return QStringLiteral("数据库中缺少所需的表或字段");
    case ErrorReason::CannotOpen:
        return QStringLiteral("无法打开数据库文件（文件不存在，或所在文件夹不能访问）");
    case ErrorReason::Permission:
        return QStringLiteral("没有访问权限");
    case ErrorReason::NameTooLong:
        return QStringLiteral("文件名或路径太长");
    case ErrorReason::InputOutput:
        return QStringLiteral("磁盘读写出错");
    }
    return QString();
}

QString describeError(const QSqlError &error) { return withReason(errorReason(error), error.text()); }

QString describeSqliteError(int code, const QString &message)
{
    return withReason(byCode(code, message), message);
}

QString describeError(const QFileDevice &file, const QString &path)
{
    return withReason(errorReason(file), withPath(path, file.errorString()));
}

QString describeSystemError(int code, const QString &path)
{
    return withReason(systemErrorReason(code), withPath(path, QString::fromLocal8Bit(std::strerror(code))));
}
