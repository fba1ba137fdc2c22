/*
 * Turns the fields held in the report state into a query over mavren, reads the records into rows
 * of text and hands them to writeReport and the viewer. DOReport drives the run and stops at the
 * first step that fails. The state must be set beforehand, and ReportFieldList and
 * ReportFieldCaptions have to describe the same fields: the select list comes from the first, the
 * cells from the second. The two are matched by column name, not by position.
 */
#include "reportgenerator.h"

#include "reportcatalogue.h"
#include "reportdocument.h"
#include "reportstate.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/prompter.h"
#include "core/schema.h"
#include "core/viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace report {

namespace {

// The length of the alias that ends an expression field.
constexpr int AliasLength = 8;

// How one field's cells are made from its record's values.
struct Column
{
    enum class Kind { Plain, Flat, Group };
    int index = -1; // of the value in the record; -1 when it cannot be read
    bool decoded = false;
    Kind kind = Kind::Plain;
    int table = 0;        // code table of Flat and Group
    int parentIndex = -1; // Group: its parent's value in the same record
};

// CODE_01_ID to CODE_19_ID exactly, letter case included: the table's number, else 0.
int codeTableOf(const QString &name)
{
    // The size test comes first, so at(5) and at(6) lie within the string. CODE_07_ID gives 7,
    // while code_07_ID and CODE_00_ID give 0.
    if (name.size() != 10 || !name.startsWith(QLatin1String("CODE_")) || !name.endsWith(QLatin1String("_ID"))
        || !name.at(5).isDigit() || !name.at(6).isDigit())
        return 0;
    const int n = name.mid(5, 2).toInt();
    return n >= 1 && n <= CodeDictionary::TableCount ? n : 0;
}

QString codeColumnName(int n) { return CodeDictionary::tableName(n) + QStringLiteral("_ID"); }

// Resolves a field against the record once, so cellText needs no name lookup per row. An index
// left at -1 becomes an empty cell.
Column columnFor(const QSqlRecord &record, const ReportField &field)
{
    Column column;
    column.decoded = isDecodedType(field.type);
    if (field.eName.isEmpty())
        return column;
    column.index = record.indexOf(field.eName);
    // An expression is returned under its alias.
    if (column.index < 0 && column.decoded)
        column.index = record.indexOf(field.eName.right(AliasLength));
    // Fields of the other types stay Plain, so even a code column then prints its stored number.
    if (!column.decoded)
        return column;
    const int n = codeTableOf(field.eName);
    // Other columns and the two months print as stored.
    if (n == 0 || n == 18 || n == 19)
        return column;
    column.table = n;
    column.kind = CodeDictionary::isGroupTable(n) ? Column::Kind::Group : Column::Kind::Flat;
    // The parent of group table n is looked for under the ID column of table n - 1. It has to be
    // among the selected columns; otherwise the index is -1 and cellText prints the stored number.
    if (column.kind == Column::Kind::Group)
        column.parentIndex = record.indexOf(codeColumnName(n - 1));
    return column;
}

QString cellText(const QSqlQuery &query, const Column &column)
{
    if (column.index < 0)
        return QString();
    const QVariant value = query.value(column.index);
    if (value.isNull())
        return QString();
    const QString text = value.toString();
    switch (column.kind) {
    case Column::Kind::Plain:
        return text;
    case Column::Kind::Flat:
        // When toInt16 gives nothing, the stored text is printed instead of an empty cell.
        if (const auto code = toInt16(text))
            return CodeMeaningAt(CodeMeanings().member(column.table), *code);
        return text;
    case Column::Kind::Group: {
        // A group's code is 100 × its parent's code in the same record + its own number; without a
        // parent the number prints as stored.
        if (column.parentIndex < 0)
            return text;
        const auto parent = toInt16(query.value(column.parentIndex));
        const auto number = toInt16(text);
        if (!parent || *parent == 0 || !number)
            return text;
        return CodeMeaningAt(CodeMeanings().member(column.table), 100 * *parent + *number + 1);
    }
    }
    return text;
}

} // namespace

bool isDecodedType(int type)
{
    switch (type) {
    case 2: case 6: case 7: case 9: case 10: case 11: return true;
    default: return false;
    }
}

std::optional<Statement> OpenDoc(const QString &WFields, const QStringList &catalogue)
{
    if (WFields.isEmpty())
        return std::nullopt;
    QStringList select;
    for (const QString &part : SplitToParts(WFields, QStringLiteral(","))) {
        // The catalogue is asked before the schema and with letter case, so a mavren column that
        // it does not list also becomes NULL.
        if (!catalogue.contains(part))
            select.append(QStringLiteral("NULL"));
        else if (Schema::mavrenColumns().contains(part, Qt::CaseInsensitive))
            select.append(quoteName(part));
        else
            select.append(part);
    }
    // The fixed order by rowid gives the same records the same running numbers on every run.
    return Statement(QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM mavren"))
           + state::ListFilter + Statement(" ORDER BY rowid");
}

std::vector<QStringList> reportRows(QSqlQuery &query, const QList<ReportField> &fields)
{
    std::vector<QStringList> rows;
    // collectReportRows has already stepped to the first record to see whether there is one, and
    // such a query is used where it stands; one not yet stepped is moved to its first record here.
    // The do-while below follows from this: calling next() before the first row would lose a
    // record.
    if (!query.isValid() && !query.next())
        return rows;
    std::vector<Column> columns;
    const QSqlRecord record = query.record();
    for (const ReportField &field : fields)
        columns.push_back(columnFor(record, field));
    qint64 number = 1;
    do {
        QStringList row;
        row.reserve(int(columns.size()) + 1);
        row.append(QString::number(number++));
        for (const Column &column : columns)
            row.append(cellText(query, column));
        rows.push_back(std::move(row));
    } while (query.next());
    return rows;
}

std::optional<std::vector<QStringList>> collectReportRows(IPrompter &prompter)
{
    QString error;
    const auto catalogue = reportableFieldNames(&error);
    if (!catalogue) {
        reportFailure(prompter, error);
        return std::nullopt;
    }
    QSqlQuery query(db::MainConnection());
    const auto statement = OpenDoc(ReportFieldList, *catalogue);
    if (!statement || !db::select(query, *statement, &error)) {
        prompter.message(NoRecordsetMessage, MessageTitle, Icon::Critical, Buttons::Ok);
        return std::nullopt;
    }
    if (!query.next()) {
        prompter.message(NoRecordsMessage, MessageTitle, Icon::Critical, Buttons::Ok);
        return std::nullopt;
    }
    QList<ReportField> fields;
    for (int k = 0; k < ReportFieldCount; ++k) {
        // value(k) gives an empty caption when the list is shorter than ReportFieldCount, so the
        // lookup decides and no index runs out of range.
        const auto eName = FieldENameByPName(ReportFieldCaptions.value(k).trimmed(), prompter, &error);
        const auto type = eName ? FieldTypeByEName(eName->trimmed(), prompter, &error) : std::nullopt;
        if (!type) {
            reportFailure(prompter, error);
            return std::nullopt;
        }
        // toInt gives 0 for a type that is not a number; isDecodedType answers false for it and
        // the value prints as stored.
        fields.append({eName->trimmed(), type->toInt()});
    }
    return reportRows(query, fields);
}

void DOReport(IPrompter &prompter, IViewer &viewer, const QString &workingName)
{
    const QString name = ReportOutputMode == PrintMode ? SelectedReportName : workingName;
    const auto templatePath = ReportOutputMode == PrintMode ? savedTemplatePath(name) : workingCopyPath(name);
    if (!templatePath) {
        prompter.message(badNameMessage(name), MessageTitle, Icon::None, Buttons::Ok);
        return;
    }
    const auto rows = collectReportRows(prompter);
    if (!rows)
        return;
    const QString output = outputPath();
    const QString shownOutput = QDir::toNativeSeparators(output);
    // The wizard's earlier output is removed only after the rows are collected, so a run that ends
    // for want of records leaves it in place. A false answer ends the run before anything is
    // written.
    if (ReportOutputMode != PrintMode && !deleteReportFile(output, shownOutput, TailRebuild, prompter))
        return;
    if (!QFileInfo(*templatePath).isFile()) {
        prompter.message(missingFileMessage(QDir::toNativeSeparators(*templatePath)), MessageTitle, Icon::None,
                         Buttons::Ok);
        return;
    }
    QString error;
    // The viewer is reached only when the writing succeeded; either failure leaves its reason in
    // `error`.
    if (!writeReport(*templatePath, *rows, output, &error) || !viewer.open(output, &error))
        reportFailure(prompter, error);
}

} // namespace report
