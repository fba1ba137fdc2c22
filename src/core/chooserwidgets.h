#pragma once

#include <QStringList>
#include <array>

class QListWidget;
class QToolButton;
class QWidget;

// What the two field choosers (the list columns, the report fields) share: the six move buttons
// between their lists, a list shown from a widget-free model, and the captions that move in pairs.
namespace chooser {

enum Move { MoveRight, MoveAllRight, MoveLeft, MoveAllLeft, MoveUp, MoveDown, MoveCount };

// CmdMoveRight, CmdMoveAllRight, CmdMoveLeft, CmdMoveAllLeft, CmdMoveUp and CmdMoveDown under
// `parent`, in this order, each with its picture and tooltip; the caller places and connects them.
std::array<QToolButton *, MoveCount> makeMoveButtons(QWidget *parent);

// Tab goes from the list on the left through the move buttons to the list on the right, as the
// window reads; made after the lists and the window's buttons, they would come last.
void chainBetween(QWidget *left, const std::array<QToolButton *, MoveCount> &buttons, QWidget *right);

// The selected row of a single-selection list, -1 for none.
int selectedRow(const QListWidget *list);

// Replaces the list's entries and selects row `selected` (none for -1), without selection signals.
void showList(QListWidget *list, const QStringList &captions, int selected);

// A committee or technical field (a parent) and its group (a child), which stands right after it.
bool isParent(const QString &caption);
bool isChild(const QString &caption);

} // namespace chooser
