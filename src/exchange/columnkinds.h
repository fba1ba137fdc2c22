#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// What each column of mavren can hold, so that an imported value the record form, the lists and
// a later export could not take is refused before it is stored.
namespace exchange {

enum class ColumnKind {
    Text, // any text; a number stands as its digits
    Year, // a year of four digits at most, 0 for none
    Code, // a code: a 16-bit position or group number, 0 for none
    Mark, // 0 or 1
};

// The kind of mavren's column at `position`.
ColumnKind columnKind(int position);

// The longest ID number the record form's ID box takes.
inline constexpr int IdBoxLength = 18;

// A whole number as read: an integer, a real without fraction, or digits (with a minus sign and
// blanks around them at most) in a text. Nothing for anything else, a fraction included.
std::optional<qint64> wholeNumber(const QVariant &value);

// Why `id` (as read, and after clipping) cannot be a key: empty when it can.
QString idRefusal(const QVariant &read, const QString &id);

// `value` as column `position` stores it: a Null stays Null, a whole number written as digits in a
// text becomes that number. Nothing, with `why` naming `column` and the value, when the column
// cannot hold it.
std::optional<QVariant> storedValue(int position, const QString &column, const QVariant &value, QString *why);

} // namespace exchange
