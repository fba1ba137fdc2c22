/*
 * Shows the catalogue of reports in a modal window and starts creating, modifying, deleting and
 * printing them. FillReportList rebuilds the list and selects its first row; modify, delete and
 * print take their report from PickSelectedReportName, which puts the name into the shared
 * report:: state where the wizard and the printing read it. The main window is disabled from
 * construction on, and the manager itself while a wizard is open. ActionStatus tells closeEvent
 * whether to offer a copy of the last output.
 */
#include "lb.h"

#include "dybb.h"
#include "reportcatalogue.h"
#include "reportgenerator.h"
#include "reportstate.h"

#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/twips.h"
#include "core/windowplacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

namespace {

const QString NameCaption = QStringLiteral("表名");

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int top, int height)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(placement::songTi(10.5));
    placement::place(button, 6720, top, 1455, height);
    return button;
}

} // namespace

QString lb::keptMessage(const QString &path)
{
    return QStringLiteral("最后一次输出报表已复制到（") + QDir::toNativeSeparators(path) + QStringLiteral("）文件中！");
}

lb::lb(IMainWindow &main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("lb"));
    setWindowTitle(QStringLiteral("自定义报表管理器"));
    setAttribute(Qt::WA_DeleteOnClose);
    placement::fixedTopLevel(this, 8235, 3840, main.widget());
    setWindowModality(Qt::ApplicationModal);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setFont(placement::songTi(10.5));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setHeaderLabels({QStringLiteral("序号"), NameCaption, QStringLiteral("报表标题"), QStringLiteral("报表说明"),
                                QStringLiteral("创建时间")});
    ListView1->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->header()->setStretchLastSection(false);
    // In twips, 1440 to the inch; one entry for each header label, so a new column needs a new
    // width and a higher loop bound.
    const int widths[] = {740, 0, 1440, 1440, 4000};
    for (int k = 0; k < 5; ++k)
        ListView1->setColumnWidth(k, twips::toPixelsX(widths[k]));
    // The report's name is kept in the list for the commands, never shown.
    ListView1->setColumnHidden(1, true);
    placement::place(ListView1, 120, 120, 6495, 3615);

    com_xj = makeButton(this, "com_xj", QStringLiteral("新建报表"), 120, 375);
    com_xg = makeButton(this, "com_xg", QStringLiteral("修改报表"), 600, 375);
    com_del = makeButton(this, "com_del", QStringLiteral("删除报表"), 1080, 375);
    com_print = makeButton(this, "com_print", QStringLiteral("预览打印报表"), 1560, 495);
    connect(com_xj, &QPushButton::clicked, this, &lb::com_xj_Click);
    connect(com_xg, &QPushButton::clicked, this, &lb::com_xg_Click);
    connect(com_del, &QPushButton::clicked, this, &lb::com_del_Click);
    connect(com_print, &QPushButton::clicked, this, &lb::com_print_Click);
    // The manager has no button of its own to close it: without a window manager there is no
    // close box either, so Escape closes it as the box does.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);

    Form_Load();
}

// Runs inside the constructor, so the main window is already disabled when the manager is first
// shown.
void lb::Form_Load()
{
    report::ReportOutputMode = report::PrintMode;
    FillReportList();
    m_main.setMainEnabled(false);
}

// Also called by the wizard when it is cancelled or closed. The list is cleared before the result
// is checked, so a failed read leaves it empty with modify, delete and print disabled; creating
// stays possible.
void lb::FillReportList()
{
    report::finishCutDeletions();
    QString error;
    const auto reports = report::listReports(&error);
    ListView1->clear();
    const bool any = reports && !reports->isEmpty();
    for (QPushButton *button : {com_xg, com_del, com_print})
        button->setEnabled(any);
    if (!reports) {
        report::reportFailure(m_main.prompter(), error);
        return;
    }
    int n = 1;
    for (const report::ReportListRow &row : *reports) {
        // The cells follow the header order, which puts bbmc into the hidden column 1 where
        // PickSelectedReportName finds it.
        auto *item = new QTreeWidgetItem(ListView1, {QString::number(n++), row.bbmc, row.bbbt, row.sm, row.ctime});
        // The check mark only shows sjbs: ticking it writes nothing.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.sjbs ? Qt::Checked : Qt::Unchecked);
    }
    if (any)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

// Several rows can be selected, but a command acts on one: the current row if it is selected, else
// the only selected one. If the current row was deselected and two others remain, the result is
// null.
QTreeWidgetItem *lb::selectedRow() const
{
    QTreeWidgetItem *current = ListView1->currentItem();
    // Clearing the selection (Ctrl+click) leaves the current row: it is no choice of the user's.
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
    return selected.size() == 1 ? selected.first() : nullptr;
}

bool lb::PickSelectedReportName(const QString &caption)
{
    IPrompter &prompter = m_main.prompter();
    const QTreeWidgetItem *row = selectedRow();
    if (!row) {
        prompter.message(NoRowMessage, MessageTitle, Icon::None, Buttons::Ok);
        return false;
    }
    const QTreeWidgetItem *header = ListView1->headerItem();
    // k counts columns from 1 and the accesses use k - 1: NameCaption is met at k = 2, so text(1),
    // the hidden name, is taken.
    for (int k = 1; k <= ListView1->columnCount(); ++k) {
        if (header->text(k - 1) == caption)
            report::SelectedReportName = row->text(k - 1);
    }
    if (!report::isReportFileName(report::SelectedReportName)) {
        prompter.message(report::badNameMessage(report::SelectedReportName), MessageTitle, Icon::None, Buttons::Ok);
        return false;
    }
    return true;
}

void lb::com_xj_Click()
{
    report::ReportWizardMode = report::NewReport;
    openWizard();
}

void lb::com_xg_Click()
{
    if (!PickSelectedReportName(NameCaption))
        return;
    report::ActionStatus = 1;
    report::ReportWizardMode = report::ModifyReport;
    openWizard();
}

// A wizard that fails to load is deleted directly and its closeEvent never runs, so enabling and
// refilling must be done here. After a successful start the wizard's releaseManager does both.
void lb::openWizard()
{
    setEnabled(false);
    auto *wizard = new dybb(*this);
    if (!wizard->Form_Load()) {
        delete wizard;
        setEnabled(true);
        FillReportList();
        return;
    }
    wizard->show();
}

void lb::com_del_Click()
{
    report::ActionStatus = 0;
    // The report is known before the question, so that a refused one is not asked about.
    if (!PickSelectedReportName(NameCaption))
        return;
    if (m_main.prompter().message(DeleteQuestion, MessageTitle, Icon::None, Buttons::YesNo) != Answer::Yes)
        return;
    if (report::deleteReport(report::SelectedReportName, m_main.prompter()))
        FillReportList();
}

void lb::com_print_Click()
{
    // Nothing is touched for a report the user did not select or whose name names no file.
    if (!PickSelectedReportName(NameCaption))
        return;
    report::ReportOutputMode = report::PrintMode;
    report::ActionStatus = 1;
    IPrompter &prompter = m_main.prompter();
    const QString output = report::outputPath();
    // The previous output goes first, so a failure further down cannot leave another report's
    // pages to be taken for this one.
    if (!report::deleteReportFile(output, QDir::toNativeSeparators(output), report::TailRebuild, prompter))
        return;

    QString error;
    const auto stored = report::readReport(report::SelectedReportName, &error);
    if (!stored) {
        report::reportFailure(prompter, error);
        return;
    }
    report::ReportFieldList = *stored ? (*stored)->bbzd : QString();
    // zdc comes from storage and bounds the loop below, so it is held between 0 and MaxFields: -1
    // becomes 0 and no caption is looked up.
    report::ReportFieldCount = *stored ? std::clamp((*stored)->zdc, 0, report::MaxFields) : 0;
    const QStringList parts = report::SplitToParts(report::ReportFieldList, QStringLiteral(","));
    report::ReportFieldCaptions.clear();
    for (int i = 0; i < report::ReportFieldCount; ++i) {
        // With zdc 3 and only two names in the list, value(2) yields an empty name and does not
        // read past the end.
        const auto caption = report::FieldPNameByEName(parts.value(i), prompter, &error);
        if (!caption) {
            report::reportFailure(prompter, error);
            return;
        }
        report::ReportFieldCaptions.append(*caption);
    }
    report::DOReport(prompter, m_main.viewer(), QString());
}

// com_print_Click deletes the output before each run, so a result worth keeping has to be copied
// elsewhere.
void lb::keepLastOutput()
{
    IPrompter &prompter = m_main.prompter();
    if (prompter.message(KeepQuestion, MessageTitle, Icon::None, Buttons::YesNo) != Answer::Yes)
        return;
    const QString output = report::outputPath();
    if (!QFileInfo(output).isFile()) {
        prompter.message(NoOutputMessage, MessageTitle, Icon::None, Buttons::Ok);
        return;
    }
    const QString kept = report::keptCopyPath();
    // A word processor holding the kept copy open would write its own over the new one.
    if (!report::checkNotOpen(kept, QDir::toNativeSeparators(kept), report::TailFinish, prompter))
        return;
    QString error;
    if (!PhotoStore::copyReplace(output, kept, &error)) {
        report::reportFailure(prompter, error);
        return;
    }
    prompter.message(keptMessage(kept), MessageTitle, Icon::None, Buttons::Ok);
}

void lb::closeEvent(QCloseEvent *event)
{
    // Declared first and so destroyed last, after the question and its messages are done.
    // keepLastOutput has no say in the closing: declined or failed, the event is still accepted.
    MainEnabler enabler(m_main);
    if (report::ActionStatus == 1)
        keepLastOutput();
    report::ActionStatus = 0;
    event->accept();
}

// The manager has no parent and deletes itself on close, so the returned pointer is valid only
// until then.
lb *openReportManager(IMainWindow &main)
{
    auto *manager = new lb(main);
    manager->show();
    return manager;
}
