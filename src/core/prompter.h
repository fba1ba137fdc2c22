#pragma once

#include <QString>
#include <optional>

class QWidget;

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

inline const QString MessageTitle = QStringLiteral("信息提示");

struct FileDialogSpec
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;    // empty: the platform's default caption
    QString filter;   // Qt form, e.g. "word文件 (*.docx)"
    QString fileName; // proposed name or folder; a bare name sits in the start folder
    bool askBeforeReplace = true; // Save: the dialog asks before an existing file is chosen
    // The command that owns the dialog. The dialog opens in the folder this command's dialog last
    // chose from during the session, else in the user's documents folder; never in the working
    // folder. No command's folder carries over to another.
    QString folderKey;
};

namespace FileDialogFolders {
// The folder a dialog of `folderKey` opens in.
QString startFolder(const QString &folderKey);
// Where a dialog opens for `spec`: the start folder, with a proposed name that is not a full path
// joined to it.
QString startPath(const FileDialogSpec &spec);
// Notes the folder of `chosen` as the one the dialog of `folderKey` last chose from.
void remember(const QString &folderKey, const QString &chosen);
// Forgets every folder noted (for tests).
void forgetAll();
} // namespace FileDialogFolders

// Every message box, input box and file dialog goes through this, so that tests can answer them.
class IPrompter
{
public:
    virtual ~IPrompter() = default;

    virtual Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons) = 0;
    // The typed text, or nothing when the box was cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText = {}, bool masked = false) = 0;
    // The chosen path, or nothing when the dialog was cancelled. The path is the one name the
    // user typed or picked, never another one read out of it.
    virtual std::optional<QString> fileName(const FileDialogSpec &spec) = 0;

    // The common case: an information box titled "信息提示" with an OK button.
    void inform(const QString &text, Icon icon = Icon::Information)
    {
        message(text, MessageTitle, icon, Buttons::Ok);
    }
};

// The application's prompter: QMessageBox, QInputDialog and QFileDialog over `parent`.
class WidgetPrompter : public IPrompter
{
public:
    explicit WidgetPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText,
                                 bool masked) override;
    std::optional<QString> fileName(const FileDialogSpec &spec) override;

private:
    QWidget *m_parent;
};
