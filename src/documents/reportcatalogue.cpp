/*
 * Keeps the custom reports: their rows in the catalogue database and the template files named
 * after them. Each query or statement opens its own ReportDb connection, which closes when the
 * function returns. A report's name becomes a path only through savedTemplatePath or
 * workingCopyPath, both of which refuse names that isReportFileName rejects. Deleting touches a
 * file and a database that share no transaction, so deleteReport works in an order that
 * finishCutDeletions can later complete or undo from what it finds on disk.
 */
#include "reportcatalogue.h"

#include "officelock.h"
#include "recommendationform.h"
#include "summaries.h"

#include "core/database.h"
#include "core/dbrecord.h"
#include "core/programfolder.h"
#include "core/prompter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cstdio>

namespace report {

namespace {

// Every query reads only the fields of mavren.
const QString FieldsOfMavren = QStringLiteral(" from FieldTypeTable where Field_InTable='mavren'");

// The column and key are joined into the SQL text and so must be fixed names from the code; only
// the value is bound. The answer has three forms: nothing on failure, empty text after the user
// was told there is no record, or the value found.
std::optional<QString> lookUp(const QString &column, const QString &key, const QString &value,
                              IPrompter &prompter, QString *error)
{
    ReportDb report(ReportDb::Access::Read, error);
    if (!report.isOpen())
        return std::nullopt;
    // Of two rows with one key, the first in the table's order answers.
    const Statement lookup(QStringLiteral("select ") + column + FieldsOfMavren + QStringLiteral(" and ") + key
                               + QStringLiteral("=? order by rowid"),
                           {value});
    // A missing row and a failed query both come back as nothing, and only this text tells them
    // apart. It is local because the caller may pass no error pointer.
    QString failure;
    const auto found = db::scalar(report.db(), lookup, &failure);
    if (!found) {
        if (!failure.isEmpty()) {
            if (error)
                *error = failure;
            return std::nullopt;
        }
        prompter.message(NoRecordMessage, MessageTitle, Icon::None, Buttons::Ok);
        return QString();
    }
    return found->toString();
}

// Takes the whole statement as text with nothing bound, so callers must build it from constants
// alone. Nulls become empty texts and keep their place in the list.
std::optional<QStringList> firstColumn(const QString &sql, QString *error)
{
    ReportDb report(ReportDb::Access::Read, error);
    if (!report.isOpen())
        return std::nullopt;
    const auto rows = dbRecord::GetRows(Statement(sql), error, report.db());
    if (!rows)
        return std::nullopt;
    QStringList values;
    for (const QVariantList &row : *rows)
        values.append(row.value(0).toString());
    return values;
}

} // namespace

QString reportDatabasePath() { return ProgramFolder::resolve(QStringLiteral("rprint.mdb")); }

namespace {
inline const QString BlankTemplateName = QStringLiteral("sample.docx");
// A report's template set aside while its rows are deleted.
inline const QString AsidePrefix = QStringLiteral(".~del.");
} // namespace

QString blankTemplatePath() { return ProgramFolder::resolve(QStringLiteral("Templete/") + BlankTemplateName); }

// Rejects names that would collide with files the program keeps for itself. The set-aside prefix
// is refused too, since finishCutDeletions would otherwise take such a report's template for the
// remains of a deletion.
bool isReportFileName(const QString &name)
{
    if (!PhotoStore::isPlainFileName(name) || name.startsWith(AsidePrefix))
        return false;
    // The template folder's names are found whatever their letters.
    for (const QString &own : {documents::RecommendationTemplate, documents::RecommendedTemplate,
                               documents::PanelTemplate, BlankTemplateName, OutputName}) {
        // The suffix is cut off before comparing, as report names carry none: "ZJTJ.docx" becomes
        // "ZJTJ", and a report called "zjtj" is refused as well.
        if (name.compare(own.chopped(DocumentSuffix.size()), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

std::optional<QString> savedTemplatePath(const QString &name)
{
    if (!isReportFileName(name))
        return std::nullopt;
    return ProgramFolder::resolve(QStringLiteral("Templete/") + name + DocumentSuffix);
}
std::optional<QString> workingCopyPath(const QString &name)
{
    if (!isReportFileName(name))
        return std::nullopt;
    return ProgramFolder::resolve(QStringLiteral("Templete/ZDY_REPORT/") + name + DocumentSuffix);
}

QString badNameMessage(const QString &name)
{
    return QStringLiteral("报表名称'") + name + QStringLiteral("'不能用作文件名，不能对该报表进行操作！");
}

QString outputPath() { return ProgramFolder::resolve(QStringLiteral("Templete/") + OutputName); }

QString keptCopyPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(KeptCopyName);
}

// Readers open the database read-only; only the functions that change bxx ask for write access.
// The result must be checked with isOpen() before use.
ReportDb::ReportDb(Access access, QString *error)
    : db::ScopedConnection(reportDatabasePath(), access == Access::Read ? db::OpenMode::ReadOnly : db::OpenMode::ReadWrite,
                           error)
{
}

std::optional<QString> FieldENameByPName(const QString &caption, IPrompter &prompter, QString *error)
{
    return lookUp(QStringLiteral("Field_EName"), QStringLiteral("Field_PName"), caption, prompter, error);
}

std::optional<QString> FieldPNameByEName(const QString &name, IPrompter &prompter, QString *error)
{
    return lookUp(QStringLiteral("Field_PName"), QStringLiteral("Field_EName"), name, prompter, error);
}

std::optional<QString> FieldTypeByEName(const QString &name, IPrompter &prompter, QString *error)
{
    return lookUp(QStringLiteral("Field_Type"), QStringLiteral("Field_EName"), name, prompter, error);
}

std::optional<QStringList> reportableFieldNames(QString *error)
{
    return firstColumn(QStringLiteral("select Field_EName") + FieldsOfMavren + QStringLiteral(" order by rowid"),
                       error);
}

// Uses the same filter and order as reportableFieldNames, so entry n of both lists comes from the
// same row as long as the table does not change between the two calls.
std::optional<QStringList> reportableCaptions(QString *error)
{
    return firstColumn(QStringLiteral("select Field_PName") + FieldsOfMavren + QStringLiteral(" order by rowid"),
                       error);
}

// Empty parts are kept so that positions hold: "a,,b" split at "," gives "a", "" and "b".
QStringList SplitToParts(const QString &text, const QString &separator)
{
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

std::optional<QList<ReportListRow>> listReports(QString *error)
{
    ReportDb report(ReportDb::Access::Read, error);
    if (!report.isOpen())
        return std::nullopt;
    const auto rows
        = dbRecord::GetRows(Statement("select bbmc,bbbt,sm,ctime,sjbs from bxx order by id"), error, report.db());
    if (!rows)
        return std::nullopt;
    QList<ReportListRow> list;
    for (const QVariantList &row : *rows)
        list.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                     row.value(3).toString(), row.value(4).toInt() != 0});
    return list;
}

// The outer optional tells failure, the inner one absence, so callers must test both before
// reading the design. If several rows share the name, the one with the lowest id answers.
std::optional<std::optional<StoredReport>> readReport(const QString &name, QString *error)
{
    ReportDb report(ReportDb::Access::Read, error);
    if (!report.isOpen())
        return std::nullopt;
    const auto rows = dbRecord::GetRows(Statement("select bbbt,sm,bbzd,zdc from bxx where bbmc=? order by id", {name}),
                                        error, report.db());
    if (!rows)
        return std::nullopt;
    if (rows->isEmpty())
        return std::optional<StoredReport>();
    const QVariantList &row = rows->first();
    return std::optional<StoredReport>(
        StoredReport{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toInt()});
}

std::optional<QString> newReportName(QString *error)
{
    ReportDb report(ReportDb::Access::Read, error);
    if (!report.isOpen())
        return std::nullopt;
    QString failure;
    // On an empty table max() still returns one row, holding null, which counts as 0 and gives
    // "ZDY_Report1". With a largest id of 7 the name is "ZDY_Report8". Nothing is reserved: the
    // name is only computed, and a second call before an insert gives the same one.
    const auto largest = db::scalar(report.db(), Statement("select max(id) as New_id from bxx"), &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    const qlonglong id = largest && !largest->isNull() ? largest->toLongLong() : 0;
    return QStringLiteral("ZDY_Report") + QString::number(id + 1);
}

// Removes each row with this name, not just one. How many went is not reported, so a name without
// rows is no special case for the caller.
bool deleteReportRows(const QString &name, QString *error)
{
    ReportDb report(ReportDb::Access::Write, error);
    return report.isOpen() && db::exec(report.db(), Statement("delete from bxx where bbmc=?", {name}), error);
}

RowWrite writeReportRow(const ReportDesign &design, bool newReport, QString *error)
{
    ReportDb report(ReportDb::Access::Write, error);
    if (!report.isOpen())
        return RowWrite::Failed;
    // Both sztjc and sztj are stored as this single character, on insert and update alike.
    const QString quote = QStringLiteral("\"");
    if (newReport) {
        // The date is stored as text in the system's short format, so its form depends on the
        // locale of the machine that saved the report.
        const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        return db::exec(report.db(),
                        Statement("insert into bxx (ctime,sm,bbmc,bbbt,bbzd,zdc,sztjc,sztj) values (?,?,?,?,?,?,?,?)",
                                  {today, design.description, design.name, design.title, design.fieldList,
                                   QString::number(design.fieldCount), quote, quote}),
                        error)
                   ? RowWrite::Written
                   : RowWrite::Failed;
    }
    // The row count separates an update that ran but matched nothing (NoRow) from one that failed.
    // The name is only the search key here, so an update cannot rename a report.
    int updated = 0;
    if (!db::exec(report.db(),
                  Statement("update bxx set sm=?,bbbt=?,bbzd=?,zdc=?,sztjc=?,sztj=? where bbmc=?",
                            {design.description, design.title, design.fieldList, QString::number(design.fieldCount),
                             quote, quote, design.name}),
                  error, &updated))
        return RowWrite::Failed;
    return updated > 0 ? RowWrite::Written : RowWrite::NoRow;
}

// The tail goes in the middle of the sentence and brings its own closing comma; an empty tail
// still leaves a complete message.
QString fileOpenMessage(const QString &shownName, const QString &tail)
{
    return QLatin1Char('\'') + shownName + QStringLiteral("'文件打开中，") + tail + QStringLiteral("请先关闭该文件！");
}

bool checkNotOpen(const QString &path, const QString &shownName, const QString &tail, IPrompter &prompter)
{
    if (!office::isOpenInWordProcessor(path))
        return true;
    prompter.message(fileOpenMessage(shownName, tail), MessageTitle, Icon::None, Buttons::Ok);
    return false;
}

bool deleteReportFile(const QString &path, const QString &shownName, const QString &tail, IPrompter &prompter)
{
    // A missing path, or one that is a folder, counts as done, before any lock file is looked for.
    if (!QFileInfo(path).isFile())
        return true;
    if (!checkNotOpen(path, shownName, tail, prompter))
        return false;
    if (QFile::remove(path))
        return true;
    // A removal that fails without a lock file gets the same message as an open document.
    prompter.message(fileOpenMessage(shownName, tail), MessageTitle, Icon::None, Buttons::Ok);
    return false;
}

namespace {

// Where a report's template waits while its rows are deleted: one fixed name per template, so
// that a delete cut short by a kill is found and finished at the next listing.
QString asideName(const QString &path)
{
    // Stays in the template's own folder, which keeps the rename within one file system:
    // "Templete/A.docx" becomes "Templete/.~del.A.docx".
    const QFileInfo file(path);
    return file.absolutePath() + QLatin1Char('/') + AsidePrefix + file.fileName();
}

// One rename: the entry itself moves (a link as a link), whole or not at all.
bool renameEntry(const QString &from, const QString &to)
{
    // On POSIX systems a rename replaces an existing target without asking, so callers that must
    // keep the target have to check for it first.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// Decides by the catalogue alone: rows still present mean the deletion stopped before its database
// step, rows gone mean only the last file removal was left. Does nothing when no set-aside file
// exists.
void finishCutDeletions()
{
    const QDir folder(ProgramFolder::resolve(QStringLiteral("Templete")));
    // The prefix begins with a dot, so hidden files must be listed explicitly or none would be
    // found on Unix.
    const QStringList asides = folder.entryList({AsidePrefix + QLatin1Char('*') + DocumentSuffix},
                                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : asides) {
        // Reverses asideName: ".~del.A.docx" loses the prefix and then the suffix, leaving "A".
        const QString name = entry.mid(AsidePrefix.size()).chopped(DocumentSuffix.size());
        // A remainder that could not be a report's name is left alone, neither restored nor
        // removed.
        const auto saved = savedTemplatePath(name);
        if (!saved)
            continue;
        QString error;
        const auto stored = readReport(name, &error);
        if (!stored)
            return; // the catalogue cannot be read now: decide next time
        // If something already stands at the saved path, even a dangling link, which exists()
        // alone would miss, it is kept and the set-aside file is removed.
        const QString aside = folder.filePath(entry);
        // Rows still there: the delete never happened, so the template goes back.
        if (*stored && !QFileInfo::exists(*saved) && !QFileInfo(*saved).isSymLink())
            renameEntry(aside, *saved);
        else
            QFile::remove(aside);
    }
}

// The rename comes before the row deletion because it can be undone, while a removed file could
// not be brought back if the database then refused.
bool deleteReport(const QString &name, IPrompter &prompter)
{
    const auto saved = savedTemplatePath(name);
    if (!saved) {
        prompter.message(badNameMessage(name), MessageTitle, Icon::None, Buttons::Ok);
        return false;
    }
    const QString shown = name + DocumentSuffix;
    // Stays empty when there was no template to move; the restore and the final removal below both
    // depend on that. A report whose template is missing can therefore still be deleted.
    QString aside;
    if (QFileInfo(*saved).isFile()) {
        if (!checkNotOpen(*saved, shown, TailRebuild, prompter))
            return false;
        aside = asideName(*saved);
        // Nothing has changed yet if this fails, so the report stays whole.
        if (!renameEntry(*saved, aside)) {
            prompter.message(fileOpenMessage(shown, TailRebuild), MessageTitle, Icon::None, Buttons::Ok);
            return false;
        }
    }
    QString error;
    // The rows are still there, so the template is moved back. If that fails as well, the message
    // also names where the file now lies.
    if (!deleteReportRows(name, &error)) {
        if (!aside.isEmpty() && !renameEntry(aside, *saved))
            error += QStringLiteral("\n模板文件已移到'") + QDir::toNativeSeparators(aside) + QStringLiteral("'。");
        reportFailure(prompter, error);
        return false;
    }
    // The report is already gone from the catalogue, so the result is not checked: a file left
    // here has no rows and finishCutDeletions removes it.
    if (!aside.isEmpty())
        QFile::remove(aside);
    return true;
}

QString missingFileMessage(const QString &shownName)
{
    return QLatin1Char('\'') + shownName + QStringLiteral("'文件不存在！");
}

void reportFailure(IPrompter &prompter, const QString &error)
{
    prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
}

} // namespace report
