#include "clipid.h"

#include "programfolder.h"

namespace {

bool isGoodChar(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= 'z';
}

// The length without leading and trailing blanks (blanks only: a tab or a carriage return is
// a character to examine).
qsizetype trimmedLength(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return last - first;
}

} // namespace

void ClipIdAtBadChar(QString &ID)
{
    if (PhotoStore::isPlainFileName(ID))
        return;
    const qsizetype examined = trimmedLength(ID);
    qsizetype cut = 0;
    while (cut < examined && isGoodChar(ID.at(cut)))
        ++cut;
    ID.truncate(cut);
}
