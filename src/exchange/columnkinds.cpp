/*
 * Decides whether an imported value fits its column of mavren and turns it into the form to store.
 * storedValue takes the column's kind from its position, the kind gives an inclusive range, and
 * wholeNumber brings integers, reals and digit texts to one form for the comparison. Refusals come
 * back as message texts for the user.
 */
#include "columnkinds.h"

#include "core/convert.h"
#include "core/schema.h"

#include <cmath>

namespace exchange {

namespace {

namespace pos = Schema::mavren;

// A message box shows a value, not a page of it.
constexpr int ShownCharacters = 20;

bool isBlob(const QVariant &value)
{
    return value.typeId() == QMetaType::QByteArray;
}

QString shown(const QVariant &value)
{
    const QString text = value.toString();
    // Counted and cut in code points, so a character made of two UTF-16 units is not split in
    // half.
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= ShownCharacters)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), ShownCharacters) +
           QStringLiteral("…");
}

struct Range
{
    qint64 low;
    qint64 high;
    const char *what;
};

// Text has no range of its own; storedValue returns before asking for one.
Range rangeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Year:
        return {0, 9999, "0 到 9999 之间的年份"};
    case ColumnKind::Code:
        return {0, 32767, "0 到 32767 之间的代码"};
    case ColumnKind::Mark:
    case ColumnKind::Text:
        break;
    }
    return {0, 1, "0 或 1"};
}

} // namespace

std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Up to 1e15 a double holds every whole number exactly, so the conversion loses nothing:
        // 1965.0 gives 1965, 1965.5 gives nothing.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 1e15)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        const QString text = trimBlanks(value.toString());
        const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Eighteen characters fit in 64 bits, so toLongLong below cannot overflow. An empty text
        // or a lone minus is refused here, and the loop refuses a decimal point, so "5.0" fails as
        // text although the real 5.0 passes.
        if (text.size() == digitsFrom || text.size() > 18)
            return std::nullopt;
        for (qsizetype k = digitsFrom; k < text.size(); ++k) {
            if (text.at(k) < QLatin1Char('0') || text.at(k) > QLatin1Char('9'))
                return std::nullopt;
        }
        return text.toLongLong();
    }
    default:
        return std::nullopt;
    }
}

// Relies on the schema keeping code columns 1 to 19, and the marks from PSJG_AWARD to GCYS, in
// unbroken runs.
ColumnKind columnKind(int position)
{
    if (position == pos::GRD_TIME || position == pos::MVN_BIRTH)
        return ColumnKind::Year;
    if (position >= pos::codeColumn(1) && position <= pos::codeColumn(19))
        return ColumnKind::Code;
    if (position >= pos::PSJG_AWARD && position <= pos::GCYS)
        return ColumnKind::Mark;
    return ColumnKind::Text;
}

// `read` is needed beside `id` because only the value as read still shows that it was binary. An
// empty `id` is not refused here; Data_In tests for it first.
QString idRefusal(const QVariant &read, const QString &id)
{
    if (isBlob(read))
        return QStringLiteral("身份证号是二进制数据，不是文字");
    const int length = characterCount(id);
    if (length > IdBoxLength)
        return QStringLiteral("身份证号“%1”有 %2 个字符，多于 %3 个").arg(shown(id)).arg(length).arg(IdBoxLength);
    return {};
}

std::optional<QVariant> storedValue(int position, const QString &column, const QVariant &value, QString *why)
{
    if (value.isNull())
        return value;
    const ColumnKind kind = columnKind(position);
    if (kind == ColumnKind::Text) {
        if (!isBlob(value))
            return value;
        if (why)
            *why = QStringLiteral("%1 是二进制数据，不是文字").arg(column);
        return std::nullopt;
    }
    if (isBlob(value)) {
        if (why)
            *why = QStringLiteral("%1 是二进制数据，不是整数").arg(column);
        return std::nullopt;
    }
    const Range range = rangeOf(kind);
    const auto number = wholeNumber(value);
    if (!number || *number < range.low || *number > range.high) {
        if (why)
            *why = QStringLiteral("%1 的值“%2”不是 %3").arg(column, shown(value), QString::fromUtf8(range.what));
        return std::nullopt;
    }
    // The number replaces the value as read: " 1965 " in a year column is stored as 1965, while a
    // mark of 2 has been refused above.
    return QVariant(*number);
}

} // namespace exchange
