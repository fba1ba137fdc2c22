#pragma once

class IMainWindow;
class frmBackUp;

// The main window's record commands of the recycle bin and the ID number.

// "删除" (Cmd_DELETE, ZJXXSC): the selected records into the recycle bin.
void deleteSelected(IMainWindow &main);

// "回收站" (HSZ): shows the recycle bin, application-modal; it deletes itself when closed.
frmBackUp *openRecycleBin(IMainWindow &main);

// "修改身份证号" (XGSFZH).
void changeIdNumber(IMainWindow &main);
