#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

#include "core/twips.h"

class QLabel;
class QPushButton;

// Window building shared by the chooser and the editor.
namespace panels {

// "宋体", falling back to an installed CJK face.
inline QFont songti(double points, bool bold = false)
{
    QFont font(QStringList{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                           QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Places a control at left, top, width x height given in twips.
inline void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::toPixelsX(left), twips::toPixelsY(top), twips::toPixelsX(width),
                        twips::toPixelsY(height));
}

// A label or button named `name` at left, top, width x height in twips.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
                 double points = 10.5, bool bold = false);
QPushButton *addButton(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                       int height);

// A fixed-size top-level window of the given client size in twips, centred on the screen, with
// only a close button.
void setUpPanelWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips);

} // namespace panels
