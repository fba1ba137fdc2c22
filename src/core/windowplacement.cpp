#include "windowplacement.h"

#include "twips.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace placement {

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::toPixelsX(left), twips::toPixelsY(top), twips::toPixelsX(width),
                        twips::toPixelsY(height));
}

void fixedTopLevel(QWidget *window, int width, int height, QWidget *owner)
{
    window->setWindowFlags((owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    const QSize size(twips::toPixelsX(width), twips::toPixelsY(height));
    window->setFixedSize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    ownBy(window, owner);
}

void ownBy(QWidget *window, QWidget *owner)
{
    if (!owner)
        return;
    if (window->windowType() != Qt::Dialog)
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Both native windows must exist for the hint; Qt keeps a transient parent set this way.
    window->winId();
    owner->window()->winId();
    window->windowHandle()->setTransientParent(owner->window()->windowHandle());
}

QFont songTi(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace placement
