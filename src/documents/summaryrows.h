#pragma once

#include "core/database.h"
#include "core/statement.h"

#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// The rows of the two summaries, read and laid out as their tables show them, without a document.
namespace documents {

// The specialties cell: "1、" and the first; the second on a line of its own only when it holds
// something other than blanks.
QString specialtiesCell(const QString &major1, const QString &major2);

// The summary of the listed specialists: ten cells per record that `filter` (ListFilter, with its
// values) selects from mavren; numbered from 1 in ascending name order by the Chinese collation,
// as the list sorts (one name keeps stored order). Codes are decoded through CodeMeanings.
inline constexpr int RecommendedColumns = 10;
std::optional<std::vector<QStringList>> recommendedRows(const Statement &filter, QString *error,
                                                        const QSqlDatabase &db = db::MainConnection());

// The review-panel summary, read from the placed candidates.
inline constexpr int PanelColumns = 11;
struct PanelGroup
{
    int number = 0;               // RealPSJG 1 to 39
    QString caption;              // rpsjgname, for cell (1, 1) of its table
    std::vector<QStringList> rows; // ten cells each
};

struct PanelSummary
{
    QString title;                    // zywyh of the first chairman or vice-chairman
    std::vector<QStringList> chairs;  // eleven cells each: chairmen, then vice-chairmen
    std::vector<PanelGroup> groups;   // ascending by number
    // The number of progress steps: the distinct placements.
    int placements() const { return 2 + int(groups.size()); }
};

inline const QString PanelRefusal =
    QStringLiteral("对不起，你没有选择主任或副主任或组员，打印汇总表不能进行！返回重新选择。");

// True when the candidates hold at least one chairman and one vice-chairman; nothing (with
// `error`) when the table cannot be read.
std::optional<bool> panelSummaryAllowed(QString *error, const QSqlDatabase &db = db::MainConnection());

// Every placed candidate. Within a role or a group the newest candidate comes first.
std::optional<PanelSummary> readPanelSummary(QString *error, const QSqlDatabase &db = db::MainConnection());

} // namespace documents
