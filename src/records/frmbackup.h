#pragma once

#include "core/progress.h"

#include <QWidget>

class IMainWindow;
class IPrompter;
class ListControl;
class QLabel;
class QProgressBar;
class QPushButton;

// The recycle bin: lists the bin entries that meet the main query, restores or purges the
// selected ones. Application-modal over the disabled main window; closing it rebuilds the main
// list and enables the main window again.
class frmBackUp : public QWidget
{
    Q_OBJECT
public:
    frmBackUp(IMainWindow &main, IPrompter &prompter);
    ~frmBackUp() override;

    // Restores the selected entries ("从回收站恢复数据").
    void Data_DELHSZ();
    // Removes the selected entries for good ("从回收站删除数据").
    void purgeSelected();

    ListControl *LsvMain;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void countBin();
    void refreshBin();

    IMainWindow &m_main;
    IPrompter &m_prompter;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QProgressBar *PgrBar;
    ProgressBarSink m_progress;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    bool m_closed = false;
};
