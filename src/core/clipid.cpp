/*
 * Shortens an ID in place to its leading run of allowed characters, unless it is already a plain
 * file name.
 */
#include "clipid.h"

#include "convert.h"
#include "programfolder.h"

namespace {

bool isGoodChar(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= 'z';
}

} // namespace

void ClipIdAtBadChar(QString &ID)
{
    if (PhotoStore::isPlainFileName(ID))
        return;
    const qsizetype examined = trimBlanks(ID).size();
    qsizetype cut = 0;
    while (cut < examined && isGoodChar(ID.at(cut)))
        ++cut;
    ID.truncate(cut);
}
