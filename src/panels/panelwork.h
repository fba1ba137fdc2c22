#pragma once

#include "core/listrows.h"
#include "core/statement.h"

#include <QStringList>
#include <optional>

class IProgressSink;
class ListControl;

// The candidate table's placements and the lists built from it: the work behind the chooser and
// the panel editor, without their windows.
namespace panels {

inline constexpr int CandidateLimit = 500;
// RealPSJG: 0 unplaced, 1 to 39 member of that group, 40 chairman, 41 vice-chairman.
inline constexpr int Unplaced = 0;
inline constexpr int MaxGroup = 39;
inline constexpr int Chairman = 40;
inline constexpr int ViceChairman = 41;

inline const QString ChairmanCaption = QStringLiteral("评委会主任");
inline const QString ViceChairmanCaption = QStringLiteral("评委会副主任");

// The three review organizations in list order; position k has the units CODE_(2k+11) and
// the groups CODE_(2k+12).
const QStringList &organizations();
QString unitTable(int organization);
QString groupTable(int organization);

// The meanings of the organization's units, in stored order.
std::optional<QStringList> unitEntries(int organization, QString *error);
// The role list of unit position `unit`: chairman, vice-chairman, then the unit's groups
// (code_name from 100 × (unit + 1) to 100 × (unit + 2)) in stored order.
std::optional<QStringList> roleEntries(int organization, int unit, QString *error);
// The RealPSJG of role list position `position`; nothing past group 39, whose number would
// read as a chairman or vice-chairman.
std::optional<int> roleNumber(int position);

// The shown catalogue rows' field_relate expressions in stored order; joined by ",".
std::optional<QStringList> candidateFields(QString *error);
std::optional<QString> candidateFieldList(QString *error);
// The candidate list rows, in stored order: unplaced candidates, and the holders of `role` in `unit`.
ListQuery unplacedStatement(const QStringList &fields);
ListQuery holdersStatement(const QStringList &fields, const QString &unit, int role);
std::optional<int> unplacedCount(QString *error);
std::optional<int> candidateCount(QString *error);

// Fills the list with one row per candidate of `query`: column 0 the text, the further columns
// the sub-items, codes decoded through CodeMeanings; nothing selected. With `total` the progress
// follows the rows. A read that breaks off keeps the rows read and fails.
[[nodiscard]] bool FillCandidateRows(ListControl &list, const ListQuery &query, QString *error,
                                     std::optional<int> total = std::nullopt, IProgressSink *bar = nullptr);

// Each of these is one transaction.
// Places `ids` in `role` of `unit`, and writes the role's current holders again with the same values.
[[nodiscard]] bool placeCandidates(const QStringList &ids, int role, const QString &roleName, const QString &unit,
                                   const QString &organization, QString *error);
// Unplaces `ids`; award stays.
[[nodiscard]] bool sendBackCandidates(const QStringList &ids, QString *error);
[[nodiscard]] bool deleteCandidates(const QStringList &ids, QString *error);
[[nodiscard]] bool deleteAllCandidates(QString *error);
// Unplaces every candidate, award included.
[[nodiscard]] bool resetPlacements(QString *error);

// The panel of the first placed candidate, or an empty optional inside when none is placed.
struct LastPanel
{
    QString organization;
    QString unit;
};
[[nodiscard]] bool readLastPanel(std::optional<LastPanel> *panel, QString *error);

// True when a panel was chosen before and the given one differs from it (blanks trimmed).
bool isChangeOfPanel(const QString &organization, const QString &unit, const QString &lastOrganization,
                     const QString &lastUnit);

} // namespace panels
