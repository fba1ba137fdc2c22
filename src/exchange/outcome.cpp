/*
 * Puts the header on its own line above the problems as shortList abridges them, or returns it
 * bare when there are none.
 */
#include "outcome.h"

#include "core/shortlist.h"

namespace exchange {

QString problemReport(const QString &header, const QStringList &problems)
{
    if (problems.isEmpty())
        return header;
    return header + QLatin1Char('\n') + shortList(problems, QStringLiteral("\n"), QStringLiteral("……共 %1 项"));
}

} // namespace exchange
