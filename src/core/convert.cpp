/*
 * Turns database values into 16-bit codes and offers two text helpers that work on blanks and on
 * whole characters.
 */
#include "convert.h"

#include <cmath>

std::optional<qint16> toInt16(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    double number = 0;
    const int type = value.typeId();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        const qlonglong whole = text.toLongLong(&ok);
        // Text that is no whole number gets a second try as a decimal, so "2.5" is accepted.
        number = ok ? double(whole) : text.toDouble(&ok);
    } else {
        number = value.toDouble(&ok);
    }
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number); // the default rounding mode is half to even
    // Checked after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and gives
    // nothing.
    if (rounded < -32768 || rounded > 32767)
        return std::nullopt;
    return qint16(rounded);
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

int characterCount(const QString &text)
{
    return int(text.toUcs4().size());
}
