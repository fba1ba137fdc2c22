#pragma once

#include "core/mainhost.h"
#include "core/progress.h"
#include "core/viewer.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class IPrompter;
class ListControl;
class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

// The main window: the list of specialists, the toolbar and the menus. It lends its list,
// progress bar, status line and enabled state to the secondary windows through IMainWindow.
class frmain : public QMainWindow, public IMainWindow
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Talvenor(V1.1)");
    static inline const QString NoHelpMessage = QStringLiteral("无法显示帮助目录，该工程没有相关联的帮助。");

    explicit frmain(IPrompter &prompter, QWidget *parent = nullptr);
    ~frmain() override;

    // IMainWindow
    ListControl &lsvMain() override { return *m_lsvMain; }
    IProgressSink &PgrBar() override { return *m_progress; }
    void setStatusText(const QString &text) override;
    QString statusText() const override;
    void setMainEnabled(bool enabled) override;
    bool isMainEnabled() const override;
    void showMain() override;
    void refreshList(const Statement &filter) override;
    IPrompter &prompter() override { return m_prompter; }
    IViewer &viewer() override { return *m_viewer; }
    QWidget *widget() override { return this; }
    // The desktop's viewer unless another is set (tests); `viewer` must outlive the window.
    void setViewer(IViewer &viewer) { m_viewer = &viewer; }

    // "数据导入": runs `dataIn` (Data_In) and, unless its file dialog was cancelled, rebuilds the
    // list with all records; ListFilter keeps its condition for the next rebuild.
    void runImport(const std::function<void()> &dataIn);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolbar(QWidget *client);
    void buildMenus();
    void buildStatusLine();
    void connectCommands();

    // A command runs the same procedure from its button and its menu entry (either may be null).
    void wire(QAbstractButton *button, QAction *action, void (frmain::*run)());

    QPushButton *addButton(const char *name, const QString &caption);
    QAction *addEntry(QMenu *menu, const char *name, const QString &caption);

    // The record form: new, edit (also a double click on a row) and copy-add; its "生成专家推荐表"
    // makes the recommendation form.
    void openRecordForm(const QString &mode);
    void addRecord();
    void editRecord();
    void copyAddRecord();
    void deleteRecords();  // Cmd_DELETE, ZJXXSC
    void changeIdNumber(); // XGSFZH
    void showRecycleBin(); // HSZ
    void maintainCodes();  // DMWH: code maintenance behind the password

    void exportData(); // Cmd_DC, DC: Data_Out
    void importData(); // Cmd_DataIn, DR: Data_In through runImport

    void chooseColumns(); // "选定栏目": the column chooser
    void searchData();    // "数据查询": a new query window
    void showHelp();
    void exitProgram();
    // Documents.
    void recommendationForm(); // ZJTJ
    void blankForm();          // KBTJ
    // Candidates and review panels.
    void addToCandidates();     // Command1
    void editCandidates();      // Cmd_EditResult, BJCX
    void writeMemberRegister(); // ZJZC
    void showReportManager();   // ZDYBB
    // Documents.
    void writeRecommendedSummary(); // TJZJHZB
    void writePanelSummary();       // ZJHZ, hidden; the panel editor's Cmd_Report runs the same

    IPrompter &m_prompter;
    DesktopViewer m_desktopViewer;
    IViewer *m_viewer = &m_desktopViewer;
    std::unique_ptr<PacedProgressBarSink> m_progress;

    QFrame *m_toolbar = nullptr;
    ListControl *m_lsvMain = nullptr;
    QProgressBar *m_PgrBar = nullptr;
    QLabel *m_Label1 = nullptr;

    // Toolbar, left to right.
    QPushButton *Cmd_XDLM = nullptr;
    QPushButton *Cmd_NEW = nullptr;
    QPushButton *Cmd_FZTJ = nullptr;
    QPushButton *Cmd_EDIT = nullptr;
    QPushButton *Cmd_DELETE = nullptr;
    QPushButton *Cmd_DC = nullptr;
    QPushButton *Cmd_DataIn = nullptr;
    QPushButton *Cmd_Search = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Cmd_EditResult = nullptr;
    QPushButton *Cmd_AddInto = nullptr;

    // Menus and their entries, in menu order.
    QMenu *ZJXXGL = nullptr;
    QAction *ZJXXTJ = nullptr;
    QAction *FZTJ = nullptr;
    QAction *ZJXXXG = nullptr;
    QAction *ZJXXSC = nullptr;
    QAction *XGSFZH = nullptr;
    QAction *XDLM = nullptr;
    QMenu *SJWH = nullptr;
    QAction *DC = nullptr;
    QAction *DR = nullptr;
    QAction *CX = nullptr;
    QAction *BJCX = nullptr;
    QAction *ZJZC = nullptr;
    QMenu *BBGL = nullptr;
    QAction *ZJTJ = nullptr;
    QAction *KBTJ = nullptr;
    QAction *TJZJHZB = nullptr;
    QAction *ZJHZ = nullptr;
    QAction *ZDYBB = nullptr;
    QMenu *XTWH = nullptr;
    QAction *DMWH = nullptr;
    QAction *HSZ = nullptr;
    QAction *help = nullptr;
    QAction *TC = nullptr;

    bool m_exiting = false;
    // The control that had the focus when a secondary window disabled this one.
    QPointer<QWidget> m_focusBeforeDisabled;
};
