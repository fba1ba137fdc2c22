// Measures the document layer on a big table: N rows of ten cells, each inserted below row 2 as
// the summaries write them, then saved. `plain` does the same with pugixml and libzip directly
// (one cloned row, its texts set, the main part rewritten, the package zipped again), the floor
// any layer over them can reach.
//
//   docxbench              10000 rows
//   docxbench --rows N
#include "documents/docx.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <pugixml.hpp>
#include <zip.h>

namespace {

QTextStream out(stdout);

// The title cell in writeTemplate spells this number out as its gridSpan of 10, so change both
// together or the title row no longer spans the grid.
constexpr int Columns = 10;

// The text goes into the markup unescaped, so it must hold no ampersand or angle bracket. The
// nesting of cell, paragraph, run and text is the path plain() walks to set a value.
QByteArray cellXml(const char *text)
{
    return QByteArray("<w:tc><w:tcPr><w:tcW w:w=\"900\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"center\"/>"
                      "</w:pPr><w:r><w:rPr><w:sz w:val=\"18\"/></w:rPr><w:t>")
           + text + "</w:t></w:r></w:p></w:tc>";
}

bool writeTemplate(const QString &folder, const QString &docx, QString *error)
{
    QByteArray grid, title, head;
    for (int c = 0; c < Columns; ++c) {
        grid += "<w:gridCol w:w=\"900\"/>";
        head += cellXml("head");
    }
    title = "<w:tc><w:tcPr><w:gridSpan w:val=\"10\"/></w:tcPr><w:p><w:r><w:t>title</w:t></w:r></w:p></w:tc>";
    // The smallest package the two passes need: content types, the relationship that points to the
    // main part, and the main part with one table. Row 1 is the title and row 2 the row the passes
    // build on.
    const QMap<QString, QByteArray> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
         "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
         "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
         "wordprocessingml/2006/main\"><w:body><w:tbl><w:tblPr/><w:tblGrid>"
             + grid + "</w:tblGrid><w:tr>" + title + "</w:tr><w:tr>" + head
             + "</w:tr></w:tbl><w:p/><w:sectPr/></w:body></w:document>"}};
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        // The keys contain subfolders such as word/document.xml, and QFile does not create missing
        // folders on open.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The file object ends with each pass of the loop, which flushes and closes the part
        // before the folder is packed.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return docx::packFolder(folder, docx, error);
}

QString value(int row, int column) { return QStringLiteral("值%1-%2 text").arg(row).arg(column); }

// Returns milliseconds for the whole trip through load, inserts and save.
double layer(const QString &templ, const QString &target, int rows)
{
    QElapsedTimer timer;
    timer.start();
    docx::Document doc;
    QString error;
    if (!doc.load(templ, &error))
        qFatal("%s", qPrintable(error));
    docx::Table table = doc.table(1);
    for (int r = 0; r < rows; ++r) {
        // Rows and cells count from 1. The new row is always row 3 and pushes the earlier ones
        // down, so the values end up in reverse: with 3 rows, row 3 holds value(2, c) and row 5
        // holds value(0, c).
        table.insertRowBelow(2, &error);
        for (int c = 1; c <= Columns; ++c)
            table.cell(3, c).setText(value(r, c), &error);
    }
    if (!doc.save(target, &error))
        qFatal("%s", qPrintable(error));
    return timer.nsecsElapsed() / 1e6;
}

// Times the same span as layer(), from opening the template to the finished target, so the two
// results can be divided.
double plain(const QString &templ, const QString &target, int rows)
{
    QElapsedTimer timer;
    timer.start();
    int zerr = 0;
    zip_t *in = zip_open(templ.toUtf8().constData(), ZIP_RDONLY, &zerr);
    std::vector<std::pair<std::string, QByteArray>> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(in, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(in, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // The name belongs to the open archive, so it is copied into a std::string before the
        // archive is discarded.
        entries.emplace_back(st.name, data);
    }
    zip_discard(in);
    for (auto &[name, data] : entries) {
        if (name != "word/document.xml")
            continue;
        pugi::xml_document xml;
        xml.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
        pugi::xml_node tbl = xml.child("w:document").child("w:body").child("w:tbl");
        pugi::xml_node model = tbl.child("w:tr").next_sibling("w:tr");
        for (int r = 0; r < rows; ++r) {
            // Copying after the untouched model row each time gives the same reversed order as
            // layer().
            pugi::xml_node row = tbl.insert_copy_after(model, model);
            int c = 1;
            for (pugi::xml_node tc = row.child("w:tc"); tc; tc = tc.next_sibling("w:tc"), ++c)
                tc.child("w:p").child("w:r").child("w:t").text().set(value(r, c).toUtf8().constData());
        }
        struct Writer : pugi::xml_writer
        {
            QByteArray bytes;
            // pugixml hands over its output in pieces, so each call must append.
            void write(const void *d, size_t n) override { bytes.append(static_cast<const char *>(d), qsizetype(n)); }
        } writer;
        xml.save(writer, "", pugi::format_raw);
        // data refers to the element in entries, so the loop that fills the new archive picks up
        // the rewritten part in its old position.
        data = writer.bytes;
    }
    // Every run writes to the same path; truncating starts from an empty archive instead of adding
    // to the previous run's.
    zip_t *zout = zip_open(target.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    for (auto &[name, data] : entries)
        zip_file_add(zout, name.c_str(), zip_source_buffer(zout, data.constData(), zip_uint64_t(data.size()), 0), 0);
    // The sources only point at the buffers in entries, and libzip reads and compresses them here,
    // so entries must live until this returns.
    zip_close(zout);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("rows"), QStringLiteral("Rows to write."), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addHelpOption();
    parser.process(app);
    const int rows = parser.value(QStringLiteral("rows")).toInt();

    QTemporaryDir dir;
    QString error;
    const QString templ = dir.filePath(QStringLiteral("bench.docx"));
    if (!writeTemplate(dir.filePath(QStringLiteral("parts")), templ, &error))
        qFatal("%s", qPrintable(error));
    // Start values above any real time, so the first run always replaces them.
    double bestLayer = 1e18, bestPlain = 1e18;
    // The passes take turns and the fastest of each counts, which keeps passing load on the
    // machine out of the ratio.
    for (int run = 0; run < 5; ++run) {
        bestPlain = std::min(bestPlain, plain(templ, dir.filePath(QStringLiteral("plain.docx")), rows));
        bestLayer = std::min(bestLayer, layer(templ, dir.filePath(QStringLiteral("layer.docx")), rows));
    }
    // Times are in milliseconds. A layer time of 300 against a plain time of 200 prints a ratio of
    // 1.5.
    out << "plain " << rows << ' ' << bestPlain << '\n'
        << "layer " << rows << ' ' << bestLayer << '\n'
        << "layer_ratio " << bestLayer / bestPlain << '\n';
    return 0;
}
