/*
 * Runs the panel editor as a single window over the selectedmvn table. A command on a list reads
 * the selected ID numbers, changes the table through the panels functions, reports a failure and
 * then calls refill(), so both lists and the count come from the table again. The unit and
 * organization are taken from panelstate, which must be set before prepare(), because chooseRole()
 * and placeSelected() read them there. The main window stays under the control of m_enabler from
 * construction until the editor closes or is destroyed.
 */
#include "frmzjgroup.h"

#include "panelstate.h"
#include "panelwidgets.h"
#include "panelwork.h"

#include "core/clslistview.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/progress.h"
#include "core/prompter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Does not own the window, which deletes itself after closing; closeEvent() and the destructor
// clear the pointer.
frmZJGroup *s_instance = nullptr;
// Held outside the window, so a handler set before the editor exists still enables the button when
// the constructor runs.
frmZJGroup::ReportHandler s_reportHandler;

const QString ListTip = QStringLiteral("当列表框中有数据时，可单选，也可以多选！");

// Selects the rows of the records with these stored ID numbers, nothing else: IDs that differ
// only in blanks show alike.
void keepSelection(ListControl &list, const QStringList &ids)
{
    // An ID whose record has left the list finds no row, and a failed lookup counts as no rows, so
    // neither selects anything.
    list.clearSelection();
    for (const QString &id : ids) {
        for (const int row : list.rowsWithStoredValue(2, id).value_or(QList<int>()))
            list.setItemSelected(row, true);
    }
}

} // namespace

frmZJGroup &frmZJGroup::load(IMainWindow &main)
{
    if (!s_instance)
        s_instance = new frmZJGroup(main);
    return *s_instance;
}

frmZJGroup *frmZJGroup::instance()
{
    return s_instance;
}

void frmZJGroup::unload()
{
    if (s_instance)
        s_instance->close();
}

void frmZJGroup::setReportHandler(ReportHandler handler)
{
    s_reportHandler = std::move(handler);
    // An empty handler is accepted too and disables the button of an existing editor.
    if (s_instance)
        s_instance->Cmd_Report->setEnabled(bool(s_reportHandler));
}

frmZJGroup::frmZJGroup(IMainWindow &main) : QWidget(nullptr), m_main(main)
{
    m_enabler.emplace(main);
    setObjectName(QStringLiteral("frmZJGroup"));
    panels::setUpPanelWindow(this, QStringLiteral("编辑拟选专家情况"), 14880, 8910, main.widget());

    auto list = [this](const char *name, int l, int t, int w, int h) {
        auto *widget = new ListControl(this);
        widget->setObjectName(QLatin1String(name));
        widget->setToolTip(ListTip);
        placement::place(widget, l, t, w, h);
        // Queued, so the message box opens from the event loop and not in the middle of the list's
        // own read.
        connect(widget, &ListControl::readFailed, this, &frmZJGroup::report, Qt::QueuedConnection);
        return widget;
    };

    Label3 = panels::addLabel(this, "Label3", QStringLiteral("拟选专家"), 240, 240, 1335, 375, 15);
    Label6 = panels::addLabel(this, "Label6", QStringLiteral("提示：目前拟选专家数是"), 3720, 120, 2535, 375);
    Label5 = panels::addLabel(this, "Label5", QString(), 6240, 135, 855, 255);
    Label7 = panels::addLabel(this, "Label7", QStringLiteral("注意：上面的提示数不包含已选专家，此数是动态变化的。"),
                              3720, 410, 8295, 255);
    Label4 = panels::addLabel(this, "Label4", QStringLiteral("如果想快速删除已选专家，请做“初始化已选专家”操作。"),
                              7200, 120, 6375, 255);
    ListView1 = list("ListView1", 240, 720, 14415, 4935);
    Label8 = panels::addLabel(this, "Label8", QStringLiteral("已选专家"), 160, 5880, 1335, 495, 15);
    Label2 = panels::addLabel(this, "Label2", QStringLiteral("评审组织："), 1920, 5880, 975, 255);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    placement::place(Combo1, 2880, 5840, 1815, 330);
    Command1 = panels::addButton(this, "Command1", QStringLiteral("添加"), 4920, 5840, 735, 375);
    Command2 = panels::addButton(this, "Command2", QStringLiteral("删除选中已选"), 5760, 5840, 1455, 375);
    Command4 = panels::addButton(this, "Command4", QStringLiteral("删除选中拟选"), 7320, 5840, 1455, 375);
    Command5 = panels::addButton(this, "Command5", QStringLiteral("初始化"), 8880, 5840, 855, 375);
    Cmd_Report = panels::addButton(this, "Cmd_Report", QStringLiteral("生成评审专家汇总表"), 9840, 5840, 2055, 375);
    Command7 = panels::addButton(this, "Command7", QStringLiteral("初始化已选专家"), 12000, 5840, 1695, 375);
    Command3 = panels::addButton(this, "Command3", QStringLiteral("退出"), 13800, 5840, 855, 375);
    ListView2 = list("ListView2", 240, 6480, 14415, 2295);
    // Below the visible area, as only the summary moves it.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // The top of 10560 lies beyond the window height of 8910 twips given above.
    placement::place(ProgressBar1, 240, 10560, 14655, 255);
    m_progress = std::make_unique<ProgressBarSink>(ProgressBar1);

    Cmd_Report->setEnabled(bool(s_reportHandler));

    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmZJGroup::chooseRole);
    connect(Command1, &QPushButton::clicked, this, &frmZJGroup::placeSelected);
    connect(Command2, &QPushButton::clicked, this, &frmZJGroup::sendBackSelected);
    connect(Command4, &QPushButton::clicked, this, &frmZJGroup::deleteSelected);
    connect(Command5, &QPushButton::clicked, this, &frmZJGroup::deleteAll);
    connect(Command7, &QPushButton::clicked, this, &frmZJGroup::unplaceAll);
    connect(Cmd_Report, &QPushButton::clicked, this, &frmZJGroup::Cmd_Report_Click);
    connect(Command3, &QPushButton::clicked, this, [this] {
        // close() only schedules the deletion, so m_main can still be used on the next line.
        // Closing first also enables the main window before it is shown.
        close();
        m_main.showMain();
    });

    setCountLabel();
    m_main.setMainEnabled(false);
}

frmZJGroup::~frmZJGroup()
{
    // A closed editor is deleted later, when load() may already have made a new one; without this
    // test the old destructor would clear the new pointer.
    if (s_instance == this)
        s_instance = nullptr;
}

bool frmZJGroup::event(QEvent *event)
{
    // Without a window manager an activation can still reach the window after it closed, over
    // the main window it has just enabled again.
    const bool shown = s_instance == this && isVisible();
    // The main window may have been enabled while the editor was hidden, so showing or activating
    // the editor disables it again.
    if (shown && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate))
        m_main.setMainEnabled(false);
    return QWidget::event(event);
}

void frmZJGroup::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Gone for every later use, even before the deferred delete.
    if (s_instance == this)
        s_instance = nullptr;
    // Comes after s_instance is cleared: from then on event() sees a closed editor and cannot
    // disable the main window that this line enables.
    m_enabler.reset();
}

void frmZJGroup::report(const QString &error)
{
    m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
}

void frmZJGroup::setCountLabel()
{
    QString error;
    // When the count fails, the label keeps its earlier number.
    const auto count = panels::unplacedCount(&error);
    if (!count) {
        report(error);
        return;
    }
    Label5->setText(QString::number(*count) + QStringLiteral("人。"));
}

bool frmZJGroup::fillUpper(bool followProgress, QString *error)
{
    if (!clsListview::RefreshColumn(*ListView1, error))
        return false;
    const auto fields = panels::candidateFields(error);
    if (!fields)
        return false;
    // The expressions used for this fill are also published for other users of panelstate, so they
    // change with each successful read of the catalogue.
    panelstate::CandidateFieldList = fields->join(QLatin1Char(','));
    const ListQuery statement = panels::unplacedStatement(*fields);
    std::optional<int> total;
    // The bar needs a total before the first row arrives, so the same query is counted first;
    // without progress this extra read is left out.
    if (followProgress) {
        total = dbRecord::GetRSCount(statement.rowQuery(), error);
        if (!total)
            return false;
    }
    // The fill selects nothing: a command acts only on rows the user chose.
    return panels::FillCandidateRows(*ListView1, statement, error, total, followProgress ? &m_main.PgrBar() : nullptr);
}

bool frmZJGroup::prepare(int organization, int unit, QString *error)
{
    // A failure here or in the role read returns before Combo1 is touched, so the earlier roles
    // and lower list stay as they were.
    if (!fillUpper(true, error))
        return false;
    const auto roles = panels::roleEntries(organization, unit, error);
    if (!roles)
        return false;
    {
        const QSignalBlocker blocker(Combo1);
        Combo1->clear();
        Combo1->addItems(*roles);
        // Adding items to an empty combo box already selects position 0. Going back to -1 while
        // signals are blocked makes the later change to 0 a real one, so chooseRole() runs exactly
        // then.
        Combo1->setCurrentIndex(-1);
    }
    Combo1->setCurrentIndex(0); // fills the lower list with the unit's chairmen
    setCountLabel();
    return true;
}

void frmZJGroup::showForEditing()
{
    ListView1->setMultiSelect(true);
    ListView2->setMultiSelect(true);
    show();
    activateWindow();
}

void frmZJGroup::clearRoles()
{
    {
        // Clearing changes the position to -1, which would otherwise run chooseRole() and its
        // column refresh.
        const QSignalBlocker blocker(Combo1);
        Combo1->clear();
    }
    ListView2->clearItems();
}

void frmZJGroup::chooseRole()
{
    QString error;
    // The columns are refreshed before the role is checked, so a position without a role number
    // returns with no rows filled in.
    if (!clsListview::RefreshCommonListview(*ListView2, &error)) {
        report(error);
        return;
    }
    const auto role = panels::roleNumber(Combo1->currentIndex());
    if (!role)
        return;
    const auto fields = panels::candidateFields(&error);
    const bool filled =
        fields && panels::FillCandidateRows(
                      *ListView2, panels::holdersStatement(*fields, panelstate::SelectedUnit, *role), &error);
    if (!filled)
        report(error);
}

void frmZJGroup::refill(bool followProgress)
{
    // The refilled lists keep what the user had selected and is still there, nothing else.
    const QStringList upperSelected = ListView1->selectedIdNumbers().value_or(QStringList());
    const QStringList lowerSelected = ListView2->selectedIdNumbers().value_or(QStringList());
    QString error;
    if (!fillUpper(followProgress, &error))
        report(error);
    // Runs even when the upper fill failed, and reports its own errors, so one list's failure does
    // not hold back the other.
    chooseRole();
    setCountLabel();
    // Selecting must wait until both fills are done. After placeSelected(), for example, the
    // placed IDs are gone from the upper list and select nothing there; they are not carried over
    // to the lower one.
    keepSelection(*ListView1, upperSelected);
    keepSelection(*ListView2, lowerSelected);
}

void frmZJGroup::placeSelected()
{
    const int position = Combo1->currentIndex();
    const auto role = panels::roleNumber(position);
    if (!role) {
        // Position -1 means that no role is chosen and returns silently; only an existing position
        // past the last allowed group gets the message.
        if (position >= 0)
            m_main.prompter().message(QStringLiteral("对不起，一个评审组织最多只能安排39个专业组，此组不能添加专家！"),
                                      MessageTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    QString error;
    const auto ids = ListView1->selectedIdNumbers(&error);
    // An empty selection is not an error: placeCandidates() still rewrites the present holders of
    // the role.
    if (!ids || !panels::placeCandidates(*ids, *role, Combo1->currentText(), panelstate::SelectedUnit,
                                         panelstate::SelectedOrganization, &error))
        report(error);
    refill(false);
}

void frmZJGroup::sendBackSelected()
{
    QString error;
    const auto ids = ListView2->selectedIdNumbers(&error);
    if (!ids || !panels::sendBackCandidates(*ids, &error))
        report(error);
    refill(false);
}

void frmZJGroup::deleteSelected()
{
    QString error;
    const auto ids = ListView1->selectedIdNumbers(&error);
    if (!ids || !panels::deleteCandidates(*ids, &error))
        report(error);
    refill(false);
}

void frmZJGroup::deleteAll()
{
    QString error;
    // Removes placed candidates as well as unplaced ones. On success the last panel becomes one
    // blank, which isChangeOfPanel() trims to nothing and treats as no last panel; on failure the
    // old values stay, as the rows are still there.
    if (!panels::deleteAllCandidates(&error))
        report(error);
    else
        panelstate::LastOrganization = panelstate::LastUnit = QStringLiteral(" ");
    refill(false);
}

void frmZJGroup::unplaceAll()
{
    QString error;
    // Keeps the candidates and blanks only their places, unlike deleteAll().
    if (!panels::resetPlacements(&error))
        report(error);
    else
        panelstate::LastOrganization = panelstate::LastUnit = QStringLiteral(" ");
    // All placed candidates return to the upper list here, so its fill is shown on the main
    // window's progress bar.
    refill(true);
}

void frmZJGroup::Cmd_Report_Click()
{
    // Being public, this can be called while the button is disabled, so the handler is tested
    // again.
    if (s_reportHandler)
        s_reportHandler(*this);
}
