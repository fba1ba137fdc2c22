#pragma once

#include "core/mainhost.h"
#include "core/progress.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ListControl;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The panel editor "编辑拟选专家情况": unplaced candidates above, the holders of the chosen role
// of the chosen unit below. There is at most one; it may exist hidden. While it exists the main
// window is disabled, unless a command that loaded it hidden enables it again; closing it
// enables the main window.
class frmZJGroup : public QWidget
{
    Q_OBJECT
public:
    // The editor, loaded hidden if there is none.
    static frmZJGroup &load(IMainWindow &main);
    static frmZJGroup *instance();
    // Closes the editor, if any.
    static void unload();

    // The review-panel summary behind "生成评审专家汇总表"; the button is enabled once it is set.
    using ReportHandler = std::function<void(frmZJGroup &)>;
    static void setReportHandler(ReportHandler handler);

    ~frmZJGroup() override;

    IMainWindow &mainWindow() { return m_main; }
    // ProgressBar1, below the visible area: only the review-panel summary moves it.
    IProgressSink &ProgressBar1Sink() { return *m_progress; }

    // Fills the upper list and the role list for unit position `unit` of organization position
    // `organization` and chooses the first role.
    [[nodiscard]] bool prepare(int organization, int unit, QString *error);
    // Lets both lists select several rows and shows the editor over the disabled main window.
    void showForEditing();
    // Empties the role list and the lower list (after candidates were added).
    void clearRoles();

    void Cmd_Report_Click();

    // The commands, as their buttons run them.
    void chooseRole();       // Combo1
    void placeSelected();    // Command1 "添加"
    void sendBackSelected(); // Command2 "删除选中已选"
    void deleteSelected();   // Command4 "删除选中拟选"
    void deleteAll();        // Command5 "初始化"
    void unplaceAll();       // Command7 "初始化已选专家"

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmZJGroup(IMainWindow &main);

    // Both lists and the count again from the table; with `followProgress` the main window's
    // progress bar follows the upper list.
    void refill(bool followProgress);
    bool fillUpper(bool followProgress, QString *error);
    void setCountLabel();
    void report(const QString &error);

    IMainWindow &m_main;
    // Enables the main window once: on close, or when the window goes without closing.
    std::optional<MainEnabler> m_enabler;

    QLabel *Label3;
    QLabel *Label6;
    QLabel *Label5;
    QLabel *Label7;
    QLabel *Label4;
    ListControl *ListView1;
    QLabel *Label8;
    QLabel *Label2;
    QComboBox *Combo1;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command4;
    QPushButton *Command5;
    QPushButton *Cmd_Report;
    QPushButton *Command7;
    QPushButton *Command3;
    ListControl *ListView2;
    QProgressBar *ProgressBar1;
    std::unique_ptr<ProgressBarSink> m_progress;
};
