/*
 * Runs one query on MainConnection for each of two reports and writes the rows out as a Word
 * package built by hand. Records become QStringLists of finished cell text, which are numbered and
 * kept in memory until the query is done, so a failed query leaves the target path untouched. A
 * callback then passes them to appendTable, while writePackage supplies the XML around them, the
 * page size and the zip entries. Failures come back as false, with the reason in `error` if the
 * caller gave one.
 */
#include "summaryreference.h"

#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/database.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace benchkit {

namespace {

// pugixml treats a prefix as plain text, so the "w:" spelled out in the element names works only
// because the root binds xmlns:w to this value.
const char *const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

const char *const ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";
// The Target is relative to the package root and must equal the entry name under which
// writePackage adds the document.
const char *const PackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/></Relationships>)";

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A code that toInt16 gives no value for is looked up as 0.
QString meaning(int table, const QVariant &code)
{
    return CodeMeaningAt(CodeMeanings().member(table), toInt16(code).value_or(0));
}

// The first line is written even when `major1` is empty, the second only when `major2` holds more
// than blanks. With "A" and "B" the cell is "1、A\r\n2、B", which appendTable splits at "\r\n" into
// two paragraphs.
QString specialties(const QString &major1, const QString &major2)
{
    QString cell = QStringLiteral("1、") + major1;
    if (!major2.trimmed().isEmpty())
        cell += QStringLiteral("\r\n2、") + major2;
    return cell;
}

void paragraph(pugi::xml_node cell, const QString &line)
{
    pugi::xml_node t = cell.append_child("w:p").append_child("w:r").append_child("w:t");
    // Without this attribute Word drops blanks at the start and end of the run.
    t.append_attribute("xml:space") = "preserve";
    // toStdString yields UTF-8, which pugixml expects in its default build; set() copies the text,
    // so the temporary may die with the statement.
    t.text().set(line.toStdString().c_str());
}

// One table: a heading row, then the rows, each line of a cell a paragraph of its own.
void appendTable(pugi::xml_node body, const QString &caption, const std::vector<QStringList> &rows, int columns)
{
    if (!caption.isEmpty())
        paragraph(body, caption);
    pugi::xml_node table = body.append_child("w:tbl");
    pugi::xml_node borders = table.append_child("w:tblPr").append_child("w:tblBorders");
    // The schema fixes the order of these borders, just as it wants tblPr, then tblGrid, then the
    // rows. A w:sz of 4 is half a point, since it counts eighths.
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        pugi::xml_node border = borders.append_child(side);
        border.append_attribute("w:val") = "single";
        border.append_attribute("w:sz") = "4";
    }
    pugi::xml_node grid = table.append_child("w:tblGrid");
    // Widths are in twentieths of a point: 11 columns take 15400 of the 16838 that writePackage
    // sets as page width.
    for (int c = 0; c < columns; ++c)
        grid.append_child("w:gridCol").append_attribute("w:w") = 1400;
    auto row = [&](const QStringList &cells) {
        pugi::xml_node tr = table.append_child("w:tr");
        for (int c = 0; c < columns; ++c) {
            pugi::xml_node tc = tr.append_child("w:tc");
            // value(c) answers an empty string past the end, so a row of 10 cells in an 11-column
            // table gets a blank last cell. Splitting an empty string still gives one element, so
            // each cell has the paragraph that the format demands.
            for (const QString &line : cells.value(c).split(QStringLiteral("\r\n")))
                paragraph(tc, line);
        }
    };
    QStringList heading;
    for (int c = 1; c <= columns; ++c)
        heading.append(QString::number(c));
    row(heading);
    for (const QStringList &cells : rows)
        row(cells);
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool add(zip_t *archive, const char *name, const std::string &content)
{
    // The archive copies the buffer when it is written at zip_close.
    void *copy = std::malloc(content.size());
    std::memcpy(copy, content.data(), content.size());
    // The final 1 hands `copy` to libzip, which releases it with free(), hence the malloc. A copy
    // is needed because `content` may be a temporary that is gone before zip_close reads the data.
    zip_source_t *source = zip_source_buffer(archive, copy, content.size(), 1);
    if (!source)
        return false;
    // Once added, the source belongs to the archive; only after a failed add must it be freed
    // here.
    if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

// Writes the tables as the whole body of a new package at `path`.
template<typename Fill>
bool writePackage(const QString &path, Fill &&fill, QString *error)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("w:document");
    root.append_attribute("xmlns:w") = W;
    pugi::xml_node body = root.append_child("w:body");
    fill(body);
    // sectPr has to be the last child of the body, so it is appended after `fill` has run. The
    // size is A4 on its side in twentieths of a point.
    pugi::xml_node page = body.append_child("w:sectPr").append_child("w:pgSz");
    page.append_attribute("w:w") = 16838;
    page.append_attribute("w:h") = 11906;
    page.append_attribute("w:orient") = "landscape";
    std::ostringstream xml;
    document.save(xml, "", pugi::format_raw);

    int code = 0;
    // ZIP_TRUNCATE ignores whatever the file held before. Entries are only collected until
    // zip_close writes them, so zip_discard can drop them all.
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(error, QStringLiteral("cannot create ") + path);
    if (!add(archive, "[Content_Types].xml", ContentTypes) || !add(archive, "_rels/.rels", PackageRels)
        || !add(archive, "word/document.xml", xml.str())) {
        zip_discard(archive);
        return fail(error, QStringLiteral("cannot add to ") + path);
    }
    if (zip_close(archive) != 0) {
        // The message belongs to the archive and must be copied before zip_discard frees it.
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(error, why);
    }
    return true;
}

} // namespace

bool writeSummaryReference(const QString &path, int *rowsWritten, QString *error)
{
    QSqlQuery query(db::MainConnection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select MVN_NAME,MVN_COMPANY,CODE_07_ID,MVN_MAJOR1,MVN_MAJOR2,MBL_PHONE,CPY_PHONE,"
                                   "MVN_FAXNUM,CODE_01_ID,MVN_BIRTH,CODE_18_ID from mavren order by rowid")))
        return fail(error, query.lastError().text());
    std::vector<QStringList> rows;
    while (query.next()) {
        // Positions follow the select list, not the cell order. Both values are needed: 1960 and 5
        // give "1960-5", while a Null in either leaves the cell blank.
        const QVariant year = query.value(9), month = query.value(10);
        rows.push_back({QString(), text(query.value(0)), meaning(1, query.value(8)),
                        year.isNull() || month.isNull() ? QString() : year.toString() + '-' + month.toString(),
                        text(query.value(1)), meaning(7, query.value(2)),
                        specialties(text(query.value(3)), text(query.value(4))), text(query.value(5)),
                        text(query.value(6)), text(query.value(7))});
    }
    const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(rows.size());
    // Each name is turned into a sort key once, paired with its row's index, so that sorting
    // compares keys and moves no rows.
    for (int k = 0; k < int(rows.size()); ++k)
        keys.emplace_back(collator.sortKey(rows[k].at(1)), k);
    // Stable, so equal names stay in rowid order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    std::vector<QStringList> sorted;
    sorted.reserve(rows.size());
    for (int k = 0; k < int(keys.size()); ++k) {
        // Each index occurs once in `keys`, so no row is moved from twice. The number in cell 0
        // can be set only now that the order is known.
        sorted.push_back(std::move(rows[keys[k].second]));
        sorted.back()[0] = QString::number(k + 1);
    }
    if (rowsWritten)
        *rowsWritten = int(sorted.size());
    return writePackage(path, [&](pugi::xml_node body) { appendTable(body, {}, sorted, 10); }, error);
}

bool writePanelReference(const QString &path, int *tablesWritten, QString *error)
{
    QSqlQuery query(db::MainConnection());
    query.setForwardOnly(true);
    // arg() replaces both %1 at once: CODE_07 gives a subquery on table CODE_07 matched with
    // s.CODE_07_ID. Without a match it yields Null, which text() turns into an empty cell.
    const QString meaningOf = QStringLiteral("(select code_mean from %1 c where c.code_name=s.%1_ID)");
    if (!query.exec(QStringLiteral("select MVN_NAME,MVN_COMPANY,") + meaningOf.arg("CODE_07")
                    + QStringLiteral(",MVN_MAJOR1,MVN_MAJOR2,MBL_PHONE,CPY_PHONE,MVN_FAXNUM,rpsjgname,MVN_BIRTH,")
                    + meaningOf.arg("CODE_01") + ',' + meaningOf.arg("CODE_18")
                    + QStringLiteral(",RealPSJG,zywyh from selectedmvn s where RealPSJG between 1 and 41 "
                                     "order by RealPSJG, s.rowid desc")))
        return fail(error, query.lastError().text());
    // Per placement: its caption and rows; 40 and 41 share the first table.
    std::vector<std::pair<QString, std::vector<QStringList>>> tables(1);
    // No selected place is -1, so the first group row always opens a table.
    int lastPlace = -1;
    QString title;
    while (query.next()) {
        const int place = query.value(12).toInt();
        // Unlike in writeSummaryReference the hyphen is always written, so two Nulls give "-".
        QStringList cells{QString(), text(query.value(0)), text(query.value(10)),
                          text(query.value(9)) + '-' + text(query.value(11)), text(query.value(1)),
                          text(query.value(2)), specialties(text(query.value(3)), text(query.value(4))),
                          text(query.value(5)), text(query.value(6)), text(query.value(7))};
        // These rows arrive last because of the sort by RealPSJG, yet go into the table that is
        // written first. They alone carry an eleventh cell, and the first non-empty zywyh among
        // them becomes the title.
        if (place >= 40) {
            cells.append(text(query.value(8)));
            if (title.isEmpty())
                title = text(query.value(13));
            tables.front().second.push_back(std::move(cells));
            continue;
        }
        // Relies on the query's order: places 1, 1, 3 open two tables, each captioned from its
        // first row.
        if (place != lastPlace)
            tables.push_back({text(query.value(8)), {}});
        lastPlace = place;
        tables.back().second.push_back(std::move(cells));
    }
    for (auto &[caption, rows] : tables) {
        for (int k = 0; k < int(rows.size()); ++k)
            rows[k][0] = QString::number(k + 1);
    }
    // Counts the first table even when it has no rows, so the least value is 1.
    if (tablesWritten)
        *tablesWritten = int(tables.size());
    return writePackage(
        path,
        [&](pugi::xml_node body) {
            paragraph(body, title);
            for (const auto &[caption, rows] : tables)
                appendTable(body, caption, rows, 11);
        },
        error);
}

} // namespace benchkit
