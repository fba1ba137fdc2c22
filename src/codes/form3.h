#pragma once

#include "frminfo.h"

#include "core/mainhost.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

// "代码维护": the nine maintainable code tables on the left, the codes of the chosen one on the
// right, and edit, delete, add and exit. Modeless over the disabled main window, which closing
// it enables again; it deletes itself when closed.
class Form3 : public QWidget
{
    Q_OBJECT
public:
    explicit Form3(IMainWindow &main);
    ~Form3() override;

    // Refills the code list of the chosen table.
    void fresh();
    // The code editor while it is open over this window.
    frmInfo *editor() const { return m_editor; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseTable(); // List1
    void editCode();    // Command1
    void deleteCode();  // Command2
    void addCode();     // Command3
    // Takes the chosen line of List2 into CurrentCodeMeaning and CurrentCode.
    void takeChosenLine();
    void fillCodes();
    void openEditor(int mode);
    void editorClosed();
    void bringToFront();

    IMainWindow &m_main;
    // Enables the main window once: on close, or when the window goes without closing.
    std::optional<MainEnabler> m_enabler;
    bool m_tableChosen = false;
    QPointer<frmInfo> m_editor;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QListWidget *List1;
    QListWidget *List2;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
};
