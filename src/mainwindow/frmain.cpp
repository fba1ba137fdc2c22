#include "frmain.h"

frmain::frmain(IPrompter &prompter, QWidget *parent) : QMainWindow(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmain"));
    setWindowTitle(QStringLiteral("Talvenor(V1.1)"));
    setWindowState(Qt::WindowMaximized);
}
