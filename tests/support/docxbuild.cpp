/*
 * Makes .docx packages by laying their parts out as files in a folder and having docx::packFolder
 * pack it. write() does this in a temporary folder, from default parts, a body wrapped by
 * documentXml() and the caller's own parts. installTemplate() packs a template folder that already
 * lies in the source tree.
 */
#include "docxbuild.h"

#include "documents/docx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace testdocx {

// `bodyXml` goes in unescaped, so it must be well-formed and may use the prefixes w, r and wp. The
// section properties come after it, as the format wants them last in the body.
QByteArray documentXml(const QString &bodyXml)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
               "<w:body>%1<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
               "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
               "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .arg(bodyXml)
        .toUtf8();
}

// `error` must point to a string, since it is written without a test.
bool write(const QString &path, const QString &bodyXml, QString *error, const QMap<QString, QByteArray> &extraParts)
{
    QMap<QString, QByteArray> parts;
    parts[QStringLiteral("[Content_Types].xml")]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "<Override PartName=\"/word/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
          "</Types>";
    parts[QStringLiteral("_rels/.rels")]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>";
    // rId1 is taken by the styles here. A body that refers to a picture or another part needs this
    // part replaced through `extraParts`.
    parts[QStringLiteral("word/_rels/document.xml.rels")]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>";
    parts[QStringLiteral("word/styles.xml")]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"DejaVu Sans\" w:hAnsi=\"DejaVu Sans\" "
          "w:eastAsia=\"WenQuanYi Micro Hei\"/><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault></w:docDefaults>"
          "</w:styles>";
    parts[QStringLiteral("word/document.xml")] = documentXml(bodyXml);
    // Comes after the defaults so that a part of the same name wins. The default content types
    // cover only rels and xml, so adding a .png also means passing a new [Content_Types].xml.
    for (auto it = extraParts.begin(); it != extraParts.end(); ++it)
        parts[it.key()] = it.value();

    QTemporaryDir folder;
    if (!folder.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        const QString file = folder.filePath(it.key());
        // Part names contain slashes: word/_rels/document.xml.rels needs the folder word/_rels
        // before it can be opened.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Closed at the end of each round, so its bytes are written out before the folder is
        // packed.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(it.value()) != it.value().size()) {
            *error = file + QStringLiteral(": ") + out.errorString();
            return false;
        }
    }
    return docx::packFolder(folder.path(), path, error);
}

// The macro must be a string literal, as it is joined with "/" at compile time.
QString templateSource(const QString &name) { return QStringLiteral(MAVREN_TEMPLATE_SOURCE "/") + name; }

bool installTemplate(const QString &programRoot, const QString &name, QString *error)
{
    return docx::packFolder(templateSource(name), programRoot + QStringLiteral("/Templete/") + name
                                                       + QStringLiteral(".docx"), error);
}

} // namespace testdocx
