#pragma once

#include <QString>
#include <QVariantList>

// An SQL text whose values stand in it as '?' placeholders, with those values in order.
// Table and column names and fixed pieces are part of the text; values never are.
struct Statement
{
    QString text;
    QVariantList values;

    Statement() = default;
    Statement(QString t, QVariantList v = {}) : text(std::move(t)), values(std::move(v)) {}
    Statement(const char *t) : text(QString::fromUtf8(t)) {}

    bool isEmpty() const { return text.isEmpty(); }

    // The text of `tail` appended, its values after ours (placeholders stay in order).
    Statement operator+(const Statement &tail) const
    {
        return Statement(text + tail.text, values + tail.values);
    }
    Statement &operator+=(const Statement &tail)
    {
        text += tail.text;
        values += tail.values;
        return *this;
    }
    bool operator==(const Statement &other) const = default;
};

// Quotes a table or column name taken from a catalogue or a fixed list.
QString quoteName(const QString &name);
