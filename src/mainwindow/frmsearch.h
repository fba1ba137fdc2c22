#pragma once

#include "searchlogic.h"

#include <QWidget>

class IMainWindow;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The query window: conditions on the catalogue's fields, turned into ListFilter on "确定".
// A new window for every opening; it deletes itself when closed.
class frmSearch : public QWidget
{
    Q_OBJECT
public:
    explicit frmSearch(IMainWindow &main);

    // Disables the main window and fills the field list. On a failing read the user is told,
    // the main window is enabled again and the window must not be shown.
    bool load();

    const search::Conditions &conditions() const { return m_conditions; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fieldChosen(int index);
    void addCondition();
    void removeSelected();
    void removeAll();
    void confirm();
    void cancel();
    void mirror();
    void resetJoins();
    search::Input currentInput() const;

    IMainWindow &m_main;
    QList<search::Field> m_fields;
    search::Conditions m_conditions;

    QLabel *Label1;
    QComboBox *Combo1;
    QComboBox *Combo2;
    QComboBox *Combo3;
    QLineEdit *Text1;
    QRadioButton *Opt_AND;
    QRadioButton *Opt_OR;
    QPushButton *Command1;
    QListWidget *List1;
    QComboBox *Combo4;
    QComboBox *Combo5;
    QPushButton *Command4;
    QPushButton *Command5;
    QLabel *Label5;
    QPushButton *Command2;
    QPushButton *Command3;
};
