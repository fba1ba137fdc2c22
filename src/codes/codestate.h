#pragma once

#include <QString>

// The choices of code maintenance, shared by its window and the code editor; no other command
// writes them. They keep their values after the windows close.
namespace codestate {

// The table chosen in the left list as the statements name it ("code_07"); empty until chosen.
inline QString CodeTableName;
// Its caption, the list entry less its leading blank ("职称").
inline QString CodeTableCaption;
// The meaning of the code being edited or deleted; after a save, the meaning saved.
inline QString CurrentCodeMeaning;
// The code of that line: edits and deletions address their row by it.
inline int CurrentCode = 0;
// 1 while the editor adds a code, 0 while it edits one; 0 after every save.
inline int CodeEditMode = 0;

} // namespace codestate
