#pragma once

#include <QString>
#include <QStringList>

// What the report manager, the template wizard and the report generator hand to each other. Each
// value keeps what it was last set to, across windows and commands.
namespace report {

// ReportOutputMode: the generator fills a saved report for the manager, or previews the wizard's.
inline constexpr int PrintMode = -1;
inline constexpr int WizardMode = 0;
// ReportWizardMode: the wizard designs a new report, or changes SelectedReportName.
inline constexpr int NewReport = -1;
inline constexpr int ModifyReport = 0;

// A report prints at most this many fields.
inline constexpr int MaxFields = 100;

inline int ReportOutputMode = 0;
inline int ReportWizardMode = 0;
// bbmc of the report chosen in the manager's list.
inline QString SelectedReportName;
// The fields of the report being printed or designed: Field_EName values joined by ",", their
// number and their captions (caption i at index i - 1).
inline QString ReportFieldList;
inline int ReportFieldCount = 0;
inline QStringList ReportFieldCaptions;
// 1 once a report was printed or designed: closing the manager then offers to keep the output.
inline int ActionStatus = 0;

} // namespace report
