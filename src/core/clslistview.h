#pragma once

#include "statement.h"

#include <QColor>
#include <QString>

class IMainWindow;
class IPrompter;
class IProgressSink;
class ListControl;

// Fills the lists of specialists, candidates and the recycle bin. Every fill is a full rebuild.
class clsListview
{
public:
    static inline const QColor LedgerYellow = QColor(255, 250, 225);
    static inline const QColor LedgerGrey = QColor(224, 224, 224);

    // `main` receives the tooltip (of its lsvMain), progress and status text of every fill.
    explicit clsListview(IMainWindow &main) : m_main(main) {}

    // Rebuilds `lsv` from the shown catalogue columns and the rows of mavren that `SqlSelect`
    // selects, codes decoded. Fails (with `error`) only before the first row.
    bool RefreshListview(ListControl &lsv, const Statement &SqlSelect = {}, QString *error = nullptr);

    // Alternating row bands in the two colours.
    static void SetListViewLedgerRows(ListControl &lv, const QColor &Bar1Color, const QColor &Bar2Color,
                                      int nSizingType = 0, int nRowsPerBar = 1);

    // True when exactly one row is selected; otherwise tells the user why not.
    static bool CheckSelected(const ListControl &lsv, IPrompter &prompter);

    // Clear a candidate list and give it the shown catalogue columns (in stored order); the
    // caller fills the rows. RefreshCommonListview also allows multiple selection.
    static bool RefreshCommonListview(ListControl &lsv, QString *error = nullptr);
    static bool RefreshColumn(ListControl &lsv, QString *error = nullptr);

    // Rebuilds the recycle-bin list: the three fixed columns and the deletion time, undecoded.
    bool RefreshBackUpListview(ListControl &lsv, const Statement &SqlSelect = {}, QString *error = nullptr);

private:
    IMainWindow &m_main;
};
