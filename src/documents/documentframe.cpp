#include "documentframe.h"

#include "docx.h"
#include "officelock.h"

#include "core/errortext.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/schema.h"
#include "panels/frmzjgroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace documents {

FileDialogSpec saveDialog(const QString &folderKey)
{
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.filter = WordFilter;
    spec.askBeforeReplace = false;
    spec.folderKey = folderKey;
    return spec;
}

namespace {
// The program's folders: everything in them is the program's.
constexpr const char *ProgramFolders[] = {"DB", "Templete", "Photo", "DelPhoto"};
} // namespace

bool isProgramFile(const QString &path)
{
    QFileInfo file(path);
    // Saving writes through a link, also one to a name not there yet: follow it as the save does.
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    // The file a name reaches: a link is followed to its target, a new name sits in its folder.
    QString reached = file.exists() ? file.canonicalFilePath() : QString();
    if (reached.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        reached =
            QDir::cleanPath((folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName());
    }
    // A program folder may be a link to a folder elsewhere: what lies there is the program's too.
    for (const char *name : ProgramFolders) {
        const QString folder = QFileInfo(ProgramFolder::resolve(QLatin1String(name))).canonicalFilePath();
        if (!folder.isEmpty() && (reached == folder || reached.startsWith(folder + QLatin1Char('/'))))
            return true;
    }
    QString root = QFileInfo(ProgramFolder::root()).canonicalFilePath();
    if (root.isEmpty())
        root = QDir::cleanPath(ProgramFolder::root());
    if (!reached.startsWith(root + QLatin1Char('/')))
        return false;
    const QStringList parts = reached.mid(root.size() + 1).split(QLatin1Char('/'));
    const auto is = [](const QString &part, const char *name) {
        return part.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // A photo file is named by the bare ID: any name in the photo folders may be one.
    for (const char *name : ProgramFolders) {
        if (is(parts.first(), name))
            return true;
    }
    return parts.size() == 1
           && (is(parts.first(), "rprint.mdb")
               || parts.first().compare(Schema::SettingsFileName, Qt::CaseInsensitive) == 0
               || reached == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

std::optional<QString> chooseOutput(IPrompter &prompter, const FileDialogSpec &dialog)
{
    const auto chosen = prompter.fileName(dialog);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    if (isProgramFile(*chosen)) {
        prompter.message(QStringLiteral("“%1”是本程序自己的文件，不能用来保存文档，请另选文件名。")
                             .arg(QDir::toNativeSeparators(*chosen)),
                         MessageTitle, Icon::Exclamation, Buttons::Ok);
        return std::nullopt;
    }
    return chosen;
}

QString templatePath(const QString &fileName)
{
    return ProgramFolder::resolve(QStringLiteral("Templete/") + fileName);
}

namespace {

// The template's bytes, read once, and the document they hold.
std::optional<QByteArray> readTemplate(const QString &fileName, docx::Document *doc, QString *error)
{
    const QString path = templatePath(fileName);
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("找不到模板文件“%1”。").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("无法读取模板文件“%1”：%2").arg(QDir::toNativeSeparators(path), describeError(file));
        return std::nullopt;
    }
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("模板文件“%1”是空文件（0字节）。").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    QString why;
    if (!doc->loadBytes(bytes, &why)) {
        if (error)
            *error = QStringLiteral("模板文件已损坏：文件“%1”不是有效的Word文档：%2")
                         .arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    }
    return bytes;
}

// A file that a word processor holds open is in use there: it would write over the new one.
bool checkNotInUse(const QString &target, QString *error)
{
    if (!office::isOpenInWordProcessor(target))
        return true;
    if (error)
        *error = QStringLiteral("文件“%1”正被其他程序打开，请先关闭它。").arg(QDir::toNativeSeparators(target));
    return false;
}

} // namespace

bool loadTemplate(const QString &fileName, docx::Document *doc, QString *error)
{
    return readTemplate(fileName, doc, error).has_value();
}

bool copyTemplate(const QString &fileName, const QString &target, QString *error)
{
    if (!checkNotInUse(target, error))
        return false;
    docx::Document check;
    const auto bytes = readTemplate(fileName, &check, error);
    return bytes && docx::writeFile(target, *bytes, error);
}

QString templateFault(const QString &fileName, const QString &why)
{
    return QStringLiteral("模板文件“%1”不合用：%2").arg(QDir::toNativeSeparators(templatePath(fileName)), why);
}

void reportFailure(IPrompter &prompter, const QString &error)
{
    prompter.message(QStringLiteral("文档没有生成：%1").arg(error), MessageTitle, Icon::Exclamation, Buttons::Ok);
}

bool writeFromTemplate(IPrompter &prompter, const QString &templateFile, const QString &target, const Fill &fill,
                       const QString &doneMessage)
{
    docx::Document doc;
    QString error;
    bool ok = checkNotInUse(target, &error) && loadTemplate(templateFile, &doc, &error);
    if (ok && !fill(doc, &error)) {
        error = templateFault(templateFile, error);
        ok = false;
    }
    if (!ok || !doc.save(target, &error)) {
        reportFailure(prompter, error);
        return false;
    }
    prompter.inform(doneMessage);
    return true;
}

BorrowedDialog::BorrowedDialog(IMainWindow &main) : m_main(main)
{
    frmZJGroup::load(main);
}

BorrowedDialog::~BorrowedDialog()
{
    frmZJGroup::unload();
    m_main.setMainEnabled(true);
}

} // namespace documents
