// The zip container of a package, and the writing of a package to disk.
#include "docxdata.h"

#include "core/errortext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <zip.h>

namespace docx {

namespace {

QString zipErrorText(zip_error_t *error) { return QString::fromLocal8Bit(zip_error_strerror(error)); }

// Whatever the folder's files say, a template made twice is the same file.
constexpr std::time_t FixedTime = 315532800 + 2 * 86400; // 1980-01-03, within the zip format's range

} // namespace

// Appends the entries to `parts` in archive order, without clearing it first. After a failure it
// may still hold the entries read up to then. An archive without entries succeeds and adds
// nothing.
bool readZip(const QByteArray &bytes, std::vector<Part> *parts, QString *error)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    // The 0 leaves ownership of the data with the caller: libzip reads straight from `bytes`,
    // which outlives the archive because that is discarded before the return.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerror);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zerror) : nullptr;
    if (!archive) {
        if (error)
            *error = QStringLiteral("不是有效的压缩包（%1）").arg(zipErrorText(&zerror));
        zip_error_fini(&zerror);
        // The archive takes over the source only when opening succeeds.
        if (source)
            zip_source_free(source);
        return false;
    }
    zip_error_fini(&zerror);
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size is needed as well as the name, because it sets the buffer for the read below.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE)) {
            ok = false;
            break;
        }
        Part part;
        part.name = QString::fromUtf8(stat.name);
        part.mtime = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : FixedTime;
        if (part.name.endsWith(QLatin1Char('/')))
            continue; // folders are implied by the names
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) {
            ok = false;
            break;
        }
        part.bytes.resize(qsizetype(stat.size));
        const zip_int64_t read = zip_fread(file, part.bytes.data(), stat.size);
        zip_fclose(file);
        // A read that falls short of the stated size counts as damage, so no part is passed on
        // incomplete.
        if (read < 0 || zip_uint64_t(read) != stat.size) {
            ok = false;
            break;
        }
        parts->push_back(std::move(part));
    }
    // The message belongs to the archive and has to be read before it is discarded.
    if (!ok && error)
        *error = QStringLiteral("压缩包已损坏（%1）").arg(QString::fromLocal8Bit(zip_strerror(archive)));
    zip_discard(archive); // also frees the source
    return ok;
}

// contents[k] is the data of parts[k], so `contents` must be at least as long; the `bytes` of a
// part are not looked at. Entries are written in the order of `parts`.
std::optional<QByteArray> writeZip(const std::vector<Part> &parts, const std::vector<QByteArray> &contents,
                                   QString *error)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t *sink = zip_source_buffer_create(nullptr, 0, 0, &zerror);
    zip_t *archive = sink ? zip_open_from_source(sink, ZIP_TRUNCATE, &zerror) : nullptr;
    if (!archive) {
        if (error)
            *error = QStringLiteral("无法生成压缩包（%1）").arg(zipErrorText(&zerror));
        zip_error_fini(&zerror);
        if (sink)
            zip_source_free(sink);
        return std::nullopt;
    }
    zip_error_fini(&zerror);
    // The archive gives up its own reference when it closes, so without this second one the
    // finished bytes would go with it.
    zip_source_keep(sink); // read back after zip_close
    const auto fail = [&](const QString &what) {
        if (error)
            *error = QStringLiteral("无法生成压缩包（%1：%2）").arg(what, QString::fromLocal8Bit(zip_strerror(archive)));
        // Discarding releases the archive's reference to the sink and the next line releases ours.
        // The message above is read first, while the archive still exists.
        zip_discard(archive);
        zip_source_free(sink);
        return std::nullopt;
    };
    for (size_t k = 0; k < parts.size(); ++k) {
        const QByteArray &data = contents[k];
        // The data is not copied, and libzip reads it only in zip_close. `contents` therefore has
        // to stay unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source)
            return fail(parts[k].name);
        const zip_int64_t index = zip_file_add(archive, parts[k].name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A failed add leaves the source with us; after a successful one it belongs to the
            // archive.
            zip_source_free(source);
            return fail(parts[k].name);
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), parts[k].mtime, 0);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // The entries are compressed and written here, so trouble with an earlier one may show only
    // now. On failure the archive still exists, as `fail` needs; on success it is gone and `fail`
    // must not be used any more.
    if (zip_close(archive) != 0)
        return fail(QStringLiteral("zip"));

    QByteArray out;
    bool ok = zip_source_open(sink) == 0;
    if (ok) {
        // The position at the end gives the size of the finished archive; then back to the start
        // to read it.
        ok = zip_source_seek(sink, 0, SEEK_END) == 0;
        const zip_int64_t size = ok ? zip_source_tell(sink) : -1;
        ok = size >= 0 && zip_source_seek(sink, 0, SEEK_SET) == 0;
        if (ok) {
            out.resize(qsizetype(size));
            ok = zip_source_read(sink, out.data(), zip_uint64_t(size)) == size;
        }
        zip_source_close(sink);
    }
    zip_source_free(sink);
    if (!ok) {
        if (error)
            *error = QStringLiteral("无法生成压缩包");
        return std::nullopt;
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The rename would replace a file marked read-only, which writing into it would not.
    const QFileInfo existing(path);
    constexpr auto AnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // isWritable() alone may say yes to a privileged user even when no write bit is set, as with
    // mode 0444; the second test refuses that file too. A path where no file exists yet passes.
    if (existing.isFile() && (!existing.isWritable() || !(existing.permissions() & AnyWrite))) {
        if (error)
            *error = QStringLiteral("文件“%1”是只读文件，不能覆盖").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QSaveFile file(path);
    // Without the fallback, a folder that cannot take the temporary file makes open() fail,
    // instead of the old file being written over in place.
    file.setDirectWriteFallback(false);
    // The target is replaced only by commit(), so a failed or short write leaves the old file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), describeError(file));
        file.cancelWriting();
        return false;
    }
    return true;
}

bool packFolder(const QString &folder, const QString &docxPath, QString *error)
{
    const QDir root(folder);
    if (!root.exists(QStringLiteral("[Content_Types].xml"))) {
        if (error)
            *error = QStringLiteral("%1 holds no [Content_Types].xml").arg(folder);
        return false;
    }
    QStringList names;
    // Hidden files are needed: on Unix a name with a leading dot, such as _rels/.rels, counts as
    // hidden and would be left out.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(root.relativeFilePath(it.next()));
    // A folder is listed in no fixed order, so sorting is what makes the result repeatable. The
    // content types go first, then the rest by name: [Content_Types].xml, _rels/.rels,
    // word/document.xml.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const bool aTypes = a == QLatin1String("[Content_Types].xml");
        const bool bTypes = b == QLatin1String("[Content_Types].xml");
        return aTypes != bTypes ? aTypes : a < b;
    });
    std::vector<Part> parts;
    std::vector<QByteArray> contents;
    for (const QString &name : std::as_const(names)) {
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = describeError(file, file.fileName());
            return false;
        }
        // The part carries only name and time; its data goes at the same index in `contents`,
        // where writeZip looks for it.
        parts.push_back(Part{name, {}, FixedTime});
        contents.push_back(file.readAll());
    }
    const auto bytes = writeZip(parts, contents, error);
    if (!bytes)
        return false;
    // The result is not checked here: if the folder cannot be made, writeFile fails to open its
    // file and reports that.
    QDir().mkpath(QFileInfo(docxPath).absolutePath());
    return writeFile(docxPath, *bytes, error);
}

} // namespace docx
