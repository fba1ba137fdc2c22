/*
 * Reads a .docx package into memory, edits its main XML tree, and turns the package back into zip
 * bytes. loadBytes() finds the main part through "_rels/.rels", parses it and fills a
 * DocumentData, the state that Document and its Table handles share. Edits change the pugixml
 * trees in place and set a dirty flag; part() then writes a dirty tree afresh and passes every
 * other part on as stored. The table list, the drawing ids, the relationships and the content
 * types are worked out on first need and kept. An edit that adds tables to the body must therefore
 * clear tablesKnown, and one that changes a tree must set its dirty flag.
 */
#include "docxdata.h"

#include "core/errortext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>

namespace docx {

namespace {

// Whitespace alone in an element is kept only where it is the sole content, so a w:t holding one
// blank survives while indentation between elements is dropped. The XML declaration is kept as a
// node so that serialise() can write it back.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// Default namespaces for the roots that loadXmlPart() makes; a part read from the package keeps
// its own.
const char *const RelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char *const ContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

bool parse(pugi::xml_document &doc, const QByteArray &bytes)
{
    // load_buffer works on a copy of its own, so `bytes` need not outlive the call. Empty input
    // counts as a failed parse.
    return doc.load_buffer(bytes.constData(), size_t(bytes.size()), ParseOptions, pugi::encoding_auto);
}

// The part a relationship target names, relative to the folder of the part that holds it.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    // A target with a leading slash counts from the package root, and part names are stored
    // without that slash: "/word/document.xml" gives "word/document.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // cleanPath folds the dots, so "../media/a.png" seen from "word" gives "media/a.png", a name
    // findPart() can match.
    return QDir::cleanPath(sourceFolder.isEmpty() ? target : sourceFolder + QLatin1Char('/') + target);
}

QString folderOf(const QString &partName)
{
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : partName.left(slash);
}

// Puts the part's file name into a "_rels" folder beside it: "word/document.xml" gives
// "word/_rels/document.xml.rels", and "document.xml" at the root gives "_rels/document.xml.rels".
QString relsNameOf(const QString &partName)
{
    const QString folder = folderOf(partName);
    const QString file = partName.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file
           + QStringLiteral(".rels");
}

// Every element below `root`, in document order.
void forEachElement(xml_node root, const std::function<void(xml_node)> &visit)
{
    // The node is visited before its children, and its next sibling is read after the visit. A
    // visitor must therefore not remove the node it is given; makeCopyUnique() collects such nodes
    // first.
    for (xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            visit(child);
            forEachElement(child, visit);
        }
    }
}

bool isBookmarkMark(xml_node n) { return isName(n, "w:bookmarkStart") || isName(n, "w:bookmarkEnd"); }

// Takes the first match in document order at any depth, comparing the name's UTF-8 bytes with
// case. Gives a null node when there is none.
xml_node findBookmarkStart(xml_node body, const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    return body.find_node(
        [&](xml_node n) { return isName(n, "w:bookmarkStart") && wanted == n.attribute("w:name").value(); });
}

// The child of the body that is or holds `n`.
xml_node bodyElementOf(xml_node body, xml_node n)
{
    // Climbs until the parent is the body. A child of the body comes back unchanged; a node
    // outside the body ends as null.
    while (n && n.parent() != body)
        n = n.parent();
    return n;
}

QString missingBookmark(const QString &name) { return QStringLiteral("文档中没有书签“%1”").arg(name); }

// Starts `copy` on a new page. A paragraph breaks the page before itself; a table gets a
// paragraph of its own that holds the break and takes no room, since one of the body's font size
// would spill onto a page of its own when what comes before it fills a page.
void breakPageBefore(xml_node body, xml_node copy)
{
    if (isName(copy, "w:p")) {
        xml_node pPr = copy.child("w:pPr");
        if (!pPr)
            pPr = copy.prepend_child("w:pPr");
        // An existing mark may be switched off by its w:val, so it is replaced by a bare one,
        // which means on.
        if (pPr.child("w:pageBreakBefore"))
            pPr.remove_child("w:pageBreakBefore");
        // The schema fixes the order inside w:pPr: w:pageBreakBefore follows w:pStyle, w:keepNext
        // and w:keepLines. One pass in that order steps over those present, so with w:pStyle and
        // w:jc the mark lands between them. When nothing is left after them, `place` is null and
        // the mark is appended.
        xml_node place = pPr.first_child();
        for (const char *before : {"w:pStyle", "w:keepNext", "w:keepLines"}) {
            if (isName(place, before))
                place = place.next_sibling();
        }
        place ? pPr.insert_child_before("w:pageBreakBefore", place) : pPr.append_child("w:pageBreakBefore");
        return;
    }
    // The break paragraph becomes a sibling right before the copy, so the body gains one element
    // more than the block holds.
    xml_node p = body.insert_child_before("w:p", copy);
    xml_node pPr = p.append_child("w:pPr");
    xml_node spacing = pPr.append_child("w:spacing");
    spacing.append_attribute("w:before") = "0";
    spacing.append_attribute("w:after") = "0";
    // With the "exact" rule the line height is in twentieths of a point, so 20 is one point
    // whatever the font. The sizes below are in half-points, so 2 is one point as well.
    spacing.append_attribute("w:line") = "20";
    spacing.append_attribute("w:lineRule") = "exact";
    const auto tiny = [](xml_node rPr) {
        rPr.append_child("w:sz").append_attribute("w:val") = "2";
        rPr.append_child("w:szCs").append_attribute("w:val") = "2";
    };
    // The paragraph mark has a character size of its own, apart from the run's, so both are made
    // tiny.
    tiny(pPr.append_child("w:rPr"));
    xml_node r = p.append_child("w:r");
    tiny(r.append_child("w:rPr"));
    r.append_child("w:br").append_attribute("w:type") = "page";
}

// A copy must not repeat the names and ids that must be unique in a document.
void makeCopyUnique(DocumentData &d, xml_node copy)
{
    // Removing a mark during the walk would cut off the siblings still to be visited, so marks are
    // gathered here and removed at the end.
    std::vector<xml_node> marks;
    // The copy already stands in the body when this runs, so the first takeDrawingId() counts its
    // old ids too and gives numbers above them.
    forEachElement(copy, [&](xml_node n) {
        if (isBookmarkMark(n))
            marks.push_back(n);
        else if (isName(n, "wp:docPr"))
            n.attribute("id").set_value(d.takeDrawingId());
        n.remove_attribute("w14:paraId");
        n.remove_attribute("w14:textId");
    });
    // forEachElement() visits only what lies below `copy`, so the copy's own ids are removed
    // separately.
    copy.remove_attribute("w14:paraId");
    copy.remove_attribute("w14:textId");
    for (xml_node mark : marks)
        mark.parent().remove_child(mark);
}

bool allowedInXml(char16_t u)
{
    // Judges one UTF-16 unit. Surrogates (0xD800 to 0xDFFF) are refused here, because only a pair
    // makes a character; xmlSafe() looks for pairs first.
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
}

} // namespace

// ---- text helpers

QString xmlSafe(const QString &text)
{
    // Most texts need nothing: they go back shared, uncopied.
    qsizetype bad = 0;
    // A surrogate also stops this scan, so text with a character beyond 0xFFFF takes the slower
    // path below, which keeps the pair.
    while (bad < text.size() && allowedInXml(text.at(bad).unicode()))
        ++bad;
    if (bad == text.size())
        return text;
    QString out = text.left(bad);
    for (qsizetype i = bad; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A full pair is kept and both units are consumed. A lone surrogate falls through to
        // allowedInXml() and is dropped: "A", 0x01 and a pair give "A" and the pair.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
        } else if (allowedInXml(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

// Gives at least one entry: empty text gives one empty line, and "a\r\nb\n" gives "a", "b" and an
// empty last line.
QStringList lines(const QString &text)
{
    QStringList out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out.append(text.mid(from, i - from));
        // The "\n" of a "\r\n" is skipped, otherwise the pair would give an extra empty line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    // `from` is still 0 only when no break was found, and then the text goes back shared.
    out.append(from == 0 ? text : text.mid(from));
    return out;
}

void appendRunText(xml_node r, const QString &line)
{
    if (!line.contains(QLatin1Char('\t'))) {
        xml_node t = r.append_child("w:t");
        // Without xml:space="preserve" a reader may drop blanks at the ends of the text.
        t.append_attribute("xml:space") = "preserve";
        t.append_child(pugi::node_pcdata).set_value(line.toUtf8().constData());
        return;
    }
    const QStringList pieces = line.split(QLatin1Char('\t'));
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        // One w:tab stands before each piece but the first, and empty pieces get no w:t: "a\t\tb"
        // becomes a w:t, two w:tab and a w:t.
        if (k > 0)
            r.append_child("w:tab");
        if (pieces.at(k).isEmpty())
            continue;
        xml_node t = r.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.append_child(pugi::node_pcdata).set_value(pieces.at(k).toUtf8().constData());
    }
}

void appendRunFormat(xml_node run, xml_node format)
{
    // The copy is appended, and w:rPr must be the first child of a run, so call this before any
    // text goes into the run.
    xml_node copy = run.append_copy(format);
    // remove_child does nothing for a name that is absent, so formats without revision marks pass
    // through unchanged.
    for (const char *revision : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
        copy.remove_child(revision);
}

// Collects at any depth, so text inside hyperlinks or other wrappers counts. Any w:br gives "\n",
// a page break included; deleted text is held in w:delText and does not appear.
QString paragraphText(xml_node p)
{
    QString out;
    forEachElement(p, [&](xml_node n) {
        if (isName(n, "w:t"))
            out += QString::fromUtf8(n.text().get());
        else if (isName(n, "w:tab"))
            out += QLatin1Char('\t');
        else if (isName(n, "w:br") || isName(n, "w:cr"))
            out += QLatin1Char('\n');
    });
    return out;
}

QString blockText(xml_node node)
{
    QStringList paragraphs;
    // The walk does not go below a w:p, since paragraphText() already takes everything in it. A
    // text box inside a paragraph is thus not listed twice.
    std::function<void(xml_node)> walk = [&](xml_node n) {
        for (xml_node child = n.first_child(); child; child = child.next_sibling()) {
            if (isName(child, "w:p"))
                paragraphs.append(paragraphText(child));
            else
                walk(child);
        }
    };
    walk(node);
    return paragraphs.join(QLatin1Char('\n'));
}

QByteArray serialise(const pugi::xml_document &doc)
{
    struct Writer : pugi::xml_writer
    {
        QByteArray out;
        void write(const void *data, size_t size) override
        {
            out.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    // Raw format adds no indentation or line breaks to the text. format_no_declaration only stops
    // pugixml from adding a default declaration; one held as a node in the tree is still written.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.out;
}

// ---- the package

xml_node DocumentData::body() const { return main.doc.child("w:document").child("w:body"); }

// Ignores case and gives null when nothing matches. The pointer goes into the `parts` vector, so
// adding a part invalidates it.
Part *DocumentData::findPart(const QString &name)
{
    for (Part &part : parts) {
        if (part.name.compare(name, Qt::CaseInsensitive) == 0)
            return &part;
    }
    return nullptr;
}

const Part *DocumentData::findPart(const QString &name) const
{
    return const_cast<DocumentData *>(this)->findPart(name);
}

const std::vector<pugi::xml_node_struct *> &DocumentData::topTables()
{
    // The list is built once and served until tablesKnown is cleared. Its entries are tree nodes,
    // which pugixml does not move when others are inserted.
    if (!tablesKnown) {
        tables.clear();
        std::function<void(xml_node)> collect = [&](xml_node parent) {
            for (xml_node child = parent.first_child(); child; child = child.next_sibling()) {
                // Tables inside a content control count as top-level ones, controls within
                // controls included. The walk does not enter a w:tbl, so nested tables are left
                // out.
                if (isName(child, "w:tbl"))
                    tables.push_back(child.internal_object());
                else if (isName(child, "w:sdt"))
                    collect(child.child("w:sdtContent"));
            }
        };
        collect(body());
        tablesKnown = true;
    }
    return tables;
}

TableData *DocumentData::tableOf(xml_node tbl)
{
    // One TableData per w:tbl, made on first request. The map owns it through a pointer, so its
    // address stays the same when the map grows and the handles that hold it stay valid.
    auto &slot = tableData[tbl.internal_object()];
    if (!slot) {
        slot = std::make_unique<TableData>();
        slot->tbl = tbl;
    }
    return slot.get();
}

bool DocumentData::loadXmlPart(XmlPart &part, const char *rootName, const char *ns, QString *error)
{
    if (part.loaded)
        return true;
    if (const Part *stored = findPart(part.name)) {
        // Well-formed XML with another root is refused too, since the callers add children to that
        // root.
        if (!parse(part.doc, stored->bytes) || !part.doc.child(rootName)) {
            if (error)
                *error = QStringLiteral("文档的“%1”已损坏").arg(part.name);
            return false;
        }
    } else {
        // The package lacks the part, so an empty tree with only declaration and root is built in
        // its place.
        xml_node decl = part.doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
        part.doc.append_child(rootName).append_attribute("xmlns") = ns;
        // This entry gives the new part its place in the package. Its bytes stay empty; the dirty
        // flag makes part() serve the tree instead.
        parts.push_back(Part{part.name, {}, std::time(nullptr)});
        part.dirty = true;
    }
    // Set only on success. A part that was merely parsed stays clean, so it is still saved as the
    // bytes that were read.
    part.loaded = true;
    return true;
}

int DocumentData::takeDrawingId()
{
    // Zero means not scanned yet. The scan leaves at least 1, so it runs once: with a highest id
    // of 7 the calls give 8, 9 and so on.
    if (nextDrawingId == 0) {
        int highest = 0;
        const auto scan = [&highest](xml_node root) {
            forEachElement(root, [&](xml_node n) {
                if (isName(n, "wp:docPr"))
                    highest = std::max(highest, n.attribute("id").as_int());
            });
        };
        scan(main.doc);
        // Word wants the ids unique across the document: headers and footers hold drawings too.
        for (const Part &part : parts) {
            // The main part was scanned as its live tree, edits included, while its stored bytes
            // may be out of date. The byte search spares parsing parts that cannot hold a drawing;
            // a part that does not parse is passed over.
            if (part.name == main.name || !part.bytes.contains("docPr"))
                continue;
            pugi::xml_document other;
            if (parse(other, part.bytes))
                scan(other);
        }
        nextDrawingId = highest + 1;
    }
    return nextDrawingId++;
}

std::optional<QString> DocumentData::addMedia(const QByteArray &bytes, const QString &extension,
                                              const QString &contentType, QString *error)
{
    // Both are loaded before the media part is added, so a damaged one fails with no picture left
    // in the package.
    if (!loadXmlPart(rels, "Relationships", RelationshipsNs, error)
        || !loadXmlPart(types, "Types", ContentTypesNs, error))
        return std::nullopt;

    const QString mainFolder = folderOf(main.name);
    QString target;
    // Takes the lowest free number for this extension. `target` stays relative to the main part's
    // folder, as the relationship needs it, while the package stores the full name:
    // "media/image1.png" under "word" is "word/media/image1.png".
    for (int n = 1;; ++n) {
        target = QStringLiteral("media/image%1.%2").arg(n).arg(extension);
        if (!findPart(resolveTarget(mainFolder, target)))
            break;
    }
    parts.push_back(Part{resolveTarget(mainFolder, target), bytes, std::time(nullptr)});

    xml_node relationships = rels.doc.child("Relationships");
    QString id;
    // Gaps are reused: with rId1 and rId3 present the new id is rId2.
    for (int n = 1;; ++n) {
        id = QStringLiteral("rId%1").arg(n);
        bool taken = false;
        for (xml_node r = relationships.child("Relationship"); r && !taken; r = r.next_sibling("Relationship"))
            taken = id == QString::fromUtf8(r.attribute("Id").value());
        if (!taken)
            break;
    }
    xml_node relationship = relationships.append_child("Relationship");
    relationship.append_attribute("Id") = id.toUtf8().constData();
    relationship.append_attribute("Type") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    relationship.append_attribute("Target") = target.toUtf8().constData();
    rels.dirty = true;

    xml_node typesRoot = types.doc.child("Types");
    bool known = false;
    // Only the extension is compared, without case. An entry that is already there keeps its
    // content type, and the `contentType` argument is then not used.
    for (xml_node d = typesRoot.child("Default"); d && !known; d = d.next_sibling("Default"))
        known = extension.compare(QString::fromUtf8(d.attribute("Extension").value()), Qt::CaseInsensitive) == 0;
    if (!known) {
        // Defaults stand before the overrides.
        xml_node first = typesRoot.first_child();
        xml_node entry = first ? typesRoot.insert_child_before("Default", first) : typesRoot.append_child("Default");
        entry.append_attribute("Extension") = extension.toUtf8().constData();
        entry.append_attribute("ContentType") = contentType.toUtf8().constData();
        types.dirty = true;
    }

    // The inline picture's prefixes, declared on the root as Word does.
    xml_node root = main.doc.child("w:document");
    // A prefix used without a declaration makes the XML invalid, and a second declaration of the
    // same prefix would too, hence the tests. Nothing here sets main.dirty, so the attributes are
    // saved once an edit of the main part sets it.
    if (!root.attribute("xmlns:wp"))
        root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return id;
}

// ---- Document

Document::Document() = default;
// Defined here, where DocumentData is complete; unique_ptr could not delete it from the header,
// which only declares it.
Document::~Document() = default;
// Handles point to the DocumentData and not to the Document, so a move leaves them valid.
// Assigning over a loaded Document destroys its old data and with it the handles into that.
Document::Document(Document &&other) noexcept = default;
Document &Document::operator=(Document &&other) noexcept = default;

bool Document::load(const QString &path, QString *error)
{
    // The old document goes first, so its handles are dead even when the new file cannot be read.
    d.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), describeError(file));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("文件“%1”是空文件（0字节），不是Word文档").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QString why;
    if (!loadBytes(bytes, &why)) {
        if (error)
            *error = QStringLiteral("文件“%1”不是有效的Word文档：%2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

bool Document::loadBytes(const QByteArray &bytes, QString *error)
{
    d.reset();
    // The package is built aside and moved into `d` at the very end, so each failure on the way
    // leaves the Document empty.
    auto data = std::make_unique<DocumentData>();
    if (!readZip(bytes, &data->parts, error))
        return false;
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!data->findPart(QStringLiteral("[Content_Types].xml")))
        return fail(QStringLiteral("缺少“[Content_Types].xml”"));
    const Part *packageRels = data->findPart(QStringLiteral("_rels/.rels"));
    pugi::xml_document relsDoc;
    if (!packageRels || !parse(relsDoc, packageRels->bytes))
        return fail(QStringLiteral("缺少或损坏了“_rels/.rels”"));
    // Only the end of the type is compared, which accepts both the transitional and the strict
    // form of the namespace. The first match wins.
    for (xml_node r = relsDoc.child("Relationships").child("Relationship"); r; r = r.next_sibling("Relationship")) {
        if (QString::fromUtf8(r.attribute("Type").value()).endsWith(QLatin1String("/officeDocument"))) {
            data->main.name = resolveTarget(QString(), QString::fromUtf8(r.attribute("Target").value()));
            break;
        }
    }
    const Part *mainPart = data->main.name.isEmpty() ? nullptr : data->findPart(data->main.name);
    if (!mainPart)
        return fail(QStringLiteral("缺少文档正文"));
    // The relationship may write the name in another case. The package's own spelling is kept
    // because takeDrawingId() compares it exactly.
    data->main.name = mainPart->name;
    if (!parse(data->main.doc, mainPart->bytes) || !data->body())
        return fail(QStringLiteral("文档正文“%1”已损坏").arg(mainPart->name));
    data->main.loaded = true;
    // These two are only named here; loadXmlPart() parses them when a picture is added. Text edits
    // thus leave both as they were read.
    data->rels.name = relsNameOf(data->main.name);
    data->types.name = QStringLiteral("[Content_Types].xml");
    d = std::move(data);
    return true;
}

bool Document::isLoaded() const { return d != nullptr; }

int Document::tableCount() const { return d ? int(d->topTables().size()) : 0; }

Table Document::table(int n) const
{
    // This check keeps n - 1 within the list. A table number outside 1 to tableCount() gives an
    // invalid handle.
    if (!d || n < 1 || n > tableCount())
        return {};
    return Table(d.get(), d->tableOf(node(d->topTables()[size_t(n - 1)])));
}

bool Document::setCellText(int table, int row, int column, const QString &text, QString *error)
{
    // `this->` is needed because the parameter `table` hides the method of that name.
    Cell cell = this->table(table).cell(row, column);
    if (!cell.isValid()) {
        if (error)
            *error = QStringLiteral("文档的第%1个表格中没有第%2行第%3列的单元格").arg(table).arg(row).arg(column);
        return false;
    }
    return cell.setText(text, error);
}

bool Document::hasBookmark(const QString &name) const { return d && findBookmarkStart(d->body(), name); }

bool Document::insertAtBookmark(const QString &name, const QString &text, QString *error)
{
    const xml_node start = d ? findBookmarkStart(d->body(), name) : xml_node();
    if (!start) {
        if (error)
            *error = missingBookmark(name);
        return false;
    }
    xml_node paragraph = start.parent();
    xml_node after = start; // the run goes right after this node
    if (!isName(paragraph, "w:p")) {
        // A bookmark between paragraphs marks the start of the next one.
        paragraph = start.next_sibling();
        // Several marks may stand in a row before the paragraph, so all of them are passed over.
        while (isBookmarkMark(paragraph))
            paragraph = paragraph.next_sibling();
        if (!isName(paragraph, "w:p")) {
            if (error)
                *error = QStringLiteral("书签“%1”不在段落中").arg(name);
            return false;
        }
        // w:pPr must stay the first child of its paragraph, so the run goes after it. A paragraph
        // without one leaves `after` null, and the run is then put first.
        after = paragraph.child("w:pPr");
    }
    // The character format found at the bookmark: the run after it, else the run before it,
    // else the paragraph mark's.
    xml_node format;
    // Runs without a w:rPr are passed over until one has a format. The search backwards starts
    // only when this one found nothing.
    for (xml_node n = start.next_sibling("w:r"); n && !format; n = n.next_sibling("w:r"))
        format = n.child("w:rPr");
    for (xml_node n = start.previous_sibling("w:r"); n && !format; n = n.previous_sibling("w:r"))
        format = n.child("w:rPr");
    if (!format)
        format = paragraph.child("w:pPr").child("w:rPr");

    // Each insertion lands directly behind the same node, so a later text stands before an earlier
    // one: inserting "A" and then "B" reads "BA".
    xml_node run = after ? paragraph.insert_child_after("w:r", after) : paragraph.prepend_child("w:r");
    if (format)
        appendRunFormat(run, format);
    // "a\nb" becomes a w:t, a w:br and a w:t in one run. Empty text still adds a run, with an
    // empty w:t.
    const QStringList parts = lines(xmlSafe(text));
    for (qsizetype k = 0; k < parts.size(); ++k) {
        if (k > 0)
            run.append_child("w:br");
        appendRunText(run, parts.at(k));
    }
    d->main.dirty = true;
    return true;
}

bool Document::copyBlock(const QString &after, const QString &at, int copies, QString *error)
{
    // Every check below comes before the first insertion, so a failed call leaves the body
    // unchanged.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!d)
        return fail(missingBookmark(after));
    xml_node body = d->body();
    const xml_node afterMark = findBookmarkStart(body, after);
    if (!afterMark)
        return fail(missingBookmark(after));
    const xml_node atMark = findBookmarkStart(body, at);
    if (!atMark)
        return fail(missingBookmark(at));
    // Zero copies is allowed: it succeeds and adds nothing.
    if (copies < 0)
        return fail(QStringLiteral("份数不能为负"));

    const xml_node first = bodyElementOf(body, afterMark);
    const xml_node target = bodyElementOf(body, atMark);
    // The elements are listed before any copying, because the copies land between them and
    // `target`; a live walk would meet its own copies. Bookmark marks are left out, so block[0] is
    // a real element that can take the page break.
    std::vector<xml_node> block;
    xml_node n = first.next_sibling();
    for (; n && n != target; n = n.next_sibling()) {
        if (!isBookmarkMark(n))
            block.push_back(n);
    }
    // The walk ran off the end of the body, so `at` does not stand after `after`, or both
    // bookmarks start in the same element.
    if (!n || first == target)
        return fail(QStringLiteral("书签“%1”不在书签“%2”之后").arg(at, after));
    if (block.empty())
        return fail(QStringLiteral("书签“%1”和“%2”之间没有要复制的内容").arg(after, at));

    // Inserting right before `target` keeps the order. A block P, T with two copies gives P T, P
    // T, P T and then the target, with a page break only before the last P. The originals are the
    // source each time, so no break is copied along.
    for (int copy = 0; copy < copies; ++copy) {
        for (size_t k = 0; k < block.size(); ++k) {
            const xml_node element = body.insert_copy_before(block[k], target);
            makeCopyUnique(*d, element);
            if (copy > 0 && k == 0)
                breakPageBefore(body, element);
        }
    }
    // The numbers of later tables shift: with one table in the block and two copies, a table(2)
    // behind the target becomes table(4). The TableData entries are keyed by node and stay good.
    d->tablesKnown = false;
    d->main.dirty = true;
    return true;
}

QString Document::text() const { return d ? blockText(d->body()) : QString(); }

QStringList Document::partNames() const
{
    QStringList names;
    if (d) {
        for (const Part &part : d->parts)
            names.append(part.name);
    }
    return names;
}

std::optional<QByteArray> Document::part(const QString &name) const
{
    if (!d)
        return std::nullopt;
    // Only a dirty part is written from its tree; a clean one falls through to the stored bytes
    // and goes out exactly as it was read.
    for (const XmlPart *xml : {&d->main, &d->rels, &d->types}) {
        if (xml->dirty && xml->name.compare(name, Qt::CaseInsensitive) == 0)
            return serialise(xml->doc);
    }
    const Part *stored = d->findPart(name);
    if (!stored)
        return std::nullopt;
    return stored->bytes;
}

std::optional<QByteArray> Document::toBytes(QString *error) const
{
    if (!d) {
        if (error)
            *error = QStringLiteral("没有打开的文档");
        return std::nullopt;
    }
    std::vector<QByteArray> contents;
    contents.reserve(d->parts.size());
    // `contents` runs parallel to `parts`, index by index. The names come from the list itself, so
    // part() finds each one and the result can be dereferenced.
    for (const Part &stored : d->parts)
        contents.push_back(*part(stored.name));
    return writeZip(d->parts, contents, error);
}

bool Document::save(const QString &path, QString *error) const
{
    // The whole package is built before writeFile() is called, so a failure up to there leaves the
    // file at `path` untouched.
    const auto bytes = toBytes(error);
    return bytes && writeFile(path, *bytes, error);
}

} // namespace docx
