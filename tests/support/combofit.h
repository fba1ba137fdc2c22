#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The entries of `combo` that its box cannot show whole (the style ends them in an ellipsis), and
// its list when that is narrower than its widest entry, each told as "NAME: entry (need > room)".
// The list is opened by a click to be measured, so the application's style must be set up.
QStringList comboCuts(QComboBox *combo, const QString &name);
