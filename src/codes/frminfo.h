#pragma once

#include <QWidget>

class IPrompter;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The code editor: adds a meaning to the chosen code table (CodeEditMode 1) or changes the
// meaning of one code (CodeEditMode 0). Modal over the code maintenance window `owner`; it
// deletes itself when closed, after every press of "保存" as after "返回" or the close box.
class frmInfo : public QWidget
{
    Q_OBJECT
public:
    frmInfo(QWidget *owner, IPrompter &prompter);

    // Sets the caption, the hint and, in edit mode, the row of CurrentCode. False, with `error`
    // set, when that row cannot be read; the editor must not be shown then.
    bool LoadCodeForm(QString *error);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void save(); // Command1

    IPrompter &m_prompter;
    int m_code = 0;
    bool m_closed = false;

    QFrame *Frame1;
    QLabel *Label1;
    QLineEdit *code_name;
    QLabel *Label2;
    QLineEdit *code_mean;
    QPushButton *Command1;
    QPushButton *Command2;
    QLabel *Label3;
};
