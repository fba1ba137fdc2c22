// Pictures in line in a table cell.
#include "docxdata.h"

#include "core/programfolder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace docx {

namespace {

constexpr int EmuPerTwip = 635;
constexpr int DefaultCellMargin = 108; // twips left and right, when the table sets none
constexpr int HeightSlack = 60;        // twips kept free of a fixed row height for the line

// A metafile's own frame, for its aspect: an enhanced metafile's rclFrame, a placeable
// metafile's bounding box. A plain metafile states none: it gets a photo's upright shape.
QSize metafileSize(const QByteArray &bytes, PhotoStore::Metafile kind)
{
    const auto at32 = [&bytes](int k) { return qFromLittleEndian<qint32>(bytes.constData() + k); };
    const auto at16 = [&bytes](int k) { return qFromLittleEndian<qint16>(bytes.constData() + k); };
    QSize size;
    if (kind == PhotoStore::Metafile::Emf && bytes.size() >= 40)
        size = QSize(at32(32) - at32(24), at32(36) - at32(28));
    else if (kind == PhotoStore::Metafile::Wmf && bytes.startsWith("\xd7\xcd\xc6\x9a") && bytes.size() >= 14)
        size = QSize(at16(10) - at16(6), at16(12) - at16(8));
    return size.width() > 0 && size.height() > 0 ? size : QSize(3, 4);
}

constexpr int AllocationLimitMb = 1024; // a camera's full-size photo is well within it

quint8 byteAt(const QByteArray &bytes, qsizetype k) { return quint8(bytes.at(k)); }

// Whether the data of a JPEG runs on to its end-of-image marker. Qt's reader pads a picture that
// was cut short with grey, and says so only in a warning.
bool jpegComplete(const QByteArray &b)
{
    const qsizetype n = b.size();
    qsizetype k = 2; // after the start-of-image marker
    while (k < n) {
        // Stray bytes before a marker are passed over, as the decoder passes them.
        while (k < n && byteAt(b, k) != 0xFF)
            ++k;
        while (k < n && byteAt(b, k) == 0xFF)
            ++k;
        if (k >= n)
            return false;
        const quint8 marker = byteAt(b, k++);
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (k + 2 > n)
            return false;
        const int length = (byteAt(b, k) << 8) | byteAt(b, k + 1);
        if (length < 2)
            return false;
        k += length;
        if (marker != 0xDA)
            continue;
        // The coded data of a scan runs to the next marker that is neither a stuffed byte nor a restart.
        for (;;) {
            while (k < n && byteAt(b, k) != 0xFF)
                ++k;
            if (k + 1 >= n)
                return false;
            const quint8 next = byteAt(b, k + 1);
            if (next == 0xFF)
                ++k;
            else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                k += 2;
            else
                break;
        }
    }
    return false;
}

// Whether a BMP holds all the pixel data its header promises; Qt's reader leaves the rest blank.
bool bmpComplete(const QByteArray &b)
{
    const auto le32 = [&b](qsizetype k) { return qFromLittleEndian<qint32>(b.constData() + k); };
    const auto le16 = [&b](qsizetype k) { return qFromLittleEndian<quint16>(b.constData() + k); };
    if (b.size() < 26)
        return false;
    const qint64 offset = quint32(le32(10));
    const qint32 header = le32(14);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (header == 12) {
        width = le16(18);
        height = le16(20);
        bits = le16(24);
    } else if (header >= 40 && b.size() >= 38) {
        width = le32(18);
        height = std::abs(qint64(le32(22)));
        bits = le16(28);
        compression = le32(30);
        imageSize = quint32(le32(34));
    } else {
        return true; // a header the reader knows better
    }
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 row = (width * bits + 31) / 32 * 4;
        return offset + row * height <= b.size();
    }
    return imageSize == 0 || offset + imageSize <= b.size();
}

// Whether a GIF holds the whole of its first picture, the one that is shown.
bool gifComplete(const QByteArray &b)
{
    const qsizetype n = b.size();
    const auto skipBlocks = [&](qsizetype k) -> qsizetype {
        while (k < n) {
            const int length = byteAt(b, k++);
            if (length == 0)
                return k;
            k += length;
        }
        return -1;
    };
    if (n < 13)
        return false;
    qsizetype k = 13;
    if (byteAt(b, 10) & 0x80)
        k += 3 << ((byteAt(b, 10) & 7) + 1);
    while (k >= 0 && k < n) {
        const quint8 kind = byteAt(b, k);
        if (kind == 0x21) {
            k = skipBlocks(k + 2);
        } else if (kind == 0x2C) {
            if (k + 10 > n)
                return false;
            const quint8 flags = byteAt(b, k + 9);
            k += 10 + ((flags & 0x80) ? (3 << ((flags & 7) + 1)) : 0) + 1;
            return skipBlocks(k) >= 0;
        } else {
            return kind == 0x3B;
        }
    }
    return false;
}

QString damaged(const QString &why) { return QStringLiteral("照片文件已损坏：%1").arg(why); }

} // namespace

std::optional<Picture> readPicture(const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<Picture> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Metafiles, which Qt cannot read, go in as they are.
    switch (const auto kind = PhotoStore::metafileKind(bytes.left(64))) {
    case PhotoStore::Metafile::Emf:
        return Picture{bytes, QStringLiteral("emf"), QStringLiteral("image/x-emf"), metafileSize(bytes, kind)};
    case PhotoStore::Metafile::Wmf:
        return Picture{bytes, QStringLiteral("wmf"), QStringLiteral("image/x-wmf"), metafileSize(bytes, kind)};
    case PhotoStore::Metafile::None:
        break;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return fail(QStringLiteral("照片文件不是能读出的图片"));
    // The size the file declares: one beyond what may be decoded is told as such, not as damage.
    const QSize declared = reader.size();
    const qint64 pixels = declared.isValid() ? qint64(declared.width()) * declared.height() : 0;
    const qint64 limit = qint64(AllocationLimitMb) * 1024 * 1024;
    const auto tooLarge = [&] {
        return fail(QStringLiteral("照片太大（%1×%2像素），无法读出").arg(declared.width()).arg(declared.height()));
    };
    if (pixels * 4 > limit)
        return tooLarge();
    // Read whole, so that a damaged file is told here rather than by the word processor.
    reader.setAllocationLimit(AllocationLimitMb);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (pixels * 8 > limit) // deep colour: the reader needs twice the room
            return tooLarge();
        return fail(damaged(reader.errorString()));
    }
    const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
    QSize expected = declared;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        expected.transpose();
    const bool jpeg = format.startsWith("jp");
    if ((declared.isValid() && image.size() != expected) || (jpeg && !jpegComplete(bytes))
        || (format == "bmp" && !bmpComplete(bytes)) || (format == "gif" && !gifComplete(bytes)))
        return fail(damaged(QStringLiteral("图片数据不完整")));

    static const struct { const char *format, *extension, *type; } kept[] = {
        {"png", "png", "image/png"}, {"jpeg", "jpeg", "image/jpeg"}, {"jpg", "jpeg", "image/jpeg"},
        {"gif", "gif", "image/gif"}, {"bmp", "bmp", "image/bmp"}};
    // A camera photo stored turned, with an orientation tag, is written upright and without the
    // tag, as the record form shows it: its frame then fits whether a reader applies tags or not.
    if (!turned) {
        for (const auto &k : kept) {
            if (format == k.format)
                return Picture{bytes, QLatin1String(k.extension), QLatin1String(k.type), image.size()};
        }
    }
    const bool asJpeg = turned && jpeg;
    Picture converted{{}, QStringLiteral("png"), QStringLiteral("image/png"), image.size()};
    if (asJpeg)
        converted = {{}, QStringLiteral("jpeg"), QStringLiteral("image/jpeg"), image.size()};
    QBuffer out(&converted.bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, asJpeg ? "jpeg" : "png");
    if (asJpeg)
        writer.setQuality(92);
    if (!writer.write(image))
        return fail(asJpeg ? QStringLiteral("照片无法转换为JPEG图片") : QStringLiteral("照片无法转换为PNG图片"));
    return converted;
}

namespace {

int margin(xml_node tc, xml_node tbl, const char *side, const char *alias)
{
    for (xml_node margins : {tc.child("w:tcPr").child("w:tcMar"), tbl.child("w:tblPr").child("w:tblCellMar")}) {
        xml_node m = margins.child(side);
        if (!m)
            m = margins.child(alias);
        if (m)
            return m.attribute("w:w").as_int(DefaultCellMargin);
    }
    return DefaultCellMargin;
}

// The grid column at which `tc` starts.
int startColumn(xml_node tc)
{
    int column = gridBefore(tc.parent());
    for (xml_node n = tc.parent().child("w:tc"); n && n != tc; n = n.next_sibling("w:tc"))
        column += gridSpan(n);
    return column;
}

// The room inside the cell in twips; the height is 0 when no row it spans has a fixed height.
QSize room(xml_node tc)
{
    const xml_node tr = tc.parent();
    const xml_node tbl = tr.parent();
    const int column = startColumn(tc);
    int width = 0;
    int k = 0;
    for (xml_node col = tbl.child("w:tblGrid").child("w:gridCol"); col; col = col.next_sibling("w:gridCol"), ++k) {
        if (k >= column && k < column + gridSpan(tc))
            width += col.attribute("w:w").as_int();
    }
    if (width == 0)
        width = tc.child("w:tcPr").child("w:tcW").attribute("w:w").as_int();
    width -= margin(tc, tbl, "w:left", "w:start") + margin(tc, tbl, "w:right", "w:end");

    // The rows that the cell spans: its own, then every row whose cell at its column continues it.
    int height = 0;
    xml_node row = tr;
    for (bool first = true; row; row = row.next_sibling("w:tr"), first = false) {
        if (!first) {
            xml_node below;
            for (xml_node n = row.child("w:tc"); n && !below; n = n.next_sibling("w:tc")) {
                if (startColumn(n) == column)
                    below = n;
            }
            const xml_node merge = below.child("w:tcPr").child("w:vMerge");
            if (!merge || std::strcmp(merge.attribute("w:val").value(), "restart") == 0)
                break;
        }
        height += row.child("w:trPr").child("w:trHeight").attribute("w:val").as_int();
    }
    if (height > 0)
        height = std::max(0, height - HeightSlack);
    return QSize(std::max(width, 0), height);
}

QString inlineXml(int id, const QString &relationship, const QString &name, qint64 cx, qint64 cy)
{
    return QStringLiteral(
               "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
               "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
               "<wp:docPr id=\"%3\" name=\"Picture %3\"/>"
               "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
               "</wp:cNvGraphicFramePr>"
               "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
               "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"%4\"/><pic:cNvPicPr/></pic:nvPicPr>"
               "<pic:blipFill><a:blip r:embed=\"%5\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
               "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
               "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
               "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>")
        .arg(cx)
        .arg(cy)
        .arg(id)
        .arg(name, relationship);
}

} // namespace

bool Cell::setPicture(const QByteArray &bytes, QString *error)
{
    if (!m_tc) {
        if (error)
            *error = QStringLiteral("单元格不存在");
        return false;
    }
    const auto picture = readPicture(bytes, error);
    return picture && setPicture(*picture, error);
}

bool Cell::setPicture(const Picture &picture, QString *error)
{
    if (!m_tc) {
        if (error)
            *error = QStringLiteral("单元格不存在");
        return false;
    }
    const xml_node tc = node(m_tc);
    const QSize box = room(tc);
    // Twips per pixel: as large as the room allows, or a pixel at 96 dpi when the cell gives none.
    double scale = 0;
    if (box.width() > 0)
        scale = double(box.width()) / picture.size.width();
    if (box.height() > 0) {
        const double byHeight = double(box.height()) / picture.size.height();
        scale = scale > 0 ? std::min(scale, byHeight) : byHeight;
    }
    if (scale <= 0)
        scale = 15.0;
    const qint64 cx = std::max<qint64>(1, qint64(picture.size.width() * scale * EmuPerTwip));
    const qint64 cy = std::max<qint64>(1, qint64(picture.size.height() * scale * EmuPerTwip));

    const auto relationship = m_doc->addMedia(picture.bytes, picture.extension, picture.contentType, error);
    if (!relationship)
        return false;
    const int id = m_doc->takeDrawingId();
    pugi::xml_document fragment;
    const QByteArray xml = inlineXml(id, *relationship, QStringLiteral("image%1.%2").arg(id).arg(picture.extension),
                                     cx, cy)
                               .toUtf8();
    fragment.load_buffer(xml.constData(), size_t(xml.size()));

    // The cell keeps its first paragraph's format; the picture is its only content.
    if (!setText(QString(), error))
        return false;
    xml_node p = tc.child("w:p");
    xml_node run = p.append_child("w:r");
    if (const xml_node format = p.child("w:pPr").child("w:rPr"))
        appendRunFormat(run, format);
    run.append_copy(fragment.first_child());
    return true;
}

} // namespace docx
