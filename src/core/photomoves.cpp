#include "photomoves.h"

#include "database.h"
#include "errortext.h"
#include "programfolder.h"
#include "schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PhotoMoves {

namespace {

const QByteArray Header = "mavren photo moves 1\n";
const QByteArray NullField = "\\N";

QByteArray kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Delete:
        return "delete";
    case Kind::Restore:
        return "restore";
    case Kind::Purge:
        return "purge";
    case Kind::Import:
        break;
    }
    return "import";
}

std::optional<Kind> kindOf(const QByteArray &word)
{
    for (const Kind kind : {Kind::Delete, Kind::Restore, Kind::Purge, Kind::Import}) {
        if (kindWord(kind) == word)
            return kind;
    }
    return std::nullopt;
}

// Fields are percent-encoded, so that no stored text can break a line; a Null is "\N", which no
// encoded text is.
QByteArray field(const QVariant &value)
{
    return value.isNull() ? NullField : QUrl::toPercentEncoding(value.toString());
}

QVariant fromField(const QByteArray &bytes)
{
    if (bytes == NullField)
        return QVariant(QMetaType(QMetaType::QString));
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QByteArray entryLine(const Entry &entry)
{
    QByteArray line = field(entry.id) + '\t' + field(entry.delDate);
    if (!entry.digest.isEmpty())
        line += '\t' + entry.digest;
    return line + '\n';
}

// The file's version line, then the kind of move and its source folder.
QByteArray headLines(Kind kind, const QString &sourceFolder)
{
    return Header + kindWord(kind) + '\t' + field(sourceFolder) + '\n';
}

QString systemError(const QString &path)
{
    return describeSystemError(errno, path);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void syncFolder(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Everything written under the photo folders reaches the disk in one call, not one sync a file.
void syncFileSystems(const QStringList &dirs)
{
    QList<dev_t> done;
    for (const QString &dir : dirs) {
        struct stat info = {};
        if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || done.contains(info.st_dev))
            continue;
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
            done.append(info.st_dev);
        }
    }
}

struct List
{
    Kind kind;
    QString source;
    QList<Entry> entries;
    int damagedLines = 0; // lines that are no entry: the list was damaged after its writing
};

bool soundEntry(const QList<QByteArray> &fields)
{
    if (fields.size() != 2 && fields.size() != 3)
        return false;
    if (fields.at(0).isEmpty() || fields.at(0) == NullField)
        return false;
    if (fields.size() == 3) {
        const QByteArray &digest = fields.at(2);
        return digest.size() == 64
               && std::all_of(digest.cbegin(), digest.cend(), [](char c) { return std::isxdigit(uchar(c)); });
    }
    return true;
}

// A list is nothing (and no error) when the kill that made it came before its first entry: the
// import's list is appended to, not written whole.
std::optional<List> readList(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = describeError(file, path);
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    const QByteArray importHead = Header + kindWord(Kind::Import) + '\t';
    if (importHead.startsWith(content) || (content.startsWith(importHead) && !content.endsWith('\n')
                                           && content.count('\n') == 1))
        return List{Kind::Import, QString(), {}};
    const QList<QByteArray> lines = content.split('\n');
    const QString damaged = QStringLiteral("%1: 照片移动清单已损坏，其中的照片没有移动").arg(QDir::toNativeSeparators(path));
    if (lines.size() < 3 || lines.at(0) + '\n' != Header) {
        *error = damaged;
        return std::nullopt;
    }
    const QList<QByteArray> head = lines.at(1).split('\t');
    const auto kind = kindOf(head.value(0));
    if (!kind || head.size() != 2) {
        *error = damaged;
        return std::nullopt;
    }
    List list{*kind, fromField(head.value(1)).toString(), {}};
    // A whole line ends in a line break. The import's last line may have been cut short by the
    // kill before its commit; in any other list (written whole) that is damage too.
    for (qsizetype k = 2; k < lines.size(); ++k) {
        const bool last = k + 1 == lines.size();
        if (last && (lines.at(k).isEmpty() || *kind == Kind::Import))
            break;
        const QList<QByteArray> fields = lines.at(k).split('\t');
        if (last || !soundEntry(fields))
            ++list.damagedLines;
        else
            list.entries.append({fromField(fields.at(0)).toString(), fromField(fields.at(1)), fields.value(2)});
    }
    if (list.damagedLines > 0)
        *error = QStringLiteral("%1: 照片移动清单已损坏，其中 %2 行无法读出，没有移动")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(list.damagedLines);
    return list;
}

// Reads one value of `statement`; nothing when it fails.
std::optional<QVariant> value(QSqlQuery &query, const Statement &statement, QString *error)
{
    if (!db::select(query, statement, error))
        return std::nullopt;
    if (!query.next()) {
        *error = describeError(query.lastError());
        return std::nullopt;
    }
    return query.value(0);
}

std::optional<QVariantList> firstRow(QSqlQuery &query, const Statement &statement, QString *error)
{
    if (!db::select(query, statement, error))
        return std::nullopt;
    QVariantList row;
    if (query.next()) {
        const int columns = query.record().count();
        for (int k = 0; k < columns; ++k)
            row.append(query.value(k));
    } else if (query.lastError().isValid()) {
        *error = describeError(query.lastError());
        return std::nullopt;
    }
    return row;
}

Statement entryQuery(const Entry &entry)
{
    if (entry.delDate.isNull())
        return Statement(QStringLiteral("select * from BackUp where MVN_IDCARD=? and DelDate is null"), {entry.id});
    if (entry.delDate.toString().isEmpty())
        return Statement(QStringLiteral("select * from BackUp where MVN_IDCARD=? and DelDate=''"), {entry.id});
    return Statement(QStringLiteral("select * from BackUp where MVN_IDCARD=? and DelDate=?"),
                     {entry.id, entry.delDate.toString()});
}

// Whether the command of `kind` was committed for `entry`: its record stands where the command put
// it. A restore over an existing record is told by the record holding the entry's values.
std::optional<bool> committed(const QSqlDatabase &db, Kind kind, const Entry &entry, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto count = [&](const char *table) -> std::optional<int> {
        const auto n = value(query,
                             Statement(QStringLiteral("select count(*) from %1 where MVN_IDCARD=?").arg(QLatin1String(table)),
                                       {entry.id}),
                             error);
        return n ? std::optional<int>(n->toInt()) : std::nullopt;
    };
    switch (kind) {
    case Kind::Delete: {
        const auto records = count("mavren");
        const auto entries = records && *records == 0 ? count("BackUp") : records;
        if (!records || !entries)
            return std::nullopt;
        return *records == 0 && *entries > 0;
    }
    case Kind::Purge: {
        const auto entries = count("BackUp");
        return entries ? std::optional<bool>(*entries == 0) : std::nullopt;
    }
    case Kind::Import: {
        const auto record = firstRow(
            query, Statement(QStringLiteral("select * from mavren where MVN_IDCARD=?"), {entry.id}), error);
        if (!record)
            return std::nullopt;
        // A list without digests (an earlier build's) has only the record's presence to go by.
        return !record->isEmpty() && (entry.digest.isEmpty() || recordDigest(*record) == entry.digest);
    }
    case Kind::Restore:
        break;
    }
    const auto binRow = firstRow(query, entryQuery(entry), error);
    if (!binRow)
        return std::nullopt;
    if (binRow->isEmpty())
        return false;
    const auto record = firstRow(
        query, Statement(QStringLiteral("select * from mavren where MVN_IDCARD=?"), {entry.id}), error);
    if (!record)
        return std::nullopt;
    if (record->isEmpty())
        return false;
    const qsizetype last = std::min({binRow->size(), record->size(), qsizetype(Schema::MavrenColumnCount)});
    for (qsizetype p = 1; p < last; ++p) {
        const QString kept = binRow->at(p).toString();
        if (!kept.isEmpty() && record->at(p).toString() != kept)
            return false;
    }
    return true;
}

// A copy cut short by the kill leaves its temporary file (".<ID>.XXXXXX") in the photo folder.
// (A deletion copies only when the bin folder is on another file system.) The name is the photo's
// on disk, in whatever letter case it has there.
void removeCutCopies(PhotoStore::Folder folder, const QList<Entry> &entries)
{
    QSet<QString> ids;
    for (const Entry &entry : entries)
        ids.insert(entry.id.toCaseFolded());
    const QDir dir(PhotoStore::folderPath(folder));
    for (const QString &name : dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const qsizetype dot = name.size() - 7;
        if (dot > 1 && name.at(dot) == QLatin1Char('.') && ids.contains(name.mid(1, dot - 1).toCaseFolded()))
            QFile::remove(dir.filePath(name));
    }
}

// A list kept by an earlier command (a move that failed) stays for the next start: a new command
// writes its own beside it, "<list>-2", "-3" and so on.
QString freeListPath(const QString &base)
{
    QString path = base;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + QStringLiteral("-%1").arg(n);
    return path;
}

// The lists beside the database, the first one's name first, then by their numbers.
QStringList pendingLists(const QString &base)
{
    const QFileInfo info(base);
    const QString prefix = info.fileName() + QLatin1Char('-');
    QList<std::pair<int, QString>> numbered;
    for (const QString &name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        bool ok = false;
        const int n = name.startsWith(prefix) ? name.mid(prefix.size()).toInt(&ok) : 0;
        if (ok && n >= 2 && name.mid(prefix.size()) == QString::number(n))
            numbered.append({n, info.dir().filePath(name)});
    }
    std::sort(numbered.begin(), numbered.end());
    QStringList lists;
    if (QFileInfo::exists(base))
        lists.append(base);
    for (const auto &list : std::as_const(numbered))
        lists.append(list.second);
    return lists;
}

} // namespace

QByteArray recordDigest(const QVariantList &row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QVariant &value : row) {
        // Each value as its kind and length, then its bytes: no two rows give one stream.
        const QByteArray bytes = value.isNull()                               ? QByteArray()
                                 : value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                           : value.toString().toUtf8();
        hash.addData(QByteArray::number(value.isNull() ? -1 : value.typeId()) + ':'
                     + QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return hash.result().toHex();
}

QString listPath(const QSqlDatabase &db)
{
    // The connection's name may be a URI; the database knows its own file.
    const auto file = db::scalar(db, Statement(QStringLiteral("select file from pragma_database_list where name='main'")));
    const QString path = file && !file->toString().isEmpty() ? file->toString() : db.databaseName();
    return QFileInfo(path).absoluteFilePath() + QStringLiteral("-photos");
}

Journal::Journal(const QSqlDatabase &db, Kind kind, const QString &sourceFolder)
    : m_base(listPath(db)), m_kind(kind), m_source(sourceFolder)
{
}

Journal::~Journal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Journal::write(const QList<Entry> &entries, QString *error)
{
    if (!m_written)
        m_path = freeListPath(m_base);
    QByteArray bytes = headLines(m_kind, m_source);
    for (const Entry &entry : entries)
        bytes += entryLine(entry);
    // Whole or not at all: a list cut short by a kill never stands under the name.
    const QString temporary = m_path + QStringLiteral(".new");
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemError(temporary);
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        *error = systemError(m_path);
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    m_written = true;
    syncFolder(QFileInfo(m_path).absolutePath());
    return true;
}

bool Journal::append(const Entry &entry, QString *error)
{
    if (m_fd < 0) {
        if (!m_written)
            m_path = freeListPath(m_base);
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC,
                      0600);
        m_written = m_fd >= 0;
        const QByteArray header = headLines(m_kind, m_source);
        m_headerSize = header.size();
        if (m_fd < 0 || !writeAll(m_fd, header)) {
            *error = systemError(m_path);
            return false;
        }
    }
    if (!writeAll(m_fd, entryLine(entry))) {
        *error = systemError(m_path);
        return false;
    }
    return true;
}

void Journal::clearEntries()
{
    if (m_fd >= 0)
        (void)::ftruncate(m_fd, m_headerSize);
}

void Journal::remove()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_written)
        ::unlink(QFile::encodeName(m_path).constData());
    m_written = false;
}

void perform(Kind kind, const QList<Entry> &entries, const QString &sourceFolder, QStringList *problems)
{
    if (entries.isEmpty())
        return;
    // Each folder listed once, and only the folders the kind of move reads.
    const QString sourceDir = kind == Kind::Import && !sourceFolder.isEmpty() ? sourceFolder : QString();
    const QStringList folders = {PhotoStore::folderPath(PhotoStore::Folder::Photo),
                                 PhotoStore::folderPath(PhotoStore::Folder::DelPhoto)};
    PhotoStore::FolderListing photos(kind == Kind::Purge ? QString() : folders.at(0));
    PhotoStore::FolderListing binPhotos(kind == Kind::Import ? QString() : folders.at(1));
    const PhotoStore::FolderListing source(sourceDir);
    if (kind != Kind::Purge)
        QDir().mkpath(folders.at(kind == Kind::Delete ? 1 : 0));
    bool copied = false;
    // A folder that cannot be written fails every move: the message names the first few.
    constexpr int ShownProblems = 20;
    int failed = 0;
    for (const Entry &entry : entries) {
        QString error;
        bool done = true;
        switch (kind) {
        case Kind::Delete:
            if (const auto from = photos.existingPhoto(entry.id)) {
                const QString to = *binPhotos.photoPath(entry.id);
                done = PhotoStore::moveReplace(*from, to, &error);
                if (done)
                    binPhotos.added(to);
            }
            break;
        case Kind::Restore:
            if (const auto from = binPhotos.existingPhoto(entry.id)) {
                const QString to = *photos.photoPath(entry.id);
                bool dataWritten = false;
                done = PhotoStore::linkReplace(*from, to, &error, &dataWritten);
                copied = copied || dataWritten;
                if (done)
                    photos.added(to);
            }
            break;
        case Kind::Purge:
            if (const auto path = binPhotos.existingPhoto(entry.id);
                path && ::unlink(QFile::encodeName(*path).constData()) != 0) {
                error = systemError(*path);
                done = false;
            }
            break;
        case Kind::Import:
            if (sourceFolder.isEmpty())
                break;
            if (const auto from = source.existingPhoto(entry.id)) {
                const QString to = *photos.photoPath(entry.id);
                done = PhotoStore::copyReplace(*from, to, &error, PhotoStore::Links::Refuse, PhotoStore::Sync::Later);
                copied = true;
                if (done)
                    photos.added(to);
            }
            break;
        }
        if (!done && ++failed <= ShownProblems)
            problems->append(error);
    }
    if (failed > ShownProblems)
        problems->append(QStringLiteral("……共 %1 张照片未能移动").arg(failed));
    // The names reach the disk with their folders; copied data with one sync of its file system.
    if (copied)
        syncFileSystems(folders);
    for (const QString &folder : folders)
        syncFolder(folder);
}

bool commitAndPerform(const QSqlDatabase &db, Transaction &tx, Kind kind, const QList<Entry> &moves,
                      QStringList *problems, QString *error)
{
    Journal journal(db, kind);
    if ((!moves.isEmpty() && !journal.write(moves, error)) || !tx.commit(error)) {
        journal.remove();
        return false;
    }
    const qsizetype before = problems->size();
    perform(kind, moves, QString(), problems);
    if (problems->size() == before)
        journal.remove();
    return true;
}

namespace {

// Finishes one list and removes it; false, with `problems`, when it stays.
bool finishList(const QSqlDatabase &db, const QString &path, QStringList *problems)
{
    QString error;
    const auto list = readList(path, &error);
    if (!list) {
        problems->append(error);
        return false;
    }
    // The sound entries of a damaged list are still finished, each checked against the database;
    // the list stays, and is told, for what could not be read.
    if (list->damagedLines > 0)
        problems->append(error);
    QList<Entry> due;
    for (const Entry &entry : list->entries) {
        const auto done = committed(db, list->kind, entry, &error);
        if (!done) {
            problems->append(entry.id + QStringLiteral("：") + error);
            return false;
        }
        if (*done)
            due.append(entry);
    }
    if (list->kind != Kind::Purge)
        removeCutCopies(list->kind == Kind::Delete ? PhotoStore::Folder::DelPhoto : PhotoStore::Folder::Photo,
                        list->entries);
    const qsizetype before = problems->size();
    perform(list->kind, due, list->source, problems);
    if (problems->size() != before || list->damagedLines > 0)
        return false;
    ::unlink(QFile::encodeName(path).constData());
    return true;
}

} // namespace

bool finishPending(const QSqlDatabase &db, QStringList *problems)
{
    const QString base = listPath(db);
    // A list whose writing a kill cut short never stood under its name: its commit never came.
    const QFileInfo info(base);
    for (const QString &name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(info.fileName()) && name.endsWith(QLatin1String(".new")))
            ::unlink(QFile::encodeName(info.dir().filePath(name)).constData());
    }
    bool finished = true;
    for (const QString &path : pendingLists(base))
        finished = finishList(db, path, problems) && finished;
    return finished;
}

} // namespace PhotoMoves
