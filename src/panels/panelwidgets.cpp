#include "panelwidgets.h"

#include <QGuiApplication>
#include <QScreen>

namespace panels {

void setUpPanelWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setFont(songti(10.5));
    const QSize size(twips::toPixelsX(widthTwips), twips::toPixelsY(heightTwips));
    window->setFixedSize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace panels
