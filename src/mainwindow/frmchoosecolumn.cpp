/*
 * Lets the user rearrange a ColumnChoice through two list boxes and a column of move buttons. The
 * model holds the truth: a move button runs one ColumnChoice method through apply, and mirror then
 * redraws both lists from the result. load must have returned true before the window is shown.
 * "确定" writes the choice and closes; "返回" closes without writing. Both ways end in closeEvent,
 * which rebuilds the main list.
 */
#include "frmchoosecolumn.h"

#include "core/windowplacement.h"

#include "core/appstate.h"
#include "core/chooserwidgets.h"
#include "core/mainhost.h"
#include "core/prompter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

frmChooseColumn::frmChooseColumn(IMainWindow &main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frmChooseColumn"));
    setWindowTitle(QStringLiteral("选定栏目"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    setAttribute(Qt::WA_DeleteOnClose);
    placement::fixedTopLevel(this, 5550, 7575, main.widget());
    const QFont font = placement::songTi(10.5);

    Label1 = new QLabel(QStringLiteral("待选栏目："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("已选栏目："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("返回"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // The element type is spelled out because the pointers differ in type, and a plain braced list
    // would not compile here.
    for (QWidget *widget : std::initializer_list<QWidget *>{Label1, Label2, List1, List2, Command1, Command2})
        widget->setFont(font);
    placement::place(Label1, 240, 120, 975, 255);
    placement::place(Label2, 3240, 120, 975, 255);
    placement::place(List1, 120, 480, 2295, 5730);
    placement::place(List2, 3120, 480, 2295, 5940);
    placement::place(Command1, 3000, 6960, 1095, 375);
    placement::place(Command2, 4320, 6960, 975, 375);
    for (QListWidget *list : {List1, List2})
        list->setSelectionMode(QAbstractItemView::SingleSelection);

    const auto buttons = chooser::makeMoveButtons(this);
    chooser::chainBetween(List1, buttons, List2);
    CmdMoveRight = buttons[chooser::MoveRight];
    CmdMoveAllRight = buttons[chooser::MoveAllRight];
    CmdMoveLeft = buttons[chooser::MoveLeft];
    CmdMoveAllLeft = buttons[chooser::MoveAllLeft];
    CmdMoveUp = buttons[chooser::MoveUp];
    CmdMoveDown = buttons[chooser::MoveDown];
    // Row k belongs to buttons[k], so the rows must follow the numeric order of chooser's move
    // constants; a row out of order gives a button another button's move. The tops step by 480 and
    // each button is 345 high, which leaves gaps of 135.
    const struct
    {
        int top;
        void (ColumnChoice::*move)();
    } moves[chooser::MoveCount] = {{1560, &ColumnChoice::moveRight}, {2040, &ColumnChoice::moveAllRight},
                                   {2520, &ColumnChoice::moveLeft},  {3000, &ColumnChoice::moveAllLeft},
                                   {3480, &ColumnChoice::moveUp},    {3960, &ColumnChoice::moveDown}};
    for (int k = 0; k < chooser::MoveCount; ++k) {
        placement::place(buttons[k], 2520, moves[k].top, 465, 345);
        // The method pointer is captured by value, since the table is gone once the constructor
        // returns.
        connect(buttons[k], &QToolButton::clicked, this, [this, move = moves[k].move] { apply(move); });
    }
    connect(Command1, &QPushButton::clicked, this, &frmChooseColumn::writeAndClose);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

bool frmChooseColumn::load()
{
    QString error;
    auto choice = ColumnChoice::load(&error);
    if (!choice) {
        m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return false;
    }
    m_choice = std::move(*choice);
    mirror();
    // Comes last, so a failing read has nothing to undo.
    m_main.setMainEnabled(false);
    return true;
}

void frmChooseColumn::apply(void (ColumnChoice::*move)())
{
    // The model is not told of clicks in the lists, so the selected rows are copied into it just
    // before the move, which works on them.
    m_choice.selectHidden(chooser::selectedRow(List1));
    m_choice.selectShown(chooser::selectedRow(List2));
    (m_choice.*move)();
    mirror();
}

void frmChooseColumn::mirror()
{
    chooser::showList(List1, m_choice.hidden(), m_choice.hiddenSelected());
    chooser::showList(List2, m_choice.shown(), m_choice.shownSelected());
}

void frmChooseColumn::writeAndClose()
{
    QString error;
    // On failure the window stays open with the arrangement intact, so the user can try again or
    // leave.
    if (!m_choice.write(&error)) {
        m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return;
    }
    close();
}

void frmChooseColumn::closeEvent(QCloseEvent *event)
{
    // Declared before the rebuild and therefore destroyed after it.
    MainEnabler enabler(m_main);
    m_main.refreshList(state::ListFilter);
    event->accept();
}
