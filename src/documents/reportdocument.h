#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The report documents: a report's template made from the blank one, and a report filled from it.
namespace report {

// The blank template's first table with the title in its first row, its second row split into
// "序号" and the captions and its third row split alike, written to `target`.
[[nodiscard]] bool buildReportTemplate(const QString &blank, const QString &target, const QString &title,
                                       const QStringList &captions, QString *error);

// The template's first table filled with `rows`, the first in the table's third row and each
// further one in a row added at the end, written to `output`.
[[nodiscard]] bool writeReport(const QString &templatePath, const std::vector<QStringList> &rows,
                               const QString &output, QString *error);

} // namespace report
