#include "documentframe.h"

#include "docx.h"

#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/schema.h"
#include "panels/frmzjgroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace documents {

FileDialogSpec saveDialog()
{
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.filter = WordFilter;
    spec.askBeforeReplace = false;
    return spec;
}

bool isProgramFile(const QString &path)
{
    const QFileInfo file(path);
    // The file a name reaches: a link is followed to its target, a new name sits in its folder.
    QString reached = file.exists() ? file.canonicalFilePath() : QString();
    if (reached.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        reached =
            QDir::cleanPath((folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName());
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
    if (parts.size() == 1) {
        return is(parts.first(), "rprint.mdb")
               || parts.first().compare(Schema::SettingsFileName, Qt::CaseInsensitive) == 0
               || reached == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    }
    return is(parts.first(), "DB") || is(parts.first(), "Templete");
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

bool loadTemplate(const QString &fileName, docx::Document *doc, QString *error)
{
    const QString path = templatePath(fileName);
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("找不到模板文件“%1”。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QString why;
    if (!doc->load(path, &why)) {
        if (error)
            *error = QStringLiteral("模板文件已损坏：%1").arg(why);
        return false;
    }
    return true;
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
    if (!loadTemplate(templateFile, &doc, &error) || !fill(doc, &error) || !doc.save(target, &error)) {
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
