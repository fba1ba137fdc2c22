/*
 * Tells whether a document is open by looking for either lock file name in its folder; the
 * document itself is never opened.
 */
#include "officelock.h"

#include <QFileInfo>

namespace office {

bool isOpenInWordProcessor(const QString &path)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (name.isEmpty())
        return false;
    const QString dir = file.absolutePath() + QLatin1Char('/');
    return QFileInfo::exists(dir + QStringLiteral(".~lock.") + name + QLatin1Char('#'))
           || QFileInfo::exists(dir + QStringLiteral("~$") + name);
}

} // namespace office
