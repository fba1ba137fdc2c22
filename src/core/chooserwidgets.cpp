/*
 * Supplies the common parts of a window that moves fields between two lists: the move buttons,
 * their tab order, reading and refilling a list, and tests for certain captions. The functions
 * keep no state between calls; placing and connecting the buttons is left to the caller.
 */
#include "chooserwidgets.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace chooser {

namespace {

// Captions are compared whole, so one that is reworded elsewhere but not here counts as neither
// parent nor child.
const QStringList ParentCaptions{QStringLiteral("科技奖励专业评委会"), QStringLiteral("基础科研技术领域"),
                                 QStringLiteral("技术基础技术领域")};
const QStringList ChildCaptions{QStringLiteral("科技奖励专业评审组"), QStringLiteral("基础科研专业组"),
                                QStringLiteral("技术基础专业组")};

} // namespace

std::array<QToolButton *, MoveCount> makeMoveButtons(QWidget *parent)
{
    struct Spec
    {
        const char *name;
        QStyle::StandardPixmap picture;
        const char *tip;
    };
    // Row k becomes button k, and chainBetween follows the same order, so moving a row also
    // changes the tab sequence.
    static const Spec specs[MoveCount] = {
        {"CmdMoveRight", QStyle::SP_ArrowRight, "将当前字段加入到『选定字段』列表中"},
        {"CmdMoveAllRight", QStyle::SP_MediaSeekForward, "将所有字段加入到『选定字段』列表中"},
        {"CmdMoveLeft", QStyle::SP_ArrowLeft, "把当前字段从『选定字段』列表中移出"},
        {"CmdMoveAllLeft", QStyle::SP_MediaSeekBackward, "把所有字段从『选定字段』列表中移出"},
        {"CmdMoveUp", QStyle::SP_ArrowUp, "将当前选定字段的位置前移"},
        {"CmdMoveDown", QStyle::SP_ArrowDown, "将当前选定字段的位置后移"},
    };
    std::array<QToolButton *, MoveCount> buttons{};
    for (int k = 0; k < MoveCount; ++k) {
        auto *button = new QToolButton(parent);
        button->setObjectName(QLatin1String(specs[k].name));
        // The icon comes from the parent's style, so the parent must not be null. It also owns the
        // buttons.
        button->setIcon(parent->style()->standardIcon(specs[k].picture));
        button->setToolTip(QString::fromUtf8(specs[k].tip));
        buttons[k] = button;
    }
    return buttons;
}

void chainBetween(QWidget *left, const std::array<QToolButton *, MoveCount> &buttons, QWidget *right)
{
    QWidget *previous = left;
    for (QToolButton *button : buttons) {
        // Each call links one pair only, so the chain carries the previous widget along, from the
        // left list through the buttons to the right one.
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    QWidget::setTabOrder(previous, right);
}

// Gives -1 when nothing is selected, even if the list still has a current row.
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void showList(QListWidget *list, const QStringList &captions, int selected)
{
    // Handlers of the list's signals do not run during the refill, so the caller must update
    // whatever depends on the selection. A negative `selected` leaves no row chosen.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(captions);
    if (selected >= 0)
        list->setCurrentRow(selected);
}

bool isParent(const QString &caption) { return ParentCaptions.contains(caption); }
bool isChild(const QString &caption) { return ChildCaptions.contains(caption); }

} // namespace chooser
