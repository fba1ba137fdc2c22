#pragma once

#include <QString>
#include <QStringList>

namespace exchange {

// The end message of an export or import that did not do everything: `header`, then one line per
// problem, the first few of them and how many there were in all.
QString problemReport(const QString &header, const QStringList &problems);

} // namespace exchange
