#pragma once

class QFont;
class QWidget;

// Window geometry given in twips, as the forms were laid out.
namespace placement {

void place(QWidget *widget, int left, int top, int width, int height);
// A fixed client area, no minimise or maximise button, centred on the primary screen. With an
// owner, the window is also owned by it (see ownBy). Enter presses its focused button.
void fixedTopLevel(QWidget *window, int width, int height, QWidget *owner = nullptr);

// Centres the window on the primary screen's available area; one larger than that area keeps its
// top left corner, and so its title bar, on the screen.
void centreOnScreen(QWidget *window);

// Keeps the title bar of the top-level `window` on its screen whenever the window is in its normal
// state: a window manager that restores a maximised window to the geometry it was first given (the
// whole screen, its title bar above it) has it moved down and made short enough to fit.
void keepTitleBarOnScreen(QWidget *window);

// Makes the top-level `window` a dialog-type window that the window system keeps above `owner`'s
// window (on X11 a WM_TRANSIENT_FOR naming it), without a QObject parent: a parent would disable
// the window together with the owner it disables. The owner may itself be a secondary window, for
// a window modal over it. The window comes up on top and active when it is shown, also without a
// window manager. Enter presses the window's focused button.
void ownBy(QWidget *window, QWidget *owner);

// Enter on a focused push or tool button of the top-level `window` presses it, as Space does;
// line edits, combos and lists keep their own Enter. No default button is made. A QDialog is left
// alone: its push buttons press themselves on Enter, and its default button is its own.
void enterPressesButtons(QWidget *window);

// What holds for every window of the program; main.cpp calls it once the application exists.
// Combo lists drop down under their box, at most twenty rows, not as tall as the screen, and a
// box too narrow for its choice shows it cut short with an ellipsis. The keys stay with the window
// the user works in: a click on a disabled window (the main window under a secondary) activates it
// instead, and so does a window closing or enabled again while no window is active.
void setUpApplication();

// The window the user works in: the active window when it takes input, otherwise the one that last
// did and still does (one box shown as another closes finds no window active yet). Null if none.
QWidget *workingWindow();

// "宋体" at `points`, or the installed CJK font that stands in for it.
QFont songTi(double points, bool bold = false);

} // namespace placement
