#pragma once

// Inside the document layer: the package in memory and the table indexes.
#include "docx.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>
#include <vector>

namespace docx {

using pugi::xml_node;

struct Part
{
    QString name;
    QByteArray bytes; // for the parsed parts, what was read; the saved text comes from their tree
    std::time_t mtime = 0;
};

// A table's rows as far as they are known: `rows` always holds a correct prefix of the table's
// w:tr elements, so that writing rows one after another, at the end or below a fixed row, never
// walks the table again. `cells` caches the w:tc of the last row asked for.
struct TableData
{
    xml_node tbl;
    std::vector<pugi::xml_node_struct *> rows;
    bool complete = false; // rows holds every row
    pugi::xml_node_struct *cellsOf = nullptr;
    std::vector<pugi::xml_node_struct *> cells;

    xml_node row(int r);  // counted from 1; null when there is none
    int rowCount();
    const std::vector<pugi::xml_node_struct *> &cellsOfRow(xml_node tr);
    void forget(); // after a change of the table's shape
};

// One parsed XML part that may be written back.
struct XmlPart
{
    QString name;
    pugi::xml_document doc;
    bool loaded = false;
    bool dirty = false;
};

struct DocumentData
{
    std::vector<Part> parts; // in package order; new parts at the end
    XmlPart main;            // the main document part
    XmlPart rels;            // its relationships
    XmlPart types;           // [Content_Types].xml
    std::vector<pugi::xml_node_struct *> tables;
    bool tablesKnown = false;
    std::unordered_map<pugi::xml_node_struct *, std::unique_ptr<TableData>> tableData;
    int nextDrawingId = 0; // 0 until the document was scanned

    xml_node body() const;
    Part *findPart(const QString &name);
    const Part *findPart(const QString &name) const;
    const std::vector<pugi::xml_node_struct *> &topTables();
    TableData *tableOf(xml_node tbl);

    // The relationships and content types, parsed on first use (made when the package lacks them).
    bool loadXmlPart(XmlPart &part, const char *rootName, const char *ns, QString *error);
    // Adds a media part for the main document and returns its relationship id.
    std::optional<QString> addMedia(const QByteArray &bytes, const QString &extension, const QString &contentType,
                                    QString *error);
    int takeDrawingId();
};

// The bytes of an XML tree as the package stores them.
QByteArray serialise(const pugi::xml_document &doc);

// Text that XML 1.0 can hold: every other character dropped.
QString xmlSafe(const QString &text);
// The lines of `text`, split at "\r\n", "\n" and "\r".
QStringList lines(const QString &text);
// Appends to run `r` the text of one line: w:t pieces with blanks kept, tabs as w:tab.
void appendRunText(xml_node r, const QString &line);
// Gives run `r` a copy of `format` (a run's or a paragraph mark's) without its revision marks:
// the new run is no tracked change, and a run's format may not hold a mark's w:ins or w:del.
void appendRunFormat(xml_node r, xml_node format);
// The text of a paragraph, or of every paragraph below `node` joined by "\n".
QString paragraphText(xml_node p);
QString blockText(xml_node node);

// The zip container.
bool readZip(const QByteArray &bytes, std::vector<Part> *parts, QString *error);
std::optional<QByteArray> writeZip(const std::vector<Part> &parts, const std::vector<QByteArray> &contents,
                                   QString *error);

inline xml_node node(pugi::xml_node_struct *n) { return xml_node(n); }
inline bool isName(xml_node n, const char *name) { return std::strcmp(n.name(), name) == 0; }

// The grid columns a cell spans, and those a row leaves out before its first cell.
inline int gridSpan(xml_node tc)
{
    return std::max(1, tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1));
}
inline int gridBefore(xml_node tr) { return tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_int(0); }

} // namespace docx
