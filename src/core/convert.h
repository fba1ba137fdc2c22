#pragma once

#include <QVariant>
#include <optional>

// A value as a 16-bit signed integer: digits (after trimming blanks) or a number, a fraction
// rounded half to even; nothing for anything else or outside -32768..32767.
std::optional<qint16> toInt16(const QVariant &value);
