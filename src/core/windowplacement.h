#pragma once

class QFont;
class QWidget;

// Window geometry given in twips, as the forms were laid out.
namespace placement {

void place(QWidget *widget, int left, int top, int width, int height);
// A fixed client area, no minimise or maximise button, centred on the primary screen. With an
// owner, the window is also owned by it (see ownBy).
void fixedTopLevel(QWidget *window, int width, int height, QWidget *owner = nullptr);

// Makes the top-level `window` a dialog-type window that the window system keeps above `owner`'s
// window (on X11 a WM_TRANSIENT_FOR naming it), without a QObject parent: a parent would disable
// the window together with the owner it disables.
void ownBy(QWidget *window, QWidget *owner);

// "宋体" at `points`, or the installed CJK font that stands in for it.
QFont songTi(double points, bool bold = false);

} // namespace placement
