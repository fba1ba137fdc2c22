/*
 * Hands the record commands on with the main window's own prompter; deletion also gets a clock,
 * which it reads after the user has agreed.
 */
#include "bincommands.h"

#include "deletion.h"
#include "frmbackup.h"
#include "idchange.h"

#include "core/mainhost.h"

void deleteSelected(IMainWindow &main)
{
    deleteIntoBin(main, main.prompter(), [] { return QDateTime::currentDateTime(); });
}

frmBackUp *openRecycleBin(IMainWindow &main)
{
    auto *window = new frmBackUp(main, main.prompter());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void changeIdNumber(IMainWindow &main)
{
    changeIdNumber(main, main.prompter());
}
