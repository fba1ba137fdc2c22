#pragma once

#include <QString>

// The panel being staffed and the last one, shared by the chooser, the editor and the candidate
// commands for the whole run.
namespace panelstate {

// The chosen unit's meaning (written into zywyh) and organization's caption (written into award).
inline QString SelectedUnit;
inline QString SelectedOrganization;
// The chosen unit again, compared with LastUnit when the panel changes.
inline QString SelectedUnitCopy;
// The field_relate expressions of the shown catalogue rows, joined by ",".
inline QString CandidateFieldList;
// award and zywyh of the first placed candidate when the chooser last loaded; one blank after the
// editor's two initialise commands.
inline QString LastOrganization;
inline QString LastUnit;

} // namespace panelstate
