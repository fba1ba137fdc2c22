#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

#include "core/windowplacement.h"

class QLabel;
class QPushButton;

// Window building shared by the chooser and the editor.
namespace panels {

// A label or button named `name` at left, top, width x height in twips.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
                 double points = 10.5, bool bold = false);
QPushButton *addButton(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                       int height);

// A fixed-size top-level window of the given client size in twips, centred on the screen, with
// only a close button, owned by `owner` (placement::ownBy).
void setUpPanelWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips, QWidget *owner);

} // namespace panels
