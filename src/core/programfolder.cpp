#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QString &rootPath()
{
    static QString path;
    return path;
}

} // namespace

namespace ProgramFolder {

void setRoot(const QString &root) { rootPath() = QDir::cleanPath(root); }

QString root()
{
    if (rootPath().isEmpty())
        return QCoreApplication::applicationDirPath();
    return rootPath();
}

QString resolve(const QString &relative)
{
    QString path = root();
    bool existing = true;
    const QStringList parts = relative.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString component = part;
        if (existing) {
            const QDir dir(path);
            if (!QFileInfo::exists(dir.filePath(part))) {
                existing = false;
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                          | QDir::NoDotAndDotDot);
                for (const QString &entry : entries) {
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        component = entry;
                        existing = true;
                        break;
                    }
                }
            }
        }
        path += QLatin1Char('/') + component;
    }
    return path;
}

} // namespace ProgramFolder

namespace PhotoStore {

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

std::optional<QString> photoPath(Folder folder, const QString &id)
{
    if (!isPlainFileName(id))
        return std::nullopt;
    const QString dir = folder == Folder::Photo ? QStringLiteral("Photo") : QStringLiteral("DelPhoto");
    return ProgramFolder::resolve(dir + QLatin1Char('/') + id);
}

bool hasPhoto(Folder folder, const QString &id)
{
    const auto path = photoPath(folder, id);
    return path && QFileInfo(*path).isFile();
}

bool copyReplace(const QString &from, const QString &to, QString *error)
{
    const QFileInfo source(from);
    const QFileInfo target(to);
    if (target.exists() && source.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(from, in.errorString());
        return false;
    }
    QDir().mkpath(target.absolutePath());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(to, out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        if (error)
            *error = QStringLiteral("%1: %2").arg(from, in.errorString());
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(to, out.errorString());
        return false;
    }
    return true;
}

bool moveReplace(const QString &from, const QString &to, QString *error)
{
    const QFileInfo source(from);
    const QFileInfo target(to);
    if (target.exists() && source.canonicalFilePath() == target.canonicalFilePath()) {
        // One file under two spellings: only a rename changes anything.
        if (source.absoluteFilePath() == target.absoluteFilePath())
            return true;
        if (QFile::rename(from, to))
            return true;
    }
    if (!copyReplace(from, to, error))
        return false;
    if (!QFile::remove(from)) {
        if (error)
            *error = QStringLiteral("%1: could not be removed").arg(from);
        return false;
    }
    return true;
}

FolderListing::FolderListing(Folder folder)
    : FolderListing(ProgramFolder::resolve(folder == Folder::Photo ? QStringLiteral("Photo") : QStringLiteral("DelPhoto")))
{
}

FolderListing::FolderListing(const QString &dir) : m_dir(dir)
{
    // Backwards, so that of several spellings the first in resolve()'s order wins, as there.
    const QStringList entries
        = QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        m_names[it->toCaseFolded()] = *it;
}

std::optional<QString> FolderListing::photoPath(const QString &id) const
{
    if (!isPlainFileName(id))
        return std::nullopt;
    const QString exact = m_dir + QLatin1Char('/') + id;
    if (QFileInfo::exists(exact))
        return exact;
    const auto found = m_names.constFind(id.toCaseFolded());
    return found == m_names.cend() ? exact : m_dir + QLatin1Char('/') + *found;
}

bool FolderListing::hasPhoto(const QString &id) const
{
    const auto path = photoPath(id);
    return path && QFileInfo(*path).isFile();
}

void FolderListing::added(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!m_names.contains(name.toCaseFolded()))
        m_names.insert(name.toCaseFolded(), name);
}

QImage loadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace PhotoStore
