#pragma once

#include <QString>
#include <cerrno>

class QFileDevice;
class QSqlError;

// What the user is told of a failed database or file operation: a Chinese reason for the common
// failures, followed by the driver's or the system's own text, which names the detail.
enum class ErrorReason {
    None, // no reason of ours: the text alone
    ReadOnly,
    DiskFull,
    Damaged,
    Busy,
    Missing,
    MissingTable,
    CannotOpen,
    Permission,
    NameTooLong,
    InputOutput,
};

// By the SQLite result code (primary or extended) where the error carries one, else by SQLite's
// own English texts (the driver's transaction errors carry no code).
ErrorReason errorReason(const QSqlError &error);
// By the system error behind the device's text, else by its error kind.
ErrorReason errorReason(const QFileDevice &file);
// By an errno value.
ErrorReason systemErrorReason(int code);

// The reason as the user reads it; empty for None.
QString reasonText(ErrorReason reason);

// "<reason>（<text>）", or the text alone when there is no reason of ours.
QString describeError(const QSqlError &error);
// The same for an error read from an SQLite handle: its extended result code and message.
QString describeSqliteError(int code, const QString &message);
// The same for a file; `path`, when given, stands before the system's text.
QString describeError(const QFileDevice &file, const QString &path = QString());
// The same for an errno value (the system's text of it).
QString describeSystemError(int code, const QString &path = QString());
