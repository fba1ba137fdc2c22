#pragma once

#include <QString>
#include <optional>

class IMainWindow;
class IPrompter;
class ListControl;
class frmMavrenInfo;

// The main window's record commands: "添加" (Cmd_NEW, ZJXXTJ), "编辑" (Cmd_EDIT, ZJXXXG and a
// double click on a row of lsvMain) and "复制添加" (Cmd_FZTJ, FZTJ).
namespace records {

// Opens a record form in `mode` ("ADD", "EDIT" or "COPYADD"). "EDIT" and "COPYADD" need exactly
// one selected row of lsvMain and take the ID number stored behind its third column; an ID with
// no stored record is told and opens nothing. The form shown, or nullptr when none was opened.
frmMavrenInfo *openRecordForm(IMainWindow &main, const QString &mode);

// The ID number stored behind the third column of the first selected row (the list shows it
// trimmed); nothing when it cannot be read, which is told. When the record has gone since the
// list was filled (or its rowid now holds another record), `gone` is set and the answer is the
// list's text of the number it was filled with: a text to tell the user, never a key to address
// (another record's key can equal it).
std::optional<QString> selectedIdNumber(const ListControl &lsv, IPrompter &prompter, bool *gone);

} // namespace records
