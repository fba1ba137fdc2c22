#pragma once

#include "core/mainhost.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The chooser "选择评审机构": the review organization and unit whose panel the editor staffs next.
// Modeless over the disabled main window, which closing it enables again.
class frmSelectPSJG : public QWidget
{
    Q_OBJECT
public:
    // Opens the chooser (or raises the open one) over the disabled main window. Nothing when the
    // last panel cannot be read; the error has been shown.
    static frmSelectPSJG *open(IMainWindow &main);
    static frmSelectPSJG *instance();
    static void unload();

    ~frmSelectPSJG() override;

    void chooseOrganization(); // Combo1
    void confirm();            // Command1 "确定"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmSelectPSJG(IMainWindow &main);
    // Shows the last panel and offers the organizations.
    bool loadLastPanel(QString *error);

    IMainWindow &m_main;
    // Enables the main window once: on close, or when the window goes without closing.
    std::optional<MainEnabler> m_enabler;

    QLabel *Label2;
    QLabel *Label3;
    QFrame *Line1;
    QLabel *Label1;
    QComboBox *Combo1;
    QComboBox *Combo2;
    QPushButton *Command1;
    QPushButton *Command2;
};
