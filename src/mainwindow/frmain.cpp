#include "frmain.h"

#include "querycommands.h"

#include "codes/codecommands.h"
#include "core/appstate.h"
#include "core/clslistview.h"
#include "core/listcontrol.h"
#include "core/prompter.h"
#include "core/twips.h"
#include "core/windowplacement.h"
#include "documents/lb.h"
#include "documents/recommendationform.h"
#include "documents/summaries.h"
#include "exchange/datain.h"
#include "exchange/dataout.h"
#include "panels/frmzjgroup.h"
#include "panels/panelcommands.h"
#include "records/bincommands.h"
#include "records/frmmavreninfo.h"
#include "records/recordcommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>

namespace {

// Button faces given as blue-green-red values: FFFFC0 and C0FFC0.
const QColor LightCyan(0xC0, 0xFF, 0xFF);
const QColor LightGreen(0xC0, 0xFF, 0xC0);

void paintFace(QPushButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

} // namespace

frmain::frmain(IPrompter &prompter, QWidget *parent) : QMainWindow(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmain"));
    setWindowTitle(Caption);
    // The close box stays; no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(placement::songTi(12, true));
    // The screen's size as well, for a desktop whose window manager does not maximise.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    // Restored, the window comes back to that geometry, the title bar above the screen.
    placement::keepTitleBarOnScreen(this);

    // The client area holds the toolbar frame and the list, which the list filler places itself.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    buildToolbar(client);
    m_lsvMain = new ListControl(client);
    m_lsvMain->setObjectName(QStringLiteral("lsvMain"));
    buildMenus();
    buildStatusLine();
    connectCommands();

    placement::enterPressesButtons(this);

    refreshList(state::ListFilter);
    m_lsvMain->setFocus();
}

frmain::~frmain()
{
    // The editor's summary goes with the main window that wired it.
    frmZJGroup::setReportHandler({});
}

void frmain::buildToolbar(QWidget *client)
{
    m_toolbar = new QFrame(client);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setFrameShape(QFrame::NoFrame);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);

    Cmd_XDLM = addButton("Cmd_XDLM", QStringLiteral("选定栏目"));
    Cmd_NEW = addButton("Cmd_NEW", QStringLiteral("添加"));
    Cmd_FZTJ = addButton("Cmd_FZTJ", QStringLiteral("复制添加"));
    Cmd_EDIT = addButton("Cmd_EDIT", QStringLiteral("编辑"));
    Cmd_DELETE = addButton("Cmd_DELETE", QStringLiteral("删除"));
    Cmd_DC = addButton("Cmd_DC", QStringLiteral("数据导出"));
    Cmd_DataIn = addButton("Cmd_DataIn", QStringLiteral("数据导入"));
    Cmd_Search = addButton("Cmd_Search", QStringLiteral("数据查询"));
    Command1 = addButton("Command1", QStringLiteral("添加拟选专家"));
    paintFace(Command1, LightCyan);
    Cmd_EditResult = addButton("Cmd_EditResult", QStringLiteral("编辑拟选专家"));
    paintFace(Cmd_EditResult, LightGreen);
    // Kept for its name only: it never takes part in anything.
    Cmd_AddInto = addButton("Cmd_AddInto", QStringLiteral("导入评审机构"));
    Cmd_AddInto->setVisible(false);
    Cmd_AddInto->setEnabled(false);
    row->addStretch(1);
}

QPushButton *frmain::addButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, m_toolbar);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::TabFocus);
    m_toolbar->layout()->addWidget(button);
    return button;
}

QAction *frmain::addEntry(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

void frmain::buildMenus()
{
    auto addMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };

    ZJXXGL = addMenu("ZJXXGL", QStringLiteral("专家信息管理(&M)"));
    ZJXXTJ = addEntry(ZJXXGL, "ZJXXTJ", QStringLiteral("添加"));
    FZTJ = addEntry(ZJXXGL, "FZTJ", QStringLiteral("复制添加"));
    ZJXXXG = addEntry(ZJXXGL, "ZJXXXG", QStringLiteral("编辑"));
    ZJXXSC = addEntry(ZJXXGL, "ZJXXSC", QStringLiteral("删除"));
    XGSFZH = addEntry(ZJXXGL, "XGSFZH", QStringLiteral("修改身份证号"));
    ZJXXGL->addSeparator();
    XDLM = addEntry(ZJXXGL, "XDLM", QStringLiteral("选定栏目"));

    SJWH = addMenu("SJWH", QStringLiteral("数据维护(&D)"));
    DC = addEntry(SJWH, "DC", QStringLiteral("数据导出"));
    DR = addEntry(SJWH, "DR", QStringLiteral("数据导入"));
    CX = addEntry(SJWH, "CX", QStringLiteral("数据查询"));
    BJCX = addEntry(SJWH, "BJCX", QStringLiteral("编辑拟选专家"));
    SJWH->addSeparator();
    ZJZC = addEntry(SJWH, "ZJZC", QStringLiteral("生成评审专家注册信息"));
    ZJZC->setVisible(false);

    BBGL = addMenu("BBGL", QStringLiteral("报表管理(&R)"));
    ZJTJ = addEntry(BBGL, "ZJTJ", QStringLiteral("生成专家推荐表"));
    KBTJ = addEntry(BBGL, "KBTJ", QStringLiteral("生成空白推荐表"));
    BBGL->addSeparator();
    TJZJHZB = addEntry(BBGL, "TJZJHZB", QStringLiteral("生成推荐专家汇总表"));
    ZJHZ = addEntry(BBGL, "ZJHZ", QStringLiteral("生成评审专家汇总表"));
    ZJHZ->setVisible(false);
    BBGL->addSeparator();
    ZDYBB = addEntry(BBGL, "ZDYBB", QStringLiteral("自定义报表"));

    XTWH = addMenu("XTWH", QStringLiteral("系统维护(&S)"));
    DMWH = addEntry(XTWH, "DMWH", QStringLiteral("代码维护"));
    HSZ = addEntry(XTWH, "HSZ", QStringLiteral("回收站"));

    // Two top-level entries that are commands themselves.
    help = menuBar()->addAction(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("help"));
    help->setVisible(false);
    TC = menuBar()->addAction(QStringLiteral("退出"));
    TC->setObjectName(QStringLiteral("TC"));
}

void frmain::buildStatusLine()
{
    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setMinimumWidth(twips::toPixelsX(2400));
    m_PgrBar = new QProgressBar(this);
    m_PgrBar->setObjectName(QStringLiteral("PgrBar"));
    m_PgrBar->setRange(0, 100);
    m_PgrBar->setValue(0);
    m_PgrBar->setTextVisible(false);
    m_progress = std::make_unique<PacedProgressBarSink>(m_PgrBar);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_Label1);
    statusBar()->addWidget(m_PgrBar, 1);
}

// One line per command: its button, its menu entry and the procedure both run.
void frmain::connectCommands()
{
    // Record form (EditState "ADD", "COPYADD", "EDIT"); a double click on a row runs "编辑".
    wire(Cmd_NEW, ZJXXTJ, &frmain::addRecord);
    wire(Cmd_FZTJ, FZTJ, &frmain::copyAddRecord);
    wire(Cmd_EDIT, ZJXXXG, &frmain::editRecord);
    connect(m_lsvMain, &ListControl::itemDoubleClicked, this, [this](int) { editRecord(); });
    // Rows read after the fill (scrolled to, sorted) that cannot be read are told, after the paint.
    connect(
        m_lsvMain, &ListControl::readFailed, this,
        [this](const QString &error) { m_prompter.message(error, MessageTitle, Icon::Exclamation, Buttons::Ok); },
        Qt::QueuedConnection);
    // Deletion into the recycle bin (Data_DELHSZ), the change of ID number, the recycle bin.
    wire(Cmd_DELETE, ZJXXSC, &frmain::deleteRecords);
    wire(nullptr, XGSFZH, &frmain::changeIdNumber);
    wire(nullptr, HSZ, &frmain::showRecycleBin);
    // Column chooser and query window.
    wire(Cmd_XDLM, XDLM, &frmain::chooseColumns);
    wire(Cmd_Search, CX, &frmain::searchData);
    // Candidates and review panels.
    wire(Command1, nullptr, &frmain::addToCandidates);
    wire(Cmd_EditResult, BJCX, &frmain::editCandidates);
    wire(nullptr, ZJZC, &frmain::writeMemberRegister);
    // Documents and custom reports.
    wire(nullptr, ZJTJ, &frmain::recommendationForm);
    wire(nullptr, KBTJ, &frmain::blankForm);
    wire(nullptr, TJZJHZB, &frmain::writeRecommendedSummary);
    wire(nullptr, ZJHZ, &frmain::writePanelSummary);
    frmZJGroup::setReportHandler(&documents::panelSummary);
    wire(nullptr, ZDYBB, &frmain::showReportManager);
    // Export, import (through runImport) and code maintenance.
    wire(Cmd_DC, DC, &frmain::exportData);
    wire(Cmd_DataIn, DR, &frmain::importData);
    wire(nullptr, DMWH, &frmain::maintainCodes);
    // The window's own.
    wire(nullptr, help, &frmain::showHelp);
    wire(nullptr, TC, &frmain::exitProgram);
}

void frmain::wire(QAbstractButton *button, QAction *action, void (frmain::*run)())
{
    if (button) {
        connect(button, &QAbstractButton::clicked, this, run);
        button->setEnabled(true);
    }
    if (action) {
        connect(action, &QAction::triggered, this, run);
        action->setEnabled(true);
    }
}

void frmain::setStatusText(const QString &text) { m_Label1->setText(text); }
QString frmain::statusText() const { return m_Label1->text(); }

void frmain::setMainEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    if (!enabled) {
        // Disabling drops the focus; without it the list hides its selection when the window comes back.
        m_focusBeforeDisabled = focusWidget() ? focusWidget() : m_lsvMain;
        setEnabled(false);
        return;
    }
    setEnabled(true);
    QWidget *target = m_focusBeforeDisabled && m_focusBeforeDisabled->isEnabled() ? m_focusBeforeDisabled.data()
                                                                                   : m_lsvMain;
    target->setFocus();
}
bool frmain::isMainEnabled() const { return isEnabled(); }

void frmain::showMain()
{
    show();
    raise();
    activateWindow();
}

void frmain::refreshList(const Statement &filter)
{
    QString error;
    if (!clsListview(*this).RefreshListview(*m_lsvMain, filter, &error))
        m_prompter.message(error, MessageTitle, Icon::Exclamation, Buttons::Ok);
}

void frmain::runImport(const std::function<void()> &dataIn)
{
    state::DialogCancelCode = 0;
    dataIn();
    if (state::DialogCancelCode != state::CancelCode)
        refreshList({});
    state::DialogCancelCode = 0;
}

void frmain::exportData() { exchange::Data_Out(*this); }
void frmain::importData()
{
    runImport([this] { exchange::Data_In(*this); });
}

void frmain::openRecordForm(const QString &mode)
{
    if (frmMavrenInfo *form = records::openRecordForm(*this, mode))
        form->setRecommendationForm([this](const QString &id) { documents::CreatMVNContent(*this, id); });
}

void frmain::addRecord() { openRecordForm(QStringLiteral("ADD")); }
void frmain::editRecord() { openRecordForm(QStringLiteral("EDIT")); }
void frmain::copyAddRecord() { openRecordForm(QStringLiteral("COPYADD")); }

void frmain::deleteRecords() { deleteSelected(*this); }
void frmain::changeIdNumber() { ::changeIdNumber(*this); }
void frmain::showRecycleBin() { openRecycleBin(*this); }
void frmain::maintainCodes() { openCodeMaintenance(*this); }

void frmain::chooseColumns() { openColumnChooser(*this); }

void frmain::searchData() { openSearchWindow(*this); }

void frmain::showHelp()
{
    // The program ships no help file.
    m_prompter.message(NoHelpMessage, windowTitle(), Icon::Information, Buttons::Ok);
}

void frmain::exitProgram() { close(); }

void frmain::recommendationForm() { documents::ZJTJ_Click(*this); }
void frmain::blankForm() { documents::KBTJ_Click(*this); }

void frmain::addToCandidates() { panels::addCandidates(*this); }
void frmain::editCandidates() { panels::openPanelWork(*this); }
void frmain::writeMemberRegister() { panels::writeMemberRegister(*this); }

void frmain::writeRecommendedSummary() { documents::recommendedSummary(*this); }
void frmain::writePanelSummary() { documents::panelSummaryFromMenu(*this); }
void frmain::showReportManager() { openReportManager(*this); }

void frmain::closeEvent(QCloseEvent *event)
{
    // Disabled under a secondary window, the close box is one of the commands that cannot be used.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // Every other window goes with the main window, shown or hidden, so that no process is left.
    if (!m_exiting) {
        m_exiting = true;
        // The panel windows re-enable this window as they go: gone now, while it still exists.
        panels::closePanelWindows();
        // Closing one window may delete another.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : windows) {
            if (!window || window == this || window->windowType() == Qt::Popup
                || window->windowType() == Qt::ToolTip)
                continue;
            window->close();
        }
    }
    event->accept();
    QApplication::quit();
}

void frmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window opens active with the list focused, so that its first row shows as selected
    // also where no window manager activates new windows.
    if (!event->spontaneous())
        activateWindow();
}

void frmain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_toolbar->setGeometry(0, 0, centralWidget()->width(), twips::toPixelsY(615));
    clsListview::placeMainList(*m_lsvMain);
}
