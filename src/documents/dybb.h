#pragma once

#include "reportfieldchooser.h"

#include <QPointer>
#include <QWidget>

class IPrompter;
class IViewer;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class lb;

// The report-template wizard: step 1 the report's name, title and description, step 2 its fields
// (the field chooser) and its template, which the user lays out in the word processor. Modal over
// the manager, which it disables while it is open and enables and refills when it goes; it
// deletes itself when closed.
class dybb : public QWidget
{
    Q_OBJECT
public:
    static inline const QString NoTitleMessage = QStringLiteral("报表标题未输入！");
    static inline const QString NoFieldsMessage = QStringLiteral("没有可选择的信息！！");
    static inline const QString NoWorkingCopyMessage = QStringLiteral("文件不存在");
    static inline const QString FieldsChangedMessage = QStringLiteral("字段有改动，请重新生成新的模板文件！");

    // The report's row is gone from the catalogue (another program removed it).
    static QString goneAtOpenMessage(const QString &name);
    static QString goneAtSaveMessage(const QString &name);

    explicit dybb(lb &manager);

    // Opens the report of ReportWizardMode (and SelectedReportName). False when it cannot be
    // opened: the user has been told, and the window must not be shown.
    bool Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void wc1_Click();
    void fh1_Click();
    void CmdOKF_Click();
    void wc2_Click();
    void exit_Click();

    // socue, mdfile and the saved template's path from the report's name; false, and the user
    // told, when the name cannot name a file.
    bool setPaths();
    bool copySavedTemplate();
    bool LoadChosenFields();
    bool LoadSourceFields();
    void PlaceFrame(QGroupBox *frame);
    // The chosen list differs from the fields the working copy was built or loaded for.
    bool fieldsChanged() const;
    void SaveReportTemplate();
    bool DiscardWorkFiles();
    QString reportName() const;
    QString workingCopyName() const;
    void openDocument(const QString &path);

    // The field chooser's widgets show the model; each command reads the selections first.
    void chooserCommand(const std::function<std::optional<QString>()> &move);
    void showChooser();
    void UpdateMoveButtons();

    // Enables the manager again and refills its list.
    void releaseManager();
    void refillManagerList();

    QPointer<lb> m_manager; // it may go first when the program ends
    IPrompter &m_prompter;
    IViewer &m_viewer;
    ReportFieldChooser m_chooser;
    QString socue;  // the blank template
    QString mdfile; // the working copy
    QString m_savedTemplate;

    QGroupBox *Frame1;
    QLabel *Label1;
    QLineEdit *bbm;
    QLabel *Label4;
    QLineEdit *bbt;
    QLabel *Label2;
    QPlainTextEdit *bbsm;
    QPushButton *wc1;
    QPushButton *exit1;

    QGroupBox *Frame2;
    QLabel *CaptionLeftLabel;
    QListWidget *lstSource;
    QLabel *CaptionRightLabel;
    QListWidget *lstDestination;
    QToolButton *CmdMoveRight;
    QToolButton *CmdMoveAllRight;
    QToolButton *CmdMoveLeft;
    QToolButton *CmdMoveAllLeft;
    QToolButton *CmdMoveUp;
    QToolButton *CmdMoveDown;
    QPushButton *CmdOKF;
    QPushButton *fh1;
    QPushButton *wc2;
    QPushButton *exit2;
};
