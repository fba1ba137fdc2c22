#pragma once

#include <QMainWindow>

class IPrompter;

// The main window: the list of specialists, the toolbar and the menus.
class frmain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmain(IPrompter &prompter, QWidget *parent = nullptr);

private:
    IPrompter &m_prompter;
};
