#pragma once

#include <QVariant>
#include <optional>

// A value as a 16-bit signed integer: digits (after trimming blanks) or a number, a fraction
// rounded half to even; nothing for anything else or outside -32768..32767.
std::optional<qint16> toInt16(const QVariant &value);

// The text without leading and trailing blanks. Blanks only: a tab or a line end pasted with a
// value is a character of it, unlike QString::trimmed().
QString trimBlanks(const QString &text);

// Characters as the user sees them: one outside the basic plane (a rare name character of the
// CJK extensions) counts once, not as its two UTF-16 halves.
int characterCount(const QString &text);
