#pragma once

#include "statement.h"

#include <QColor>
#include <QRect>
#include <QSize>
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

    // The main list's tooltip while it holds rows.
    static inline const QString MainListTip =
        QStringLiteral("单击鼠标为选中此记录，双击鼠标进入基本信息屏幕，默认是第一条记录！");

    // The shown catalogue columns in stored order, as the candidate lists lay them out; the
    // candidate fills read the catalogue with the same statement so that cells fall under them.
    static inline const QString CandidateCatalogue = QStringLiteral(
        "select field_name,field_lenth,field_relate,field_isshow from field where field_isshow=1 order by ID");

    // `main` receives the tooltip (of its lsvMain), progress and status text of every fill.
    explicit clsListview(IMainWindow &main) : m_main(main) {}

    // Rebuilds `lsv` from the shown catalogue columns and the rows of mavren that `SqlSelect`
    // selects, codes decoded; the first row is current and selected. Fails (with `error`) before
    // the first row, and when the read breaks off later: the list then keeps the rows read and
    // `error` says that it is not complete.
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

    // Rebuilds the recycle-bin list: the three fixed columns and the deletion time, undecoded;
    // fails as RefreshListview does.
    bool RefreshBackUpListview(ListControl &lsv, const Statement &SqlSelect = {}, QString *error = nullptr);

    // The main list fills its window's client area (`client`, in pixels) below the toolbar, with
    // 50 twips on either side; on the designed screen that is the 9500 twips high list.
    static QRect mainListGeometry(const QSize &client);
    static void placeMainList(ListControl &lsv);
    // The recycle-bin list on a screen of the given height, in twips.
    static int backUpListHeight(int screenHeightTwips);
    static QRect backUpListGeometry(int screenHeightTwips);

private:
    IMainWindow &m_main;
};
