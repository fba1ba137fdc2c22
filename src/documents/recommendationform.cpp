/*
 * Fills the Word form for one specialist: a table of cells says which column of mavren goes where
 * and how its value becomes text, and one pass over it writes the document. CreatMVNContent reads
 * the record, asks for the output file, loads the photo and then passes the filling step to the
 * template writer. ZJTJ_Click finds the ID number of the selected row and hands it on, while
 * KBTJ_Click copies the template without any record. The record must be in the schema's column
 * order, because values are found by their position in that list.
 */
#include "recommendationform.h"

#include "documentframe.h"
#include "docx.h"

#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/schema.h"

#include <QDir>

namespace documents {

namespace {

// Finds a value by the position of its name in the schema's list, so the record must be selected
// in that order. A name that is not listed gives index -1, hence an invalid value that reads as
// empty text.
QVariant field(const QVariantList &record, const char *name)
{
    return record.value(Schema::mavrenColumns().indexOf(QLatin1String(name)));
}

QString noRecordMessage(const QString &id)
{
    return QStringLiteral("数据库中没有身份证号为%1的专家记录，无法生成专家推荐表。").arg(id);
}

} // namespace

// The cells of table 1 must stay together at the front: fillRecommendationForm stops its first
// pass at the first cell of another table, and the photo goes in at that point.
const std::vector<FormCell> &recommendationCells()
{
    using K = CellKind;
    static const std::vector<FormCell> cells = {
        {1, 1, 2, K::Text, "MVN_NAME"},
        {1, 1, 4, K::Code, "CODE_01_ID", 1},
        {1, 1, 6, K::Code, "CODE_02_ID", 2},
        {1, 1, 8, K::Code, "CODE_17_ID", 17},
        {1, 2, 2, K::Text, "MVN_IDCARD"},
        {1, 2, 4, K::YearMonth, "MVN_BIRTH", 0, "CODE_18_ID"},
        {1, 3, 2, K::Text, "MVN_ADDRESS"},
        {1, 3, 4, K::Text, "MVN_POSTCODE"},
        {1, 4, 2, K::Text, "MVN_COMPANY"},
        {1, 4, 4, K::Text, "CPY_EXTNAME"},
        {1, 5, 2, K::Code, "CODE_03_ID", 3},
        {1, 5, 4, K::Text, "MVN_POSITION"},
        {1, 5, 6, K::Code, "CODE_07_ID", 7},
        {1, 6, 2, K::Text, "HOME_PHONE"},
        {1, 6, 4, K::Text, "CPY_PHONE"},
        {1, 6, 6, K::Text, "MBL_PHONE"},
        {1, 7, 2, K::Text, "MVN_FAXNUM"},
        {1, 7, 4, K::Text, "SECRETARY"},
        {1, 7, 6, K::Text, "SEC_PHONE"},
        {1, 8, 2, K::YearMonth, "GRD_TIME", 0, "CODE_19_ID"},
        {1, 8, 4, K::Text, "UNIVERSITY"},
        {1, 9, 2, K::Text, "MVN_MAJOR"},
        {1, 9, 4, K::Code, "CODE_04_ID", 4},
        {1, 9, 6, K::Code, "CODE_05_ID", 5},
        {1, 10, 3, K::Mark, "KXYS"},
        {1, 10, 5, K::Mark, "GCYS"},
        {1, 10, 7, K::Code, "CODE_09_ID", 9},
        {1, 10, 9, K::Code, "CODE_08_ID", 8},
        {1, 11, 3, K::Text, "MVN_MAJOR1"},
        {1, 11, 5, K::Text, "MVN_MAJOR2"},
        {1, 13, 1, K::Text, "mvn_zyyj"},
        {2, 2, 1, K::TrimmedText, "CPY_OPINION"},
        {2, 5, 1, K::TrimmedText, "AUTH_OPINION"},
    };
    return cells;
}

QString cellValue(const FormCell &cell, const QVariantList &record)
{
    const QVariant value = field(record, cell.field);
    switch (cell.kind) {
    case CellKind::Text:
        return value.toString();
    case CellKind::Code:
        // A value that does not convert to a 16-bit number is looked up as code 0.
        return CodeMeaningAt(CodeMeanings().member(cell.codeTable), toInt16(value).value_or(0));
    case CellKind::YearMonth:
        return value.toString() + QLatin1Char('-') + field(record, cell.monthField).toString();
    case CellKind::Mark:
        // A null or non-numeric value converts to nothing, which does not equal 1, so it gives "否"
        // like any other number.
        return toInt16(value) == 1 ? QStringLiteral("是") : QStringLiteral("否");
    case CellKind::TrimmedText:
        return trimBlanks(value.toString());
    }
    return QString();
}

bool fillRecommendationForm(docx::Document &doc, const QVariantList &record,
                            const std::optional<docx::Picture> &photo, QString *error)
{
    const auto &cells = recommendationCells();
    // One iterator serves both loops: the first ends at the cell for table 2, row 2, and the
    // second resumes there. A failure in between returns at once and leaves the document partly
    // filled.
    auto it = cells.begin();
    for (; it != cells.end() && it->table == 1; ++it) {
        if (!doc.setCellText(it->table, it->row, it->column, cellValue(*it, record), error))
            return false;
    }
    if (photo) {
        // The photo's cell is checked apart from the text cells so that a template without it
        // gives its own message; with no photo the cell is not looked up at all.
        docx::Cell cell = doc.table(1).cell(PhotoRow, PhotoColumn);
        if (!cell.isValid()) {
            if (error)
                *error = QStringLiteral("模板中没有照片的单元格。");
            return false;
        }
        if (!cell.setPicture(*photo, error))
            return false;
    }
    for (; it != cells.end(); ++it) {
        if (!doc.setCellText(it->table, it->row, it->column, cellValue(*it, record), error))
            return false;
    }
    return true;
}

bool readPhoto(const QString &id, std::optional<docx::Picture> *photo, QString *error)
{
    // Cleared first, so each early return leaves no photo behind from an earlier call.
    photo->reset();
    if (characterCount(id) < 3)
        return true;
    std::optional<QByteArray> bytes;
    QString why;
    if (!PhotoStore::readPhoto(PhotoStore::Folder::Photo, id, &bytes, &why)) {
        if (error)
            *error = QStringLiteral("照片文件无法读取（%1）").arg(QDir::toNativeSeparators(why));
        return false;
    }
    // A successful read without bytes means there is no photo: the form is still made, with its
    // photo cell untouched.
    if (!bytes)
        return true;
    *photo = docx::readPicture(*bytes, &why);
    if (!*photo) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

void CreatMVNContent(IMainWindow &main, const QString &IDCARD)
{
    // Lives until the function returns, so it spans the messages as well as the save dialog.
    BorrowedDialog dialog(main);
    IPrompter &prompter = main.prompter();
    QString error;
    // The record first: an ID that has none would fill the form with nothing true.
    QStringList columns;
    // Selecting the columns in schema order is what lets field() find them by position.
    for (const QString &column : Schema::mavrenColumns())
        columns.append(quoteName(column));
    const auto rows = dbRecord::GetRows(
        Statement(QStringLiteral("select %1 from mavren where MVN_IDCARD = ?").arg(columns.join(QLatin1Char(','))),
                  {IDCARD}),
        &error);
    // No result at all is a failed query; an empty result is a record that does not exist. The two
    // are told differently.
    if (!rows) {
        reportFailure(prompter, error);
        return;
    }
    if (rows->isEmpty()) {
        prompter.message(noRecordMessage(IDCARD), MessageTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // Asked only once the record is known to exist. A cancelled dialog ends the command without a
    // message, before the photo is read.
    const auto target = chooseOutput(prompter, saveDialog(QStringLiteral("ZJTJ")));
    if (!target)
        return;
    std::optional<docx::Picture> photo;
    if (!readPhoto(IDCARD, &photo, &error)) {
        reportFailure(prompter, error);
        return;
    }
    const QVariantList record = rows->first();
    writeFromTemplate(
        prompter, RecommendationTemplate, *target,
        [&](docx::Document &doc, QString *fillError) { return fillRecommendationForm(doc, record, photo, fillError); },
        RecommendationDone);
}

void ZJTJ_Click(IMainWindow &main)
{
    // The ID number as stored: the list shows it trimmed.
    // The first selected row's: when its record is gone since the list was filled, that is told
    // by the number the list showed (trimmed, as it shows it), and no later row stands in for it.
    QString error;
    const ListControl &lsv = main.lsvMain();
    std::vector<ListControl::StoredRow> gone;
    const auto stored = lsv.selectedStoredValues({2}, &error, &gone);
    // The stored values may begin at a later row than the selection does. With rows 3 and 5
    // selected and the record of row 3 gone, the first stored row is 5, which differs from 3, so
    // the missing record is told instead of printing row 5.
    const QList<int> rows = lsv.selectedRows();
    if (!stored)
        main.prompter().inform(error, Icon::Critical);
    else if (!stored->empty() && stored->front().row == rows.value(0))
        CreatMVNContent(main, stored->front().values.constFirst().toString());
    else if (!gone.empty())
        main.prompter().message(noRecordMessage(lsv.goneIdNumber(gone.front()).trimmed()), MessageTitle,
                                Icon::Exclamation, Buttons::Ok);
    // Reached from each branch above, including the one where nothing was selected.
    main.setMainEnabled(true);
}

void KBTJ_Click(IMainWindow &main)
{
    BorrowedDialog dialog(main);
    IPrompter &prompter = main.prompter();
    const auto target = chooseOutput(prompter, saveDialog(QStringLiteral("KBTJ")));
    if (!target)
        return;
    // The template is the blank form; a damaged one is told, not copied.
    QString error;
    // No record or photo takes part here, so the blank form can be made without reading the
    // database.
    if (!copyTemplate(RecommendationTemplate, *target, &error)) {
        reportFailure(prompter, error);
        return;
    }
    prompter.inform(BlankFormDone);
}

} // namespace documents
