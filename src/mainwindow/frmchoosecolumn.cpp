#include "frmchoosecolumn.h"

#include "core/windowplacement.h"

#include "core/appstate.h"
#include "core/mainhost.h"
#include "core/prompter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void showList(QListWidget *list, const QStringList &captions, int selected)
{
    list->clear();
    list->addItems(captions);
    if (selected >= 0)
        list->setCurrentRow(selected);
}

} // namespace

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

    struct MoveButton
    {
        QToolButton *&button;
        const char *name;
        QStyle::StandardPixmap picture;
        const char *tip;
        int top;
        void (ColumnChoice::*move)();
    };
    const MoveButton buttons[] = {
        {CmdMoveRight, "CmdMoveRight", QStyle::SP_ArrowRight, "将当前字段加入到『选定字段』列表中", 1560,
         &ColumnChoice::moveRight},
        {CmdMoveAllRight, "CmdMoveAllRight", QStyle::SP_MediaSeekForward, "将所有字段加入到『选定字段』列表中", 2040,
         &ColumnChoice::moveAllRight},
        {CmdMoveLeft, "CmdMoveLeft", QStyle::SP_ArrowLeft, "把当前字段从『选定字段』列表中移出", 2520,
         &ColumnChoice::moveLeft},
        {CmdMoveAllLeft, "CmdMoveAllLeft", QStyle::SP_MediaSeekBackward, "把所有字段从『选定字段』列表中移出", 3000,
         &ColumnChoice::moveAllLeft},
        {CmdMoveUp, "CmdMoveUp", QStyle::SP_ArrowUp, "将当前选定字段的位置前移", 3480, &ColumnChoice::moveUp},
        {CmdMoveDown, "CmdMoveDown", QStyle::SP_ArrowDown, "将当前选定字段的位置后移", 3960,
         &ColumnChoice::moveDown},
    };
    for (const MoveButton &spec : buttons) {
        spec.button = new QToolButton(this);
        spec.button->setObjectName(QLatin1String(spec.name));
        spec.button->setIcon(style()->standardIcon(spec.picture));
        spec.button->setToolTip(QString::fromUtf8(spec.tip));
        placement::place(spec.button, 2520, spec.top, 465, 345);
        connect(spec.button, &QToolButton::clicked, this, [this, move = spec.move] { apply(move); });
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
    m_main.setMainEnabled(false);
    return true;
}

void frmChooseColumn::apply(void (ColumnChoice::*move)())
{
    m_choice.selectHidden(selectedRow(List1));
    m_choice.selectShown(selectedRow(List2));
    (m_choice.*move)();
    mirror();
}

void frmChooseColumn::mirror()
{
    showList(List1, m_choice.hidden(), m_choice.hiddenSelected());
    showList(List2, m_choice.shown(), m_choice.shownSelected());
}

void frmChooseColumn::writeAndClose()
{
    QString error;
    if (!m_choice.write(&error)) {
        m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return;
    }
    close();
}

void frmChooseColumn::closeEvent(QCloseEvent *event)
{
    MainEnabler enabler(m_main);
    m_main.refreshList(state::ListFilter);
    event->accept();
}
