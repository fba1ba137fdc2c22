#pragma once

class IMainWindow;
class IPrompter;

// The command "修改身份证号" (XGSFZH) on the one row selected in lsvMain: asks for the new number,
// changes the record's key, renames its photo, empties ListFilter and lists all records.
// Candidate rows and bin entries keep the old number.
void changeIdNumber(IMainWindow &main, IPrompter &prompter);
