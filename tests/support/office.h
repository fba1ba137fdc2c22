#pragma once

#include <QString>
#include <optional>

// The word processor that checks the generated documents: LibreOffice converts a document to PDF
// (each run with a profile folder of its own, so that tests may run in parallel) and pdftotext
// reads the PDF's text. A test that needs them begins with SKIP_WITHOUT_OFFICE().
namespace office {

// True when soffice, pdftotext and pdfimages are installed.
bool available();

// Converts `document` into a PDF in `outDir`; the PDF's path.
std::optional<QString> toPdf(const QString &document, const QString &outDir, QString *error);

// `document` opened and saved once by LibreOffice as Word would save it ("MS Word 2007 XML"),
// into `outDir` under the same name; the new file's path.
std::optional<QString> resaved(const QString &document, const QString &outDir, QString *error);

// The text of a PDF, page by page as pdftotext gives it.
std::optional<QString> pdfText(const QString &pdf, QString *error);

// The number of pictures in a PDF (pdfimages -list), or nothing when it cannot be read.
std::optional<int> pdfImageCount(const QString &pdf, QString *error);

// Both at once, in a temporary folder: the text of `document` as LibreOffice lays it out.
std::optional<QString> documentText(const QString &document, QString *error);

// `text` without any white space, for finding texts that the layout may break across lines.
QString squeezed(const QString &text);

} // namespace office

#define SKIP_WITHOUT_OFFICE()                                                                                \
    do {                                                                                                     \
        if (!office::available())                                                                            \
            QSKIP("soffice or the PDF tools are not installed");                                                  \
    } while (false)
