/*
 * Shows a list of code tables beside the codes of the chosen one and starts editing, adding and
 * deleting. A choice on the left puts the table's caption and name into codestate, and the code
 * list, the deletion and the editor take the table from there. The code line is parsed into
 * codestate only when edit or delete is pressed. An open editor keeps this window disabled; its
 * closed signal enables the window again and refills the codes from the database.
 */
#include "form3.h"

#include "codestate.h"
#include "codetables.h"
#include "frminfo.h"

#include "core/prompter.h"
#include "core/twips.h"
#include "core/windowplacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

// One straight line between two points given in twips, as the forms draw them.
class LineShape : public QWidget
{
public:
    // The widget covers just the line's bounding box, so the end points are stored relative to the
    // box's corner, as painting uses widget coordinates. The extra pixel to the right and below
    // leaves room for the pen: a vertical line such as 3960 to 3960 gets a box two pixels wide,
    // not one.
    LineShape(QWidget *parent, const char *name, int x1, int y1, int x2, int y2) : QWidget(parent)
    {
        setObjectName(QLatin1String(name));
        // The box of a slanting line is much larger than the line, and without this it would take
        // clicks meant for what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QPoint from(twips::toPixelsX(x1), twips::toPixelsY(y1));
        const QPoint to(twips::toPixelsX(x2), twips::toPixelsY(y2));
        const QRect box = QRect(from, to).normalized().adjusted(0, 0, 1, 1);
        setGeometry(box);
        m_from = from - box.topLeft();
        m_to = to - box.topLeft();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawLine(m_from, m_to);
    }

private:
    QPoint m_from;
    QPoint m_to;
};

// The numbers beside the table list: the caption's numbers, each drawn level with the entry of
// the list that it numbers, whatever the font makes of the entries' height.
class EntryNumbers : public QLabel
{
public:
    EntryNumbers(const QString &caption, QWidget *parent, const QListWidget *list)
        : QLabel(caption, parent), m_list(list)
    {
    }

protected:
    // The label's text serves only as data here: it is split at blanks and QLabel's own painting
    // is not called. Surplus numbers or entries are left undrawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList numbers = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int k = 0; k < numbers.size() && k < m_list->count(); ++k) {
            const QRect row = m_list->visualItemRect(m_list->item(k));
            // The list and the label are separate widgets, so the row's position goes through
            // global coordinates to reach the label's own.
            const QPoint top = mapFromGlobal(m_list->viewport()->mapToGlobal(row.topLeft()));
            painter.drawText(QRect(0, top.y(), width(), row.height()), Qt::AlignCenter, numbers.at(k));
        }
    }

private:
    const QListWidget *m_list;
};

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Goes by the selection, not the current item, which can remain set after the selection is
// cleared. An empty string means that nothing is chosen.
QString chosenLine(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace

Form3::Form3(IMainWindow &main) : QWidget(nullptr), m_main(main)
{
    m_enabler.emplace(main);
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("代码维护"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(placement::songTi(10.5));
    placement::fixedTopLevel(this, 9225, 7680, main.widget());

    const QFont large = placement::songTi(12);
    auto label = [this, &large](const char *name, const QString &caption, int l, int t, int w, int h) {
        auto *widget = named(new QLabel(caption, this), name);
        widget->setFont(large);
        placement::place(widget, l, t, w, h);
        return widget;
    };
    Label1 = label("Label1", QStringLiteral("待维护的代码表名称"), 1440, 360, 2295, 255);
    Label2 = label("Label2", QStringLiteral("已选中的代码表内容"), 5520, 360, 2295, 255);
    Label4 = label("Label4", QStringLiteral("序号."), 4820, 360, 615, 255);

    List1 = named(new QListWidget(this), "List1");
    placement::place(List1, 1150, 720, 2775, 5940);
    for (const codes::CodeTable &table : codes::maintainedTables())
        List1->addItem(table.entry);
    // The numbers pair with the entries by position, so a tenth table would stay unnumbered until
    // this caption has a tenth number. List1 must exist first, as the label keeps a pointer to it.
    Label3 = named(new EntryNumbers(QStringLiteral(" 1  2  3  4  5  6  7  8  9 "), this, List1), "Label3");
    placement::place(Label3, 850, 750, 255, 4575);

    // The three lines form an arrowhead from the table list to the code list, with its tip at x
    // 4920, the left edge of List2.
    new LineShape(this, "Line1", 3960, 3000, 3960, 4200);
    new LineShape(this, "Line2", 3960, 3000, 4920, 3600);
    new LineShape(this, "Line3", 4920, 3600, 3960, 4200);

    List2 = named(new QListWidget(this), "List2");
    placement::place(List2, 4920, 720, 3275, 5940);

    auto button = [this](const char *name, const QString &caption, int left) {
        auto *widget = named(new QPushButton(caption, this), name);
        placement::place(widget, left, 6960, 855, 375);
        return widget;
    };
    Command1 = button("Command1", QStringLiteral("编辑"), 2880);
    Command2 = button("Command2", QStringLiteral("删除"), 3960);
    Command3 = button("Command3", QStringLiteral("添加"), 5040);
    Command4 = button("Command4", QStringLiteral("退出"), 6120);

    connect(List1, &QListWidget::itemSelectionChanged, this, &Form3::chooseTable);
    connect(Command1, &QPushButton::clicked, this, &Form3::editCode);
    connect(Command2, &QPushButton::clicked, this, &Form3::deleteCode);
    connect(Command3, &QPushButton::clicked, this, &Form3::addCode);
    connect(Command4, &QPushButton::clicked, this, &QWidget::close);

    m_main.setMainEnabled(false);
}

// The pointer is a QPointer, so it is null once the editor has deleted itself, and deleting null
// does nothing.
Form3::~Form3()
{
    delete m_editor.data();
}

void Form3::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (m_editor)
        m_editor->close();
    // This comes last: closing the editor runs editorClosed at once, which raises this window, and
    // only then is the main window enabled.
    m_enabler.reset();
}

// Also runs when the selection is cleared. The code list is then left empty, while codestate and
// m_tableChosen keep the last table.
void Form3::chooseTable()
{
    List2->clear();
    const QString entry = chosenLine(List1);
    if (entry.isEmpty())
        return;
    m_tableChosen = true;
    // Drops the entry's leading blank, " 职称" to "职称", to give the form that tableOfCaption looks
    // up.
    codestate::CodeTableCaption = entry.mid(1);
    const codes::CodeTable *table = codes::tableOfCaption(codestate::CodeTableCaption);
    codestate::CodeTableName = table ? table->name : QString();
    fillCodes();
}

// Finds the table from the caption in codestate, not from the selection in List1. Refilling drops
// the selection in List2, so a line must be chosen again before the next edit or delete.
void Form3::fresh()
{
    List2->clear();
    const codes::CodeTable *table = codes::tableOfCaption(codestate::CodeTableCaption);
    codestate::CodeTableName = table ? table->name : QString();
    fillCodes();
}

// Appends to List2, so callers clear it first. When the read fails, the list therefore stays empty
// instead of showing another table's codes.
void Form3::fillCodes()
{
    QString error;
    const auto lines = codes::codeLines(codestate::CodeTableName, &error);
    if (!lines) {
        m_main.prompter().inform(error, Icon::Critical);
        return;
    }
    List2->addItems(*lines);
}

// A line " 7. 工程师" gives the code 7 and the meaning "工程师". Without a chosen line the meaning is
// empty and the code 0, which replaces whatever an earlier press left there.
void Form3::takeChosenLine()
{
    const QString line = chosenLine(List2);
    codestate::CurrentCodeMeaning = codes::lineMeaning(line);
    codestate::CurrentCode = codes::lineCode(line).value_or(0);
}

void Form3::editCode()
{
    takeChosenLine();
    // Rows without a meaning are never listed, so an empty meaning stands for no chosen line.
    if (codestate::CurrentCodeMeaning.isEmpty()) {
        m_main.prompter().inform(QStringLiteral("请选择屏幕右边下拉框中的代码内容，然后才能做编辑操作！"),
                                 Icon::Critical);
        return;
    }
    openEditor(0);
}

void Form3::addCode()
{
    if (!m_tableChosen) {
        m_main.prompter().inform(QStringLiteral("请选择屏幕左边下拉框中的代码表名称，然后才能做添加操作！"),
                                 Icon::Critical);
        return;
    }
    openEditor(1);
}

// Needs no check for a missing choice, because codes::deleteCode refuses that itself. A refusal or
// a failed write leaves the list and its selection as they were.
void Form3::deleteCode()
{
    takeChosenLine();
    const codes::Outcome outcome = codes::deleteCode(codestate::CodeTableName, codestate::CurrentCode,
                                                     codestate::CurrentCodeMeaning, m_main.prompter());
    if (outcome == codes::Outcome::Done || outcome == codes::Outcome::Declined) {
        fresh();
        bringToFront();
    }
}

void Form3::openEditor(int mode)
{
    // LoadCodeForm reads the mode, 0 to edit and 1 to add, so it has to be set before that call.
    codestate::CodeEditMode = mode;
    auto *editor = new frmInfo(this, m_main.prompter());
    QString error;
    if (!editor->LoadCodeForm(&error)) {
        // At this point the editor is neither connected nor held in m_editor, and this window is
        // still enabled, so deleting it is all the undoing needed.
        delete editor;
        m_main.prompter().inform(error, Icon::Critical);
        return;
    }
    setEnabled(false);
    m_editor = editor;
    connect(editor, &frmInfo::closed, this, &Form3::editorClosed);
    editor->show();
}

// Runs however the editor was closed, saved or not, so the list shows what the database holds now.
void Form3::editorClosed()
{
    setEnabled(true);
    fresh();
    bringToFront();
}

void Form3::bringToFront()
{
    raise();
    activateWindow();
}
