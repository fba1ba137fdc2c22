/*
 * Runs a two-step modal wizard that creates or modifies one report's template. The caller
 * constructs it, calls Form_Load and shows it only on true. CmdOKF_Click builds or reopens the
 * working copy at mdfile; wc2_Click checks it, makes the preview and hands over to
 * SaveReportTemplate, which writes the catalogue row and then the saved template. The fields the
 * working copy was made for live in the shared report:: state, and fieldsChanged compares the
 * chooser with them. Closing deletes the working copy and frees the manager.
 */
#include "dybb.h"

#include "lb.h"
#include "reportcatalogue.h"
#include "reportdocument.h"
#include "reportgenerator.h"
#include "reportstate.h"

#include "core/chooserwidgets.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/singlelineedit.h"
#include "core/viewer.h"
#include "core/windowplacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    widget->setFont(placement::songTi(10.5));
    return widget;
}

} // namespace

// No report data is read until Form_Load. The window has no parent to delete it: it goes on close,
// or by the caller's delete when Form_Load fails.
dybb::dybb(lb &manager)
    : QWidget(nullptr), m_manager(&manager), m_prompter(manager.mainWindow().prompter()),
      m_viewer(manager.mainWindow().viewer())
{
    setObjectName(QStringLiteral("dybb"));
    setWindowTitle(QStringLiteral("制定报表模版"));
    setAttribute(Qt::WA_DeleteOnClose);
    placement::fixedTopLevel(this, 9480, 4095, &manager);
    setWindowModality(Qt::ApplicationModal);

    Frame1 = named(new QGroupBox(QStringLiteral("报表属性"), this), "Frame1");
    Label1 = named(new QLabel(QStringLiteral("报表名称："), Frame1), "Label1");
    bbm = named(new QLineEdit(Frame1), "bbm");
    bbm->setReadOnly(true);
    // The name is fixed once Form_Load has set it: reportName reads it back from this box, and the
    // paths, the catalogue lookups and the saved row all follow from it.
    bbm->setEnabled(false);
    Label4 = named(new QLabel(QStringLiteral("报表标题："), Frame1), "Label4");
    bbt = named(new SingleLineEdit(Frame1), "bbt");
    Label2 = named(new QLabel(QStringLiteral("报表说明："), Frame1), "Label2");
    bbsm = named(new QPlainTextEdit(Frame1), "bbsm");
    bbsm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the buttons, as in the record form's long texts; no tab lands in the catalogue.
    bbsm->setTabChangesFocus(true);
    wc1 = named(new QPushButton(QStringLiteral("下一步"), Frame1), "wc1");
    exit1 = named(new QPushButton(QStringLiteral("取消"), Frame1), "exit1");
    placement::place(Label1, 720, 720, 1095, 255);
    placement::place(bbm, 1920, 720, 4815, 270);
    placement::place(Label4, 720, 1320, 975, 255);
    placement::place(bbt, 1920, 1260, 4815, 270);
    placement::place(Label2, 720, 1800, 1095, 255);
    placement::place(bbsm, 1920, 1800, 4815, 1215);
    placement::place(wc1, 6720, 3480, 975, 375);
    placement::place(exit1, 7800, 3480, 975, 375);

    Frame2 = named(new QGroupBox(QStringLiteral("字段选择"), this), "Frame2");
    CaptionLeftLabel = named(new QLabel(QStringLiteral("可选信息："), Frame2), "CaptionLeftLabel");
    lstSource = named(new QListWidget(Frame2), "lstSource");
    CaptionRightLabel = named(new QLabel(QStringLiteral("选定信息："), Frame2), "CaptionRightLabel");
    lstDestination = named(new QListWidget(Frame2), "lstDestination");
    CmdOKF = named(new QPushButton(QStringLiteral("创建并调整模板"), Frame2), "CmdOKF");
    fh1 = named(new QPushButton(QStringLiteral("《上一步"), Frame2), "fh1");
    wc2 = named(new QPushButton(QStringLiteral("完成"), Frame2), "wc2");
    exit2 = named(new QPushButton(QStringLiteral("取消"), Frame2), "exit2");
    wc2->setEnabled(false);
    placement::place(CaptionLeftLabel, 720, 360, 1185, 225);
    // 150 twips wider than the form had it, so that the longest captions show whole.
    placement::place(lstSource, 720, 600, 2325, 2790);
    placement::place(CaptionRightLabel, 3960, 360, 1095, 195);
    placement::place(lstDestination, 3960, 600, 2415, 2790);
    placement::place(CmdOKF, 6840, 2760, 1665, 345);
    placement::place(fh1, 4800, 3600, 1095, 375);
    placement::place(wc2, 6120, 3600, 975, 375);
    placement::place(exit2, 7320, 3600, 975, 375);
    for (QListWidget *list : {lstSource, lstDestination})
        list->setSelectionMode(QAbstractItemView::SingleSelection);

    const auto buttons = chooser::makeMoveButtons(Frame2);
    chooser::chainBetween(lstSource, buttons, lstDestination);
    CmdMoveRight = buttons[chooser::MoveRight];
    CmdMoveAllRight = buttons[chooser::MoveAllRight];
    CmdMoveLeft = buttons[chooser::MoveLeft];
    CmdMoveAllLeft = buttons[chooser::MoveAllLeft];
    CmdMoveUp = buttons[chooser::MoveUp];
    CmdMoveDown = buttons[chooser::MoveDown];
    auto plain = [this](void (ReportFieldChooser::*move)()) {
        return [this, move]() -> std::optional<QString> {
            (m_chooser.*move)();
            return std::nullopt;
        };
    };
    // Row k is paired with buttons[k], so the rows must stand in the order of the chooser's
    // indices; swapping two rows would give a button another's place and action.
    const struct
    {
        int top;
        std::function<std::optional<QString>()> move;
    } moves[chooser::MoveCount] = {
        {930, plain(&ReportFieldChooser::CmdMoveRight)},
        {1320, [this] { return m_chooser.MoveAllSourceItemsRight(); }},
        {1680, plain(&ReportFieldChooser::CmdMoveLeft)},
        {2100, plain(&ReportFieldChooser::MoveAllChosenItemsLeft)},
        {2760, plain(&ReportFieldChooser::CmdMoveUp)},
        {3120, plain(&ReportFieldChooser::CmdMoveDown)},
    };
    for (int k = 0; k < chooser::MoveCount; ++k) {
        placement::place(buttons[k], 3240, moves[k].top, 345, 345);
        // The handler holds its own copy of the command, since moves is a local array that is gone
        // when the constructor returns.
        connect(buttons[k], &QToolButton::clicked, this, [this, move = moves[k].move] { chooserCommand(move); });
    }
    connect(lstSource, &QListWidget::itemDoubleClicked, this,
            [this] { chooserCommand([this] { return m_chooser.MoveSourceItemRight(); }); });
    connect(lstDestination, &QListWidget::itemDoubleClicked, this,
            [this] { chooserCommand([this] { return m_chooser.MoveChosenItemLeft(); }); });
    connect(lstDestination, &QListWidget::itemSelectionChanged, this, [this] {
        m_chooser.selectDestination(chooser::selectedRow(lstDestination));
        UpdateMoveButtons();
    });
    connect(lstSource, &QListWidget::itemSelectionChanged, this,
            [this] { m_chooser.selectSource(chooser::selectedRow(lstSource)); });

    connect(wc1, &QPushButton::clicked, this, &dybb::wc1_Click);
    connect(fh1, &QPushButton::clicked, this, &dybb::fh1_Click);
    connect(CmdOKF, &QPushButton::clicked, this, &dybb::CmdOKF_Click);
    connect(wc2, &QPushButton::clicked, this, &dybb::wc2_Click);
    connect(exit1, &QPushButton::clicked, this, &dybb::exit_Click);
    connect(exit2, &QPushButton::clicked, this, &dybb::exit_Click);
}

QString dybb::goneAtOpenMessage(const QString &name)
{
    return QStringLiteral("报表'") + name + QStringLiteral("'已不在报表目录中，可能已被其他程序删除！");
}

QString dybb::goneAtSaveMessage(const QString &name)
{
    return QStringLiteral("报表'") + name + QStringLiteral("'已不在报表目录中，可能已被其他程序删除，不能保存！");
}

QString dybb::reportName() const { return bbm->text(); }
QString dybb::workingCopyName() const { return reportName() + report::DocumentSuffix; }

// The name goes into bbm first, because setPaths and LoadChosenFields work from it. A missing
// saved template is reported but does not stop the opening.
bool dybb::Form_Load()
{
    report::ReportOutputMode = report::WizardMode;
    Frame2->hide();
    PlaceFrame(Frame1);
    QString error;
    bool templateMissing = false;
    if (report::ReportWizardMode == report::NewReport) {
        wc2->setEnabled(false);
        // The field state is shared with the manager's printing and with earlier wizards, so a new
        // report must clear it. A count of 0 makes fieldsChanged true whatever is chosen, which
        // forces a template to be built before finishing.
        report::ReportFieldList.clear();
        report::ReportFieldCount = 0;
        report::ReportFieldCaptions.clear();
        const auto name = report::newReportName(&error);
        if (!name) {
            report::reportFailure(m_prompter, error);
            return false;
        }
        bbm->setText(*name);
        if (!setPaths())
            return false;
    } else {
        // Two levels of result: an empty outer optional means that the read failed, an empty inner
        // one that it worked but found no row.
        const auto stored = report::readReport(report::SelectedReportName, &error);
        if (!stored) {
            report::reportFailure(m_prompter, error);
            return false;
        }
        // Removed since the manager listed it: there is nothing to modify, and no name for files.
        if (!*stored) {
            m_prompter.message(goneAtOpenMessage(report::SelectedReportName), MessageTitle, Icon::None, Buttons::Ok);
            return false;
        }
        bbm->setText(report::SelectedReportName);
        bbt->setText((*stored)->bbbt);
        bbsm->setPlainText((*stored)->sm);
        if (!setPaths())
            return false;
        if (!copySavedTemplate()) {
            // copySavedTemplate returns false for a missing file and also for a copy that was
            // refused or failed. Only the missing file is let through; if it is there, opening
            // ends.
            if (QFileInfo(m_savedTemplate).isFile())
                return false;
            templateMissing = true;
        }
        wc2->setEnabled(!templateMissing);
    }
    m_chooser.setRequiredFields(QString(), QString());
    // The chosen fields come first: LoadSourceFields leaves out whatever is already in the
    // destination list.
    if (!LoadChosenFields() || !LoadSourceFields())
        return false;
    // Without its template the report is designed afresh: the next build makes a new one.
    if (templateMissing)
        report::ReportFieldCount = 0;
    showChooser();
    return true;
}

bool dybb::setPaths()
{
    // Both paths must be valid before a member is assigned. After a failed first call mdfile
    // therefore stays empty, which closeEvent takes to mean that there is no working copy to
    // delete.
    const auto working = report::workingCopyPath(reportName());
    const auto saved = report::savedTemplatePath(reportName());
    if (!working || !saved) {
        m_prompter.message(report::badNameMessage(reportName()), MessageTitle, Icon::None, Buttons::Ok);
        return false;
    }
    socue = report::blankTemplatePath();
    mdfile = *working;
    m_savedTemplate = *saved;
    return true;
}

bool dybb::copySavedTemplate()
{
    if (!QFileInfo(m_savedTemplate).isFile()) {
        m_prompter.message(report::missingFileMessage(QDir::toNativeSeparators(m_savedTemplate)), MessageTitle,
                           Icon::None, Buttons::Ok);
        return false;
    }
    if (!report::checkNotOpen(mdfile, workingCopyName(), report::TailRebuild, m_prompter))
        return false;
    QString error;
    if (!PhotoStore::copyReplace(m_savedTemplate, mdfile, &error)) {
        report::reportFailure(m_prompter, error);
        return false;
    }
    return true;
}

// Fills the shared field state and the destination list from the report's row. With bbzd holding
// a,b the count becomes 2 and two captions are looked up, in the stored order. A new report
// without a row succeeds with nothing chosen.
bool dybb::LoadChosenFields()
{
    QString error;
    const auto stored = report::readReport(reportName(), &error);
    if (!stored) {
        report::reportFailure(m_prompter, error);
        return false;
    }
    QStringList chosen;
    if (*stored) {
        report::ReportFieldList = (*stored)->bbzd;
        const QStringList parts = report::SplitToParts(report::ReportFieldList, QStringLiteral(","));
        report::ReportFieldCount = int(parts.size());
        report::ReportFieldCaptions.clear();
        for (const QString &part : parts) {
            const auto caption = report::FieldPNameByEName(part, m_prompter, &error);
            if (!caption) {
                report::reportFailure(m_prompter, error);
                return false;
            }
            chosen.append(*caption);
            report::ReportFieldCaptions.append(*caption);
        }
    }
    m_chooser = ReportFieldChooser(QStringList(), chosen);
    return true;
}

// Offers the reportable captions that are not yet chosen: with A, B and C reportable and B chosen,
// the source list becomes A, C and the destination keeps B.
bool dybb::LoadSourceFields()
{
    QString error;
    const auto captions = report::reportableCaptions(&error);
    if (!captions) {
        report::reportFailure(m_prompter, error);
        return false;
    }
    // Having no fields is told but is no failure: the wizard still opens, with an empty source
    // list.
    if (captions->isEmpty())
        m_prompter.message(NoFieldsMessage, MessageTitle, Icon::None, Buttons::Ok);
    QStringList available;
    for (const QString &caption : *captions) {
        if (!m_chooser.destination().contains(caption))
            available.append(caption);
    }
    m_chooser = ReportFieldChooser(available, m_chooser.destination());
    return true;
}

// Both frames take the same rectangle, so the caller hides the other one first; otherwise they
// would lie on top of each other.
void dybb::PlaceFrame(QGroupBox *frame)
{
    placement::place(frame, 0, 0, 8895, 4095);
    frame->show();
}

// A title of blanks alone counts as missing. The trimmed text serves only for this test; the title
// is later used as typed.
void dybb::wc1_Click()
{
    if (bbt->text().trimmed().isEmpty()) {
        m_prompter.message(NoTitleMessage, MessageTitle, Icon::None, Buttons::Ok);
        return;
    }
    Frame1->hide();
    PlaceFrame(Frame2);
}

void dybb::fh1_Click()
{
    Frame2->hide();
    PlaceFrame(Frame1);
}

// Compares position by position, so order counts: a template made for A, B is out of date once the
// list reads B, A. A count of 0 means that no usable template exists and is always a change, even
// with nothing chosen.
bool dybb::fieldsChanged() const
{
    const QStringList &chosen = m_chooser.destination();
    if (report::ReportFieldCount == 0 || chosen.size() != report::ReportFieldCount)
        return true;
    for (int i = 0; i < chosen.size(); ++i) {
        if (chosen.at(i) != report::ReportFieldCaptions.value(i))
            return true;
    }
    return false;
}

void dybb::openDocument(const QString &path)
{
    QString error;
    if (!m_viewer.open(path, &error))
        report::reportFailure(m_prompter, error);
}

// With unchanged fields it only reopens the working copy, keeping the layout made by hand. With
// changed fields it throws that copy away and builds a new one from the blank template, so the old
// layout is lost.
void dybb::CmdOKF_Click()
{
    if (!setPaths())
        return;
    if (!fieldsChanged()) {
        if (!QFileInfo(mdfile).isFile()) {
            m_prompter.message(NoWorkingCopyMessage, MessageTitle, Icon::None, Buttons::Ok);
            return;
        }
        openDocument(mdfile);
        return;
    }
    const QStringList chosen = m_chooser.destination();
    // Without chosen fields there is nothing to build: the working copy is removed and the shared
    // field state stays, so fieldsChanged goes on returning true and wc2_Click refuses.
    if (chosen.isEmpty()) {
        report::deleteReportFile(mdfile, workingCopyName(), report::TailDeleteTemplate, m_prompter);
        return;
    }
    // Tested before the deletion below, so a list that is too long costs the user nothing: the
    // present working copy survives.
    if (chosen.size() > report::MaxFields) {
        m_prompter.message(QStringLiteral("报表最多只能有%1个字段！").arg(report::MaxFields), MessageTitle, Icon::None,
                           Buttons::Ok);
        return;
    }
    if (!report::deleteReportFile(mdfile, workingCopyName(), report::TailRebuild, m_prompter))
        return;

    QString error;
    QStringList names;
    for (const QString &caption : chosen) {
        const auto name = report::FieldENameByPName(caption, m_prompter, &error);
        if (!name) {
            report::reportFailure(m_prompter, error);
            return;
        }
        names.append(*name);
    }
    // From here fieldsChanged measures against this selection. Captions and names stay parallel:
    // captions A, B with the names a, b give the list a,b and the count 2.
    report::ReportFieldCaptions = chosen;
    report::ReportFieldList = names.join(QLatin1Char(','));
    // The two buttons change places: building is off and finishing is on. Moving fields afterwards
    // touches neither; wc2_Click notices the difference and switches them back.
    wc2->setEnabled(true);
    CmdOKF->setEnabled(false);
    report::ReportFieldCount = int(chosen.size());

    if (!report::buildReportTemplate(socue, mdfile, bbt->text(), chosen, &error)) {
        report::reportFailure(m_prompter, error);
        return;
    }
    openDocument(mdfile);
}

void dybb::wc2_Click()
{
    // The manager reads this when it closes: 1 makes it offer to keep a copy of the last output.
    // exit_Click sets it back to 0.
    report::ActionStatus = 1;
    if (fieldsChanged()) {
        m_prompter.message(FieldsChangedMessage, MessageTitle, Icon::None, Buttons::Ok);
        CmdOKF->setEnabled(true);
        wc2->setEnabled(false);
        return;
    }
    if (!setPaths())
        return;
    // A report removed from the catalogue meanwhile is not saved, nor is its preview made.
    if (report::ReportWizardMode != report::NewReport) {
        QString error;
        const auto stored = report::readReport(reportName(), &error);
        if (!stored) {
            report::reportFailure(m_prompter, error);
            return;
        }
        if (!*stored) {
            m_prompter.message(goneAtSaveMessage(reportName()), MessageTitle, Icon::None, Buttons::Ok);
            return;
        }
    }
    if (!QFileInfo(mdfile).isFile()) {
        m_prompter.message(report::missingFileMessage(workingCopyName()), MessageTitle, Icon::None, Buttons::Ok);
        return;
    }
    // The layout made by hand must be saved and closed before it is copied, the previous preview
    // closed before the new one takes its place, and the saved template closed before it is
    // replaced; nothing is written until all three are.
    const QString output = report::outputPath();
    if (!report::checkNotOpen(mdfile, workingCopyName(), report::TailFinish, m_prompter)
        || !report::checkNotOpen(output, QDir::toNativeSeparators(output), report::TailFinish, m_prompter)
        || !report::checkNotOpen(m_savedTemplate, QDir::toNativeSeparators(m_savedTemplate), report::TailFinish,
                                 m_prompter))
        return;
    // The preview comes first because SaveReportTemplate ends by deleting the working copy and
    // closing the wizard.
    report::DOReport(m_prompter, m_viewer, reportName());
    SaveReportTemplate();
}

// The row is written before the template file, so a report that is gone or cannot be written never
// replaces the saved template. A failure returns without closing, and the user can try again.
void dybb::SaveReportTemplate()
{
    const bool newReport = report::ReportWizardMode == report::NewReport;
    const report::ReportDesign design{reportName(), bbt->text(), bbsm->toPlainText(), report::ReportFieldList,
                                      report::ReportFieldCount};
    QString error;
    switch (report::writeReportRow(design, newReport, &error)) {
    case report::RowWrite::Written:
        break;
    case report::RowWrite::NoRow:
        // The row went between the check and the update: nothing is written.
        m_prompter.message(goneAtSaveMessage(reportName()), MessageTitle, Icon::None, Buttons::Ok);
        return;
    case report::RowWrite::Failed:
        report::reportFailure(m_prompter, error);
        return;
    }
    // From here on the report has its row: a retry updates it.
    report::ReportWizardMode = report::ModifyReport;
    // The new template takes the saved one's place in one rename, so the report always has one.
    if (!PhotoStore::copyReplace(mdfile, m_savedTemplate, &error)) {
        report::reportFailure(m_prompter, error);
        return;
    }
    // Failing here leaves the wizard open although row and template are already saved; finishing
    // again merely repeats both as an update.
    if (!report::deleteReportFile(mdfile, workingCopyName(), report::TailFinish, m_prompter))
        return;
    close();
}

// Stops at the first file that cannot be removed: if the preview stays, the working copy is not
// touched and exit_Click keeps the window open.
bool dybb::DiscardWorkFiles()
{
    return report::deleteReportFile(report::outputPath(), report::OutputName, report::TailRebuild, m_prompter)
           && report::deleteReportFile(mdfile, workingCopyName(), report::TailRebuild, m_prompter);
}

void dybb::exit_Click()
{
    if (DiscardWorkFiles())
        close();
    // Still allowed after close(): WA_DeleteOnClose deletes the object later, from the event loop,
    // so its members are valid until this slot returns.
    refillManagerList();
    report::ActionStatus = 0;
}

// The close() calls of exit_Click and SaveReportTemplate pass here as well as the close box, so
// the manager is freed in one place. If the working copy cannot be deleted, the close is refused
// and the manager stays disabled.
void dybb::closeEvent(QCloseEvent *event)
{
    if (!mdfile.isEmpty()
        && !report::deleteReportFile(mdfile, workingCopyName(), report::TailRebuild, m_prompter)) {
        event->ignore();
        return;
    }
    releaseManager();
    event->accept();
}

void dybb::releaseManager()
{
    if (m_manager)
        m_manager->setEnabled(true);
    refillManagerList();
}

void dybb::refillManagerList()
{
    if (m_manager)
        m_manager->FillReportList();
}

// Brings the widget selections into the model, runs the move there and redraws both lists from the
// result. The refusal is shown last, so the lists behind the message are already up to date.
void dybb::chooserCommand(const std::function<std::optional<QString>()> &move)
{
    m_chooser.selectSource(chooser::selectedRow(lstSource));
    m_chooser.selectDestination(chooser::selectedRow(lstDestination));
    const auto refusal = move();
    showChooser();
    if (refusal)
        m_prompter.message(*refusal, MessageTitle, Icon::Information, Buttons::Ok);
}

void dybb::showChooser()
{
    chooser::showList(lstSource, m_chooser.source(), m_chooser.sourceSelected());
    chooser::showList(lstDestination, m_chooser.destination(), m_chooser.destinationSelected());
    UpdateMoveButtons();
}

void dybb::UpdateMoveButtons()
{
    const ReportFieldChooser::Buttons b = m_chooser.UpdateMoveButtons();
    CmdMoveRight->setEnabled(b.moveRight);
    CmdMoveAllRight->setEnabled(b.moveAllRight);
    CmdMoveLeft->setEnabled(b.moveLeft);
    CmdMoveAllLeft->setEnabled(b.moveAllLeft);
    CmdMoveUp->setEnabled(b.moveUp);
    CmdMoveDown->setEnabled(b.moveDown);
}
