/*
 * Runs soffice, pdftotext and pdfimages as separate processes, so that tests can check what an
 * office program makes of a document. Conversions go through convert() and readings of a PDF
 * through run() with its output captured; documentText() chains both by way of a temporary PDF. On
 * failure the functions return nothing and set `error`, which must not be null. Tests should ask
 * available() first.
 */
#include "office.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace office {

namespace {

// Empty when the program is not found on the search path, which is what available() tests.
QString program(const char *name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

constexpr int TimeoutMs = 240 * 1000;

// True only when the program started, ended within the time limit and returned exit code 0.
bool run(const QString &command, const QStringList &arguments, QString *error, QByteArray *output = nullptr)
{
    QProcess process;
    // Keeps warnings on stderr out of `output`, and leaves them to be read for the error text.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(command, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(TimeoutMs)) {
        process.kill();
        // Lets the killed process end before its QProcess is destroyed.
        process.waitForFinished();
        *error = command + QStringLiteral(" did not finish: ") + process.errorString();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed (%2): %3")
                     .arg(command)
                     .arg(process.exitCode())
                     .arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

} // namespace

bool available()
{
    return !program("soffice").isEmpty() && !program("pdftotext").isEmpty() && !program("pdfimages").isEmpty();
}

namespace {

// soffice converts `document` by `filter` into `outDir`, with a profile of its own.
std::optional<QString> convert(const QString &document, const QString &filter, const QString &extension,
                               const QString &outDir, QString *error)
{
    // With a profile of its own, this run is not handed over to a soffice already open under the
    // user's profile, nor stopped by its lock.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        *error = QStringLiteral("no temporary folder for the office profile");
        return std::nullopt;
    }
    const QStringList arguments{QStringLiteral("--headless"),
                                QStringLiteral("--norestore"),
                                QStringLiteral("--nolockcheck"),
                                QStringLiteral("-env:UserInstallation=") +
                                    QUrl::fromLocalFile(profile.path()).toString(),
                                QStringLiteral("--convert-to"),
                                filter,
                                QStringLiteral("--outdir"),
                                outDir,
                                document};
    if (!run(program("soffice"), arguments, error))
        return std::nullopt;
    // soffice names its output after the source, replacing only the last suffix: a.b.docx becomes
    // a.b.pdf.
    const QString out = QDir(outDir).filePath(QFileInfo(document).completeBaseName() + extension);
    // An exit code of 0 does not prove that a file was written, so it is looked for.
    if (!QFileInfo::exists(out)) {
        *error = QStringLiteral("soffice wrote no %1 (the document was not accepted)").arg(out);
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<QString> toPdf(const QString &document, const QString &outDir, QString *error)
{
    return convert(document, QStringLiteral("pdf"), QStringLiteral(".pdf"), outDir, error);
}

std::optional<QString> resaved(const QString &document, const QString &outDir, QString *error)
{
    // The result keeps the base name and ends in .docx, so in the source's own folder it would be
    // the same file.
    if (QFileInfo(document).absolutePath() == QFileInfo(outDir).absoluteFilePath()) {
        *error = QStringLiteral("the resaved document would replace its source");
        return std::nullopt;
    }
    return convert(document, QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral(".docx"), outDir, error);
}

std::optional<QString> pdfText(const QString &pdf, QString *error)
{
    QByteArray output;
    // The final "-" sends the text to stdout, and the encoding matches the fromUtf8() below.
    if (!run(program("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")},
             error, &output))
        return std::nullopt;
    return QString::fromUtf8(output);
}

std::optional<int> pdfImageCount(const QString &pdf, QString *error)
{
    QByteArray output;
    if (!run(program("pdfimages"), {QStringLiteral("-list"), pdf}, error, &output))
        return std::nullopt;
    // Two heading lines, then one line per picture and one per transparency mask ("smask") of one.
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int pictures = 0;
    for (qsizetype k = 2; k < lines.size(); ++k) {
        const QStringList fields = lines.at(k).simplified().split(QLatin1Char(' '));
        // The third field is the type: a line starting "1 0 image" adds 1, one starting "1 1
        // smask" adds 0.
        pictures += fields.size() > 2 && fields.at(2) == QLatin1String("image");
    }
    return pictures;
}

std::optional<QString> documentText(const QString &document, QString *error)
{
    // Must outlive the call to pdfText(), as the PDF is deleted with it.
    QTemporaryDir out;
    if (!out.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    const auto pdf = toPdf(document, out.path(), error);
    return pdf ? pdfText(*pdf, error) : std::nullopt;
}

// Drops the line breaks and spaces that page layout puts into extracted text, so that comparisons
// do not depend on them: "a b\nc" becomes "abc".
QString squeezed(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

} // namespace office
