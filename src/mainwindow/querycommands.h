#pragma once

class IMainWindow;
class frmChooseColumn;
class frmSearch;

// The main window's "数据查询": a new query window over the disabled main window. Answers the
// window shown, or nullptr when it could not be loaded.
frmSearch *openSearchWindow(IMainWindow &main);

// The main window's "选定栏目": the column chooser, brought forward if it is already open.
frmChooseColumn *openColumnChooser(IMainWindow &main);
