#include "panelwidgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace panels {

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
                 double points, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(songti(points, bold));
    placeTwips(label, left, top, width, height);
    return label;
}

QPushButton *addButton(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    placeTwips(button, left, top, width, height);
    return button;
}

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
