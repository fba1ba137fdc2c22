#pragma once

#include "core/statement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IPrompter;
class IViewer;
class QSqlQuery;

// The report generator: the records of the main list's current query, one table row each, with a
// running number and the report's fields, codes shown by their meanings.
namespace report {

inline const QString NoRecordsetMessage = QStringLiteral("无法获得项目列表！");
inline const QString NoRecordsMessage = QStringLiteral("项目列表没有记录！");

// A report field as the generator reads it: its Field_EName and its print type.
struct ReportField
{
    QString eName;
    int type = 0;
};

// Types whose values are decoded: codes by their meaning, expressions read under their alias.
bool isDecodedType(int type);

// OpenDoc: the statement over mavren for the main list's current query (ListFilter with its
// values). The select list holds only what FieldTypeTable (`catalogue`) names: column names
// quoted, expressions as the catalogue holds them, anything else as an empty column. Nothing for
// an empty field list.
std::optional<Statement> OpenDoc(const QString &WFields, const QStringList &catalogue);

// The text of every record: the running number, then one cell per field.
std::vector<QStringList> reportRows(QSqlQuery &query, const QList<ReportField> &fields);

// Steps before the document: the records and the per-field lists, from the report state. Shows
// the generator's messages (and the lookups') and answers nothing when the run must end there.
std::optional<std::vector<QStringList>> collectReportRows(IPrompter &prompter);

// DOReport: fills a copy of the report's template (print mode: its saved template; wizard mode:
// the working copy of `workingName`) with the records, writes it as the report output and opens
// it in the word processor. Every failure is told to the user; a report name that cannot name a
// file is refused before anything is read or written.
void DOReport(IPrompter &prompter, IViewer &viewer, const QString &workingName);

} // namespace report
