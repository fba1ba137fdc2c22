#pragma once

class QFont;
class QWidget;

// Window geometry given in twips, as the forms were laid out.
namespace placement {

void place(QWidget *widget, int left, int top, int width, int height);
// A fixed client area, no minimise or maximise button, centred on the primary screen.
void fixedTopLevel(QWidget *window, int width, int height);

// "宋体" at `points`, or the installed CJK font that stands in for it.
QFont songTi(double points, bool bold = false);

} // namespace placement
