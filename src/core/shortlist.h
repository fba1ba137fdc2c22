#pragma once

#include <QString>
#include <QStringList>

// A message box taller than the screen helps nobody: the first `shown` of `items` joined by
// `separator`, then how many there were in all (`countText` holds %1 for the number).
inline QString shortList(const QStringList &items, const QString &separator,
                         const QString &countText = QStringLiteral("……共 %1 个"), qsizetype shown = 20)
{
    QString text = items.mid(0, shown).join(separator);
    if (items.size() > shown)
        text += separator + countText.arg(items.size());
    return text;
}
