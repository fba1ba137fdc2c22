#pragma once

#include "fakemainwindow.h"

#include "core/progress.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <utility>

// For tests that run a command in a child process and kill it at some moment of the run.

// Tells the parent "row" on stdout at each step, so that it can choose when to kill.
class RowTeller : public IProgressSink
{
public:
    void setProgress(double value) override;
    double progress() const override { return m_value; }

private:
    double m_value = 0;
};

// A main window whose progress bar is a RowTeller.
class TellingMainWindow : public FakeMainWindow
{
public:
    using FakeMainWindow::FakeMainWindow;
    IProgressSink &PgrBar() override { return teller; }
    RowTeller teller;
};

// Starts this test program again to run `testFunction` alone, with `variables` added to its
// environment; false when it did not start.
[[nodiscard]] bool startChild(QProcess &child, const QString &testFunction,
                              const QList<std::pair<QString, QString>> &variables);
