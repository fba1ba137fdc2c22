/*
 * Finds paths below the program's root whatever the letter case on disk, and reads, copies, moves
 * and links the photos there. An ID must pass as a plain file name before a path is built on it;
 * resolve() then finds the spelling on disk, while FolderListing answers such lookups from one
 * reading of a folder. File contents are read through openRegular(), which admits regular files
 * only. A file in the way is replaced by a rename over its name, and moveReplace() and
 * linkReplace() turn to copyReplace() where the file system cannot rename or link. The root is
 * shared by the whole process.
 */
#include "programfolder.h"

#include "errortext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString &rootPath()
{
    // Made at the first call, so it can be used whatever the order in which other statics are set
    // up.
    static QString path;
    return path;
}

// A regular file opened for reading, with its identity on disk.
struct RegularFile
{
    std::unique_ptr<QFile> file;
    struct stat info = {};
};

// Opens `path` for reading only when it is a regular file. The open never blocks (a FIFO named
// like a photo would wait for a writer for ever), and with Links::Refuse a symbolic link at the
// name is refused rather than followed.
std::optional<RegularFile> openRegular(const QString &path, PhotoStore::Links links, QString *error)
{
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == PhotoStore::Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        if (error)
            *error = describeSystemError(errno, path);
        return std::nullopt;
    }
    RegularFile opened;
    // The open descriptor is asked, not the path, so the answer holds for the very file that will
    // be read even if the name changes meanwhile.
    if (::fstat(fd, &opened.info) != 0 || !S_ISREG(opened.info.st_mode)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("%1: 不是普通文件").arg(path);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.file = std::make_unique<QFile>();
    // On success the QFile owns the descriptor and closes it when the RegularFile goes.
    if (!opened.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = describeError(*opened.file, path);
        return std::nullopt;
    }
    return opened;
}

// isFile() follows a link and would answer for its target, hence the second test.
bool isRegularNoLink(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Writes everything `in` holds to `to` through a temporary file in the same folder renamed over
// the name: rename() replaces whatever entry stands there, a link included, and never writes
// through it. A file already there keeps its permissions; a new one gets the usual ones.
bool writeReplace(QFile &in, const QString &from, const QString &to, QString *error, PhotoStore::Sync sync)
{
    const QFileInfo target(to);
    QDir().mkpath(target.absolutePath());
    // The same folder means the same file system, which the rename at the end needs. The leading
    // dot and six-character ending are the shape removeCutCopies() looks for after a kill. Until
    // auto-removal is switched off, each early return also drops the temporary file.
    QTemporaryFile out(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                       + QStringLiteral(".XXXXXX"));
    if (!out.open()) {
        if (error)
            *error = describeError(out, to);
        return false;
    }
    struct stat existing = {};
    mode_t mode = 0;
    if (::lstat(QFile::encodeName(to).constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Keeps the permission bits and drops the file type: 0100640 gives 0640. lstat() does not
        // follow a link at the name, so a link's target never lends its permissions.
        mode = existing.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0644, where the temporary file alone would have stayed private to its
        // owner.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(out.handle(), mode);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // A read error ends the loop here and is told after it, before anything is renamed.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size()) {
            if (error)
                *error = describeError(out, to);
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        if (error)
            *error = describeError(in, from);
        return false;
    }
    // flush() hands Qt's buffer to the system, without which the rename could publish a short
    // file. With Sync::Later the data may not be on disk yet when this returns, and the caller has
    // to sync the file system, as perform() does once for all its copies.
    if (!out.flush() || (sync == PhotoStore::Sync::Now && ::fsync(out.handle()) != 0)) {
        if (error)
            *error = describeError(out, to);
        return false;
    }
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = describeSystemError(errno, to);
        return false;
    }
    // The temporary name is gone after the rename, so there is nothing left to remove.
    out.setAutoRemove(false);
    return true;
}

} // namespace

namespace ProgramFolder {

// An empty root stays empty, which brings root() back to the application's folder.
void setRoot(const QString &root) { rootPath() = QDir::cleanPath(root); }

QString root()
{
    if (rootPath().isEmpty())
        return QCoreApplication::applicationDirPath();
    return rootPath();
}

// Walks the path part by part: an exact spelling wins, otherwise the first entry that differs in
// letter case only. With a folder "PHOTO" on disk, "Photo/17" gives "<root>/PHOTO/17". The result
// need not exist, so it also serves as the name for a new file.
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
                // Once a part is found in no spelling, nothing can exist below it, and the
                // remaining parts are added as given without looking at the disk.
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

// Both separators are refused because resolve() splits at either: "12\34" would become a file "34"
// in a folder "12", and ".." would climb out of the photo folder.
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

namespace {

QString folderName(Folder folder)
{
    return folder == Folder::Photo ? QStringLiteral("Photo") : QStringLiteral("DelPhoto");
}

} // namespace

QString folderPath(Folder folder)
{
    return ProgramFolder::resolve(folderName(folder));
}

// Nothing is answered only for an ID that is no plain file name; a path does not mean that a photo
// is there.
std::optional<QString> photoPath(Folder folder, const QString &id)
{
    if (!isPlainFileName(id))
        return std::nullopt;
    return ProgramFolder::resolve(folderName(folder) + QLatin1Char('/') + id);
}

// A folder or a link under the ID's name counts as no photo.
bool hasPhoto(Folder folder, const QString &id)
{
    const auto path = photoPath(folder, id);
    return path && isRegularNoLink(*path);
}

bool copyReplace(const QString &from, const QString &to, QString *error, Links sourceLinks, Sync sync)
{
    auto source = openRegular(from, sourceLinks, error);
    if (!source)
        return false;
    // When the target already is the source file, as after linkReplace(), there is nothing to copy
    // and the shared file stays shared. A symbolic link at the target is not taken for the file,
    // since lstat() looks at the link itself, and so it is replaced.
    struct stat target = {};
    if (::lstat(QFile::encodeName(to).constData(), &target) == 0 && S_ISREG(target.st_mode)
        && target.st_dev == source->info.st_dev && target.st_ino == source->info.st_ino)
        return true;
    return writeReplace(*source->file, from, to, error, sync);
}

bool moveReplace(const QString &from, const QString &to, QString *error)
{
    if (!isRegularNoLink(from)) {
        if (error)
            *error = QStringLiteral("%1: 不是普通文件").arg(from);
        return false;
    }
    // Must come before the comparison of inodes: for one and the same path that test would match
    // too, and the unlink would delete the only name of the photo.
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return true;
    // Two names of one file (a restored photo and its bin photo): rename() would keep both.
    struct stat source = {}, target = {};
    if (::lstat(QFile::encodeName(from).constData(), &source) == 0
        && ::lstat(QFile::encodeName(to).constData(), &target) == 0 && source.st_dev == target.st_dev
        && source.st_ino == target.st_ino) {
        if (::unlink(QFile::encodeName(from).constData()) == 0)
            return true;
        if (error)
            *error = describeSystemError(errno, from);
        return false;
    }
    // One rename moves the file whole and replaces the entry at `to`, a link included.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // EXDEV means that the two names are on different file systems; only then is copying an
    // answer. The source is removed after the copy stands under its name, so a failure in between
    // leaves two photos rather than none.
    if (errno != EXDEV) {
        if (error)
            *error = describeSystemError(errno, to);
        return false;
    }
    if (!copyReplace(from, to, error))
        return false;
    if (!QFile::remove(from)) {
        if (error)
            *error = describeSystemError(errno, from);
        return false;
    }
    return true;
}

// Gives the file a second name instead of copying its data, so both folders share one inode.
// `copied` tells the caller that data was written and still has to be synced.
bool linkReplace(const QString &from, const QString &to, QString *error, bool *copied)
{
    *copied = false;
    if (!isRegularNoLink(from)) {
        if (error)
            *error = QStringLiteral("%1: 不是普通文件").arg(from);
        return false;
    }
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::link(source.constData(), target.constData()) == 0)
        return true;
    int failure = errno;
    if (failure == EEXIST) {
        // Something stands at the name (an older photo, a link): a new name renamed over it.
        struct stat info = {}, existing = {};
        // Already linked. Going on would leave a stray temporary name, because rename() does
        // nothing when both names belong to one file.
        if (::lstat(source.constData(), &info) == 0 && ::lstat(target.constData(), &existing) == 0
            && S_ISREG(existing.st_mode) && info.st_dev == existing.st_dev && info.st_ino == existing.st_ino)
            return true;
        const QFileInfo place(to);
        for (int attempt = 0; attempt < 100; ++attempt) {
            // Padded to six digits, as in ".17.000000" for the ID 17, so that removeCutCopies()
            // also recognises a name left by a kill between the link and the rename.
            const QByteArray temporary
                = QFile::encodeName(place.absolutePath() + QStringLiteral("/.") + place.fileName()
                                    + QStringLiteral(".%1").arg(attempt, 6, 10, QLatin1Char('0')));
            if (::link(source.constData(), temporary.constData()) != 0) {
                failure = errno;
                // That temporary name is taken, perhaps left by an earlier run, so the next number
                // is tried; any other failure ends the attempts.
                if (failure == EEXIST)
                    continue;
                break;
            }
            if (::rename(temporary.constData(), target.constData()) == 0)
                return true;
            failure = errno;
            ::unlink(temporary.constData());
            break;
        }
    }
    // These errors say that a hard link cannot be made here (another file system, no support or
    // permission, too many links), which a copy may get round. Any other error is final.
    if (failure != EXDEV && failure != EPERM && failure != EMLINK && failure != ENOTSUP && failure != ENOSYS) {
        if (error)
            *error = describeSystemError(failure, to);
        return false;
    }
    *copied = true;
    return copyReplace(from, to, error, Links::Refuse, Sync::Later);
}

FolderListing::FolderListing(Folder folder)
    : FolderListing(folderPath(folder))
{
}

FolderListing::FolderListing(const QString &dir) : m_dir(dir)
{
    // An empty folder name makes a listing that finds nothing; perform() uses it for folders its
    // kind of move does not read.
    if (m_dir.isEmpty())
        return;
    // Backwards, so that of several spellings the first in resolve()'s order wins, as there.
    const QStringList entries
        = QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        m_names[it->toCaseFolded()] = *it;
}

// Gives the name to write to, whether or not a file is there. Once existingPhoto() of any listing
// has found an ID, the name check here passes too, so with a folder set the result can be
// dereferenced.
std::optional<QString> FolderListing::photoPath(const QString &id) const
{
    if (m_dir.isEmpty() || !isPlainFileName(id))
        return std::nullopt;
    const QString exact = m_dir + QLatin1Char('/') + id;
    if (QFileInfo::exists(exact))
        return exact;
    // The listing may be older than the disk, so it only supplies a spelling, after the exact name
    // was not found.
    const auto found = m_names.constFind(id.toCaseFolded());
    return found == m_names.cend() ? exact : m_dir + QLatin1Char('/') + *found;
}

bool FolderListing::hasPhoto(const QString &id) const
{
    const auto path = photoPath(id);
    return path && isRegularNoLink(*path);
}

std::optional<QString> FolderListing::existingPhoto(const QString &id) const
{
    if (m_dir.isEmpty() || !isPlainFileName(id))
        return std::nullopt;
    const QString exact = m_dir + QLatin1Char('/') + id;
    struct stat info = {};
    // Whatever stands at the exact spelling decides: a link or a folder there means no photo, and
    // no other spelling is tried.
    if (::lstat(QFile::encodeName(exact).constData(), &info) == 0)
        return S_ISREG(info.st_mode) ? std::optional<QString>(exact) : std::nullopt;
    const auto found = m_names.constFind(id.toCaseFolded());
    if (found == m_names.cend())
        return std::nullopt;
    const QString other = m_dir + QLatin1Char('/') + *found;
    return isRegularNoLink(other) ? std::optional<QString>(other) : std::nullopt;
}

// Keeps the listing in step with a file just written, so that a later ID differing only in letter
// case finds it. A spelling already known is kept.
void FolderListing::added(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!m_names.contains(name.toCaseFolded()))
        m_names.insert(name.toCaseFolded(), name);
}

namespace {

QImage readPicture(const QString &path, Links links)
{
    const auto source = openRegular(path, links, nullptr);
    if (!source)
        return QImage();
    QImageReader reader(source->file.get());
    // Photos are named by ID, so the name need not carry a suffix that tells the format.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

QImage loadPicture(const QString &path)
{
    return readPicture(path, Links::Follow);
}

QImage loadPhoto(Folder folder, const QString &id)
{
    const auto path = photoPath(folder, id);
    return path ? readPicture(*path, Links::Refuse) : QImage();
}

// True with `bytes` unset means that there is no photo, true with `bytes` set that it was read (an
// empty file gives an empty array), and false that it is there but could not be read.
bool readPhoto(Folder folder, const QString &id, std::optional<QByteArray> *bytes, QString *error)
{
    bytes->reset();
    if (!hasPhoto(folder, id))
        return true;
    const QString path = *photoPath(folder, id);
    const auto source = openRegular(path, Links::Refuse, error);
    if (!source)
        return false;
    QByteArray all = source->file->readAll();
    // readAll() has no failure value of its own, so a partial read shows only in the file's error.
    if (source->file->error() != QFileDevice::NoError) {
        if (error)
            *error = describeError(*source->file, path);
        return false;
    }
    *bytes = std::move(all);
    return true;
}

// An enhanced metafile (EMR_HEADER, then " EMF" at offset 40), a placeable metafile (its key),
// or a plain one (type 1 or 2, a header of nine words, version 1 or 3).
Metafile metafileKind(const QByteArray &head)
{
    // Bytes past the end read as 0, so a short head needs no check at each use.
    const auto byte = [&head](int k) { return k < head.size() ? uchar(head.at(k)) : 0; };
    if (head.startsWith(QByteArray("\x01\x00\x00\x00", 4)) && head.mid(40, 4) == " EMF")
        return Metafile::Emf;
    if (head.startsWith(QByteArray("\xd7\xcd\xc6\x9a", 4)))
        return Metafile::Wmf;
    // The bytes 01 00 09 00 00 03 pass: type 1, nine words, version 3, each number with its low
    // byte first.
    if (head.size() >= 6 && (byte(0) == 1 || byte(0) == 2) && byte(1) == 0 && byte(2) == 9 && byte(3) == 0
        && (byte(4) == 0 && (byte(5) == 1 || byte(5) == 3)))
        return Metafile::Wmf;
    return Metafile::None;
}

bool isPicture(const QString &path)
{
    const auto source = openRegular(path, Links::Follow, nullptr);
    if (!source)
        return false;
    // peek() leaves the position at the start for the image reader below. A metafile is accepted
    // on its head alone, without asking whether Qt can read it.
    if (metafileKind(source->file->peek(64)) != Metafile::None)
        return true;
    QImageReader reader(source->file.get());
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

} // namespace PhotoStore
