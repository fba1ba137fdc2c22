// The code-maintenance password: the stored hash, the prompt of "代码维护" and the terminal
// command that changes it.
#include "support/fakemainwindow.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "codes/codecommands.h"
#include "codes/codepassword.h"
#include "codes/form3.h"
#include "core/schema.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <openssl/evp.h>
#include <sys/stat.h>

namespace {

// A hash record of `password` (as stored, upper case) with `iterations`, made here as the program
// would make it; `iterations` is used as it is, whatever the program accepts.
QByteArray hashRecord(const QByteArray &password, int iterations)
{
    // A fixed salt of 16 bytes makes the record the same in each run.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // OpenSSL writes straight into this buffer, so it has to have its full size beforehand: 32
    // bytes, which become 64 hex digits in the record.
    QByteArray key(32, '\0');
    // The function answers 1 on success. Any other result gives an empty record, which
    // iterationRange() checks for.
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), int(key.size()), reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return {};
    // Four parts joined by '$': scheme, iterations, salt and key, the last two in hex.
    return "pbkdf2-sha256$" + QByteArray::number(iterations) + '$' + salt.toHex() + '$' + key.toHex();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// A stream that `setPasswordCommand` reads as its terminal.
struct Input
{
    // On any failure `stream` stays null, which runCommand() checks.
    explicit Input(const QByteArray &text)
    {
        // The file is opened a second time by name for reading, so the text has to be flushed
        // first or the reader might find nothing.
        if (file.open() && file.write(text) == text.size() && file.flush())
            stream = std::fopen(QFile::encodeName(file.fileName()).constData(), "r");
    }
    // The stream is closed here, before the member `file` is destroyed and removes the file from
    // disk.
    ~Input()
    {
        if (stream)
            std::fclose(stream);
    }
    QTemporaryFile file;
    std::FILE *stream = nullptr;
};

// Runs the command; answers its exit code and puts what it wrote into `said`.
int runCommand(const QByteArray &typed, QString *said)
{
    Input in(typed);
    // Serves only as a named temporary file for the output; its own reading stream is not used.
    Input out({});
    // -1 is none of the exit codes that the tests expect, so a failed set-up cannot pass for a
    // result of the command. `said` is left as it was.
    if (!in.stream || !out.stream)
        return -1;
    std::FILE *written = std::fopen(QFile::encodeName(out.file.fileName()).constData(), "w");
    const int code = codepassword::setPasswordCommand(in.stream, written);
    // Closing writes out what is still buffered; read earlier, the file could lack the end of the
    // output.
    std::fclose(written);
    *said = QString::fromUtf8(fileText(out.file.fileName()));
    return code;
}

} // namespace

// The tests go from the stored record to the terminal command and then to the prompt of the menu
// entry. Most store or write a setting in a fixture folder and then ask check() which passwords it
// takes.
class tst_codepassword : public QObject
{
    Q_OBJECT
private slots:
    void storesOnlyASaltedHash();
    void installationWritesAHashAndKeepsTheUsers();
    void unusableSettingsLetNobodyIn_data();
    void unusableSettingsLetNobodyIn();

    void iterationRange_data();
    void iterationRange();
    void settingsFileMode();

    void setPasswordCommand_data();
    void setPasswordCommand();
    void setPasswordKeepsOtherLines();
    void overlongPassword();
    void setPasswordFromTheProgram();

    void prompt_data();
    void prompt();
    void promptRefusedWithoutSettings();
};

void tst_codepassword::storesOnlyASaltedHash()
{
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QString error;
    QVERIFY2(codepassword::store(QStringLiteral("Sesam-öffne-7"), &error), qPrintable(error));
    const QByteArray first = fileText(codepassword::settingsPath());
    // Both sides are lowered before the search, and the last entry also finds a part of the
    // password stored in clear.
    for (const char *clear : {"Sesam-öffne-7", "SESAM-ÖFFNE-7", "sesam"})
        QVERIFY2(!first.toLower().contains(QByteArray(clear).toLower()), clear);
    // 32 hex digits are a salt of 16 bytes, 64 a key of 32 bytes. The '$' signs are escaped
    // because a bare one means the end of the text in a regular expression.
    const QRegularExpression form(
        QStringLiteral("CodeMaintenancePassword=pbkdf2-sha256\\$600000\\$[0-9a-f]{32}\\$[0-9a-f]{64}"));
    QVERIFY2(form.match(QString::fromUtf8(first)).hasMatch(), first.constData());

    // Typed in any letter case it is the same password; anything else is not.
    QCOMPARE(codepassword::check(QStringLiteral("sesam-öffne-7"), &error), codepassword::Check::Match);
    QCOMPARE(codepassword::check(QStringLiteral("SESAM-ÖFFNE-7"), &error), codepassword::Check::Match);
    QCOMPARE(codepassword::check(QStringLiteral("Sesam-öffne-8"), &error), codepassword::Check::Mismatch);
    // A space at the end belongs to the password and is not trimmed.
    QCOMPARE(codepassword::check(QStringLiteral("Sesam-öffne-7 "), &error), codepassword::Check::Mismatch);

    // The same password again gets a fresh salt.
    QVERIFY(codepassword::store(QStringLiteral("Sesam-öffne-7"), &error));
    // With the same password and the same iterations, only another salt can make the two files
    // differ.
    QVERIFY(fileText(codepassword::settingsPath()) != first);
}

void tst_codepassword::installationWritesAHashAndKeepsTheUsers()
{
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QString error;
    QVERIFY2(codepassword::isAvailable(&error), qPrintable(error));
    // The fixture's folder already holds a setting in hashed form before any test has stored one.
    QVERIFY(fileText(f.path(Schema::SettingsFileName)).contains("pbkdf2-sha256$600000$"));

    QVERIFY(codepassword::store(QStringLiteral("eigenes"), &error));
    const QByteArray own = fileText(f.path(Schema::SettingsFileName));
    // Laying out the folder a second time must leave an existing settings file as it is, byte for
    // byte, or the user's password would be lost.
    QVERIFY2(Schema::layOutProgramFolder(f.root(), &error), qPrintable(error));
    QCOMPARE(fileText(f.path(Schema::SettingsFileName)), own);
}

void tst_codepassword::unusableSettingsLetNobodyIn_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << "不存在";
    QTest::newRow("no password") << QByteArray("[General]\nOther=1\n") << "没有有效的代码维护密码";
    QTest::newRow("clear text") << QByteArray("[General]\nCodeMaintenancePassword=OPEN\n") << "没有有效的代码维护密码";
    // Salt and key have their proper lengths here, so the name of the scheme is the only reason to
    // refuse the record.
    QTest::newRow("other scheme") << QByteArray(
                                         "[General]\nCodeMaintenancePassword=md5$1$00112233445566778899aabbccddeeff$"
                                         "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n")
                                  << "没有有效的代码维护密码";
    // The key has 4 hex digits instead of 64.
    QTest::newRow("cut short")
        << QByteArray("[General]\nCodeMaintenancePassword=pbkdf2-sha256$600000$00112233445566778899aabbccddeeff$0011\n")
        << "没有有效的代码维护密码";
    // Everything but the count of 0 is in the proper form.
    QTest::newRow("no iterations")
        << QByteArray("[General]\nCodeMaintenancePassword=pbkdf2-sha256$0$00112233445566778899aabbccddeeff$"
                      "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n")
        << "没有有效的代码维护密码";
    // The length is given because the data starts with a zero byte, where a length found by
    // searching for the end would be 0.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe[[[=\x01\n", 10) << "";
}

void tst_codepassword::unusableSettingsLetNobodyIn()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString path = f.path(Schema::SettingsFileName);
    // The removal has to succeed, which also shows that the fixture came with a settings file.
    QVERIFY(QFile::remove(path));
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));

    QString error;
    QVERIFY(!codepassword::isAvailable(&error));
    QVERIFY2(error.contains(path) && error.contains(why), qPrintable(error));
    // "OPEN" is the very text that one row stores in clear, and it must not open anything. The
    // answer has to be Unavailable, not Mismatch, since there is nothing to compare with.
    for (const QString &typed : {QString(), QStringLiteral("OPEN"), QStringLiteral("md5")})
        QCOMPARE(codepassword::check(typed, &error), codepassword::Check::Unavailable);
}

// The rows stand on both sides of each limit. They use the program's own constants, so they follow
// when a limit is changed.
void tst_codepassword::iterationRange_data()
{
    QTest::addColumn<int>("iterations");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one") << 1 << false;
    QTest::newRow("one below the program's") << codepassword::MinIterations - 1 << false;
    QTest::newRow("the program's") << codepassword::DefaultIterations << true;
    QTest::newRow("the most") << codepassword::MaxIterations << true;
    QTest::newRow("one above the most") << codepassword::MaxIterations + 1 << false;
    QTest::newRow("a hundred million") << 100000000 << false;
}

// Only a count the program itself writes is a setting: a hash of any other count, even a right
// one, lets nobody in, and the program writes no other.
void tst_codepassword::iterationRange()
{
    QFETCH(int, iterations);
    QFETCH(bool, accepted);
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString path = f.path(Schema::SettingsFileName);
    // A right hash where computing it is cheap; beyond, the count alone must refuse it.
    const QByteArray record = iterations <= 2 * codepassword::MaxIterations
                                  ? hashRecord("TÜR-ZU", iterations)
                                  : "pbkdf2-sha256$" + QByteArray::number(iterations)
                                        + "$00112233445566778899aabbccddeeff$" + QByteArray(64, 'a');
    // An empty record would be refused for the wrong reason and let a row pass that should fail.
    QVERIFY(!record.isEmpty());
    QVERIFY(writeFile(path, "[General]\nCodeMaintenancePassword=" + record + "\n"));
    QString error;
    // The record was made from the upper case form, so typing lower case also tests the
    // conversion, umlaut included. For a refused count the right password gives Unavailable, not
    // Match.
    QCOMPARE(codepassword::check(QStringLiteral("tür-zu"), &error),
             accepted ? codepassword::Check::Match : codepassword::Check::Unavailable);
    QCOMPARE(codepassword::isAvailable(&error), accepted);
    if (!accepted)
        QVERIFY2(error.contains(path), qPrintable(error));

    // Taken after the record was written, so a refused store() must leave exactly that record in
    // the file.
    const QByteArray before = fileText(path);
    // The count is passed on to store(), which has to keep to the same range as check().
    QCOMPARE(codepassword::store(QStringLiteral("anders"), &error, iterations), accepted);
    if (accepted)
        QCOMPARE(codepassword::check(QStringLiteral("ANDERS"), &error), codepassword::Check::Match);
    else
        QCOMPARE(fileText(path), before);
}

// The settings file is writable by its owner alone: the installation and the command make it so,
// and a file that others may write lets nobody in, naming the file and the remedy.
void tst_codepassword::settingsFileMode()
{
    // With a mask of 0 nothing takes write permission away from new files, so the checks below see
    // what the installation itself sets. The mask belongs to the whole process and is put back
    // right after the fixture is made.
    const mode_t umaskBefore = ::umask(0);
    Fixture f;
    ::umask(umaskBefore);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString path = f.path(Schema::SettingsFileName);
    // Reads the permissions from the disk at each call, so it can be asked again after each
    // change.
    const auto writableByOthers = [&] {
        return bool(QFile::permissions(path) & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
    };
    QVERIFY(!writableByOthers());
    QVERIFY(QFile::permissions(path) & QFileDevice::ReadOther);

    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);
    // Group and others are tried one at a time, since either alone must be enough for a refusal.
    // The store() at the end of a round takes the permission away again, so the second round
    // starts with a closed file.
    for (const QFileDevice::Permissions others : {QFileDevice::WriteGroup, QFileDevice::WriteOther}) {
        // Adds the one permission to those the file has, so that reading stays possible and cannot
        // be the cause of the refusal.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | others));
        QString error;
        QVERIFY(!codepassword::isAvailable(&error));
        QVERIFY2(error.contains(path) && error.contains("chmod go-w"), qPrintable(error));
        // In the second round TREVKAL is the stored password, and even so the answer is
        // Unavailable: the permissions count before the password.
        QCOMPARE(codepassword::check(QStringLiteral("TREVKAL"), &error), codepassword::Check::Unavailable);

        // Forgets the message of the round before, so the count below is for this round only.
        prompter.clear();
        // No input is queued, so asking for a password here would fail the test; the refusal has
        // to come first.
        QVERIFY(!openCodeMaintenance(main));
        QCOMPARE(prompter.shown().size(), 1);
        QVERIFY2(prompter.lastText().contains(path) && prompter.lastText().contains("chmod"),
                 qPrintable(prompter.lastText()));
        QVERIFY(main.isMainEnabled());

        // Storing a password takes the others' write away and keeps what they may read.
        QVERIFY2(codepassword::store(QStringLiteral("TREVKAL"), &error), qPrintable(error));
        // Write permission is gone for group and others, while reading by others and writing by
        // the owner remain.
        QVERIFY(!writableByOthers());
        QVERIFY(QFile::permissions(path) & QFileDevice::ReadOther);
        QVERIFY(QFile::permissions(path) & QFileDevice::WriteOwner);
        QCOMPARE(codepassword::check(QStringLiteral("trevkal"), &error), codepassword::Check::Match);
    }
    QVERIFY(prompter.verifyDone());
}

void tst_codepassword::setPasswordCommand_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("twice the same") << QByteArray("Neu-Wort9\nNeu-Wort9\n") << 0 << "代码维护密码已更改";
    // The two entries are compared without regard to letter case, as check() does later.
    QTest::newRow("letter case aside") << QByteArray("Neu-Wort9\nneu-wort9\n") << 0 << "代码维护密码已更改";
    QTest::newRow("no line end at the end") << QByteArray("Neu-Wort9\nNeu-Wort9") << 0 << "代码维护密码已更改";
    QTest::newRow("differ") << QByteArray("Neu-Wort9\nNeu-Wort8\n") << 1 << "两次输入的密码不一致";
    QTest::newRow("empty") << QByteArray("\n\n") << 1 << "密码不能为空";
    QTest::newRow("nothing typed") << QByteArray() << 1 << "密码不能为空";
    // A missing second line is treated as an entry that differs, so input that breaks off never
    // changes the password.
    QTest::newRow("input ends after one") << QByteArray("Neu-Wort9\n") << 1 << "两次输入的密码不一致";
}

void tst_codepassword::setPasswordCommand()
{
    QFETCH(QByteArray, typed);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QString error;
    // A known old password makes both outcomes visible: after a success it must no longer match,
    // after a failure it still must.
    QVERIFY(codepassword::store(QStringLiteral("alt"), &error));

    QString output;
    QCOMPARE(runCommand(typed, &output), exitCode);
    // Input that is no terminal shows no line end of its own: each prompt ends with one.
    QVERIFY2(output.startsWith(QStringLiteral("新的代码维护密码：\n")) && output.contains(said), qPrintable(output));
    // The second prompt does not have to appear, as when the first entry is already refused, so
    // its line end is checked only where it does.
    if (output.contains(QStringLiteral("再输入一次新密码：")))
        QVERIFY2(output.contains(QStringLiteral("再输入一次新密码：\n")), qPrintable(output));
    // What was typed must not be repeated in the output.
    QVERIFY(!output.contains(QStringLiteral("Neu-Wort")));
    const bool changed = exitCode == 0;
    QCOMPARE(codepassword::check(QStringLiteral("NEU-WORT9"), &error),
             changed ? codepassword::Check::Match : codepassword::Check::Mismatch);
    QCOMPARE(codepassword::check(QStringLiteral("alt"), &error),
             changed ? codepassword::Check::Mismatch : codepassword::Check::Match);
    // Compared in upper case, so the password is found in whatever letter case it might have been
    // written.
    QVERIFY(!fileText(codepassword::settingsPath()).toUpper().contains("NEU-WORT"));
}

// The command changes the one line of the hash: comments, other settings and sections stay.
void tst_codepassword::setPasswordKeepsOtherLines()
{
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString path = f.path(Schema::SettingsFileName);
    // Windows line ends and both comment signs, all of which have to survive the change.
    const QByteArray head = "; 设置文件的说明\r\n# another comment\r\n[General]\r\nOther=1\r\n";
    // The same key stands in another section, so a search that ignores sections would change the
    // wrong line.
    const QByteArray tail = "Later = zwei\r\n\r\n[Fenster]\r\nCodeMaintenancePassword=not-this-one\r\n; end\r\n";
    QVERIFY(writeFile(path, head + "CodeMaintenancePassword=" + hashRecord("ALT", codepassword::DefaultIterations)
                                + "\r\n" + tail));
    QString output;
    QCOMPARE(runCommand("Neu-Wort9\nNeu-Wort9\n", &output), 0);
    const QByteArray text = fileText(path);
    // Head and tail must be there byte for byte, with the new record between them and its line
    // still ending in "\r\n".
    QVERIFY2(text.startsWith(head + "CodeMaintenancePassword=pbkdf2-sha256$") && text.endsWith("\r\n" + tail),
             text.constData());
    // Head and tail have 4 and 5 lines, so 10 line ends are expected: the record replaced the old
    // line and was not added as another.
    QCOMPARE(text.count('\n'), (head + tail).count('\n') + 1);
    QString error;
    QCOMPARE(codepassword::check(QStringLiteral("neu-wort9"), &error), codepassword::Check::Match);
    // Read once more with Qt's own INI reader, which gives keys of [General] without a section
    // name.
    const QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value("Other").toInt(), 1);
    QCOMPARE(settings.value("Fenster/CodeMaintenancePassword").toString(), QStringLiteral("not-this-one"));

    // A file without the setting gets it in its [General] section, the rest kept.
    QVERIFY(writeFile(path, "; nur ein Kommentar\n[Fenster]\nBreite=3\n"));
    QCOMPARE(runCommand("Neu-Wort9\nNeu-Wort9\n", &output), 0);
    // The old text has to remain as the start of the file, so the new section can only come after
    // it.
    QVERIFY2(fileText(path).startsWith("; nur ein Kommentar\n[Fenster]\nBreite=3\n"), fileText(path).constData());
    QCOMPARE(codepassword::check(QStringLiteral("neu-wort9"), &error), codepassword::Check::Match);
}

// A password the password box cannot take could never be typed there.
void tst_codepassword::overlongPassword()
{
    // Ties the constant to the limit that a QLineEdit has by itself; should the two part,
    // passwords could be stored that the box cuts off.
    QCOMPARE(QLineEdit().maxLength(), codepassword::MaxPasswordLength);
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QByteArray before = fileText(codepassword::settingsPath());
    // One character over the limit. Both entries are the same, so the length is the only reason
    // for a refusal.
    const QByteArray tooLong(codepassword::MaxPasswordLength + 1, 'x');
    QString output;
    QCOMPARE(runCommand(tooLong + "\n" + tooLong + "\n", &output), 1);
    QVERIFY2(output.contains(QString::number(codepassword::MaxPasswordLength)), qPrintable(output));
    QCOMPARE(fileText(codepassword::settingsPath()), before);

    // Exactly the limit, which must still be accepted and must match afterwards.
    const QByteArray longest(codepassword::MaxPasswordLength, 'y');
    QCOMPARE(runCommand(longest + "\n" + longest + "\n", &output), 0);
    QString error;
    QCOMPARE(codepassword::check(QString::fromLatin1(longest), &error), codepassword::Check::Match);
}

// The program itself, started as "mavren --set-code-password" in a copy of its folder, changes
// the setting there without opening a window.
void tst_codepassword::setPasswordFromTheProgram()
{
    Fixture f(false);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The folder of the built program comes from the environment; without this variable the path
    // is wrong and the next check shows it.
    const QString binary = qEnvironmentVariable("MAVREN_PROGRAM_DIR") + QStringLiteral("/mavren");
    QVERIFY2(QFile::exists(binary), qPrintable(binary));
    QVERIFY(QFile::copy(binary, f.path(QStringLiteral("mavren"))));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no X display named and no platform chosen, the run cannot depend on a window system
    // that the test happens to have.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(f.path(QStringLiteral("mavren")), {QStringLiteral("--set-code-password")});
    QVERIFY(program.waitForStarted());
    program.write("Rundweg-3\nrundweg-3\n");
    // Ends the input, so a program that read on after the second line would get an end of file
    // instead of waiting.
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(30000));
    // The program's messages are expected on standard error, not on standard output.
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(said.contains(QStringLiteral("代码维护密码已更改")), qPrintable(said));

    QString error;
    // Checked from the test process, so the program must have written to the settings file that
    // the fixture uses.
    QCOMPARE(codepassword::check(QStringLiteral("rundweg-3"), &error), codepassword::Check::Match);
}

void tst_codepassword::prompt_data()
{
    // An optional without a value stands for a cancelled input box. `message` is the notice
    // expected after the input, where there is one.
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("lower case") << std::optional<QString>("tür-zu") << true << "";
    QTest::newRow("as stored") << std::optional<QString>("TÜR-ZU") << true << "";
    QTest::newRow("cancel") << std::optional<QString>() << false << "";
    QTest::newRow("empty") << std::optional<QString>("") << false << "";
    QTest::newRow("wrong") << std::optional<QString>("tür-auf") << false << "不是合法密码，不能运行代码维护！";
}

void tst_codepassword::prompt()
{
    QFETCH(std::optional<QString>, typed);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QString error;
    QVERIFY(codepassword::store(QStringLiteral("Tür-zu"), &error));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);

    // Asked again at every choice of the menu entry.
    for (int round = 0; round < 2; ++round) {
        // Each round queues one answer of its own, so a second opening that did not ask would
        // leave that answer unused for verifyDone() to report.
        prompter.clear();
        prompter.answerInput(typed);
        const QPointer<Form3> window = openCodeMaintenance(main);
        // The input box alone, or the input box and then the notice about a wrong password.
        QCOMPARE(prompter.shown().size(), message.isEmpty() ? 1 : 2);
        // A reference into the prompter's list, good only until another prompt is recorded or the
        // list is cleared.
        const ScriptedPrompter::Shown &asked = prompter.shown().first();
        QCOMPARE(asked.kind, ScriptedPrompter::Kind::Input);
        QCOMPARE(asked.title, QStringLiteral("输入密码提示"));
        QCOMPARE(asked.text, QString(90, QLatin1Char(' ')) + QStringLiteral("请输入密码："));
        QVERIFY(asked.masked);
        if (!message.isEmpty()) {
            const ScriptedPrompter::Shown &told = prompter.shown().last();
            QCOMPARE(told.text, message);
            QCOMPARE(told.title, QStringLiteral("信息提示"));
            QCOMPARE(told.icon, Icon::None);
            QCOMPARE(told.buttons, Buttons::Ok);
        }
        QCOMPARE(bool(window), opens);
        // The main window is disabled exactly while the maintenance window is open.
        QCOMPARE(main.isMainEnabled(), !opens);
        if (window) {
            QVERIFY(window->isVisible());
            // Closing must enable the main window again; it also lets the second round start
            // without an open window.
            window->close();
            QVERIFY(main.isMainEnabled());
        }
    }
    QVERIFY(prompter.verifyDone());
}

void tst_codepassword::promptRefusedWithoutSettings()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Replaces the fixture's setting with a section that has no password in it.
    QVERIFY(writeFile(f.path(Schema::SettingsFileName), "[General]\n"));
    ScriptedPrompter prompter;
    FakeMainWindow main(prompter);

    // No answer is queued: the refusal has to come before any question, as one critical message.
    QVERIFY(!openCodeMaintenance(main));
    QCOMPARE(prompter.shown().size(), 1);
    const ScriptedPrompter::Shown &told = prompter.shown().first();
    QCOMPARE(told.kind, ScriptedPrompter::Kind::Message);
    QCOMPARE(told.icon, Icon::Critical);
    // The text names the file and the option that sets a new password, so the user can find the
    // way out from the message alone.
    QVERIFY2(told.text.contains(f.path(Schema::SettingsFileName)) && told.text.contains("--set-code-password"),
             qPrintable(told.text));
    QVERIFY(main.isMainEnabled());
}

QTEST_MAIN(tst_codepassword)
#include "tst_codepassword.moc"
