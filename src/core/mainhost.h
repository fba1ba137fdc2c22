#pragma once

#include "statement.h"

#include <QString>

class IProgressSink;
class IPrompter;
class IViewer;
class ListControl;
class QWidget;

// What the main window lends to the secondary windows: its list, progress bar, status line,
// enabled state, the rebuild of its list, the prompter and the document viewer. frmain
// implements it; tests hand in a fake.
class IMainWindow
{
public:
    virtual ~IMainWindow() = default;

    virtual ListControl &lsvMain() = 0;
    virtual IProgressSink &PgrBar() = 0;
    virtual void setStatusText(const QString &text) = 0; // Label1
    virtual QString statusText() const = 0;

    virtual void setMainEnabled(bool enabled) = 0;
    virtual bool isMainEnabled() const = 0;
    virtual void showMain() = 0;

    // RefreshListview on lsvMain with `filter` (ListFilter, or nothing for all records).
    virtual void refreshList(const Statement &filter) = 0;

    virtual IPrompter &prompter() = 0;
    // Opens documents for the user with the desktop's application.
    virtual IViewer &viewer() = 0;
    virtual QWidget *widget() = 0;
};

// Enables the main window when it goes out of scope, whatever happened before.
class MainEnabler
{
public:
    explicit MainEnabler(IMainWindow &main) : m_main(main) {}
    ~MainEnabler() { m_main.setMainEnabled(true); }
    MainEnabler(const MainEnabler &) = delete;
    MainEnabler &operator=(const MainEnabler &) = delete;

private:
    IMainWindow &m_main;
};
