#pragma once

#include "columnchoice.h"

#include <QWidget>

class IMainWindow;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The column chooser: which catalogue columns the lists show, and in which order. It deletes
// itself when closed; the next opening reads table field afresh.
class frmChooseColumn : public QWidget
{
    Q_OBJECT
public:
    explicit frmChooseColumn(IMainWindow &main);

    // Fills both lists from table field, then disables the main window. On a failing read the
    // user is told, the main window stays enabled and the window must not be shown.
    bool load();

    const ColumnChoice &choice() const { return m_choice; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void apply(void (ColumnChoice::*move)());
    void mirror();
    void writeAndClose();

    IMainWindow &m_main;
    ColumnChoice m_choice;

    QLabel *Label1;
    QLabel *Label2;
    QListWidget *List1;
    QListWidget *List2;
    QToolButton *CmdMoveRight;
    QToolButton *CmdMoveAllRight;
    QToolButton *CmdMoveLeft;
    QToolButton *CmdMoveAllLeft;
    QToolButton *CmdMoveUp;
    QToolButton *CmdMoveDown;
    QPushButton *Command1;
    QPushButton *Command2;
};
