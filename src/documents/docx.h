#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pugi {
struct xml_node_struct;
}

// The word processor of the generated documents: a .docx package (Office Open XML) held in
// memory and edited structurally. Only the main document part (and, for pictures, its
// relationships, the content types and the new media parts) is parsed and written again; every
// other part of the package goes out byte for byte as it came in.
//
// Addressing, counted from 1:
// - table(n) is the n-th table of the document body, in document order; tables nested in a cell
//   are not counted.
// - row(r) is the r-th w:tr of the table.
// - cell(r, c) is the c-th w:tc of row r, left to right. A cell merged across columns (gridSpan)
//   is one w:tc and counts once. A cell merged down (vMerge) is a w:tc in each row it spans: the
//   first row's holds the content, the others are continuation cells, which count as cells of
//   their rows like any other. Templates are authored so that every written cell is a plain cell
//   or the first of a vertical merge, and that a vertical merge stands right of the cells that
//   are addressed in the rows it spans.
// The main document part is expected to use the prefixes Word and LibreOffice write (w:, r:, wp:).
//
// Handles (Table, Row, Cell) are light references into their Document and are valid while it
// lives; row and cell handles stay valid across row insertions and writes, and a split cell's
// handle becomes its top-left part. Errors are texts for the user.
namespace docx {

struct DocumentData;
struct TableData;

// A picture read whole and checked, as a cell will hold it: PNG, JPEG, GIF and BMP as they
// are, metafiles as they are, any other format the platform reads (ICO, ...) as PNG.
struct Picture
{
    QByteArray bytes;
    QString extension;
    QString contentType;
    QSize size; // in pixels, for the aspect
};

// Reads `bytes` as a picture. Fails, with the user's text, on bytes that are no picture, on a
// picture larger than may be decoded, and on one that is damaged: the reader reports an error, or
// gives less than the file declares (a JPEG, BMP or GIF cut short, which the reader would fill
// out with grey).
std::optional<Picture> readPicture(const QByteArray &bytes, QString *error);

class Row;
class Cell;

class Table
{
public:
    Table() = default;
    bool isValid() const { return m_table != nullptr; }

    int rowCount() const;
    Row row(int r) const;
    Cell cell(int r, int c) const;

    // A new last row shaped and formatted like the present last row, its cells empty; the
    // repeating-header mark is not copied.
    Row appendRow(QString *error = nullptr);
    // A new row right below row r, shaped and formatted like row r, its cells empty; the
    // repeating-header mark is not copied.
    Row insertRowBelow(int r, QString *error = nullptr);

private:
    friend class Document;
    Table(DocumentData *doc, TableData *table) : m_doc(doc), m_table(table) {}
    DocumentData *m_doc = nullptr;
    TableData *m_table = nullptr;
};

class Row
{
public:
    Row() = default;
    bool isValid() const { return m_tr != nullptr; }
    int cellCount() const;
    Cell cell(int c) const;

private:
    friend class Table;
    Row(DocumentData *doc, TableData *table, pugi::xml_node_struct *tr) : m_doc(doc), m_table(table), m_tr(tr) {}
    DocumentData *m_doc = nullptr;
    TableData *m_table = nullptr;
    pugi::xml_node_struct *m_tr = nullptr;
};

class Cell
{
public:
    Cell() = default;
    bool isValid() const { return m_tc != nullptr; }

    // The cell's text: its paragraphs joined by "\n", tabs as "\t", line breaks as "\n".
    QString text() const;

    // Replaces the content by `text`, in the first paragraph's format and the first run's
    // character format (the paragraph mark's, when the cell holds no run). "\r\n", "\n" and "\r"
    // each start a new paragraph; tabs stay tabs; blanks are kept; characters that XML 1.0 cannot
    // hold are dropped.
    bool setText(const QString &text, QString *error = nullptr);

    // Splits the cell into rows × columns cells of equal size; the content stays in the first
    // part. The table's grid gains the new column boundaries, and the other cells keep their
    // widths (their spans grow where a new boundary falls inside them). Rows are split by new
    // rows below in which the other cells of the row continue down; a cell that is itself part of
    // a vertical merge cannot be split into rows.
    bool split(int rows, int columns, QString *error = nullptr);

    // Replaces the content by the picture, in line, embedded in the package, sized to fit the
    // cell (its width, and the height of the rows it spans where these are fixed) with its aspect
    // kept. The bytes are read as readPicture() reads them; bytes it refuses fail, and the cell
    // is left as it was.
    bool setPicture(const Picture &picture, QString *error = nullptr);
    bool setPicture(const QByteArray &bytes, QString *error = nullptr);

private:
    friend class Table;
    friend class Row;
    Cell(DocumentData *doc, TableData *table, pugi::xml_node_struct *tc) : m_doc(doc), m_table(table), m_tc(tc) {}
    DocumentData *m_doc = nullptr;
    TableData *m_table = nullptr;
    pugi::xml_node_struct *m_tc = nullptr;
};

class Document
{
public:
    Document();
    ~Document();
    Document(Document &&other) noexcept;
    Document &operator=(Document &&other) noexcept;
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // Reads a package; false (the document empty) when the file cannot be read or is no
    // word-processing package.
    bool load(const QString &path, QString *error);
    bool loadBytes(const QByteArray &bytes, QString *error);
    bool isLoaded() const;

    int tableCount() const;
    // table(n), counted from 1; an invalid handle when there is none.
    Table table(int n) const;
    // Writes cell (row, column) of table n; fails, naming the cell, when the document lacks it.
    bool setCellText(int table, int row, int column, const QString &text, QString *error);

    bool hasBookmark(const QString &name) const;
    // Inserts `text` at the start of the bookmark, in the character format found there (line
    // breaks become line breaks within the paragraph); the bookmark then begins with the text.
    bool insertAtBookmark(const QString &name, const QString &text, QString *error);
    // Copies the body elements that stand between the one holding the start of bookmark `after`
    // and the one holding the start of bookmark `at`, and inserts `copies` copies of them right
    // before the latter, each copy after the first on a new page. Only where the bookmarks start
    // counts: a word processor may write one collapsed, doubled or without its end. The copies
    // carry no bookmarks. Tables in the copies count in table(n) from then on.
    bool copyBlock(const QString &after, const QString &at, int copies, QString *error);

    // The body's text: paragraphs joined by "\n", table cells each as their paragraphs.
    QString text() const;

    // The package's parts in package order, and one part's bytes as they would be saved.
    QStringList partNames() const;
    std::optional<QByteArray> part(const QString &name) const;

    // The package as it would be saved.
    std::optional<QByteArray> toBytes(QString *error) const;
    // Writes the package to `path` through a temporary file in the same folder renamed over it;
    // a read-only file there is not replaced. On failure the file at `path` is as it was.
    bool save(const QString &path, QString *error) const;

private:
    std::unique_ptr<DocumentData> d;
};

// Writes `bytes` to `path` as Document::save() writes a package: the file whole or not at all.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

// Zips an unpacked package (a folder holding "[Content_Types].xml", "_rels/.rels",
// "word/document.xml", ...) into `docxPath`, "[Content_Types].xml" first and the rest in name
// order, with fixed times so that the same folder always gives the same file. The templates are
// kept unpacked under data/templates/ and made this way by the build.
bool packFolder(const QString &folder, const QString &docxPath, QString *error);

} // namespace docx
