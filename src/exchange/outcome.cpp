#include "outcome.h"

namespace exchange {

namespace {
// A message box taller than the screen helps nobody.
constexpr int ShownProblems = 20;
} // namespace

QString problemReport(const QString &header, const QStringList &problems)
{
    QString text = header;
    for (int k = 0; k < problems.size() && k < ShownProblems; ++k)
        text += QLatin1Char('\n') + problems.at(k);
    if (problems.size() > ShownProblems)
        text += QStringLiteral("\n……共 %1 项").arg(problems.size());
    return text;
}

} // namespace exchange
