#pragma once

#include <QString>
#include <cstdio>
#include <optional>

// The password of code maintenance: a setting in the program's settings file "mavren.ini"
// beside the binary, held as a salted PBKDF2-SHA256 hash of the upper-cased password, never as
// the password itself. The installation writes the hash of the default value.
namespace codepassword {

inline const QString SettingKey = QStringLiteral("CodeMaintenancePassword");
inline constexpr int DefaultIterations = 600000;
// The iteration counts the program writes and accepts: fewer would weaken the hash below what it
// stores, more would block the window at every attempt. A count outside is a damaged setting.
inline constexpr int MinIterations = DefaultIterations;
inline constexpr int MaxIterations = 1000000;

// The longest password the code-maintenance password box (a line edit of its default length) takes.
inline constexpr int MaxPasswordLength = 32767;

// The settings file under the program folder.
QString settingsPath();

enum class Check { Match, Mismatch, Unavailable };

// Compares the upper-cased `typed` with the stored hash in constant time. Unavailable, with
// `error` naming the file and the cause, when the settings file is missing, unreadable, writable by
// others than its owner (any of them could replace the hash) or holds no well-formed hash: nobody
// is let in then.
Check check(const QString &typed, QString *error);

// True when the settings file holds a well-formed hash; otherwise `error` says why.
bool isAvailable(QString *error);

// Stores the hash of the upper-cased `password`. Every other line of the file stays as it was,
// comments included; the file is left writable by its owner alone. `iterations` outside
// MinIterations..MaxIterations is refused.
[[nodiscard]] bool store(const QString &password, QString *error, int iterations = DefaultIterations);

// Reads one line from `in` (its line end dropped). When `in` is a terminal its echo is off while
// the line is typed; otherwise the prompt is ended with a line end of its own, as the terminal
// would have shown the typed one. Nothing at end of input.
std::optional<QString> readHidden(std::FILE *in, std::FILE *out, const QString &prompt);

// "mavren --set-code-password": asks for the new password twice without echo and stores it.
// Answers the process's exit code; every message goes to `out`.
int setPasswordCommand(std::FILE *in, std::FILE *out);

} // namespace codepassword
