#pragma once

#include "docx.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

class IMainWindow;


// The recommendation form of one specialist ("生成专家推荐表") and the blank form
// ("生成空白推荐表"), both from Templete/ZJTJ.docx.
namespace documents {

inline const QString RecommendationTemplate = QStringLiteral("ZJTJ.docx");
inline const QString RecommendationDone = QStringLiteral("专家推荐表生成完毕！");
inline const QString BlankFormDone = QStringLiteral("空白推荐表生成完毕");

// How a stored value becomes the text of its cell.
enum class CellKind {
    Text,        // as stored, blanks included
    Code,        // the meaning of the code in its table, as loaded at start-up
    YearMonth,   // year "-" month code, both as stored ("1960-7", "0-0")
    Mark,        // "是" for 1, else "否"
    TrimmedText, // blanks at both ends removed
};

// One written cell: where it is, and which column of mavren fills it.
struct FormCell
{
    int table;
    int row;
    int column;
    CellKind kind;
    const char *field;
    int codeTable = 0;             // Code: the table of the meanings
    const char *monthField = nullptr; // YearMonth: the month's column
};

// Every text cell of the form, in the order they are written (table 1, then table 2).
const std::vector<FormCell> &recommendationCells();

// The photo's cell in table 1.
inline constexpr int PhotoRow = 1;
inline constexpr int PhotoColumn = 9;

// The text of `cell` for a record read in mavren's column order.
QString cellValue(const FormCell &cell, const QVariantList &record);

// Writes `record` (mavren's columns in order) and, when given, the photo into the form.
bool fillRecommendationForm(docx::Document &doc, const QVariantList &record,
                            const std::optional<docx::Picture> &photo, QString *error);

// The stored photo of `id` for the form, read whole: nothing when the ID has fewer than three
// characters, is not a plain file name, or has no photo file (a link or anything but a regular
// file is none); false (with the user's text) when the file cannot be read, is no picture, is
// too large to decode or is damaged.
bool readPhoto(const QString &id, std::optional<docx::Picture> *photo, QString *error);

// CreatMVNContent: the form of the stored record `IDCARD`, into a file the user chooses.
void CreatMVNContent(IMainWindow &main, const QString &IDCARD);

// ZJTJ.Click: the form of the first selected row of lsvMain, if any; the main window is enabled
// afterwards.
void ZJTJ_Click(IMainWindow &main);

// KBTJ.Click: the template itself, copied byte for byte over a file the user chooses.
void KBTJ_Click(IMainWindow &main);

} // namespace documents
