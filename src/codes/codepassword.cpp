/*
 * Stores a password as a salted PBKDF2 record in one line of an ini file, checks typed text
 * against it and replaces it from a console dialogue. readRecord is the way in for both
 * isAvailable and check; store is the way out, and the format hashRecord writes must stay the one
 * parse reads. check and store both upper-case the password before derive, so letter case does not
 * count, and changing one side alone would make stored passwords stop matching. setPasswordCommand
 * joins readHidden and store.
 */
#include "codepassword.h"

#include "core/programfolder.h"
#include "core/schema.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace codepassword {

namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
// Both sizes are part of the stored format: 16 and 32 bytes appear as 32 and 64 hex digits. With
// other sizes parse would refuse the records already written.
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;

struct Record
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<QByteArray> derive(const QString &password, const QByteArray &salt, int iterations)
{
    // UTF-8 keeps the hashed bytes independent of the locale the program runs in.
    const QByteArray secret = password.toUtf8();
    QByteArray key(KeyBytes, '\0');
    const bool ok =
        PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), KeyBytes, reinterpret_cast<unsigned char *>(key.data())) == 1;
    if (!ok)
        return std::nullopt;
    return key;
}

std::optional<QByteArray> fromHex(const QString &text, int bytes)
{
    // QByteArray::fromHex skips characters it does not know instead of failing, so length and
    // letters are tested first. Upper-case A to F is refused; toHex, which writes the record, uses
    // lower case.
    if (text.size() != 2 * bytes)
        return std::nullopt;
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

std::optional<Record> parse(const QString &text)
{
    // Neither the scheme, the number nor the hex fields contain a '$', so a well-formed record
    // splits into exactly four parts. A missing setting arrives as an empty string, gives one part
    // and is refused.
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return std::nullopt;
    bool ok = false;
    // Read as 64 bits and tested against the range before it is narrowed to int, so a count such
    // as 4294967297 is refused rather than cut down to 1.
    const qint64 iterations = parts.at(1).toLongLong(&ok);
    if (!ok || iterations < MinIterations || iterations > MaxIterations)
        return std::nullopt;
    const auto salt = fromHex(parts.at(2), SaltBytes);
    const auto key = fromHex(parts.at(3), KeyBytes);
    if (!salt || !key)
        return std::nullopt;
    return Record{int(iterations), *salt, *key};
}

std::optional<Record> readRecord(QString *error)
{
    const QString path = settingsPath();
    // Each message carries %1 for the path, filled in here.
    auto fail = [&](const QString &why) -> std::optional<Record> {
        if (error)
            *error = why.arg(path);
        return std::nullopt;
    };
    // Tested before QSettings sees the path, because QSettings takes a missing file for an empty
    // one and reports no error.
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("设置文件 %1 不存在"));
    if (!info.isReadable())
        return fail(QStringLiteral("设置文件 %1 无法读取"));
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return fail(QStringLiteral("设置文件 %1 除其所有者外别的用户也能写入，谁都可以换掉其中的密码；"
                                   "请执行“chmod go-w %1”，只让所有者能写入"));
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return fail(QStringLiteral("设置文件 %1 已损坏"));
    const auto record = parse(settings.value(SettingKey).toString());
    if (!record)
        return fail(QStringLiteral("设置文件 %1 中没有有效的代码维护密码"));
    return record;
}

// Switches a terminal's echo off for the lifetime of the guard; the typed line end still shows.
class EchoOff
{
public:
    // Does nothing when `fd` is not a terminal, so piped input works too. m_active records that
    // the mode really changed, and only then does the destructor put m_saved back.
    explicit EchoOff(int fd) : m_fd(fd)
    {
        if (!isatty(fd) || tcgetattr(fd, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input typed before the echo went off and not yet read.
        m_active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    // A copy would restore the terminal a second time, perhaps after someone else had changed it.
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

void say(std::FILE *out, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    // A prompt has no line end, so without the flush it could sit in the buffer while the program
    // already waits for input.
    std::fflush(out);
}

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" for `password` as given, with a fresh salt.
QString hashRecord(const QString &password, int iterations)
{
    // An empty result is the sign of failure that store tests for, be it the random salt or the
    // derivation.
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        return {};
    const auto key = derive(password, salt, iterations);
    if (!key)
        return {};
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key->toHex()));
}

// `text` (a settings file) with the line of SettingKey in its [General] section set to `line`,
// every other line kept byte for byte. Without such a line, one is added to the section (made at
// the end when there is none).
QByteArray withSettingLine(const QByteArray &text, const QByteArray &line)
{
    const QByteArray end = text.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QList<QByteArray> lines = text.split('\n');
    const bool endsWithLineEnd = text.endsWith('\n');
    // Splitting "a\n" gives "a" and an empty piece, and an empty text gives one empty piece;
    // neither is a line. Splitting at '\n' leaves any '\r' on its line, so files with mixed line
    // ends keep them.
    if (endsWithLineEnd || text.isEmpty())
        lines.removeLast();
    const QByteArray key = SettingKey.toUtf8();
    // Keys before the first section are in [General] too.
    bool general = true;
    // Index of the first [General] header, where a new line would go; -1 when there is none, even
    // if keys stand before the first section.
    qsizetype generalHeader = -1;
    bool set = false;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QByteArray &current = lines[k];
        const bool cr = current.endsWith('\r');
        const QByteArray trimmed = current.trimmed();
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            general = trimmed.mid(1, trimmed.size() - 2).trimmed().compare("General", Qt::CaseInsensitive) == 0;
            if (general && generalHeader < 0)
                generalHeader = k;
            continue;
        }
        const qsizetype equals = trimmed.indexOf('=');
        if (!general || equals < 0 || trimmed.startsWith(';') || trimmed.startsWith('#')
            || trimmed.left(equals).trimmed() != key)
            continue;
        // No break follows: if the key occurs several times, all its lines get the new value and
        // no old hash stays behind. Each keeps its own kind of line end.
        current = cr ? line + '\r' : line;
        set = true;
    }
    if (!set) {
        if (generalHeader >= 0) {
            lines.insert(generalHeader + 1, end == "\r\n" ? line + '\r' : line);
        } else {
            const QByteArray cr = end == "\r\n" ? QByteArrayLiteral("\r") : QByteArray();
            lines.append("[General]" + cr);
            lines.append(line + cr);
        }
    }
    QByteArray result;
    // Every line gets an end, including a last one that had none.
    for (const QByteArray &each : lines)
        result += each + '\n';
    return result;
}

} // namespace

QString settingsPath()
{
    return ProgramFolder::resolve(Schema::SettingsFileName);
}

bool isAvailable(QString *error)
{
    return readRecord(error).has_value();
}

Check check(const QString &typed, QString *error)
{
    const auto record = readRecord(error);
    if (!record)
        return Check::Unavailable;
    // Salt and iteration count come from the record, so a hash stored with any accepted count can
    // be checked.
    const auto key = derive(typed.toUpper(), record->salt, record->iterations);
    if (!key) {
        if (error)
            *error = QStringLiteral("无法计算密码的散列值");
        return Check::Unavailable;
    }
    // CRYPTO_memcmp takes the same time wherever the first difference lies; 0 means equal.
    return CRYPTO_memcmp(key->constData(), record->key.constData(), KeyBytes) == 0 ? Check::Match : Check::Mismatch;
}

bool store(const QString &password, QString *error, int iterations)
{
    // The same limits as in parse: a record outside them could be written but never read back.
    if (iterations < MinIterations || iterations > MaxIterations) {
        if (error)
            *error = QStringLiteral("迭代次数 %1 不在 %2 到 %3 之间").arg(iterations).arg(MinIterations).arg(MaxIterations);
        return false;
    }
    const QString record = hashRecord(password.toUpper(), iterations);
    if (record.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法计算密码的散列值");
        return false;
    }
    const QString path = settingsPath();
    const auto failed = [&](const QString &why) {
        if (error)
            *error = why.arg(path);
        return false;
    };
    QByteArray text;
    // The mode for a new file, 0644. An existing file's own mode replaces it, with 07777 masking
    // off the file type bits.
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("设置文件 %1 无法读取"));
        text = file.readAll();
        struct stat status{};
        if (::fstat(file.handle(), &status) == 0)
            mode = status.st_mode & 07777;
    }
    // Whoever else could write the file could replace the hash: only its owner may.
    mode = (mode & ~mode_t(S_IWGRP | S_IWOTH)) | S_IRUSR | S_IWUSR;
    // QSaveFile writes to a temporary file and renames it on commit, so a failure at any step
    // leaves the old settings in place. fchmod comes before commit so that the file never appears
    // under its name with wider rights.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(withSettingLine(text, SettingKey.toUtf8() + '=' + record.toUtf8())) < 0
        || ::fchmod(file.handle(), mode) != 0 || !file.commit())
        return failed(QStringLiteral("设置文件 %1 无法写入"));
    return true;
}

std::optional<QString> readHidden(std::FILE *in, std::FILE *out, const QString &prompt)
{
    say(out, prompt);
    char *line = nullptr;
    size_t capacity = 0;
    ssize_t length = -1;
    {
        // The block ends the guard right after the read, so the echo is back before anything else
        // is printed.
        const EchoOff quiet(fileno(in));
        length = getline(&line, &capacity, in);
    }
    if (!isatty(fileno(in)))
        say(out, QStringLiteral("\n"));
    std::optional<QString> text;
    // An empty line gives an empty string, end of input gives nothing; getline answers -1 for the
    // latter.
    if (length >= 0) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            --length;
        text = QString::fromLocal8Bit(line, length);
    }
    if (line) {
        // Wipes the typed password from the whole buffer before it is freed; a plain memset there
        // could be optimised away.
        OPENSSL_cleanse(line, capacity);
        std::free(line);
    }
    return text;
}

int setPasswordCommand(std::FILE *in, std::FILE *out)
{
    const auto first = readHidden(in, out, QStringLiteral("新的代码维护密码："));
    if (!first || first->isEmpty()) {
        say(out, QStringLiteral("密码不能为空，密码未更改。\n"));
        return 1;
    }
    if (first->size() > MaxPasswordLength) {
        say(out, QStringLiteral("密码长于 %1 个字符，代码维护的密码框放不下，密码未更改。\n").arg(MaxPasswordLength));
        return 1;
    }
    const auto second = readHidden(in, out, QStringLiteral("再输入一次新密码："));
    // Compared in upper case because that is what store hashes: "Abc" and "aBC" count as the same
    // password.
    if (!second || second->toUpper() != first->toUpper()) {
        say(out, QStringLiteral("两次输入的密码不一致，密码未更改。\n"));
        return 1;
    }
    QString error;
    if (!store(*first, &error)) {
        say(out, QStringLiteral("密码未更改：%1\n").arg(error));
        return 1;
    }
    say(out, QStringLiteral("代码维护密码已更改（%1）。\n").arg(settingsPath()));
    return 0;
}

} // namespace codepassword
