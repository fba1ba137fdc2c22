/*
 * Opens rprint.mdb anew for each call, with write access for a statement and read access for a
 * query, and turns an error there into a failure of the running test; the helpers for files only
 * answer false.
 */
#include "reportfiles.h"

#include "core/database.h"
#include "core/dbrecord.h"
#include "documents/reportcatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace reportfiles {

bool onCatalogue(const Statement &statement)
{
    QString error;
    report::ReportDb catalogue(report::ReportDb::Access::Write, &error);
    if (catalogue.isOpen() && db::exec(catalogue.db(), statement, &error))
        return true;
    QTest::qFail(qPrintable(statement.text + QStringLiteral(": ") + error), __FILE__, __LINE__);
    return false;
}

QList<QVariantList> catalogueRows(const QString &sql)
{
    QString error;
    report::ReportDb catalogue(report::ReportDb::Access::Read, &error);
    // A catalogue that does not open and a query that fails both end as nullopt, so the one check
    // below reports either.
    const auto rows = catalogue.isOpen() ? dbRecord::GetRows(Statement(sql), &error, catalogue.db()) : std::nullopt;
    if (!rows)
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + error), __FILE__, __LINE__);
    return rows.value_or(QList<QVariantList>{});
}

bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

bool lockAsOpen(const QString &path)
{
    const QFileInfo file(path);
    // For "/a/b.doc" this makes "/a/.~lock.b.doc#".
    return touch(file.absolutePath() + QStringLiteral("/.~lock.") + file.fileName() + QLatin1Char('#'));
}

} // namespace reportfiles
