#pragma once

#include "core/prompter.h"

#include <QString>
#include <functional>
#include <optional>

class IMainWindow;

namespace docx {
class Document;
}

// What the fixed documents share: the save dialog, the templates under Templete/, and the rule
// that a document is filled in memory and written over the chosen file only when all of it
// succeeded.
namespace documents {

inline const QString WordFilter = QStringLiteral("word文件 (*.docx)");

// A fixed document's own save dialog: the Word filter, no title, no name carried over from
// another command, and no question before an existing file is replaced. `folderKey` names the
// command, whose dialog opens where it last chose a file.
FileDialogSpec saveDialog(const QString &folderKey);

// True when `path` names one of the program's own files: DB/, Templete/, Photo/ and DelPhoto/
// and anything under them, rprint.mdb, the settings file and the program itself (letter case
// aside, links followed).
bool isProgramFile(const QString &path);

// The chosen file: nothing when the dialog was cancelled or gave an empty name, or when the name
// is one of the program's own files (which the user is told).
std::optional<QString> chooseOutput(IPrompter &prompter, const FileDialogSpec &dialog);

// The path of `fileName` in Templete/.
QString templatePath(const QString &fileName);
// Reads template `fileName`; false, with the user's text, when it is missing or damaged.
bool loadTemplate(const QString &fileName, docx::Document *doc, QString *error);
// Writes template `fileName` unchanged over `target` as a document is saved, once it was read as
// a document; false, with the user's text, when it is missing or damaged or `target` cannot be
// written or is open in a word processor.
bool copyTemplate(const QString &fileName, const QString &target, QString *error);

// The text of a fault of template `fileName` (a table, cell or bookmark it lacks), naming it.
QString templateFault(const QString &fileName, const QString &why);

// Tells the user that the document was not made, and why.
void reportFailure(IPrompter &prompter, const QString &error);

using Fill = std::function<bool(docx::Document &doc, QString *error)>;

// Makes the document from template `templateFile` filled by `fill`, writes it over `target`
// and shows `doneMessage`. Any failure is told instead and leaves `target` as it was, also when a
// word processor holds `target` open; a failure of `fill` is the template's, and is told naming
// it (what the fill needs besides the template is checked before). True when the document was
// written.
bool writeFromTemplate(IPrompter &prompter, const QString &templateFile, const QString &target, const Fill &fill,
                       const QString &doneMessage);

// The panel editor's file dialog, borrowed by the blank form and the recommendation form: the
// editor is loaded unseen (which disables the main window) while the command runs, and unloaded
// when it ends, however it ends, with the main window enabled again.
class BorrowedDialog
{
public:
    explicit BorrowedDialog(IMainWindow &main);
    ~BorrowedDialog();
    BorrowedDialog(const BorrowedDialog &) = delete;
    BorrowedDialog &operator=(const BorrowedDialog &) = delete;

private:
    IMainWindow &m_main;
};

} // namespace documents
