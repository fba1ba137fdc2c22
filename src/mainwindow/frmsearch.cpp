/*
 * Builds the main list's filter from conditions the user puts together one at a time. load fills
 * the field list, and choosing a field fills its operators and decides whether the value is typed
 * or picked. addCondition passes the inputs to m_conditions, which mirror copies into the visible
 * list and the two hidden combos. confirm stores the finished filter in state::ListFilter, while
 * cancel marks the closing through state::DialogCancelCode. closeEvent reads both to decide
 * whether and how the main list is rebuilt.
 */
#include "frmsearch.h"

#include "core/windowplacement.h"

#include "core/appstate.h"
#include "core/mainhost.h"
#include "core/mdlmain.h"
#include "core/prompter.h"
#include "core/singlelineedit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Returns the pointer with its own type, so that a widget can be created, named and assigned to
// its member in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A drop-down list is filled without announcing a choice, and none is chosen afterwards.
void fill(QComboBox *combo, const QStringList &items, const QList<int> &data = {})
{
    // Blocks signals until the function returns. The first item added to an empty combo becomes
    // current by itself, which for Combo1 would otherwise run fieldChosen.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // An item without an entry in data carries its own row number. With data {0, 3}, row 1 carries
    // 3; without data, it carries 1.
    for (int k = 0; k < items.size(); ++k)
        combo->addItem(items.at(k), data.value(k, k));
    combo->setCurrentIndex(-1);
}

// Goes by the selection and not by the current row, because a list that receives the keyboard
// focus can have a current row with nothing selected. Gives -1 when no row is selected.
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

frmSearch::frmSearch(IMainWindow &main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("查询"));
    setAttribute(Qt::WA_DeleteOnClose);
    placement::fixedTopLevel(this, 8400, 5400, main.widget());

    Label1 = named(new QLabel(QStringLiteral("专家数据查询"), this), "Label1");
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(14.25);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    Label1->setAlignment(Qt::AlignCenter);
    placement::place(Label1, 0, 120, 8400, 480);

    auto *Label2 = named(new QLabel(QStringLiteral("字段名"), this), "Label2");
    auto *Label3 = named(new QLabel(QStringLiteral("关系"), this), "Label3");
    auto *Label4 = named(new QLabel(QStringLiteral("条件值设置"), this), "Label4");
    placement::place(Label2, 240, 720, 2520, 300);
    placement::place(Label3, 3000, 720, 1920, 300);
    placement::place(Label4, 5160, 720, 3000, 300);

    Combo1 = named(new QComboBox(this), "Combo1");
    Combo2 = named(new QComboBox(this), "Combo2");
    Combo3 = named(new QComboBox(this), "Combo3");
    Text1 = named(new SingleLineEdit(this), "Text1");
    placement::place(Combo1, 240, 1020, 2520, 360);
    placement::place(Combo2, 3000, 1020, 1920, 360);
    // Combo3 and Text1 share one rectangle, so just one of them may be visible at a time. Text1
    // starts, and fieldChosen switches between them.
    placement::place(Combo3, 5160, 1020, 3000, 360);
    placement::place(Text1, 5160, 1020, 3000, 360);
    Combo3->hide();

    Opt_AND = named(new QRadioButton(QStringLiteral("“与”条件"), this), "Opt_AND");
    Opt_OR = named(new QRadioButton(QStringLiteral("“或”条件"), this), "Opt_OR");
    Command1 = named(new QPushButton(QStringLiteral("添加"), this), "Command1");
    placement::place(Opt_AND, 240, 1560, 1560, 360);
    placement::place(Opt_OR, 1920, 1560, 1560, 360);
    placement::place(Command1, 7080, 1530, 1080, 390);

    List1 = named(new QListWidget(this), "List1");
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    placement::place(List1, 240, 2040, 6600, 2280);
    Command4 = named(new QPushButton(QStringLiteral("清除"), this), "Command4");
    Command5 = named(new QPushButton(QStringLiteral("全部清除"), this), "Command5");
    placement::place(Command4, 7080, 2040, 1080, 390);
    placement::place(Command5, 7080, 2520, 1080, 390);

    // Hidden, parallel to List1: each condition's fragment and its connective.
    Combo4 = named(new QComboBox(this), "Combo4");
    Combo5 = named(new QComboBox(this), "Combo5");
    Combo4->hide();
    Combo5->hide();

    Label5 = named(new QLabel(QStringLiteral("    注意：不给任何查询条件点击‘确定’是全部项目！！"), this), "Label5");
    Label5->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    placement::place(Label5, 240, 4440, 7920, 300);

    Command2 = named(new QPushButton(QStringLiteral("确定"), this), "Command2");
    Command2->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    Command3 = named(new QPushButton(QStringLiteral("取消"), this), "Command3");
    placement::place(Command2, 5760, 4860, 1080, 390);
    placement::place(Command3, 7080, 4860, 1080, 390);

    // Emitted when the index changes, so picking the same field again keeps the operator and value
    // already entered.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmSearch::fieldChosen);
    connect(Command1, &QPushButton::clicked, this, &frmSearch::addCondition);
    connect(Command4, &QPushButton::clicked, this, &frmSearch::removeSelected);
    connect(Command5, &QPushButton::clicked, this, &frmSearch::removeAll);
    connect(Command2, &QPushButton::clicked, this, &frmSearch::confirm);
    connect(Command3, &QPushButton::clicked, this, &frmSearch::cancel);
}

bool frmSearch::load()
{
    // Disabled before the read, so the failing branch has to enable the main window again itself;
    // no closeEvent does it for a window that was not shown.
    m_main.setMainEnabled(false);
    QString error;
    const auto fields = search::loadFields(&error);
    if (!fields) {
        m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        m_main.setMainEnabled(true);
        return false;
    }
    m_fields = *fields;
    QStringList captions;
    for (const search::Field &field : m_fields)
        captions.append(field.caption);
    // Row k of Combo1 stands for m_fields[k]. fieldChosen and currentInput index m_fields by that
    // row, so captions must be neither sorted nor skipped.
    fill(Combo1, captions);
    Text1->clear();
    m_conditions.clear();
    mirror();
    // Runs after mirror, which sets the enabled state of both options but leaves their check marks
    // alone.
    resetJoins();
    return true;
}

void frmSearch::fieldChosen(int index)
{
    if (index < 0 || index >= m_fields.size())
        return;
    const search::Field &field = m_fields.at(index);
    const search::FieldKind kind = search::kindOf(field.relate);
    QStringList captions;
    const QList<int> operators = search::operatorsOf(kind);
    // Each caption keeps its operator number as item data. The operators offered depend on the
    // kind of field, so a row number alone does not identify one.
    for (int op : operators)
        captions.append(Mdlmain::OperatorCaptions().value(op));
    fill(Combo2, captions, operators);

    const bool listKind = kind == search::FieldKind::Code || kind == search::FieldKind::Mark;
    Combo3->setVisible(listKind);
    Text1->setVisible(!listKind);
    if (!listKind)
        return;
    QString error;
    const auto items = search::valueItems(field, &error);
    if (!items) {
        m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        // Empties the list so that the values of the field chosen before cannot be picked for this
        // one.
        fill(Combo3, {});
        return;
    }
    fill(Combo3, *items);
}

// Takes a snapshot of the inputs without judging them; m_conditions.add decides whether they make
// a condition. Typed text and picked item are both handed over, whichever is visible, and -1
// stands for no operator or no item.
search::Input frmSearch::currentInput() const
{
    search::Input input;
    const int field = Combo1->currentIndex();
    if (field >= 0 && field < m_fields.size())
        input.field = m_fields.at(field);
    input.op = Combo2->currentIndex() >= 0 ? Combo2->currentData().toInt() : -1;
    input.typed = Text1->text();
    input.item = Combo3->currentIndex();
    input.itemText = Combo3->currentText();
    // A check mark counts only while its option is enabled. If neither option qualifies, join
    // keeps its initial value.
    if (Opt_AND->isEnabled() && Opt_AND->isChecked())
        input.join = search::Input::Join::And;
    else if (Opt_OR->isEnabled() && Opt_OR->isChecked())
        input.join = search::Input::Join::Or;
    return input;
}

// Every outcome but Added returns before mirror, so the list and the inputs stay as they were and
// the user can correct them. The inputs are kept after Added too, ready for a similar condition.
void frmSearch::addCondition()
{
    QString error;
    switch (m_conditions.add(currentInput(), &error)) {
    case search::Conditions::AddResult::Nothing:
        return;
    case search::Conditions::AddResult::JoinMissing:
        m_main.prompter().message(search::JoinMissingMessage, MessageTitle, Icon::Information, Buttons::Ok);
        return;
    case search::Conditions::AddResult::NotAYear:
        m_main.prompter().message(search::YearNotNumberMessage, MessageTitle, Icon::Exclamation, Buttons::Ok);
        Text1->setFocus();
        return;
    case search::Conditions::AddResult::Failed:
        m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return;
    case search::Conditions::AddResult::Added: {
        // The new line goes at the end; the line the user had chosen stays chosen for "清除".
        const int selected = selectedRow(List1);
        // Rebuilds List1 and so loses its selection, which is why the row was read beforehand.
        mirror();
        if (selected >= 0)
            List1->setCurrentRow(selected);
        return;
    }
    }
}

void frmSearch::removeSelected()
{
    const int selected = selectedRow(List1);
    if (selected < 0)
        return;
    // The row serves directly as the index because mirror adds one line per condition in the same
    // order. Afterwards no line is selected, so another click on "清除" does nothing until the user
    // picks one.
    m_conditions.removeAt(selected);
    mirror();
    // With no condition left there is nothing to join to, so an old "与" or "或" choice must not
    // carry over to the next first condition.
    if (m_conditions.isEmpty())
        resetJoins();
}

void frmSearch::removeAll()
{
    m_conditions.clear();
    mirror();
    resetJoins();
}

// Rebuilds all three lists from scratch in one loop, which keeps row k of each on condition k.
void frmSearch::mirror()
{
    List1->clear();
    Combo4->clear();
    Combo5->clear();
    for (const search::Conditions::Condition &condition : m_conditions.conditions()) {
        List1->addItem(condition.display);
        Combo4->addItem(condition.fragment.text);
        Combo5->addItem(condition.connective);
    }
    Opt_AND->setEnabled(m_conditions.joinsEnabled());
    Opt_OR->setEnabled(m_conditions.joinsEnabled());
}

// An auto-exclusive radio button that is checked ignores setChecked(false), so exclusiveness is
// lifted for the moment of clearing and then restored.
void frmSearch::resetJoins()
{
    for (QRadioButton *option : {Opt_AND, Opt_OR}) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
        option->setEnabled(false);
    }
}

void frmSearch::confirm()
{
    // Must precede close, which runs closeEvent and with it the rebuild from this filter. Inputs
    // not yet added with "添加" are not part of it.
    state::ListFilter = m_conditions.filter();
    close();
}

void frmSearch::cancel()
{
    // close runs closeEvent before it returns, so the code is set just for that call. Left set, it
    // would also suppress the rebuild when a later query is confirmed. ListFilter is not touched,
    // so the earlier filter stays in force.
    state::DialogCancelCode = state::CancelCode;
    close();
    state::DialogCancelCode = 0;
}

void frmSearch::closeEvent(QCloseEvent *event)
{
    // Whatever the rebuild meets, the main window must come back.
    MainEnabler enabler(m_main);
    m_main.showMain();
    // The close box does not set the cancel code, so it rebuilds the list like "确定", but with the
    // filter that was already stored.
    if (state::DialogCancelCode != state::CancelCode)
        m_main.refreshList(state::ListFilter);
    event->accept();
}
