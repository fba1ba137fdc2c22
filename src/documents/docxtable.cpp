// Tables: addressing, rows, cell text and the split of a cell.
#include "docxdata.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace docx {

namespace {

// The first run's character format in the cell's first paragraph, else its paragraph mark's.
xml_node firstRunFormat(xml_node p)
{
    // The first plain run settles the search even when it has no format of its own; the paragraph
    // mark's format is then the answer. A hyperlink, insertion or smart tag whose first run has no
    // format does not end the search.
    xml_node found;
    for (xml_node n = p.first_child(); n && !found; n = n.next_sibling()) {
        if (isName(n, "w:r"))
            found = n.child("w:rPr");
        else if (isName(n, "w:hyperlink") || isName(n, "w:ins") || isName(n, "w:smartTag"))
            found = n.child("w:r").child("w:rPr");
        if (found || isName(n, "w:r"))
            break;
    }
    return found ? found : p.child("w:pPr").child("w:rPr");
}

// Children that must stand in the schema's order, where we add them.
const char *const TcPrOrder[] = {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders",
                                 "w:shd", "w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign",
                                 "w:hideMark", "w:headers", "w:cellIns", "w:cellDel", "w:cellMerge", "w:tcPrChange"};
// The other children of w:pPr stand before these three in the schema.
const char *const PPrTail[] = {"w:rPr", "w:sectPr", "w:pPrChange"};

template <size_t N>
int rankIn(const char *const (&order)[N], const char *name)
{
    for (size_t k = 0; k < N; ++k) {
        if (std::strcmp(order[k], name) == 0)
            return int(k);
    }
    // An unlisted name ranks below every listed one, so ensureChild steps over it.
    return -1;
}

// The child `name` of `parent`, added in its place by `order` when missing.
template <size_t N>
xml_node ensureChild(xml_node parent, const char *name, const char *const (&order)[N])
{
    if (xml_node found = parent.child(name))
        return found;
    // `name` has to be in `order` for this to work. Adding w:vMerge (rank 4) beside w:tcW (1) and
    // w:shd (6) puts it before w:shd, the first child of a higher rank.
    const int rank = rankIn(order, name);
    for (xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (rankIn(order, n.name()) > rank)
            return parent.insert_child_before(name, n);
    }
    return parent.append_child(name);
}

xml_node cellProperties(xml_node tc)
{
    xml_node found = tc.child("w:tcPr");
    // The schema wants w:tcPr as the first child of a cell, hence the prepend.
    return found ? found : tc.prepend_child("w:tcPr");
}

// Empties `tc` but for its properties: its first paragraph stays, holding only its format, and
// its mark takes the first run's character format, so that text written later gets it.
void emptyCell(xml_node tc)
{
    // A cell has to hold at least one paragraph, so one is made when it has none of its own.
    xml_node keep = tc.child("w:p");
    if (!keep)
        keep = tc.append_child("w:p");
    for (xml_node n = tc.first_child(); n;) {
        // The next sibling is taken before the removal, which would end the walk.
        const xml_node next = n.next_sibling();
        if (n != keep && !isName(n, "w:tcPr"))
            tc.remove_child(n);
        n = next;
    }
    xml_node pPr = keep.child("w:pPr");
    const xml_node runFormat = firstRunFormat(keep);
    // When the format already comes from the paragraph mark it is in place. Otherwise it is moved,
    // not copied, out of its run, and this has to happen before the loop below removes the runs.
    if (runFormat && runFormat.parent() != pPr) {
        if (!pPr)
            pPr = keep.prepend_child("w:pPr");
        pPr.remove_child("w:rPr");
        xml_node place;
        for (xml_node n = pPr.first_child(); n && !place; n = n.next_sibling()) {
            // Rank 0 is w:rPr itself, removed just above, and -1 is an ordinary property. Only
            // w:sectPr and w:pPrChange have to follow the format, so it goes before the first of
            // them, or last when there is neither.
            if (rankIn(PPrTail, n.name()) > 0)
                place = n;
        }
        if (place)
            pPr.insert_move_before(runFormat, place);
        else
            pPr.append_move(runFormat);
    }
    for (xml_node n = keep.first_child(); n;) {
        const xml_node next = n.next_sibling();
        if (n != pPr)
            keep.remove_child(n);
        n = next;
    }
}

// A new row like `tr` right after `after`: same properties and cells, each cell empty, no
// repeating-header mark and no vertical merges.
xml_node cloneRowAfter(xml_node tr, xml_node after)
{
    // The copy takes `tr` as it stands now, so changes made to the row beforehand are copied too;
    // split marks its merges in `tr` first and relies on their removal below.
    xml_node copy = tr.parent().insert_copy_after(tr, after);
    copy.remove_attribute("w14:paraId");
    copy.remove_attribute("w14:textId");
    if (xml_node trPr = copy.child("w:trPr"))
        trPr.remove_child("w:tblHeader");
    for (xml_node tc = copy.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        // A cell without w:tcPr yields a null node here, on which pugixml's removal does nothing.
        tc.child("w:tcPr").remove_child("w:vMerge");
        emptyCell(tc);
    }
    return copy;
}

// Sets the w:val of a child of `properties`. With `omitWhenOne` a value of 1 removes the element
// instead, as for w:gridSpan, where a missing element means 1. A missing element is appended last,
// whatever the schema's order, so a caller that cares about its place has to add it with
// ensureChild first.
void setVal(xml_node properties, const char *name, int value, bool omitWhenOne)
{
    xml_node element = properties.child(name);
    if (omitWhenOne && value == 1) {
        properties.remove_child(element);
        return;
    }
    if (!element)
        element = properties.append_child(name);
    if (!element.attribute("w:val"))
        element.append_attribute("w:val");
    element.attribute("w:val").set_value(value);
}

} // namespace

// ---- the row index

xml_node TableData::row(int r)
{
    // Rows are numbered from 1.
    if (r < 1)
        return {};
    // The index grows only as far as it is asked for. `complete` is set when a search finds no
    // further row, so after row(3) on a table of three rows it is still false; row(4) sets it and
    // returns a null node.
    while (int(rows.size()) < r && !complete) {
        const xml_node next = rows.empty() ? tbl.child("w:tr") : node(rows.back()).next_sibling("w:tr");
        if (!next)
            complete = true;
        else
            rows.push_back(next.internal_object());
    }
    return int(rows.size()) >= r ? node(rows[size_t(r - 1)]) : xml_node();
}

// No table reaches INT_MAX rows, so this walks to the end and leaves the index complete. appendRow
// depends on that.
int TableData::rowCount()
{
    row(INT_MAX);
    return int(rows.size());
}

// Keeps the cells of one row, the last one asked for. The returned reference changes its content
// with the next call for another row, and whoever adds or removes cells in the kept row has to
// call forget().
const std::vector<pugi::xml_node_struct *> &TableData::cellsOfRow(xml_node tr)
{
    if (cellsOf != tr.internal_object()) {
        cells.clear();
        for (xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
            cells.push_back(tc.internal_object());
        cellsOf = tr.internal_object();
    }
    return cells;
}

// To be called after rows or cells change in ways the index does not follow. `tbl` stays, so the
// next row() starts again at the first w:tr.
void TableData::forget()
{
    rows.clear();
    complete = false;
    cellsOf = nullptr;
    cells.clear();
}

// ---- Table and Row

int Table::rowCount() const { return m_table ? m_table->rowCount() : 0; }

// A number outside the table gives an empty Row rather than an error.
Row Table::row(int r) const
{
    const xml_node tr = m_table ? m_table->row(r) : xml_node();
    return tr ? Row(m_doc, m_table, tr.internal_object()) : Row();
}

Cell Table::cell(int r, int c) const { return row(r).cell(c); }

Row Table::appendRow(QString *error)
{
    // Counting first completes the index, so the new row can simply be pushed at its end and the
    // index remains complete. A missing table counts 0 rows and is refused here too.
    const int count = rowCount();
    if (count == 0) {
        if (error)
            *error = QStringLiteral("表格没有可以仿照的行");
        return {};
    }
    const xml_node last = m_table->row(count);
    const xml_node copy = cloneRowAfter(last, last);
    m_table->rows.push_back(copy.internal_object());
    m_doc->main.dirty = true;
    return Row(m_doc, m_table, copy.internal_object());
}

Row Table::insertRowBelow(int r, QString *error)
{
    const xml_node tr = m_table ? m_table->row(r) : xml_node();
    if (!tr) {
        if (error)
            *error = QStringLiteral("表格中没有第%1行").arg(r);
        return {};
    }
    // Has to be read before the index is cut. Only when row r is known to be the last does the new
    // row end the table.
    const bool wasLast = m_table->complete && int(m_table->rows.size()) == r;
    const xml_node copy = cloneRowAfter(tr, tr);
    // Rows up to r keep their places; the new one follows; what lies below is found again on demand.
    m_table->rows.resize(size_t(r));
    // With five rows indexed and r = 2, the index becomes rows 1, 2 and the new one, and is not
    // complete; row(4) then walks on from the new row to the former third.
    m_table->rows.push_back(copy.internal_object());
    m_table->complete = wasLast;
    m_doc->main.dirty = true;
    return Row(m_doc, m_table, copy.internal_object());
}

int Row::cellCount() const { return m_tr ? int(m_table->cellsOfRow(node(m_tr)).size()) : 0; }

Cell Row::cell(int c) const
{
    if (!m_tr || c < 1)
        return {};
    const auto &cells = m_table->cellsOfRow(node(m_tr));
    // Cells are counted from 1 as they stand in the row, so a cell that spans several grid columns
    // counts once.
    return c <= int(cells.size()) ? Cell(m_doc, m_table, cells[size_t(c - 1)]) : Cell();
}

// ---- Cell

QString Cell::text() const { return m_tc ? blockText(node(m_tc)) : QString(); }

bool Cell::setText(const QString &text, QString *error)
{
    if (!m_tc) {
        if (error)
            *error = QStringLiteral("单元格不存在");
        return false;
    }
    xml_node tc = node(m_tc);
    // Besides clearing the cell, this moves the first run's format to the paragraph mark, where it
    // is read below for the new runs.
    emptyCell(tc);
    xml_node model = tc.child("w:p");
    const xml_node format = model.child("w:pPr").child("w:rPr");
    const QStringList parts = lines(xmlSafe(text));
    // The copies are made while the model paragraph is still bare. Were its run written first,
    // each further paragraph would begin with the first line's text.
    std::vector<xml_node> paragraphs{model};
    for (qsizetype k = 1; k < parts.size(); ++k)
        paragraphs.push_back(tc.insert_copy_after(model, paragraphs.back()));
    for (qsizetype k = 0; k < parts.size(); ++k) {
        // An empty line keeps its paragraph but gets no run: the parts "A", "" and "B" give three
        // paragraphs, the middle one bare. An empty text thus leaves one bare paragraph, on which
        // setPicture builds.
        if (parts.at(k).isEmpty())
            continue;
        xml_node run = paragraphs[size_t(k)].append_child("w:r");
        if (format)
            appendRunFormat(run, format);
        appendRunText(run, parts.at(k));
    }
    m_doc->main.dirty = true;
    return true;
}

bool Cell::split(int rows, int columns, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_tc)
        return fail(QStringLiteral("单元格不存在"));
    if (rows < 1 || columns < 1)
        return fail(QStringLiteral("拆分的行数和列数至少为1"));
    // Nothing to do, so the document is not marked as changed.
    if (rows == 1 && columns == 1)
        return true;
    const xml_node tc = node(m_tc);
    const xml_node tr = tc.parent();
    const xml_node tbl = m_table->tbl;
    xml_node grid = tbl.child("w:tblGrid");
    if (!grid || !grid.child("w:gridCol"))
        return fail(QStringLiteral("表格没有列网格，不能拆分单元格"));
    if (tc.child("w:tcPr").child("w:vMerge"))
        return fail(QStringLiteral("纵向合并的单元格不能拆分"));
    // Its position in the row finds the matching cell in each cloned row, as a clone keeps the
    // order of the cells.
    int index = 0;
    for (xml_node n = tr.child("w:tc"); n != tc; n = n.next_sibling("w:tc"))
        ++index;

    // The parts of the cell in the rows below, when it is split into rows.
    std::vector<xml_node> stack{tc};
    if (rows > 1) {
        // The other cells must look unsplit, so each starts a vertical merge that the new rows
        // continue. A cell already in a merge keeps its mark, be it the start or a continuation.
        for (xml_node other = tr.child("w:tc"); other; other = other.next_sibling("w:tc")) {
            if (other != tc && !other.child("w:tcPr").child("w:vMerge"))
                ensureChild(cellProperties(other), "w:vMerge", TcPrOrder).append_attribute("w:val") = "restart";
        }
        xml_node after = tr;
        for (int k = 1; k < rows; ++k) {
            // Each clone goes below the one before, so `stack` runs from top to bottom. Splitting
            // the middle of three cells into two rows gives a second row whose outer cells
            // continue those above and whose middle cell is free and empty.
            after = cloneRowAfter(tr, after);
            int position = 0;
            for (xml_node other = after.child("w:tc"); other; other = other.next_sibling("w:tc"), ++position) {
                if (position == index)
                    stack.push_back(other);
                else
                    ensureChild(cellProperties(other), "w:vMerge", TcPrOrder); // continues the cell above
            }
        }
    }

    if (columns > 1) {
        // Every cell's place in twips on the old grid.
        std::vector<int> edges{0};
        // Running sums of the column widths: columns of 2000 and 3000 give the edges 0, 2000 and
        // 5000. Places are kept in twips because the new grid numbers its columns differently.
        for (xml_node col = grid.child("w:gridCol"); col; col = col.next_sibling("w:gridCol"))
            edges.push_back(edges.back() + col.attribute("w:w").as_int());
        // A span that runs past the grid ends at its right edge.
        const auto edge = [&](int column) { return edges[size_t(std::clamp(column, 0, int(edges.size()) - 1))]; };
        struct Placed
        {
            xml_node tc;
            int from, to;
        };
        struct RowPlaces
        {
            xml_node tr;
            int before, after; // ends of the skipped grid columns before and after the cells
            int afterEnd;
            std::vector<Placed> cells;
        };
        std::vector<RowPlaces> layout;
        // All rows are measured, those added above included, before any cell or the grid changes.
        for (xml_node row = tbl.child("w:tr"); row; row = row.next_sibling("w:tr")) {
            RowPlaces places{row, 0, 0, 0, {}};
            int column = gridBefore(row);
            places.before = edge(column);
            for (xml_node cell = row.child("w:tc"); cell; cell = cell.next_sibling("w:tc")) {
                const int span = gridSpan(cell);
                places.cells.push_back({cell, edge(column), edge(column + span)});
                column += span;
            }
            places.after = edge(column);
            places.afterEnd = edge(column + row.child("w:trPr").child("w:gridAfter").attribute("w:val").as_int());
            layout.push_back(std::move(places));
        }
        const Placed *target = nullptr;
        for (const RowPlaces &places : layout) {
            for (const Placed &placed : places.cells) {
                if (placed.tc == tc)
                    target = &placed;
            }
        }
        if (!target)
            return fail(QStringLiteral("单元格不在表格中"));
        // Copied out now, since `target` points into a list of cells that is rebuilt below.
        const int from = target->from;
        const int width = target->to - target->from;
        std::vector<int> bounds;
        // Rounding each edge rather than each width keeps the sum exact: 1000 twips in three parts
        // give edges at 0, 333, 667 and 1000, so widths of 333, 334 and 333.
        for (int k = 0; k <= columns; ++k)
            bounds.push_back(from + int(std::lround(double(width) * k / columns)));
        std::vector<int> newEdges = edges;
        newEdges.insert(newEdges.end(), bounds.begin(), bounds.end());
        std::sort(newEdges.begin(), newEdges.end());
        // A new edge that falls on an old one adds no column. Splitting 2000 to 5000 in two on the
        // edges 0, 2000, 5000 gives 0, 2000, 3500, 5000.
        newEdges.erase(std::unique(newEdges.begin(), newEdges.end()), newEdges.end());
        const auto column = [&](int x) {
            // Each x passed in is an old edge or a bound, so it is found exactly and its index is
            // the column that starts there.
            return int(std::lower_bound(newEdges.begin(), newEdges.end(), x) - newEdges.begin());
        };

        // The parts of the split cells, each in its place.
        for (RowPlaces &places : layout) {
            for (size_t k = 0; k < places.cells.size(); ++k) {
                if (std::find(stack.begin(), stack.end(), places.cells[k].tc) == stack.end())
                    continue;
                xml_node previous = places.cells[k].tc;
                std::vector<Placed> pieces{{previous, bounds[0], bounds[1]}};
                for (int part = 1; part < columns; ++part) {
                    // The copy goes after the previous piece, which keeps the pieces in order from
                    // left to right. The first piece is the cell itself, with its content; the
                    // others keep only its properties and format.
                    xml_node piece = places.tr.insert_copy_after(places.cells[k].tc, previous);
                    emptyCell(piece);
                    pieces.push_back({piece, bounds[size_t(part)], bounds[size_t(part + 1)]});
                    previous = piece;
                }
                places.cells.erase(places.cells.begin() + qsizetype(k));
                places.cells.insert(places.cells.begin() + qsizetype(k), pieces.begin(), pieces.end());
                for (const Placed &piece : pieces) {
                    xml_node width = ensureChild(cellProperties(piece.tc), "w:tcW", TcPrOrder);
                    // The old width may be in another unit, so value and type are both written
                    // anew. Cells that are not split keep their width, as their edges do not move.
                    width.remove_attribute("w:w");
                    width.remove_attribute("w:type");
                    width.append_attribute("w:w") = piece.to - piece.from;
                    width.append_attribute("w:type") = "dxa";
                }
                // `stack` holds one cell per row, and the list being walked has just changed.
                break;
            }
        }
        for (const RowPlaces &places : layout) {
            xml_node trPr = places.tr.child("w:trPr");
            if (trPr.child("w:gridBefore"))
                setVal(trPr, "w:gridBefore", column(places.before), false);
            // The count may be 1, which has to be written out: a missing w:gridAfter means 0.
            if (trPr.child("w:gridAfter"))
                setVal(trPr, "w:gridAfter", column(places.afterEnd) - column(places.after), false);
            for (const Placed &placed : places.cells) {
                // In the example above, a cell over the whole width from 0 to 5000 goes from a
                // span of 2 to 3, while each new half has a span of 1 and loses any w:gridSpan
                // copied from the old cell.
                const int span = column(placed.to) - column(placed.from);
                if (span != 1)
                    ensureChild(cellProperties(placed.tc), "w:gridSpan", TcPrOrder);
                if (xml_node tcPr = placed.tc.child("w:tcPr"); tcPr.child("w:gridSpan"))
                    setVal(tcPr, "w:gridSpan", span, true);
            }
        }
        while (xml_node col = grid.child("w:gridCol"))
            grid.remove_child(col);
        // The widths are the gaps between edges, here 2000, 1500 and 1500, so the table stays as
        // wide as it was.
        for (size_t k = 1; k < newEdges.size(); ++k)
            grid.append_child("w:gridCol").append_attribute("w:w") = newEdges[k] - newEdges[k - 1];
    }
    // Both the rows and the cells of a row may have changed, so the index is built afresh on
    // demand.
    m_table->forget();
    m_doc->main.dirty = true;
    return true;
}

} // namespace docx
