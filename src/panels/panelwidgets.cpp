/*
 * Builds labels, buttons and the window frame for the panel windows, with positions in twips and
 * object names set for lookup.
 */
#include "panelwidgets.h"

#include <QLabel>
#include <QPushButton>

namespace panels {

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
                 double points, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(placement::songTi(points, bold));
    placement::place(label, left, top, width, height);
    return label;
}

QPushButton *addButton(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    // Sets no font of its own, so the button takes the one setUpPanelWindow() gives its window.
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    placement::place(button, left, top, width, height);
    return button;
}

void setUpPanelWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips, QWidget *owner)
{
    placement::fixedTopLevel(window, widthTwips, heightTwips, owner);
    // Closing also deletes the window, so a pointer to it must not be kept past that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setFont(placement::songTi(10.5));
}

} // namespace panels
