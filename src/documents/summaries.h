#pragma once

#include "summaryrows.h"

#include <QString>

class IMainWindow;
class IProgressSink;
class frmZJGroup;

namespace docx {
class Document;
}

// The summary of the listed specialists ("生成推荐专家汇总表") and the review-panel summary
// ("生成评审专家汇总表"): each fills its template in memory and writes the chosen file only when
// every step went through.
namespace documents {

inline const QString RecommendedTemplate = QStringLiteral("TJZJHZ.docx");
inline const QString PanelTemplate = QStringLiteral("ZJHZPS.docx");
inline const QString RecommendedDone = QStringLiteral("推荐专家汇总表生成完毕！");
inline const QString PanelDone = QStringLiteral("评审专家汇总表生成完毕！");

// Table 1 of the summary template: two heading rows, then the row whose format every data row takes.
inline constexpr int RecommendedFirstRow = 3;
// Each table of the panel template: the caption row, two heading rows, then the data row.
inline constexpr int PanelFirstRow = 4;
// The bookmarks of the panel template: the title goes at "Begin", in the title paragraph; what
// stands between that paragraph and the one holding "After" (the caption's gap and the table) is
// the section copied once per group before "After". Only where they start counts, which a word
// processor keeps when it writes them anew.
inline const QString TitleBookmark = QStringLiteral("Begin");
inline const QString CopiesBookmark = QStringLiteral("After");

// Fills the summary template with `rows`; `bar` follows the rows and is back at 0 at the end.
[[nodiscard]] bool fillRecommendedSummary(docx::Document &doc, const std::vector<QStringList> &rows,
                                          IProgressSink &bar, QString *error);

// Fills the panel template with `summary`; both bars take a step with each row of the chairs'
// table and each group, and are back at 0 at the end.
[[nodiscard]] bool fillPanelSummary(docx::Document &doc, const PanelSummary &summary, IProgressSink &mainBar,
                                    IProgressSink &panelBar, QString *error);

// "生成推荐专家汇总表" (TJZJHZB): the records of ListFilter, into a file the user names.
void recommendedSummary(IMainWindow &main);

// "生成评审专家汇总表" on the panel editor (Cmd_Report): the placed candidates, into a file the
// user names. Sets SelectedUnit to the summary's title.
void panelSummary(frmZJGroup &editor);

// The main window's hidden entry of the same name (ZJHZ): the same on the editor, loaded hidden
// when it is not open, which is closed afterwards; the main window is enabled at the end.
void panelSummaryFromMenu(IMainWindow &main);

} // namespace documents
