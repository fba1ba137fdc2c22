/*
 * Connects the main window's commands to the panel windows, refusing to open the chooser when the
 * candidates cannot be counted or exceed the limit.
 */
#include "panelcommands.h"

#include "candidates.h"
#include "frmselectpsjg.h"
#include "frmzjgroup.h"
#include "panelwork.h"

#include "core/dbrecord.h"
#include "core/mainhost.h"
#include "core/progress.h"
#include "core/prompter.h"

namespace panels {

void addCandidates(IMainWindow &main)
{
    AddSelectedToCandidates(main);
}

void openPanelWork(IMainWindow &main)
{
    IPrompter &prompter = main.prompter();
    QString error;
    const auto count = dbRecord::GetRSCount(Statement(QStringLiteral("select * from selectedmvn ")), &error);
    if (!count) {
        prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return;
    }
    // Adding stops at the limit; only a table filled past it by other means is refused here.
    if (*count > CandidateLimit) {
        prompter.message(QStringLiteral("查询结果超过已500个专家,请精确查询后再行编辑！"), MessageTitle, Icon::None,
                         Buttons::Ok);
        return;
    }
    frmSelectPSJG::open(main);
    main.PgrBar().setProgress(0);
}

void closePanelWindows()
{
    // Deletes at once, where close() would leave the deletion to an event loop that may no longer
    // run. Deleting null does nothing, and each destructor still enables the main window through
    // its enabler.
    delete frmSelectPSJG::instance();
    delete frmZJGroup::instance();
}

} // namespace panels
