/*
 * Turns database, file and errno failures into one text for the user: a reason in Chinese where
 * one is known, with the technical text in brackets after it. Two tables map SQLite codes and
 * system error numbers to an ErrorReason, and the describe functions look the reason up there and
 * join it to the text through withReason. An error with no entry keeps its own text alone, so no
 * detail is lost. The tables are searched from the top and the first match decides, which makes
 * their order matter where texts are compared.
 */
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

// SQLite's codes with a reason of ours, each with SQLite's own text of it for errors that carry
// no code. The generic code stands for a missing table or column, told by its text only.
const struct
{
    int code;
    const char *text;
    ErrorReason reason;
} SqliteErrors[] = {
    {SqliteReadOnly, "readonly database", ErrorReason::ReadOnly},
    {SqliteFull, "database or disk is full", ErrorReason::DiskFull},
    {SqliteCorrupt, "disk image is malformed", ErrorReason::Damaged},
    {SqliteNotADb, "file is not a database", ErrorReason::Damaged},
    {SqliteBusy, "database is locked", ErrorReason::Busy},
    {SqliteLocked, "table is locked", ErrorReason::Busy},
    {SqliteError, "no such table", ErrorReason::MissingTable},
    {SqliteError, "no such column", ErrorReason::MissingTable},
    {SqliteCantOpen, "unable to open database file", ErrorReason::CannotOpen},
    {SqliteIoErr, "disk I/O error", ErrorReason::InputOutput},
    {SqlitePerm, "access permission denied", ErrorReason::Permission},
    {SqliteAuth, "authorization denied", ErrorReason::Permission},
};

// `text` matters for the generic code alone; the other codes decide by themselves.
ErrorReason byCode(int code, const QString &text)
{
    // An extended code carries its primary code in the low byte: 1032 is 4 * 256 + 8, so it gives
    // 8, read-only.
    const int primary = code & 0xff;
    for (const auto &entry : SqliteErrors) {
        // The generic code covers many failures, SQL syntax errors among them, so it counts as a
        // missing table only when the text says so.
        if (entry.code == primary && (primary != SqliteError || text.contains(QLatin1String(entry.text))))
            return entry.reason;
    }
    return ErrorReason::None;
}

// For errors without a usable code. The case is ignored, as the wording may come from the driver
// rather than from SQLite.
ErrorReason byText(const QString &text)
{
    for (const auto &entry : SqliteErrors) {
        if (text.contains(QLatin1String(entry.text), Qt::CaseInsensitive))
            return entry.reason;
    }
    return ErrorReason::None;
}

// The system errors with a reason of ours.
const struct
{
    int code;
    ErrorReason reason;
} SystemErrors[] = {
    {EROFS, ErrorReason::ReadOnly},
    {ENOSPC, ErrorReason::DiskFull},
    {EDQUOT, ErrorReason::DiskFull},
    {EACCES, ErrorReason::Permission},
    {EPERM, ErrorReason::Permission},
    {ENAMETOOLONG, ErrorReason::NameTooLong},
    {ENOENT, ErrorReason::Missing},
    {ENOTDIR, ErrorReason::Missing},
    {EBUSY, ErrorReason::Busy},
    {ETXTBSY, ErrorReason::Busy},
    {EIO, ErrorReason::InputOutput},
};

// For example, a text "disk I/O error" with the reason InputOutput becomes "磁盘读写出错（disk I/O
// error）".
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
    // Code 0 means success in SQLite and names no failure, so it is treated like a missing code
    // and the texts decide.
    if (numeric && code > 0)
        return byCode(code, error.databaseText());
    // Either text may hold the known words, so both are searched; the space keeps the end of one
    // from running into the start of the other.
    return byText(error.databaseText() + QLatin1Char(' ') + error.driverText());
}

ErrorReason errorReason(const QFileDevice &file)
{
    // Qt words a system error with qt_error_string() of its errno: the same words here name it.
    const QString text = file.errorString();
    for (const auto &entry : SystemErrors) {
        const QString words = qt_error_string(entry.code);
        // An empty phrase is contained in any text and would make its entry match everything,
        // hence the first test.
        if (!words.isEmpty() && text.contains(words))
            return entry.reason;
    }
    // Reached when no system wording was recognised, for instance when the text was set by Qt
    // itself.
    return file.error() == QFileDevice::PermissionsError ? ErrorReason::Permission : ErrorReason::None;
}

ErrorReason systemErrorReason(int code)
{
    for (const auto &entry : SystemErrors) {
        if (entry.code == code)
            return entry.reason;
    }
    return ErrorReason::None;
}

QString reasonText(ErrorReason reason)
{
    // There is no default case, so that a compiler can warn when a new reason has no text here.
    // None leaves the switch and gives the empty text.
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
    // strerror() answers in the encoding of the locale, hence fromLocal8Bit. The path goes inside
    // the brackets, with the system's text.
    return withReason(systemErrorReason(code), withPath(path, QString::fromLocal8Bit(std::strerror(code))));
}
