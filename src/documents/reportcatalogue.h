#pragma once

#include "core/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class IPrompter;

// The custom reports' catalogue rprint.mdb (tables bxx and FieldTypeTable), the files of the
// reports and the routines the manager, the wizard and the generator share.
namespace report {

inline const QString NoRecordMessage = QStringLiteral("没有记录");

// The report files. Templates and outputs are .docx; a report's name names its template.
inline const QString DocumentSuffix = QStringLiteral(".docx");
inline const QString OutputName = QStringLiteral("zdbb_print.docx");
inline const QString KeptCopyName = QStringLiteral("Orvandel自动报表输出.docx");
QString reportDatabasePath();                        // rprint.mdb
QString blankTemplatePath();                         // Templete/sample.docx
// A report's name comes from rprint.mdb, which other programs may write: it names a file only
// when it is one plain file name (PhotoStore::isPlainFileName) that is none of the program's own
// files in Templete/ (a report "ZJTJ" would replace or delete the form's template). Nothing for
// any other name.
bool isReportFileName(const QString &name);
std::optional<QString> savedTemplatePath(const QString &name); // Templete/NAME.docx
std::optional<QString> workingCopyPath(const QString &name);   // Templete/ZDY_REPORT/NAME.docx
// Told when a command refuses a report whose name cannot name its files.
QString badNameMessage(const QString &name);
QString outputPath();                                // Templete/zdbb_print.docx
// The kept copy of the last output, in the user's documents folder.
QString keptCopyPath();

// One connection to rprint.mdb, for one query or statement; closed when it goes.
class ReportDb : public db::ScopedConnection
{
public:
    enum class Access { Read, Write };
    ReportDb(Access access, QString *error);
};

// The lookups in FieldTypeTable (fields of mavren only). A value the table does not hold shows
// "没有记录" and gives the empty text; nothing (with `error`) when rprint.mdb cannot be read.
std::optional<QString> FieldENameByPName(const QString &caption, IPrompter &prompter, QString *error);
std::optional<QString> FieldPNameByEName(const QString &name, IPrompter &prompter, QString *error);
std::optional<QString> FieldTypeByEName(const QString &name, IPrompter &prompter, QString *error);

// Every Field_EName of mavren's fields; the select list of a report is made only of these.
std::optional<QStringList> reportableFieldNames(QString *error);
// Every caption of mavren's fields, in stored order.
std::optional<QStringList> reportableCaptions(QString *error);

// k separators give k + 1 parts, empty ones included ("" gives one empty part).
QStringList SplitToParts(const QString &text, const QString &separator);

// One row of bxx as the manager lists it, Nulls as empty texts.
struct ReportListRow
{
    QString bbmc, bbbt, sm, ctime;
    bool sjbs = false;
};
std::optional<QList<ReportListRow>> listReports(QString *error);

// A report's stored design.
struct StoredReport
{
    QString bbbt, sm, bbzd;
    int zdc = 0;
};
// The bxx row named `name`: nothing inside when there is none; nothing at all on a failure.
std::optional<std::optional<StoredReport>> readReport(const QString &name, QString *error);

// "ZDY_Report" followed by the largest id + 1 ("ZDY_Report1" for an empty catalogue).
std::optional<QString> newReportName(QString *error);

// Removes the rows of `name`.
[[nodiscard]] bool deleteReportRows(const QString &name, QString *error);

// Removes the report `name`: its rows and its saved template go together or not at all. The
// template is moved aside, the rows deleted, then the moved template removed; it is moved back
// when the rows could not be deleted. A template open in a word processor is told with the
// protocol's message and nothing is removed. Every refusal and failure is told; true when the
// report is gone.
[[nodiscard]] bool deleteReport(const QString &name, IPrompter &prompter);
// Finishes what a kill cut short in deleteReport: a moved template whose rows are still there
// goes back, one whose rows are gone is removed.
void finishCutDeletions();

// Inserts a new report's row (ctime today), or updates the row of `name` keeping its ctime.
struct ReportDesign
{
    QString name, title, description, fieldList;
    int fieldCount = 0;
};
// NoRow: the row to update is not there (another program removed it); nothing was written.
enum class RowWrite { Written, NoRow, Failed };
[[nodiscard]] RowWrite writeReportRow(const ReportDesign &design, bool newReport, QString *error);

// Deleting a report file. A file that is not there is no error. One that a word processor holds
// open (or that cannot be removed) is kept: the caller's message "'NAME'文件打开中，TAIL请先关闭该
// 文件！" is shown and the answer is false, which ends the caller's command.
inline const QString TailRebuild = QStringLiteral("若重新生成模板文件，");
inline const QString TailDeleteTemplate = QStringLiteral("删除模板文件，");
inline const QString TailFinish = QStringLiteral("完成操作，");
QString fileOpenMessage(const QString &shownName, const QString &tail);
// True when the file is absent or closed; otherwise shows the message and answers false.
bool checkNotOpen(const QString &path, const QString &shownName, const QString &tail, IPrompter &prompter);
bool deleteReportFile(const QString &path, const QString &shownName, const QString &tail, IPrompter &prompter);

// "'NAME'文件不存在！": a report file that should be there is not.
QString missingFileMessage(const QString &shownName);

// A failure of the catalogue or of a file that the command does not handle itself.
void reportFailure(IPrompter &prompter, const QString &error);

} // namespace report
