#pragma once

#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/progress.h"
#include "core/statement.h"
#include "recordingviewer.h"

#include <QList>
#include <QWidget>
#include <functional>

class IPrompter;

// Stands in for frmain: a real list control, a recording progress sink, the status text, the
// enabled state, a record of every rebuild of the list and a recording document viewer.
class FakeMainWindow : public IMainWindow
{
public:
    explicit FakeMainWindow(IPrompter &prompter);
    ~FakeMainWindow() override;

    ListControl &lsvMain() override { return *m_list; }
    IProgressSink &PgrBar() override { return m_progress; }
    void setStatusText(const QString &text) override { m_status = text; }
    QString statusText() const override { return m_status; }
    void setMainEnabled(bool enabled) override;
    bool isMainEnabled() const override { return m_enabled; }
    void showMain() override { ++m_shownCount; }
    void refreshList(const Statement &filter) override;
    IPrompter &prompter() override { return m_prompter; }
    RecordingViewer &viewer() override { return m_viewer; }
    QWidget *widget() override { return &m_widget; }

    // What rebuilt the list, in order; and how many times the window was shown.
    const QList<Statement> &refreshes() const { return m_refreshes; }
    int shownCount() const { return m_shownCount; }
    // Every change of the enabled state, in order.
    const QList<bool> &enabledChanges() const { return m_enabledChanges; }
    // The rebuild itself; by default nothing but the record. Tests that need real rows set it
    // (e.g. to clsListview::RefreshListview).
    std::function<void(ListControl &, const Statement &)> onRefresh;

private:
    IPrompter &m_prompter;
    RecordingViewer m_viewer;
    QWidget m_widget;
    ListControl *m_list;
    ProgressValue m_progress;
    QString m_status;
    bool m_enabled = true;
    int m_shownCount = 0;
    QList<Statement> m_refreshes;
    QList<bool> m_enabledChanges;
};
