/*
 * Shapes a blank docx into a report template and, in a separate call, fills such a template with
 * rows of text; the two calls meet only through the file on disk. Both load through loadTemplate,
 * change the first table in memory and save as their last step, so a failure before that leaves
 * the target unwritten. Failures come back as false, with the reason in `error`.
 */
#include "reportdocument.h"

#include "docx.h"

#include <QDir>

namespace report {

namespace {

// Rows of the first table: the title, the heading, the first record.
constexpr int TitleRow = 1;
constexpr int HeadingRow = 2;
constexpr int FirstRecordRow = 3;

std::optional<docx::Document> loadTemplate(const QString &path, docx::Table *table, QString *error)
{
    docx::Document document;
    if (!document.load(path, error))
        return std::nullopt;
    *table = document.table(1);
    if (!table->isValid()) {
        if (error)
            *error = QStringLiteral("'%1'中没有表格。").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    return document;
}

} // namespace

bool buildReportTemplate(const QString &blank, const QString &target, const QString &title,
                         const QStringList &captions, QString *error)
{
    docx::Table table;
    auto document = loadTemplate(blank, &table, error);
    if (!document)
        return false;
    // One column more than the captions, for the running number: 3 captions give 4 columns, and
    // captions.at(0) lands in column 2.
    const int columns = int(captions.size()) + 1;
    QString why;
    bool ok = table.rowCount() >= FirstRecordRow;
    if (!ok)
        why = QStringLiteral("第一个表格应有标题、栏目和内容三行");
    // The && chain stops at the first failure, so `why` keeps that step's reason. The row count is
    // tested before it because rows 2 and 3 are addressed here.
    ok = ok && table.cell(TitleRow, 1).setText(title, &why) && table.cell(HeadingRow, 1).split(1, columns, &why)
         && table.cell(FirstRecordRow, 1).split(1, columns, &why)
         && table.cell(HeadingRow, 1).setText(QStringLiteral("序号"), &why);
    for (int i = 0; ok && i < captions.size(); ++i)
        ok = table.cell(HeadingRow, i + 2).setText(captions.at(i), &why);
    if (!ok) {
        if (error)
            *error = QStringLiteral("模板文件“%1”不合用：%2").arg(QDir::toNativeSeparators(blank), why);
        return false;
    }
    return document->save(target, error);
}

bool writeReport(const QString &templatePath, const std::vector<QStringList> &rows, const QString &output,
                 QString *error)
{
    // With no rows the loop below does nothing and the template is saved as it stands.
    docx::Table table;
    auto document = loadTemplate(templatePath, &table, error);
    if (!document)
        return false;
    // The user may have laid the table out anew: a cell that is not there stays unwritten.
    for (size_t i = 0; i < rows.size(); ++i) {
        const docx::Row row = i == 0 ? table.row(FirstRecordRow) : table.appendRow();
        if (!row.isValid())
            continue;
        const QStringList &cells = rows.at(i);
        for (int c = 0; c < cells.size(); ++c) {
            docx::Cell cell = row.cell(c + 1);
            if (cell.isValid())
                cell.setText(cells.at(c));
        }
    }
    return document->save(output, error);
}

} // namespace report
