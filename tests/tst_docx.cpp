// The document layer: addressing, cell text, split, rows, bookmarks, block copies, pictures,
// the package passing through and the safe save.
#include "support/docxbuild.h"
#include "support/office.h"

#include "core/progress.h"
#include "core/schema.h"
#include "documents/docx.h"
#include "documents/recommendationform.h"
#include "documents/reportdocument.h"
#include "documents/summaries.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <algorithm>
#include <pugixml.hpp>

namespace {

// Builds one cell with a single paragraph and run. The pieces go in without escaping, so `text`
// must already be valid XML. An empty argument leaves its wrapper out altogether instead of
// writing an empty w:tcPr, w:pPr or w:rPr. Mind the order of the arguments: the run's properties
// come before the paragraph's here, though the markup has w:pPr first.
QString tc(const QString &text, const QString &properties = {}, const QString &runProperties = {},
           const QString &paragraphProperties = {})
{
    // The form of arg() with several strings fills the places in one pass, so a percent sign with
    // a digit inside `text` is not taken for a place of its own, as it would be with chained
    // calls.
    return QStringLiteral("<w:tc>%1<w:p>%2<w:r>%3<w:t>%4</w:t></w:r></w:p></w:tc>")
        .arg(properties.isEmpty() ? QString() : QStringLiteral("<w:tcPr>%1</w:tcPr>").arg(properties),
             paragraphProperties.isEmpty() ? QString() : QStringLiteral("<w:pPr>%1</w:pPr>").arg(paragraphProperties),
             runProperties.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(runProperties), text);
}

// `cells` is the joined output of tc() calls. The row properties go ahead of them because the
// schema wants w:trPr before the first w:tc.
QString trow(const QString &cells, const QString &rowProperties = {})
{
    return QStringLiteral("<w:tr>%1%2</w:tr>")
        .arg(rowProperties.isEmpty() ? QString() : QStringLiteral("<w:trPr>%1</w:trPr>").arg(rowProperties), cells);
}

// `grid` holds the column widths in twips. The rows are not checked against it: the spans in a row
// should add up to the number of grid columns, as with {3000, 3000, 3000} over a plain cell and
// one with a gridSpan of 2.
QString tbl(const QList<int> &grid, const QString &rows)
{
    QString cols;
    for (int w : grid)
        cols += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
    return QStringLiteral(
               "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>%1</w:tblGrid>%2</w:tbl>")
        .arg(cols, rows);
}

// A paragraph of one run. xml:space="preserve" keeps blanks at the ends of the text, and whatever
// is passed as `inside` lands before the run, where paragraph properties and bookmarks belong.
QString para(const QString &text, const QString &inside = {})
{
    return QStringLiteral("<w:p>%1<w:r><w:t xml:space=\"preserve\">%2</w:t></w:r></w:p>").arg(inside, text);
}

// Writes the start mark alone. The range is closed by a bookmarkEnd() with the same id: the two
// marks are paired by id, not by name, and blockCopies() leaves one start open on purpose.
QString bookmark(int id, const QString &name)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id).arg(name);
}
QString bookmarkEnd(int id) { return QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id); }

// Three rows: a span of two, a vertical merge down from row 2, a nested table in cell (3, 3).
QString addressingBody()
{
    const QString nested = tbl({1000}, trow(tc(QStringLiteral("nested"))));
    // Row 1 has two cells over three grid columns, row 2 has three, and row 3 opens with a
    // continuation cell written out by hand without a run. The table inside cell (3, 3) comes
    // before "b11" in the markup, so a count that went into cells would give the second body table
    // the number 3.
    return tbl({3000, 3000, 3000},
               trow(tc(QStringLiteral("a11")) + tc(QStringLiteral("a12"), QStringLiteral("<w:gridSpan w:val=\"2\"/>")))
                   + trow(tc(QStringLiteral("a21"), QStringLiteral("<w:vMerge w:val=\"restart\"/>"))
                        + tc(QStringLiteral("a22")) + tc(QStringLiteral("a23")))
                   + trow(QStringLiteral("<w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>") + tc(QStringLiteral("a32"))
                        + QStringLiteral("<w:tc>%1<w:p/></w:tc>").arg(nested)))
           + para(QStringLiteral("between")) + tbl({4000}, trow(tc(QStringLiteral("b11"))));
}

// A temporary folder for one test, removed with its files when the object is destroyed, so paths
// from path() are good only while it lives. The counter gives each document a file of its own,
// which lets a test make several without overwriting one.
class Scratch
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes `body`, with the parts in `extra`, as a package and loads it back. The load is not
    // tried when the write fails, so `error` keeps the first reason. A failure is recorded with
    // qFail, which does not leave the caller: the test goes on with a document that is not loaded.
    docx::Document make(const QString &body, const QMap<QString, QByteArray> &extra = {})
    {
        QString error;
        const QString file = path(QStringLiteral("doc%1.docx").arg(++m_count));
        docx::Document doc;
        if (!testdocx::write(file, body, &error, extra) || !doc.load(file, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return doc;
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

// The document part of `doc`, parsed.
std::unique_ptr<pugi::xml_document> documentPart(const docx::Document &doc, const QString &name = "word/document.xml")
{
    // Held by pointer because a pugi document cannot be copied. Nodes taken from it point into its
    // memory.
    auto xml = std::make_unique<pugi::xml_document>();
    const auto bytes = doc.part(name);
    // parse_ws_pcdata_single keeps a text of nothing but blanks when it is the sole child of its
    // element. Without it a w:t holding three blanks would read as empty, while indentation
    // between elements is still dropped.
    if (!bytes || !xml->load_buffer(bytes->constData(), size_t(bytes->size()),
                                    pugi::parse_default | pugi::parse_ws_pcdata_single))
        QTest::qFail(qPrintable("no part " + name), __FILE__, __LINE__);
    return xml;
}

// Saves and loads again: what another program reading the file would find.
docx::Document reloaded(const docx::Document &doc)
{
    // Goes through toBytes() and loadBytes() in memory, so that the checks see what was written
    // out and not the state the edits left in `doc`. On failure the test is marked failed and an
    // empty document comes back.
    QString error;
    const auto bytes = doc.toBytes(&error);
    docx::Document again;
    if (!bytes || !again.loadBytes(*bytes, &error))
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return again;
}

// A picture of one colour in the format named. The result of save() is not looked at: where Qt has
// no writer for the format the bytes stay empty, which picture() checks before it uses them.
QByteArray imageBytes(const char *format, QSize size = QSize(40, 20))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture full of detail, so that its coded data runs long and can be cut in the middle.
QByteArray detailedBytes(const char *format, bool progressive = false)
{
    QImage image(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The three channels change at different rates and wrap at 256, so neighbouring pixels
        // differ and the coder finds no large even areas to shorten.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, x * y % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A progressive JPEG holds the picture in several scans, each adding detail to the ones
    // before, so a file cut late still has early scans for the whole area. It needs test rows of
    // its own beside the ordinary JPEG.
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A JPEG whose frame declares `width` by `height`, with the coded data of a small picture.
QByteArray declaredJpeg(int width, int height)
{
    QByteArray bytes = imageBytes("JPG");
    // Looks for the marker of a baseline frame header. From there come two bytes of marker, two of
    // length and one of sample precision, so the height stands at offset 5 and the width at 7,
    // both high byte first. Without the marker the bytes go back unchanged.
    const qsizetype frame = bytes.indexOf(QByteArray::fromHex("ffc0"));
    if (frame > 0) {
        // The fields are 16 bits wide, so neither side can be declared larger than 65535; the
        // 60000 by 50000 used below fits. Overwriting in place keeps the length of the file and
        // its other offsets.
        qToBigEndian<quint16>(quint16(height), bytes.data() + frame + 5);
        qToBigEndian<quint16>(quint16(width), bytes.data() + frame + 7);
    }
    return bytes;
}

// A camera's JPEG, 40 by 20 as stored, tagged to be turned a quarter clockwise (Exif
// orientation 6): 20 by 40 as seen. Qt writes no such tag, so the segment is made here.
QByteArray turnedJpeg()
{
    QByteArray bytes = imageBytes("JPG");
    // The size is passed because the literal holds zero bytes: built from the plain pointer, the
    // array would end after "Exif".
    const QByteArray exif = QByteArray("Exif\0\0", 6)
        + QByteArray::fromHex("49492a000800000001001201030001000000060000000000000000");
    // The length of a JPEG segment counts its own two bytes but not the marker. Here 6 + 26 = 32
    // bytes of content give 34, written high byte first as 0x00 0x22.
    const int length = int(exif.size()) + 2;
    // Position 2 is right behind the two-byte start marker, so the tag comes ahead of the other
    // segments.
    bytes.insert(2, QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xff) + exif);
    return bytes;
}

// Qt reads GIF but cannot write it: a picture of one white pixel.
QByteArray gifBytes()
{
    // The size is given because the data is full of zero bytes. The literal is broken before "D"
    // since a \x escape takes in as many hex digits as follow: joined up, the 02 and the D would
    // become one number.
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                      43);
}

// The headers of the two Windows metafiles, framed 3 wide by 4 high: an enhanced metafile
// (rclFrame in hundredths of a millimetre) and a placeable one (its bounding box).
QByteArray emfBytes()
{
    // The rest of the header stays zero, the frame's left and top edges among it, so the right and
    // bottom edges written here are also its width and height: 3000 by 4000, a shape of 3 to 4.
    QByteArray emf(108, '\0');
    emf[0] = 1;
    qToLittleEndian<qint32>(3000, emf.data() + 32);
    qToLittleEndian<qint32>(4000, emf.data() + 36);
    emf.replace(40, 4, " EMF");
    return emf;
}

QByteArray wmfBytes()
{
    // The box starts at zero as well, so 300 by 400 is its size and its shape is the same 3 to 4
    // as the enhanced metafile's. One check in picture() can then serve both.
    QByteArray wmf(40, '\0');
    wmf.replace(0, 4, QByteArray("\xd7\xcd\xc6\x9a", 4));
    qToLittleEndian<qint16>(300, wmf.data() + 10);
    qToLittleEndian<qint16>(400, wmf.data() + 12);
    qToLittleEndian<quint16>(1440, wmf.data() + 14);
    return wmf;
}

// The result is an int so that QCOMPARE can set it against plain numbers. A path beginning with
// "//" searches from the top of the document whatever `root` is; a relative one such as "w:p/w:r"
// starts at `root`.
int count(const pugi::xml_node &root, const char *xpath) { return int(root.select_nodes(xpath).size()); }

// The order in which the schema lists the children of each kind of properties element: Word
// refuses a part where they come otherwise. Header and footer references share a place.
const QMap<QString, QStringList> &propertyOrders()
{
    // Built at the first call and kept. The keys carry the "w:" prefix and the names in the lists
    // do not, which is why outOfOrder() strips it from the children it looks up.
    static const QMap<QString, QStringList> orders = {
        {"w:pPr",
         QString("pStyle keepNext keepLines pageBreakBefore framePr widowControl numPr suppressLineNumbers pBdr shd "
                 "tabs suppressAutoHyphens kinsoku wordWrap overflowPunct topLinePunct autoSpaceDE autoSpaceDN bidi "
                 "adjustRightInd snapToGrid spacing ind contextualSpacing mirrorIndents suppressOverlap jc "
                 "textDirection textAlignment textboxTightWrap outlineLvl divId cnfStyle rPr sectPr pPrChange")
             .split(' ')},
        {"w:rPr",
         QString("ins del moveFrom moveTo rStyle rFonts b bCs i iCs caps smallCaps strike dstrike outline shadow "
                 "emboss imprint noProof snapToGrid vanish webHidden color spacing w kern position sz szCs highlight "
                 "u effect bdr shd fitText vertAlign rtl cs em lang eastAsianLayout specVanish oMath rPrChange")
             .split(' ')},
        {"w:tblPr",
         QString("tblStyle tblpPr tblOverlap bidiVisual tblStyleRowBandSize tblStyleColBandSize tblW jc "
                 "tblCellSpacing tblInd tblBorders shd tblLayout tblCellMar tblLook tblCaption tblDescription "
                 "tblPrChange")
             .split(' ')},
        {"w:tcPr",
         QString("cnfStyle tcW gridSpan hMerge vMerge tcBorders shd noWrap tcMar textDirection tcFitText vAlign "
                 "hideMark headers cellIns cellDel cellMerge tcPrChange")
             .split(' ')},
        {"w:sectPr",
         QString("headerReference footnotePr endnotePr type pgSz pgMar paperSrc pgBorders lnNumType pgNumType cols "
                 "formProt vAlign noEndnote titlePg textDirection bidi rtlGutter docGrid printerSettings sectPrChange")
             .split(' ')},
    };
    return orders;
}

// Every properties element under `root` whose children are out of the schema's order, as
// "parent: child after child".
QStringList outOfOrder(const pugi::xml_node &root)
{
    QStringList found;
    // Visits every element of the document, whatever node is passed in. An element that is not one
    // of the five kinds gets an empty list from value() and is passed over.
    for (const pugi::xpath_node &hit : root.select_nodes("//*")) {
        const pugi::xml_node properties = hit.node();
        const QStringList order = propertyOrders().value(QString::fromUtf8(properties.name()));
        if (order.isEmpty())
            continue;
        int last = -1;
        QString lastName;
        for (pugi::xml_node child = properties.first_child(); child; child = child.next_sibling()) {
            // Drops the two characters of "w:". A child with a longer prefix keeps part of it, is
            // not found in the list and so is reported.
            QString name = QString::fromUtf8(child.name()).mid(2);
            if (name == QLatin1String("footerReference"))
                name = QStringLiteral("headerReference");
            const int rank = order.indexOf(name);
            // In a w:tcPr that holds gridSpan (place 2) and then tcW (place 1), the rank 1 is
            // below `last` = 2, which gives "w:tcPr: w:tcW after w:gridSpan". Equal ranks pass, so
            // repeated references to headers and footers are in order. A name missing from the
            // list has rank -1 and is reported too.
            if (rank < last || rank < 0)
                found.append(QStringLiteral("%1: %2 after %3").arg(properties.name(), child.name(), lastName));
            // Keeps the furthest place reached, not the latest. With vMerge (4), tcW (1), gridSpan
            // (2) both later children are reported; measured against the latest place alone,
            // gridSpan would look right after tcW.
            last = std::max(last, rank);
            lastName = QString::fromUtf8(child.name());
        }
    }
    return found;
}

} // namespace

// QTest runs the private slots in the order they are declared, and a slot whose name ends in _data
// fills the table of cases for the slot named before it. The tests share no state: each makes its
// own documents or takes its bytes from its row.
class tst_docx : public QObject
{
    Q_OBJECT
private slots:
    void addressing_data();
    void addressing();
    void cellText_data();
    void cellText();
    void cellTextKeepsFormat();
    void splitIntoColumns();
    void splitIntoRowsAndColumns();
    void appendAndInsertRows();
    void manyRowsBelowOneRow();
    void bookmarkText();
    void newRunsCarryNoRevisionMarks();
    void blockCopies();
    void blockCopyErrors();
    void picture_data();
    void picture();
    void pictureFitsTheCell();
    void unreadablePicture_data();
    void unreadablePicture();
    void drawingIdsUniqueInThePackage();
    void untouchedPartsPassThrough();
    void damagedPackages_data();
    void damagedPackages();
    void saveReplacesThroughTemporaryFile();
    void failedSaveKeepsOldFile();
    void packingIsRepeatable();
    void templatesKeepTheSchemaOrder_data();
    void templatesKeepTheSchemaOrder();
    void wordProcessorReadsEveryEdit();
    void templatesSurviveAWordProcessor_data();
    void templatesSurviveAWordProcessor();
};

void tst_docx::addressing_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text"); // "-" for no such cell
    QTest::newRow("first") << 1 << 1 << 1 << "a11";
    QTest::newRow("a span counts once") << 1 << 1 << 2 << "a12";
    // Three grid columns but two cells: columns are counted in cells, so the spanning cell is
    // number 2 and there is no number 3.
    QTest::newRow("past the span") << 1 << 1 << 3 << "-";
    QTest::newRow("merge start") << 1 << 2 << 1 << "a21";
    QTest::newRow("after merge start") << 1 << 2 << 3 << "a23";
    // The lower part of a vertical merge is a cell of its own with no text. If it were skipped,
    // "a32" would move up to column 1 and the addresses in this row would differ from those above
    // it.
    QTest::newRow("continuation counts") << 1 << 3 << 1 << "";
    QTest::newRow("after continuation") << 1 << 3 << 2 << "a32";
    // The text takes in the paragraph of the inner table and then the empty paragraph that closes
    // the cell. Paragraphs are joined by a line break, hence the one at the end.
    QTest::newRow("cell with nested table") << 1 << 3 << 3 << "nested\n";
    QTest::newRow("no row 4") << 1 << 4 << 1 << "-";
    QTest::newRow("row 0") << 1 << 0 << 1 << "-";
    QTest::newRow("column 0") << 1 << 1 << 0 << "-";
    QTest::newRow("nested not counted") << 2 << 1 << 1 << "b11";
    QTest::newRow("no table 3") << 3 << 1 << 1 << "-";
    QTest::newRow("no table 0") << 0 << 1 << 1 << "-";
}

void tst_docx::addressing()
{
    QFETCH(int, table);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    Scratch scratch;
    docx::Document doc = scratch.make(addressingBody());
    QCOMPARE(doc.tableCount(), 2);
    QCOMPARE(doc.table(1).rowCount(), 3);
    // An address outside the document, whether table 0, table 3 or row 4, goes through the whole
    // chain and gives a cell that is not valid, so callers need to test the end of the chain
    // alone.
    const docx::Cell cell = doc.table(table).cell(row, column);
    QCOMPARE(cell.isValid(), text != QLatin1String("-"));
    if (cell.isValid())
        QCOMPARE(cell.text(), text);
    QString error;
    // Writing must succeed for exactly the addresses that cell() finds. For the others the message
    // has to name the row asked for.
    QCOMPARE(doc.setCellText(table, row, column, QStringLiteral("x"), &error), cell.isValid());
    if (!cell.isValid())
        QVERIFY(error.contains(QString::number(row)));
}

void tst_docx::cellText_data()
{
    QTest::addColumn<QString>("text");
    // The lines expected after a save and a load. A break separates paragraphs, so there is one
    // paragraph more than there are breaks.
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("plain") << "张三" << QStringList{"张三"};
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
    // Four paragraphs from three breaks: CR LF counts as one, two in a row leave an empty
    // paragraph between them, and the LF at the end opens an empty last one.
    QTest::newRow("empty lines kept") << "a\r\n\r\nb\n" << QStringList{"a", "", "b", ""};
    QTest::newRow("blanks kept") << "  two  blanks  " << QStringList{"  two  blanks  "};
    QTest::newRow("only blanks") << "   " << QStringList{"   "};
    QTest::newRow("tab") << "a\tb" << QStringList{"a\tb"};
    QTest::newRow("XML markup is text") << "<w:t>&amp;\"'" << QStringList{"<w:t>&amp;\"'"};
    // XML 1.0 allows no character below U+0020 except tab, LF and CR, not even as a reference. One
    // of these left in the text would make the whole part unreadable, so they go and the letters
    // around them stay.
    QTest::newRow("control characters dropped") << QString::fromUtf16(u"a\u0001b\u000Bc\u001Fd")
                                                 << QStringList{"abcd"};
    QTest::newRow("non-characters dropped") << QString::fromUtf16(u"a\uFFFEb\uFFFFc") << QStringList{"abc"};
    // Half of a surrogate pair is no character and has no form in UTF-8. It is added as a QChar
    // because a string literal cannot hold it.
    QTest::newRow("lone surrogate dropped") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                            << QStringList{"ab"};
    // U+20000 takes two UTF-16 units, each of them a surrogate. A filter that judged units one at
    // a time would throw the character away, so this row is the counterpart of the one before.
    QTest::newRow("pair kept") << QString::fromUtf16(u"a\U00020000b")
                               << QStringList{QString::fromUtf16(u"a\U00020000b")};
}

void tst_docx::cellText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paragraphs);
    Scratch scratch;
    docx::Document doc = scratch.make(addressingBody());
    QString error;
    // Cell (1, 2) is the one spanning two columns, which lets the test see that new text leaves
    // the cell's properties alone as well as its neighbour "a11".
    QVERIFY2(doc.table(1).cell(1, 2).setText(text, &error), qPrintable(error));
    const docx::Document again = reloaded(doc);
    QCOMPARE(again.table(1).cell(1, 2).text(), paragraphs.join('\n'));
    // Each line its own paragraph, and nothing else in the cell.
    auto xml = documentPart(again);
    const pugi::xml_node cell = xml->select_node("//w:tbl[1]/w:tr[1]/w:tc[2]").node();
    QCOMPARE(count(cell, "w:p"), int(paragraphs.size()));
    QCOMPARE(count(cell, "w:tcPr/w:gridSpan"), 1);
    QCOMPARE(again.table(1).cell(1, 1).text(), QStringLiteral("a11"));
}

void tst_docx::cellTextKeepsFormat()
{
    Scratch scratch;
    const QString formatted
        = QStringLiteral("<w:tc><w:tcPr><w:shd w:val=\"clear\" w:fill=\"EEEEEE\"/></w:tcPr>"
                         "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr>"
                         "<w:t>old</w:t></w:r><w:r><w:t> more</w:t></w:r></w:p>"
                         "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>second</w:t></w:r></w:p></w:tc>");
    // An empty cell whose paragraph mark carries the format.
    const QString empty = QStringLiteral("<w:tc><w:p><w:pPr><w:rPr><w:i/></w:rPr></w:pPr></w:p></w:tc>");
    docx::Document doc = scratch.make(tbl({3000, 3000}, trow(formatted + empty)));
    QString error;
    // Two lines into a cell that had two paragraphs of different format. Both new paragraphs take
    // theirs from the first: centred, bold, size 28, with one run each. The right-aligned second
    // paragraph and the plain second run leave nothing behind.
    QVERIFY(doc.table(1).cell(1, 1).setText(QStringLiteral("one\ntwo"), &error));
    QVERIFY(doc.table(1).cell(1, 2).setText(QStringLiteral("new"), &error));
    auto xml = documentPart(reloaded(doc));
    const pugi::xml_node first = xml->select_node("//w:tc[1]").node();
    QCOMPARE(count(first, "w:tcPr/w:shd"), 1);
    QCOMPARE(count(first, "w:p"), 2);
    QCOMPARE(count(first, "w:p/w:pPr/w:jc[@w:val='center']"), 2);
    QCOMPARE(count(first, "w:p/w:r/w:rPr/w:b"), 2);
    QCOMPARE(count(first, "w:p/w:r/w:rPr/w:sz[@w:val='28']"), 2);
    QCOMPARE(count(first, "w:p/w:r"), 2);
    // This cell had no run to copy from, so the italic can only have come from the format of the
    // paragraph mark.
    QCOMPARE(count(xml->document_element(), "//w:tc[2]/w:p/w:r/w:rPr/w:i"), 1);
    // Blanks at the ends of a w:t may be dropped by a reader unless the element says to keep them,
    // so the attribute is there even for a text without any.
    QCOMPARE(QString::fromUtf8(xml->select_node("//w:tc[1]/w:p[1]/w:r/w:t").node().attribute("xml:space").value()),
             QStringLiteral("preserve"));
}

void tst_docx::splitIntoColumns()
{
    Scratch scratch;
    // A title row, the full-width row to split, and a row of two cells whose border falls inside
    // one of the new columns.
    docx::Document doc = scratch.make(tbl(
        {3000, 6000}, trow(tc(QStringLiteral("title"), QStringLiteral("<w:gridSpan w:val=\"2\"/>"))) +
                          trow(tc(QStringLiteral("heads"),
                                  QStringLiteral("<w:tcW w:w=\"9000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"))) +
                          trow(tc(QStringLiteral("left")) + tc(QStringLiteral("right")))));
    QString error;
    docx::Cell cell = doc.table(1).cell(2, 1);
    // The cell is 9000 twips wide, so four parts are 2250 each. Their borders do not match the
    // grid of 3000 and 6000, so the table's grid has to be cut finer and the rows above and below
    // must span more columns to stay as they look.
    QVERIFY2(cell.split(1, 4, &error), qPrintable(error));
    // The handle is still good after the split and stands for the first part, which keeps the old
    // text.
    QCOMPARE(cell.text(), QStringLiteral("heads"));
    docx::Table table = doc.table(1);
    QCOMPARE(table.row(2).cellCount(), 4);
    QCOMPARE(table.row(1).cellCount(), 1);
    QCOMPARE(table.row(3).cellCount(), 2);
    for (int c = 1; c <= 4; ++c)
        QVERIFY(table.cell(2, c).setText(QString::number(c), &error));
    const docx::Document again = reloaded(doc);
    QCOMPARE(again.table(1).cell(2, 4).text(), QStringLiteral("4"));
    QCOMPARE(again.table(1).cell(3, 2).text(), QStringLiteral("right"));

    auto xml = documentPart(again);
    QStringList widths;
    for (const auto &col : xml->select_nodes("//w:tblGrid/w:gridCol"))
        widths.append(QString::fromUtf8(col.node().attribute("w:w").value()));
    // New borders at 2250, 4500, 6750; the old one at 3000 stays.
    QCOMPARE(widths, (QStringList{"2250", "750", "1500", "2250", "2250"}));
    // A cell without w:gridSpan covers one column, so a missing element reads as 1.
    const auto span = [&](const char *xpath) {
        const pugi::xml_node n = xml->select_node(xpath).node().child("w:tcPr").child("w:gridSpan");
        return n ? n.attribute("w:val").as_int() : 1;
    };
    // The title covers all five columns. The second part runs from 2250 to 4500 and takes the
    // columns of 750 and 1500; "left" ends at 3000 and takes 2250 and 750; "right" takes the
    // remaining three.
    QCOMPARE(span("//w:tr[1]/w:tc[1]"), 5);
    QCOMPARE(span("//w:tr[2]/w:tc[1]"), 1);
    QCOMPARE(span("//w:tr[2]/w:tc[2]"), 2);
    QCOMPARE(span("//w:tr[2]/w:tc[4]"), 1);
    QCOMPARE(span("//w:tr[3]/w:tc[1]"), 2);
    QCOMPARE(span("//w:tr[3]/w:tc[2]"), 3);
    QCOMPARE(QString::fromUtf8(xml->select_node("//w:tr[2]/w:tc[2]/w:tcPr/w:tcW").node().attribute("w:w").value()),
             QStringLiteral("2250"));
    // The schema's order within the cell properties: width before span.
    const pugi::xml_node tcPr = xml->select_node("//w:tr[2]/w:tc[2]/w:tcPr").node();
    QCOMPARE(QString::fromUtf8(tcPr.first_child().name()), QStringLiteral("w:tcW"));
}

void tst_docx::splitIntoRowsAndColumns()
{
    Scratch scratch;
    docx::Document doc =
        scratch.make(tbl({2000, 2000}, trow(tc(QStringLiteral("label")) + tc(QStringLiteral("value"))) +
                                           trow(tc(QStringLiteral("next")) + tc(QStringLiteral("row")))));
    QString error;
    // Two parts across cut the second column in two, so the grid grows to three columns. Two parts
    // down add a row under the first, and "next" moves from row 2 to row 3.
    QVERIFY2(doc.table(1).cell(1, 2).split(2, 2, &error), qPrintable(error));
    docx::Table table = doc.table(1);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.row(1).cellCount(), 3);
    QCOMPARE(table.row(2).cellCount(), 3);
    QCOMPARE(table.cell(1, 2).text(), QStringLiteral("value"));
    QCOMPARE(table.cell(3, 1).text(), QStringLiteral("next"));
    auto xml = documentPart(reloaded(doc));
    // The label continues down beside the two new rows of parts.
    QCOMPARE(QString::fromUtf8(xml->select_node("//w:tr[1]/w:tc[1]/w:tcPr/w:vMerge").node().attribute("w:val").value()),
             QStringLiteral("restart"));
    // A w:vMerge without a value continues the merge begun above. Row 2 thus has three cells, the
    // hidden lower part of the label and two real parts, and the parts themselves carry no merge.
    QCOMPARE(count(xml->document_element(), "//w:tr[2]/w:tc[1]/w:tcPr/w:vMerge[not(@w:val)]"), 1);
    QCOMPARE(count(xml->document_element(), "//w:tr[2]/w:tc[2]/w:tcPr/w:vMerge"), 0);
    QCOMPARE(count(xml->document_element(), "//w:tr[3]/w:tc[1]/w:tcPr/w:vMerge"), 0);
    QCOMPARE(count(xml->document_element(), "//w:tblGrid/w:gridCol"), 3);
    // A continuation cell cannot be split.
    QVERIFY(!doc.table(1).cell(2, 1).split(2, 1, &error));
    QVERIFY(!error.isEmpty());
}

void tst_docx::appendAndInsertRows()
{
    Scratch scratch;
    const QString header = trow(tc(QStringLiteral("序号")) + tc(QStringLiteral("姓名")), QStringLiteral("<w:tblHeader/>"));
    const QString model =
        trow(tc(QStringLiteral("1"), {}, QStringLiteral("<w:b/>"), QStringLiteral("<w:jc w:val=\"center\"/>")) +
                 tc(QStringLiteral("x"), QStringLiteral("<w:shd w:val=\"clear\" w:fill=\"FFFF00\"/>")),
             QStringLiteral("<w:trHeight w:val=\"400\"/>"));
    docx::Document doc = scratch.make(tbl({1000, 3000}, header + model));
    docx::Table table = doc.table(1);
    QString error;
    // The new row is modelled on the last one: same number of cells and same format, with the text
    // emptied.
    docx::Row appended = table.appendRow(&error);
    QVERIFY2(appended.isValid(), qPrintable(error));
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(appended.cellCount(), 2);
    QCOMPARE(appended.cell(1).text(), QString());
    QVERIFY(appended.cell(1).setText(QStringLiteral("last"), &error));
    // Here the header is the model, as it is the row above the new one. The order is now header,
    // new row, "1", "last".
    docx::Row belowHeader = table.insertRowBelow(1, &error);
    QVERIFY(belowHeader.isValid());
    QVERIFY(belowHeader.cell(2).setText(QStringLiteral("under header"), &error));
    // There are four rows by now. A row number that does not exist gives a row that is not valid
    // and a message with the number in it, and changes nothing in the table.
    QVERIFY(!table.insertRowBelow(9, &error).isValid());
    QVERIFY(error.contains(QStringLiteral("9")));

    const docx::Document again = reloaded(doc);
    QCOMPARE(again.table(1).rowCount(), 4);
    QCOMPARE(again.table(1).cell(2, 2).text(), QStringLiteral("under header"));
    QCOMPARE(again.table(1).cell(3, 1).text(), QStringLiteral("1"));
    QCOMPARE(again.table(1).cell(4, 1).text(), QStringLiteral("last"));
    auto xml = documentPart(again);
    // The header's repeat mark stays on the header only; the model row's format goes with it.
    QCOMPARE(count(xml->document_element(), "//w:tblHeader"), 1);
    QCOMPARE(count(xml->document_element(), "//w:tr[1]/w:trPr/w:tblHeader"), 1);
    QCOMPARE(count(xml->document_element(), "//w:tr[4]/w:trPr/w:trHeight[@w:val='400']"), 1);
    QCOMPARE(count(xml->document_element(), "//w:tr[4]/w:tc[1]/w:p/w:pPr/w:jc[@w:val='center']"), 1);
    QCOMPARE(count(xml->document_element(), "//w:tr[4]/w:tc[1]/w:p/w:r/w:rPr/w:b"), 1);
    QCOMPARE(count(xml->document_element(), "//w:tr[4]/w:tc[2]/w:tcPr/w:shd[@w:fill='FFFF00']"), 1);
    // The cells of the new row 2 have no properties because the header's have none. A yellow
    // second cell belongs to the model row, so the count shows which row the format was taken
    // from.
    QCOMPARE(count(xml->document_element(), "//w:tr[2]/w:tc[1]/w:tcPr"), 0);
}

void tst_docx::manyRowsBelowOneRow()
{
    // Rows written one by one below row 2 end up in the reverse order, each addressed correctly
    // while the table grows, and rows further down are found again afterwards.
    Scratch scratch;
    docx::Document doc = scratch.make(tbl({2000, 2000}, trow(tc(QStringLiteral("title")) + tc({}))
                                                            + trow(tc(QStringLiteral("head")) + tc({}))
                                                            + trow(tc(QStringLiteral("foot")) + tc({}))));
    docx::Table table = doc.table(1);
    QString error;
    for (int k = 1; k <= 500; ++k) {
        QVERIFY(table.insertRowBelow(2, &error).isValid());
        QVERIFY(table.cell(3, 1).setText(QString::number(k), &error));
        QVERIFY(table.cell(3, 2).setText(QStringLiteral("v%1").arg(k), &error));
    }
    QCOMPARE(table.rowCount(), 503);
    QCOMPARE(table.cell(3, 1).text(), QStringLiteral("500"));
    // Each insertion pushes the earlier ones down, so the row written for k ends at 503 - k: 500
    // at row 3, 1 at row 502. The last check below uses the same sum, row 250 holding 253.
    QCOMPARE(table.cell(502, 2).text(), QStringLiteral("v1"));
    QCOMPARE(table.cell(503, 1).text(), QStringLiteral("foot"));
    QVERIFY(table.appendRow(&error).cell(1).setText(QStringLiteral("end"), &error));
    QCOMPARE(reloaded(doc).table(1).cell(504, 1).text(), QStringLiteral("end"));
    QCOMPARE(reloaded(doc).table(1).cell(250, 1).text(), QStringLiteral("253"));
}

void tst_docx::bookmarkText()
{
    Scratch scratch;
    // Two kinds of place: "Begin" stands inside a paragraph, before its bold run, while "Between"
    // stands directly in the body between two paragraphs.
    docx::Document doc = scratch.make(
        QStringLiteral("<w:p>%1<w:r><w:rPr><w:b/></w:rPr><w:t>评审专家汇总表</w:t></w:r>%2</w:p>")
            .arg(bookmark(0, QStringLiteral("Begin")), bookmarkEnd(0))
        + bookmark(1, QStringLiteral("Between")) + bookmarkEnd(1) + para(QStringLiteral("next paragraph")));
    QString error;
    QVERIFY(doc.hasBookmark(QStringLiteral("Begin")));
    QVERIFY2(doc.insertAtBookmark(QStringLiteral("Begin"), QStringLiteral("科技奖励 "), &error), qPrintable(error));
    QVERIFY2(doc.insertAtBookmark(QStringLiteral("Between"), QStringLiteral("first\nsecond"), &error),
             qPrintable(error));
    QVERIFY(!doc.insertAtBookmark(QStringLiteral("Nowhere"), QStringLiteral("x"), &error));
    QVERIFY(error.contains(QStringLiteral("Nowhere")));
    const docx::Document again = reloaded(doc);
    // At "Between" the first line becomes a paragraph of its own and the last is put in front of
    // the text that follows, so "second" and "next paragraph" end up in one paragraph.
    QCOMPARE(again.text(), QStringLiteral("科技奖励 评审专家汇总表\nfirst\nsecondnext paragraph"));
    auto xml = documentPart(again);
    // The run inserted at "Begin" takes the bold of the run beside it, which makes two bold runs
    // in the first paragraph.
    QCOMPARE(count(xml->document_element(), "//w:p[1]/w:r/w:rPr/w:b"), 2);
}

// A paragraph mark tracked as inserted carries w:ins in its format, where a run's format may not
// hold it: every new run, text or picture, takes the format without it.
void tst_docx::newRunsCarryNoRevisionMarks()
{
    Scratch scratch;
    const QString markFormat = QStringLiteral(
        "<w:pPr><w:rPr><w:ins w:id=\"7\" w:author=\"a\" w:date=\"2020-01-01T00:00:00Z\"/><w:b/></w:rPr></w:pPr>");
    const QString cell = QStringLiteral("<w:tc><w:p>%1</w:p></w:tc>").arg(markFormat);
    // None of the three paragraphs has a run, so the format of the mark is the only one a new run
    // can take. The places stand for the three ways of making a run: text at a bookmark, text in a
    // cell, a picture in a cell.
    docx::Document doc = scratch.make(
        QStringLiteral("<w:p>%1%2%3</w:p>").arg(markFormat, bookmark(0, QStringLiteral("Mark")), bookmarkEnd(0))
        + tbl({3000, 3000}, trow(cell + cell)));
    QString error;
    QVERIFY2(doc.insertAtBookmark(QStringLiteral("Mark"), QStringLiteral("text"), &error), qPrintable(error));
    QVERIFY2(doc.table(1).cell(1, 1).setText(QStringLiteral("text"), &error), qPrintable(error));
    QVERIFY2(doc.table(1).cell(1, 2).setPicture(imageBytes("PNG"), &error), qPrintable(error));
    auto xml = documentPart(reloaded(doc));
    const pugi::xml_node root = xml->document_element();
    QCOMPARE(count(root, "//w:r"), 3);
    QCOMPARE(count(root, "//w:r/w:rPr/w:b"), 3);
    QCOMPARE(count(root, "//w:r/w:rPr/w:ins"), 0);
    // The marks themselves are left as they were: their tracked insertion belongs there and must
    // not be lost when the format is copied.
    QCOMPARE(count(root, "//w:pPr/w:rPr/w:ins"), 3);
}

void tst_docx::blockCopies()
{
    Scratch scratch;
    // The title, the section (a caption paragraph, a table and a paragraph after it) and the
    // place for the copies, its bookmark written as LibreOffice writes one in an empty
    // paragraph: twice, the first without its end.
    const QString section = para(QStringLiteral("section")) +
                            tbl({2000, 2000}, trow(tc(QStringLiteral("caption")) + tc({})) +
                                                  trow(tc(QStringLiteral("head")) + tc({}))) +
                            para(QStringLiteral("end"));
    const QString title = QStringLiteral("<w:p>%1%2<w:r><w:t>title</w:t></w:r></w:p>")
                              .arg(bookmark(0, QStringLiteral("Begin")), bookmarkEnd(0));
    const QString after = QStringLiteral("<w:p>%1%2%3</w:p>")
                              .arg(bookmark(1, QStringLiteral("After")), bookmark(2, QStringLiteral("After")),
                                   bookmarkEnd(2));
    docx::Document doc = scratch.make(title + section + after);
    QString error;
    // The block is what lies between the paragraph holding the first bookmark and the one holding
    // the second, without either. Three copies go in ahead of the "After" paragraph, so that with
    // the original there are four tables.
    QVERIFY2(doc.copyBlock(QStringLiteral("Begin"), QStringLiteral("After"), 3, &error), qPrintable(error));
    QCOMPARE(doc.tableCount(), 4);
    // Each copy is a table of its own.
    for (int t = 1; t <= 4; ++t)
        QVERIFY(doc.setCellText(t, 1, 1, QStringLiteral("group %1").arg(t), &error));
    // A row added to table 3 must leave table 2 with its two rows: a copy that still shared nodes
    // with another would show the change there too.
    QVERIFY(doc.table(3).insertRowBelow(2, &error).cell(1).setText(QStringLiteral("member"), &error));
    QCOMPARE(doc.table(2).rowCount(), 2);
    QCOMPARE(doc.table(3).rowCount(), 3);

    const docx::Document again = reloaded(doc);
    QCOMPARE(again.text().count(QStringLiteral("section")), 4);
    auto xml = documentPart(again);
    const pugi::xml_node body = xml->select_node("//w:body").node();
    // The copies after the first begin a page with their first paragraph: no paragraph of its own
    // holds the break.
    QCOMPARE(count(body, "//w:br"), 0);
    // Bookmarks stay unique: the copies carry none.
    QCOMPARE(count(body, "//w:bookmarkStart"), 3);
    // Order: title, section, copy, copy on a new page, copy on a new page, the "After" paragraph.
    QStringList kinds;
    for (pugi::xml_node n = body.first_child(); n; n = n.next_sibling()) {
        if (std::strcmp(n.name(), "w:tbl") == 0)
            kinds << QStringLiteral("T");
        else if (std::strcmp(n.name(), "w:p") == 0)
            kinds << QString::fromUtf8(n.select_node("w:r/w:t").node().text().get())
                         + (n.child("w:pPr").child("w:pageBreakBefore") ? QStringLiteral("/") : QString());
    }
    // The first copy follows the original on the same page; the second and third have the break.
    // One title, four times three pieces and the empty "After" paragraph make 14 entries.
    QCOMPARE(kinds, (QStringList{"title", "section", "T", "end", "section", "T", "end", "section/", "T", "end",
                                 "section/", "T", "end", ""}));
    QCOMPARE(again.table(4).cell(1, 1).text(), QStringLiteral("group 4"));
    QCOMPARE(again.table(3).cell(3, 1).text(), QStringLiteral("member"));

    // No copies: nothing changes.
    docx::Document none = scratch.make(title + section + after);
    QVERIFY(none.copyBlock(QStringLiteral("Begin"), QStringLiteral("After"), 0, &error));
    QCOMPARE(none.tableCount(), 1);

    // A block that begins with its table: the break gets a paragraph a point high, so that it
    // never stands alone on a page.
    docx::Document tableFirst = scratch.make(title + tbl({2000}, trow(tc(QStringLiteral("t")))) + after);
    // Two copies need one break, the first copy having none. A table cannot carry pageBreakBefore
    // as a paragraph does, so this break sits in a run between the two copied tables.
    QVERIFY(tableFirst.copyBlock(QStringLiteral("Begin"), QStringLiteral("After"), 2, &error));
    QCOMPARE(tableFirst.tableCount(), 3);
    xml = documentPart(reloaded(tableFirst));
    const pugi::xpath_node_set breaks = xml->select_nodes("//w:body/w:p[w:r/w:br[@w:type='page']]");
    QCOMPARE(breaks.size(), size_t(1));
    const pugi::xml_node breakParagraph = breaks.first().node();
    QCOMPARE(QString(breakParagraph.previous_sibling().name()), QStringLiteral("w:tbl"));
    QCOMPARE(QString(breakParagraph.next_sibling().name()), QStringLiteral("w:tbl"));
    // Line spacing is in twentieths of a point and font size in half points, so 20 and 2 are both
    // one point.
    QCOMPARE(breakParagraph.select_node("w:pPr/w:spacing").node().attribute("w:line").as_int(), 20);
    QCOMPARE(breakParagraph.select_node("w:pPr/w:rPr/w:sz").node().attribute("w:val").as_int(), 2);
}

void tst_docx::blockCopyErrors()
{
    Scratch scratch;
    docx::Document doc =
        scratch.make(QStringLiteral("<w:p>%1%2<w:r><w:t>one</w:t></w:r></w:p>").arg(bookmark(1, "A"), bookmarkEnd(1)) +
                     QStringLiteral("<w:p>%1%2<w:r><w:t>two</w:t></w:r></w:p>").arg(bookmark(2, "B"), bookmarkEnd(2)) +
                     para(QStringLiteral("three")) +
                     QStringLiteral("<w:p>%1%2</w:p>").arg(bookmark(3, "At"), bookmarkEnd(3)));
    QString error;
    QVERIFY(!doc.copyBlock("Missing", "At", 1, &error));
    QVERIFY(error.contains("Missing"));
    QVERIFY(!doc.copyBlock("A", "Missing", 1, &error));
    QVERIFY(error.contains("Missing"));
    QVERIFY(!doc.copyBlock("B", "A", 1, &error)); // the place before the block
    QVERIFY(!doc.copyBlock("A", "A", 1, &error));
    QVERIFY(!doc.copyBlock("A", "B", 1, &error)); // nothing between them
    const QString before = doc.text();
    // The refused calls above left the text as it was. The break at the end comes from the empty
    // paragraph that holds "At".
    QCOMPARE(before, QStringLiteral("one\ntwo\nthree\n"));
    QVERIFY2(doc.copyBlock("A", "At", 1, &error), qPrintable(error));
    // The block from "A" to "At" is the paragraphs "two" and "three"; they are repeated in front
    // of the "At" paragraph, which stays last.
    QCOMPARE(doc.text(), QStringLiteral("one\ntwo\nthree\ntwo\nthree\n"));
}

void tst_docx::picture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<bool>("kept"); // embedded as it came
    QTest::addColumn<QSize>("shown"); // the picture's size as embedded, when converted
    QTest::newRow("jpg") << imageBytes("JPG") << "word/media/image1.jpeg" << "image/jpeg" << true << QSize();
    QTest::newRow("png") << imageBytes("PNG") << "word/media/image1.png" << "image/png" << true << QSize();
    QTest::newRow("bmp") << imageBytes("BMP") << "word/media/image1.bmp" << "image/bmp" << true << QSize();
    QTest::newRow("gif") << gifBytes() << "word/media/image1.gif" << "image/gif" << true << QSize();
    QTest::newRow("progressive jpg") << detailedBytes("JPG", true) << "word/media/image1.jpeg" << "image/jpeg" << true
                                     << QSize();
    // The decoder passes over stray bytes before a marker (here after the JFIF segment).
    QByteArray stray = imageBytes("JPG");
    // After two bytes of start marker and two of segment marker, bytes 4 and 5 hold the segment's
    // length, high byte first, which counts itself. So 4 plus the length is the first byte after
    // the segment: with a length of 16 the stray bytes go in at 20.
    stray.insert(4 + ((quint8(stray.at(4)) << 8) | quint8(stray.at(5))), QByteArray("\x12\x34", 2));
    QTest::newRow("jpg with stray bytes") << stray << "word/media/image1.jpeg" << "image/jpeg" << true << QSize();
    // Some cameras store more after the picture's end.
    QTest::newRow("jpg with more after its end") << imageBytes("JPG") + QByteArray(100, '\x5a')
                                                 << "word/media/image1.jpeg" << "image/jpeg" << true << QSize();
    // Qt can read this format, but it is embedded converted, so the part gets the name and type of
    // a PNG. The size must come through unchanged.
    QTest::newRow("ico as png") << imageBytes("ICO", QSize(32, 32)) << "word/media/image1.png" << "image/png" << false
                                << QSize(32, 32);
    // Upright and untagged, so that the frame fits whether a reader turns tagged pictures or not.
    QTest::newRow("turned jpg upright") << turnedJpeg() << "word/media/image1.jpeg" << "image/jpeg" << false
                                        << QSize(20, 40);
    // Qt cannot read metafiles, but word processors show them: kept as they are.
    QTest::newRow("emf") << emfBytes() << "word/media/image1.emf" << "image/x-emf" << true << QSize();
    QTest::newRow("wmf") << wmfBytes() << "word/media/image1.wmf" << "image/x-wmf" << true << QSize();
}

void tst_docx::picture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, part);
    QFETCH(QString, contentType);
    QFETCH(bool, kept);
    QFETCH(QSize, shown);
    // Guards the data itself: an empty array means that Qt could not write the format, which would
    // otherwise look like a fault in setPicture().
    QVERIFY(!bytes.isEmpty());
    Scratch scratch;
    docx::Document doc = scratch.make(tbl({3000, 2000}, trow(tc(QStringLiteral("照片")) + tc(QStringLiteral("photo")))));
    QString error;
    QVERIFY2(doc.table(1).cell(1, 2).setPicture(bytes, &error), qPrintable(error));
    const docx::Document again = reloaded(doc);
    QVERIFY(again.partNames().contains(part));
    const QByteArray media = *again.part(part);
    if (kept) {
        QCOMPARE(media, bytes);
    } else {
        // A converted picture becomes either PNG or JPEG, and its content has to agree with the
        // part's extension, from which the package derives the type.
        QCOMPARE(media.startsWith("\x89PNG"), part.endsWith(".png"));
        QBuffer buffer;
        buffer.setData(media);
        buffer.open(QIODevice::ReadOnly);
        QImageReader mediaReader(&buffer);
        // No orientation is left in the file, so a reader that obeys the tag and one that ignores
        // it show the same picture. The size read is therefore the size as seen.
        QCOMPARE(mediaReader.transformation(), QImageIOHandler::TransformationNone);
        QCOMPARE(mediaReader.read().size(), shown);
        const pugi::xml_node extent = documentPart(again)->select_node("//wp:extent").node();
        QVERIFY(qAbs(extent.attribute("cx").as_double() * shown.height()
                     / (extent.attribute("cy").as_double() * shown.width()) - 1) < 0.01);
    }
    // The picture takes the place of the word "photo"; no text remains in the cell.
    QCOMPARE(again.table(1).cell(1, 2).text(), QString());
    if (part.endsWith("mf")) { // the metafile's own frame gives the shape
        const pugi::xml_node extent = documentPart(again)->select_node("//wp:extent").node();
        QCOMPARE(extent.attribute("cx").as_llong() * 4 / 3, extent.attribute("cy").as_llong());
    }

    // From here the chain a reader follows is checked link by link: the drawing's r:embed names a
    // relationship, its target names the part, and the part's extension finds the content type.
    auto types = documentPart(again, "[Content_Types].xml");
    const QString extension = part.section('.', -1);
    QCOMPARE(QString::fromUtf8(types->select_node(qPrintable("//Default[@Extension='" + extension + "']")).node()
                                   .attribute("ContentType").value()),
             contentType);
    auto rels = documentPart(again, "word/_rels/document.xml.rels");
    // Targets are relative to the folder of the document part, so the five characters of "word/"
    // come off: "word/media/image1.png" is looked up as "media/image1.png".
    const pugi::xml_node rel = rels->select_node(qPrintable("//Relationship[@Target='" + part.mid(5) + "']")).node();
    QVERIFY(rel);
    QCOMPARE(QString::fromUtf8(rel.attribute("Id").value()), QStringLiteral("rId2")); // rId1 is taken
    auto xml = documentPart(again);
    const pugi::xml_node blip = xml->select_node("//w:tc[2]//a:blip").node();
    QCOMPARE(QString::fromUtf8(blip.attribute("r:embed").value()), QString::fromUtf8(rel.attribute("Id").value()));
    QCOMPARE(count(xml->document_element(), "//w:tc[2]/w:p"), 1);
    // The drawing's elements use the wp prefix, which has to be declared on them or above them; it
    // is looked for on the root element.
    QVERIFY(QByteArray(xml->document_element().attribute("xmlns:wp").value()).contains("wordprocessingDrawing"));
}

void tst_docx::pictureFitsTheCell()
{
    Scratch scratch;
    // A cell 2000 twips wide (1784 inside the default margins), over two rows of 1000 twips
    // fixed height, and a second picture cell with no fixed height.
    docx::Document doc = scratch.make(
        tbl({3000, 2000},
            trow(tc(QStringLiteral("a")) + tc({}, QStringLiteral("<w:vMerge w:val=\"restart\"/>")),
                 QStringLiteral("<w:trHeight w:val=\"1000\" w:hRule=\"exact\"/>")) +
                trow(tc(QStringLiteral("b")) + QStringLiteral("<w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>"),
                     QStringLiteral("<w:trHeight w:val=\"1000\"/>")) +
                trow(tc(QStringLiteral("c")) + tc({}))));
    QString error;
    QVERIFY(doc.table(1).cell(1, 2).setPicture(imageBytes("PNG", QSize(300, 400)), &error));
    QVERIFY(doc.table(1).cell(3, 2).setPicture(imageBytes("PNG", QSize(400, 100)), &error));
    auto xml = documentPart(reloaded(doc));
    // Extents are in EMU, of which there are 635 to a twip (914400 to the inch against 1440), so
    // the sizes come back in the unit the table is written in.
    const auto extent = [&](const char *xpath) {
        const pugi::xml_node e = xml->select_node(xpath).node();
        return QSizeF(e.attribute("cx").as_double() / 635, e.attribute("cy").as_double() / 635);
    };
    // Tall: the height (2000 less the line's room) decides.
    const QSizeF tall = extent("//w:tr[1]/w:tc[2]//wp:extent");
    // At about 1940 high a picture of 3 to 4 is about 1455 wide, well inside 1784. At the full
    // width it would be some 2379 high and overflow the two rows.
    QVERIFY2(tall.height() <= 1940.5 && tall.height() >= 1939, qPrintable(QString::number(tall.height())));
    QVERIFY(tall.width() <= 1784);
    QVERIFY(qAbs(tall.width() / tall.height() - 0.75) < 0.01);
    // Wide, no fixed height: the width decides.
    const QSizeF wide = extent("//w:tr[3]/w:tc[2]//wp:extent");
    // At 1784 wide the picture of 4 to 1 is 446 high. The row has no height of its own, so nothing
    // else limits it.
    QVERIFY(qAbs(wide.width() - 1784) < 1.5);
    QVERIFY(qAbs(wide.width() / wide.height() - 4.0) < 0.01);
    // Two pictures: two parts, two relationships, distinct drawing ids.
    QCOMPARE(count(xml->document_element(), "//wp:docPr"), 2);
    QVERIFY(xml->select_node("(//wp:docPr)[1]").node().attribute("id").as_int()
            != xml->select_node("(//wp:docPr)[2]").node().attribute("id").as_int());
}

void tst_docx::unreadablePicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString notPicture = QStringLiteral("照片文件不是能读出的图片");
    const QString damaged = QStringLiteral("照片文件已损坏");
    const QByteArray jpeg = detailedBytes("JPG");
    const QByteArray progressive = detailedBytes("JPG", true);
    const QByteArray png = detailedBytes("PNG");
    const QByteArray bmp = imageBytes("BMP");
    QTest::newRow("no picture") << QByteArray("not a picture at all") << notPicture;
    // Qt's reader gives a cut-off JPEG or BMP whole, the lost part grey or blank.
    QTest::newRow("jpg cut in its data") << jpeg.left(jpeg.size() / 2) << damaged;
    // Only the two bytes of the end marker are gone. The picture may still decode in full, yet the
    // file counts as damaged.
    QTest::newRow("jpg without its end") << jpeg.left(jpeg.size() - 2) << damaged;
    QTest::newRow("progressive jpg cut") << progressive.left(progressive.size() * 2 / 3) << damaged;
    QTest::newRow("jpg cut in its header") << jpeg.left(200) << damaged;
    QTest::newRow("bmp cut short") << bmp.left(bmp.size() - 40) << damaged;
    // Of the 43 bytes the first 38 remain: the header is complete and the cut falls in the
    // picture's own block.
    QTest::newRow("gif cut short") << gifBytes().left(38) << damaged;
    QTest::newRow("png cut short") << png.left(png.size() / 2) << damaged;
    QTest::newRow("png cut in its header") << png.left(30) << damaged;
    // The file is small and would be read as a JPEG, but its header declares three thousand
    // million pixels. It has to be refused by that size, and the message names both sides.
    QTest::newRow("jpg too large to decode") << declaredJpeg(60000, 50000)
                                             << QStringLiteral("照片太大（60000×50000像素）");
}

// A picture that cannot be read whole is refused, telling why, and the document stays as it was.
void tst_docx::unreadablePicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Scratch scratch;
    docx::Document doc = scratch.make(tbl({2000}, trow(tc(QStringLiteral("keep")))));
    const QStringList parts = doc.partNames();
    const auto before = doc.part(QStringLiteral("word/document.xml"));
    QString error;
    QVERIFY(!docx::readPicture(bytes, &error));
    // The start alone is compared, so a message may go on with further detail.
    QVERIFY2(error.startsWith(message), qPrintable(error));
    // Cleared so that the next check cannot pass on the message left by readPicture(). Both ways
    // in must give the same reason.
    error.clear();
    QVERIFY(!doc.table(1).cell(1, 1).setPicture(bytes, &error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
    QCOMPARE(doc.table(1).cell(1, 1).text(), QStringLiteral("keep"));
    // The refusal must come before the package is touched: the list of parts shows that no media
    // part was left behind, and the comparison below that the document part is the same byte for
    // byte.
    QCOMPARE(doc.partNames(), parts);
    QCOMPARE(doc.part(QStringLiteral("word/document.xml")), before);
}

void tst_docx::drawingIdsUniqueInThePackage()
{
    // A header with a picture of its own, as a template edited in a word processor may have.
    Scratch scratch;
    const QByteArray header
        = "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
          "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"><w:p><w:r><w:drawing>"
          "<wp:inline><wp:extent cx=\"1\" cy=\"1\"/><wp:docPr id=\"7\" name=\"Logo\"/></wp:inline></w:drawing>"
          "</w:r></w:p></w:hdr>";
    docx::Document doc = scratch.make(tbl({2000}, trow(tc(QStringLiteral("photo")))),
                                      {{QStringLiteral("word/header1.xml"), header}});
    QString error;
    QVERIFY2(doc.table(1).cell(1, 1).setPicture(imageBytes("PNG"), &error), qPrintable(error));
    auto xml = documentPart(reloaded(doc));
    // The header already uses 7, so the new drawing gets 8. A count over the document part alone
    // would not see the 7 and could hand out an id twice.
    QCOMPARE(xml->select_node("//wp:docPr").node().attribute("id").as_int(), 8);
}

void tst_docx::untouchedPartsPassThrough()
{
    Scratch scratch;
    // Odd but valid bytes that a rewrite would change: no declaration, indentation, a comment.
    const QByteArray styles = "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
                              "  <!-- kept -->\n  <w:style w:styleId=\"x\"/>\n</w:styles>\n";
    // With the size given the zero byte at the front does not end the data. The literal has 3 + 8
    // + 1 = 12 bytes, and its closing zero makes the thirteenth.
    const QByteArray custom = QByteArray("\x00\x01\x02 binary \xFF", 13);
    docx::Document doc = scratch.make(tbl({2000}, trow(tc(QStringLiteral("a")))),
                                      {{QStringLiteral("word/styles.xml"), styles},
                                       {QStringLiteral("customXml/item1.bin"), custom}});
    const QByteArray document = *doc.part("word/document.xml");
    // Unchanged, even the main part goes out as it came.
    QCOMPARE(*reloaded(doc).part("word/document.xml"), document);
    QString error;
    QVERIFY(doc.setCellText(1, 1, 1, QStringLiteral("b"), &error));
    QVERIFY(doc.table(1).cell(1, 1).setPicture(imageBytes("PNG"), &error));
    const docx::Document again = reloaded(doc);
    // By now the text, the relationships and the content types have been changed, so the whole
    // package is written anew, and still the parts no edit concerns must be equal to the byte.
    QCOMPARE(*again.part("word/styles.xml"), styles);
    QCOMPARE(*again.part("customXml/item1.bin"), custom);
    // The list of content types stays the first entry of the package.
    QCOMPARE(again.partNames().first(), QStringLiteral("[Content_Types].xml"));
    QCOMPARE(again.partNames().size(), doc.partNames().size());
}

void tst_docx::damagedPackages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray good;
    {
        // The block ends the temporary folder's life as soon as the bytes of a sound package are
        // in memory. The damaged rows are made from that copy.
        QTemporaryDir dir;
        QString error;
        QVERIFY(testdocx::write(dir.filePath("good.docx"), para("x"), &error));
        QFile file(dir.filePath("good.docx"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        good = file.readAll();
    }
    QTest::newRow("empty") << QByteArray();
    // Starts with the signature of a zip entry, so a test of the first four bytes alone would let
    // it through.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 but nothing else");
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QByteArray flipped = good;
    // XOR with a value that is not zero changes every byte it is applied to, so the damage is
    // certain. The first 60 bytes and the second half are left as they were.
    for (qsizetype k = 60; k < flipped.size() / 2; k += 7)
        flipped[k] = char(flipped[k] ^ 0x5A);
    QTest::newRow("damaged inside") << flipped;
}

void tst_docx::damagedPackages()
{
    QFETCH(QByteArray, bytes);
    docx::Document doc;
    QString error;
    QVERIFY(!doc.loadBytes(bytes, &error));
    QVERIFY(!error.isEmpty());
    // A failed load leaves an empty document that can still be asked: no tables, and a chain of
    // calls that ends in a cell that is not valid.
    QVERIFY(!doc.isLoaded());
    QCOMPARE(doc.tableCount(), 0);
    QVERIFY(!doc.table(1).cell(1, 1).isValid());
}

void tst_docx::saveReplacesThroughTemporaryFile()
{
    Scratch scratch;
    docx::Document doc = scratch.make(tbl({2000}, trow(tc(QStringLiteral("a")))));
    QString error;
    QVERIFY(doc.setCellText(1, 1, 1, QStringLiteral("saved"), &error));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("推荐表"));
    // The target exists beforehand, so the save has to replace a file and not merely make one.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file of the same name");
    old.close();
    QVERIFY2(doc.save(target, &error), qPrintable(error));
    // Hidden files are listed too, so a temporary file left behind would show whatever its name.
    // The target must be the only entry.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("推荐表")});
    docx::Document saved;
    QVERIFY(saved.load(target, &error));
    QCOMPARE(saved.table(1).cell(1, 1).text(), QStringLiteral("saved"));
}

void tst_docx::failedSaveKeepsOldFile()
{
    Scratch scratch;
    docx::Document doc = scratch.make(tbl({2000}, trow(tc(QStringLiteral("a")))));
    QTemporaryDir out;
    QString error;
    // A name the folder holds, but with no room left for a temporary name beside it.
    const QString target = out.filePath(QString(250, QLatin1Char('n')));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    QVERIFY(!doc.save(target, &error));
    QVERIFY(error.contains(QStringLiteral("nnnn")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old content"));
    // The old file is still the single entry: the failed attempt left nothing beside it.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // A folder that does not exist: nothing is made.
    QVERIFY(!doc.save(out.filePath("missing/file.docx"), &error));
    QVERIFY(!QFileInfo::exists(out.filePath("missing")));
    // A file marked read-only is not replaced, though the folder would allow a rename over it.
    const QString readOnly = out.filePath(QStringLiteral("read-only.docx"));
    QFile kept(readOnly);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("protected");
    kept.close();
    // Replacing by rename needs the right to write in the folder, not in the file, so the system
    // would not object by itself. The permission of the target has to be looked at before the
    // save.
    QVERIFY(kept.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(!doc.save(readOnly, &error));
    QVERIFY(error.contains(QStringLiteral("只读")));
    // writeFile() called directly must refuse in the same way, so the rule does not depend on
    // going through save().
    QVERIFY(!docx::writeFile(readOnly, "other bytes", &error));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("protected"));
}

void tst_docx::packingIsRepeatable()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(testdocx::write(dir.filePath("one.docx"), para("x"), &error));
    QTest::qSleep(1100); // a second later: file times must not leak into the package
    QVERIFY(testdocx::write(dir.filePath("two.docx"), para("x"), &error));
    QFile one(dir.filePath("one.docx"));
    QFile two(dir.filePath("two.docx"));
    QVERIFY(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly));
    // Compared byte for byte, so besides the times the order of the entries and their compression
    // must be the same in both.
    QCOMPARE(one.readAll(), two.readAll());
    QVERIFY(!docx::packFolder(dir.filePath("nothing here"), dir.filePath("three.docx"), &error));
}

void tst_docx::templatesKeepTheSchemaOrder_data()
{
    QTest::addColumn<QString>("folder");
    const QDir templates(testdocx::templateSource(QString()));
    QVERIFY(templates.exists());
    // One row for each folder found, so that a template added there is checked without a change
    // here.
    for (const QString &name : templates.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QTest::newRow(qPrintable(name)) << templates.filePath(name);
}

// The templates are written by hand: each part must keep the order that Word insists on.
void tst_docx::templatesKeepTheSchemaOrder()
{
    QFETCH(QString, folder);
    const QDir word(folder + QStringLiteral("/word"));
    const QStringList parts = word.entryList({QStringLiteral("*.xml")}, QDir::Files);
    // Without this a wrong folder would give an empty list, the loop would not run and the test
    // would pass having looked at nothing.
    QVERIFY(!parts.isEmpty());
    for (const QString &part : parts) {
        pugi::xml_document xml;
        QVERIFY2(xml.load_file(qPrintable(word.filePath(part))), qPrintable(part));
        const QStringList wrong = outOfOrder(xml);
        // All misplaced children of the part are collected first, so one run names them together.
        QVERIFY2(wrong.isEmpty(), qPrintable(part + QStringLiteral(": ") + wrong.join(QStringLiteral("; "))));
    }
}

// Every kind of edit at once, read back by LibreOffice.
void tst_docx::wordProcessorReadsEveryEdit()
{
    SKIP_WITHOUT_OFFICE();
    Scratch scratch;
    // The section: the paragraphs and the table between "Begin" and "After"'s paragraphs.
    const QString section =
        para(QStringLiteral("Section caption")) +
        tbl({3000, 3000}, trow(tc(QStringLiteral("Head")) + tc({})) + trow(tc(QStringLiteral("Row")) + tc({}))) +
        tbl({6000}, trow(tc(QStringLiteral("wide"))) + trow(tc({}))) + para(QString());
    docx::Document doc =
        scratch.make(QStringLiteral("<w:p>%1%2<w:r><w:t>Report title</w:t></w:r></w:p>")
                         .arg(bookmark(0, QStringLiteral("Begin")), bookmarkEnd(0)) +
                     section + QStringLiteral("<w:p>%1%2</w:p>").arg(bookmark(2, QStringLiteral("After")), bookmarkEnd(2)));
    QString error;
    QVERIFY(doc.insertAtBookmark(QStringLiteral("Begin"), QStringLiteral("Unit Alpha "), &error));
    // The section has two tables, so two copies make six: 1 and 2 are the original, 3 and 4 the
    // first copy, 5 and 6 the second. The edits below are spread over them by these numbers.
    QVERIFY(doc.copyBlock(QStringLiteral("Begin"), QStringLiteral("After"), 2, &error));
    QVERIFY(doc.table(1).insertRowBelow(2, &error).cell(2).setText(QStringLiteral("Inserted 王五"), &error));
    QVERIFY(doc.table(3).appendRow(&error).cell(1).setText(QStringLiteral("Appended\nSecond line"), &error));
    // Splits the second row of the wide table in three; the text then goes to its last part. The
    // row above keeps its one cell and has to span the new columns.
    QVERIFY(doc.table(2).cell(2, 1).split(1, 3, &error));
    QVERIFY(doc.table(2).cell(2, 3).setText(QStringLiteral("Split part"), &error));
    QVERIFY(doc.table(1).cell(1, 2).setPicture(imageBytes("ICO", QSize(32, 32)), &error));
    QVERIFY(doc.table(5).cell(1, 2).setPicture(imageBytes("JPG"), &error));
    const QString file = scratch.path(QStringLiteral("every edit.docx"));
    QVERIFY2(doc.save(file, &error), qPrintable(error));
    const auto text = office::documentText(file, &error);
    QVERIFY2(text, qPrintable(error));
    for (const char *expected : {"Unit Alpha Report title", "Inserted 王五", "Appended", "Second line", "Split part"})
        QVERIFY2(text->contains(QString::fromUtf8(expected)), qPrintable(*text));
    // The original and two copies.
    QCOMPARE(text->count(QStringLiteral("Section caption")), 3);
    QVERIFY(text->count(QChar('\f')) >= 1); // a new page between the two copies
}

namespace {

// What a filled document shows: its first paragraph, then every cell of each table of the body
// (a picture with its size in tens of twips), row by row.
QStringList shownCells(const QString &path)
{
    docx::Document doc;
    QString error;
    // The reason stands as the sole entry, so that it appears in the comparison, and a list this
    // short fails the caller's check of the size.
    if (!doc.load(path, &error))
        return {error};
    const auto xml = documentPart(doc);
    const pugi::xml_node body = xml->select_node("//w:body").node();
    QStringList shown{doc.text().section(QLatin1Char('\n'), 0, 0)};
    int t = 0;
    // Walks the direct children of the body, so that `t`, `r` and `c` count as table() and cell()
    // do: inner tables are not numbered and continuation cells are.
    for (pugi::xml_node tbl = body.child("w:tbl"); tbl; tbl = tbl.next_sibling("w:tbl")) {
        ++t;
        int r = 0;
        for (pugi::xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
            ++r;
            int c = 0;
            for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
                ++c;
                QString text = doc.table(t).cell(r, c).text();
                // 6350 EMU are ten twips. The division drops the remainder, which hides most of
                // the small rounding a word processor does to a size when it saves.
                if (const pugi::xml_node extent = tc.select_node(".//wp:extent").node())
                    text += QStringLiteral("[picture %1 by %2]").arg(extent.attribute("cx").as_llong() / 6350)
                                .arg(extent.attribute("cy").as_llong() / 6350);
                // An entry reads "2:3,1 text" for table 2, row 3, cell 1. The position is part of
                // the string, so the same text in another cell does not compare equal.
                shown.append(QStringLiteral("%1:%2,%3 %4").arg(t).arg(r).arg(c).arg(text));
            }
        }
    }
    return shown;
}

// The record for the recommendation form, in mavren's column order: each text column holds its
// own name, so that a cell that lands elsewhere shows.
QVariantList formRecord()
{
    QVariantList record;
    // Follows the schema's own list, so the record has a value for each column in the right order,
    // and a column added to the schema gets one without a change here.
    for (const QString &column : Schema::mavrenColumns()) {
        if (column.startsWith(QLatin1String("CODE_")) || column == QLatin1String("KXYS"))
            record.append(1);
        else if (column == QLatin1String("MVN_BIRTH") || column == QLatin1String("GRD_TIME"))
            record.append(1960);
        else
            record.append(QStringLiteral("值 %1").arg(column));
    }
    return record;
}

// Fills template `kind`, found at `source`, into `output` as the program fills it.
bool fillTemplate(const QString &kind, const QString &source, const QString &output, QString *error)
{
    ProgressValue bar, panelBar;
    docx::Document doc;
    // The ten values of one person. The seventh holds a line break, so that a cell with two
    // paragraphs is among those compared.
    const QStringList row{"1", QStringLiteral("王五"), QStringLiteral("男"), "1960-7", QStringLiteral("清华大学"),
                          QStringLiteral("教授"), QStringLiteral("1、核物理\r\n2、力学"), "139", "010-1", "010-2"};
    if (kind == QLatin1String("ZJTJ")) {
        const auto photo = docx::readPicture(imageBytes("PNG", QSize(60, 80)), error);
        // The steps are joined by &&: the first that fails ends the chain, nothing is saved, and
        // `error` holds its reason.
        return photo && doc.load(source, error) && documents::fillRecommendationForm(doc, formRecord(), photo, error)
               && doc.save(output, error);
    }
    if (kind == QLatin1String("TJZJHZ")) {
        return doc.load(source, error)
               && documents::fillRecommendedSummary(doc, {row, QStringList(row).replaceInStrings("1", "2")}, bar,
                                                    error)
               && doc.save(output, error);
    }
    if (kind == QLatin1String("ZJHZPS")) {
        documents::PanelSummary summary;
        summary.title = QStringLiteral("第一评审委员会");
        // A chair's row has an eleventh value, the office held, added after the ten that a group
        // member has.
        summary.chairs = {row + QStringList{QStringLiteral("评委会主任")}, row + QStringList{QStringLiteral("副主任")}};
        // The groups are numbered 2 and 5, with a gap, and have one and two members, so neither
        // the number nor the size of a group can be taken from its place in the list.
        summary.groups = {{2, QStringLiteral("第二组"), {row}}, {5, QStringLiteral("第五组"), {row, row}}};
        return doc.load(source, error) && documents::fillPanelSummary(doc, summary, bar, panelBar, error)
               && doc.save(output, error);
    }
    const std::vector<QStringList> records{{"1", QStringLiteral("王五"), QStringLiteral("清华大学")},
                                           {"2", QStringLiteral("李四"), QStringLiteral("浙江大学")}};
    if (kind == QLatin1String("sample")) { // the wizard's build, then the generator's fill
        // The name is derived from `output`, so the two fills of one test do not write over each
        // other's template.
        const QString built = output + QStringLiteral(".template.docx");
        return report::buildReportTemplate(source, built, QStringLiteral("报表标题"),
                                           {QStringLiteral("姓名"), QStringLiteral("工作单位")}, error)
               && report::writeReport(built, records, output, error);
    }
    return report::writeReport(source, records, output, error); // a report's own template
}

} // namespace

// Each installed template, opened and saved once by LibreOffice as Word would save it, still
// takes the same texts into the same cells; so does a report's template that the user laid out
// there.
void tst_docx::templatesSurviveAWordProcessor_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"ZJTJ", "TJZJHZ", "ZJHZPS", "sample", "report template"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_docx::templatesSurviveAWordProcessor()
{
    SKIP_WITHOUT_OFFICE();
    QFETCH(QString, kind);
    Scratch scratch;
    QVERIFY(QDir().mkpath(scratch.path("resaved")));
    QString error;
    QString original = scratch.path(kind + QStringLiteral(".docx"));
    // For "sample" the plain template is resaved and the report built from it afterwards. Here the
    // report template is built first, so it is the built one that goes through LibreOffice.
    if (kind == QLatin1String("report template")) {
        QVERIFY2(docx::packFolder(testdocx::templateSource("sample"), scratch.path("sample.docx"), &error),
                 qPrintable(error));
        QVERIFY2(report::buildReportTemplate(scratch.path("sample.docx"), original, QStringLiteral("报表标题"),
                                             {QStringLiteral("姓名"), QStringLiteral("工作单位")}, &error),
                 qPrintable(error));
    } else {
        QVERIFY2(docx::packFolder(testdocx::templateSource(kind), original, &error), qPrintable(error));
    }
    // Saved into a folder of its own, so the original stays as it was for the first of the two
    // fills.
    const auto resaved = office::resaved(original, scratch.path("resaved"), &error);
    QVERIFY2(resaved, qPrintable(error));

    // The same records go into the untouched template and the resaved one; whatever differs
    // between the two results comes from the word processor's rewriting.
    QVERIFY2(fillTemplate(kind, original, scratch.path("filled.docx"), &error), qPrintable(error));
    QVERIFY2(fillTemplate(kind, *resaved, scratch.path("filled again.docx"), &error), qPrintable(error));
    const QStringList expected = shownCells(scratch.path("filled.docx"));
    const QStringList shown = shownCells(scratch.path("filled again.docx"));
    // Two loads that failed alike would give two equal lists of one entry. More than ten entries
    // show that there was a filled document to compare.
    QVERIFY(expected.size() > 10);
    // Runs to the end of the longer list, and value() gives an empty string past the end of the
    // shorter, so a missing or an extra cell fails instead of going unseen.
    for (qsizetype k = 0; k < std::max(expected.size(), shown.size()); ++k)
        QCOMPARE(shown.value(k), expected.value(k));
}

// The class is declared in a source file and not in a header, so moc's output has to be included
// below it; that is what lets QTest find the slots by name.
QTEST_MAIN(tst_docx)
#include "tst_docx.moc"
