#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

// The program's folder: DB/, Photo/, DelPhoto/ and Templete/ live under it. Names below it are
// matched without regard to letter case.
namespace ProgramFolder {

// Defaults to the folder of the executable; tests point it at a temporary folder.
void setRoot(const QString &root);
QString root();

// The path of `relative` (components separated by '/') under the root. Each component that
// exists in some letter case is taken as it is on disk; the rest are kept as given.
QString resolve(const QString &relative);

} // namespace ProgramFolder

// One photo file per specialist, named by the bare ID number.
namespace PhotoStore {

enum class Folder { Photo, DelPhoto };

// True when `name` can stand as one file name: not empty, not "." or "..", no '/', '\\',
// NUL or other control character. No path is ever built from any other ID.
bool isPlainFileName(const QString &name);

// The folder itself, under the program's folder.
QString folderPath(Folder folder);

// The photo file of `id` in `folder` (whether or not it exists), or nothing for an ID that is
// not a plain file name.
std::optional<QString> photoPath(Folder folder, const QString &id);

// True when the photo file of `id` exists as a regular file. A symbolic link, a FIFO or a
// folder planted under that name is no photo: it is never read, copied or moved as one.
bool hasPhoto(Folder folder, const QString &id);

// Whether a copy's source may be a symbolic link: files in the photo folders never are, a file
// the user chose may be.
enum class Links { Refuse, Follow };

// Whether a copy syncs its file before the rename, or leaves that to one sync of the caller's
// after a batch of copies.
enum class Sync { Now, Later };

// Copies the regular file `from` over `to`: a temporary file in the target's folder, renamed over
// the name. The target is never destroyed before the copy is complete, a link at `to` is replaced
// rather than written through, and a file is never copied onto itself (that succeeds and does
// nothing). A source that is no regular file (a FIFO, a device) is refused without blocking.
[[nodiscard]] bool copyReplace(const QString &from, const QString &to, QString *error,
                               Links sourceLinks = Links::Refuse, Sync sync = Sync::Now);

// Moves the regular file `from` to `to`, replacing `to` (a link there included, never followed);
// the source goes only once the target is in place.
[[nodiscard]] bool moveReplace(const QString &from, const QString &to, QString *error);

// Puts a copy of the regular file `from` at `to` as copyReplace() does, by a second name for the
// same file where the file system allows it (no data is written, so nothing waits for a sync),
// else by copyReplace() with Sync::Later. Safe because no photo is ever written in place: every
// write is a new file renamed over the name. `copied` tells whether data was written.
[[nodiscard]] bool linkReplace(const QString &from, const QString &to, QString *error, bool *copied);

// The names of one photo folder, listed once: photoPath() and hasPhoto() list the folder again for
// every ID without a file of exactly that name, which a command over thousands of IDs cannot
// afford. Answers as they do, as long as the command tells of the files it puts there.
class FolderListing
{
public:
    explicit FolderListing(Folder folder);
    // The same over any folder (the photo folder of an exchange database); an empty path lists
    // nothing.
    explicit FolderListing(const QString &dir);
    std::optional<QString> photoPath(const QString &id) const;
    bool hasPhoto(const QString &id) const;
    // The path of the photo of `id` when it is a regular file (hasPhoto()), found with one look at
    // the exact name in the common case.
    std::optional<QString> existingPhoto(const QString &id) const;
    // A file the command has just written at `path` (a photoPath() answer).
    void added(const QString &path);

private:
    QString m_dir;
    QHash<QString, QString> m_names; // case-folded name -> the first name on disk
};

// Loads a picture by its content (photo files have no extension), following a link: for a file
// the user chose. A null image when the format cannot be read or the file is no regular file.
QImage loadPicture(const QString &path);

// The photo of `id`, loaded as loadPicture() does but only from a regular file (no link).
QImage loadPhoto(Folder folder, const QString &id);

// The bytes of the photo file of `id`: nothing (and true) when hasPhoto() finds none; false, with
// `error`, when the file is there but cannot be read.
[[nodiscard]] bool readPhoto(Folder folder, const QString &id, std::optional<QByteArray> *bytes, QString *error);

enum class Metafile { None, Emf, Wmf };
// The Windows metafile kind that the first 64 bytes of a file show, if any.
Metafile metafileKind(const QByteArray &head);

// True when `path` is a regular file holding a picture: one Qt can read, or an emf or wmf
// metafile recognised by its header (kept and copied, though it cannot be shown).
bool isPicture(const QString &path);

} // namespace PhotoStore
