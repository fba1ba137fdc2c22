#pragma once

#include <QWidget>

class IMainWindow;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The custom report manager: the reports of the catalogue, and new, modify, delete and print. It
// is modal over the main window, which it disables while it is open; it deletes itself when
// closed.
class lb : public QWidget
{
    Q_OBJECT
public:
    static inline const QString DeleteQuestion = QStringLiteral("此删除不可恢复，请再次确认要删除所选报表吗？");
    static inline const QString KeepQuestion = QStringLiteral("是否将最后一次报表结果存放到指定位置？");
    static inline const QString NoOutputMessage = QStringLiteral("输出报表没有发现！");
    static inline const QString NoRowMessage = QStringLiteral("请选择项目！");
    static QString keptMessage(const QString &path);

    explicit lb(IMainWindow &main);

    // Lists the catalogue's reports numbered from 1, the first one current; the three row
    // commands only while there is a report.
    void FillReportList();

    IMainWindow &mainWindow() { return m_main; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void com_xj_Click();
    void com_xg_Click();
    void com_del_Click();
    void com_print_Click();

    // The row the row commands act on: the current row when it is selected, else the one
    // selected row. None when no row (or several, the current one not among them) is selected.
    QTreeWidgetItem *selectedRow() const;
    // SelectedReportName from the selected row's column captioned `caption`. False, and the user
    // told, without a selected row or when that name cannot name the report's files.
    bool PickSelectedReportName(const QString &caption);
    void openWizard();
    void keepLastOutput();

    IMainWindow &m_main;

    QTreeWidget *ListView1;
    QPushButton *com_xj;
    QPushButton *com_xg;
    QPushButton *com_del;
    QPushButton *com_print;
};

// "自定义报表": shows the manager over the main window.
lb *openReportManager(IMainWindow &main);
