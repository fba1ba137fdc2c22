/*
 * Each window is built, asked to load its data and shown if that succeeds, otherwise deleted; the
 * search window is new on every call, while an open column chooser is reused.
 */
#include "querycommands.h"

#include "frmchoosecolumn.h"
#include "frmsearch.h"

#include "core/appstate.h"

#include <QPointer>

frmSearch *openSearchWindow(IMainWindow &main)
{
    state::DialogCancelCode = 0;
    auto *window = new frmSearch(main);
    if (!window->load()) {
        delete window;
        window = nullptr;
    } else {
        window->show();
    }
    state::DialogCancelCode = 0;
    return window;
}

frmChooseColumn *openColumnChooser(IMainWindow &main)
{
    // QPointer becomes null when the window is destroyed, so the next call builds a new one.
    static QPointer<frmChooseColumn> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto *window = new frmChooseColumn(main);
    if (!window->load()) {
        delete window;
        return nullptr;
    }
    open = window;
    window->show();
    return window;
}
