#pragma once

class IMainWindow;

// What the main window runs of the review panels.
namespace panels {

// "添加拟选专家" (Command1): the selected specialists of lsvMain become candidates.
void addCandidates(IMainWindow &main);

// "编辑拟选专家" (Cmd_EditResult, and the menu item BJCX): opens the organization chooser, from
// which the panel editor follows; the main window stays disabled until that work closes.
void openPanelWork(IMainWindow &main);

// "生成评审专家注册信息" (ZJZC, a hidden menu item): the panel member register.
void writeMemberRegister(IMainWindow &main);

// Closes the chooser and the editor, hidden or shown; for the program's exit, while the main
// window still exists.
void closePanelWindows();

} // namespace panels
