/*
 * Passes a local path to the desktop as a file URL, reporting refusal in words.
 */
#include "viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

bool DesktopViewer::open(const QString &path, QString *error)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    // `error` may be null.
    if (error)
        *error = QStringLiteral("无法打开文件“%1”：没有能打开它的程序。").arg(QDir::toNativeSeparators(path));
    return false;
}
