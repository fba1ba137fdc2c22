#include "reportdocument.h"

namespace report {

bool buildReportTemplate(const QString &, const QString &, const QString &, const QStringList &, QString *error)
{
    if (error)
        *error = QStringLiteral("not yet");
    return false;
}

bool writeReport(const QString &, const std::vector<QStringList> &, const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("not yet");
    return false;
}

} // namespace report
