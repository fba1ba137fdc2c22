/*
 * Records what is done to the window and passes a list rebuild on only if onRefresh is set.
 */
#include "fakemainwindow.h"

FakeMainWindow::FakeMainWindow(IPrompter &prompter) : m_prompter(prompter), m_list(new ListControl(&m_widget))
{
    m_list->setObjectName(QStringLiteral("lsvMain"));
}

// m_list is not deleted here, being created as a child of m_widget.
FakeMainWindow::~FakeMainWindow() = default;

void FakeMainWindow::setMainEnabled(bool enabled)
{
    m_enabled = enabled;
    m_enabledChanges.append(enabled);
}

void FakeMainWindow::refreshList(const Statement &filter)
{
    m_refreshes.append(filter);
    if (onRefresh)
        onRefresh(*m_list, filter);
}
