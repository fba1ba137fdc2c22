#pragma once

#include "listrows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTreeView>
#include <memory>
#include <optional>
#include <vector>

class IProgressSink;

// The rows of a report-view list: one item per row, its text in column 0 and its sub-items in
// the further columns. The model keeps each row's key in list order and reads the cells of the
// rows a view asks for a page at a time; a few recent pages are kept, nothing else of a row.
class ListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString caption;
        int widthTwips = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Without the base's checks through the virtual counts: a view asks for every row's index.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Reads only the searched column, a block of rows at a time (the view's type-ahead search).
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    void clearColumns();
    void clearRows();
    void addColumn(const QString &caption, int widthTwips);
    const std::vector<Column> &columns() const { return m_columns; }

    // Replaces the rows by `keys`, in this order, read through `rows`; `places` (one for each key,
    // or none) tell where in `listed` the values that name each row's record are.
    // With `namesLater`, the rows were listed without those values (keys ascending), and they are
    // read at nameRows().
    void setRows(std::vector<qint64> &&keys, std::shared_ptr<const ListRows> rows,
                 ListedValues &&listed = ListedValues(), std::vector<qint64> &&places = {}, bool namesLater = false);
    // Appends rows given as texts; a row shorter than the columns reads as empty texts.
    void appendRows(std::vector<QStringList> &&rows);
    QString cell(int row, int column) const;

    const std::vector<qint64> &keys() const { return m_keys; }
    const ListRows *rows() const { return m_rows.get(); }
    // The keys of `rows` (positions in the list).
    std::vector<qint64> keysOf(const QList<int> &rows) const;
    // The values that name the records of the rows, as the fill read them (places as keysOf).
    // Reading them for a fill that left them for later first takes nameRows().
    const ListedValues &listed() const { return m_listed; }
    const std::vector<qint64> &places() const { return m_places; }
    std::vector<qint64> placesOf(const QList<int> &rows) const;
    // Reads the values naming the rows' records where the fill left them for later; false (with
    // `error`) when they cannot be read, and they are tried again next time.
    bool nameRows(QString *error) const;
    bool namesLater() const { return m_namesLater; }

    // Reorders the rows by the texts of `column` in Chinese collation (stable), reading that
    // column of every row; false (with `error`) when it cannot be read.
    bool sortRows(int column, Qt::SortOrder order, QString *error = nullptr);

    // The order that sorts `texts` as sortRows does: position i of the result is the index in
    // `texts` of the row that comes i-th.
    static std::vector<int> sortedOrder(const std::vector<QString> &texts, Qt::SortOrder order);

signals:
    // A read of shown rows failed (once per filling); the rows read as empty.
    void readFailed(const QString &error);

private:
    struct Page
    {
        int number = 0;
        std::vector<QStringList> rows;
    };
    const Page &page(int number) const;
    void dropPages();

    std::vector<Column> m_columns;
    std::vector<qint64> m_keys;
    mutable ListedValues m_listed;
    mutable std::vector<qint64> m_places; // with m_keys, or empty
    mutable bool m_namesLater = false;
    std::shared_ptr<const ListRows> m_rows;
    mutable std::vector<Page> m_pages; // the most recently used last
    mutable bool m_failureTold = false;
};

// The list control of the windows: a report view over a ListModel with column headers that sort,
// several rows selectable, the current item and alternating row bands.
class ListControl : public QTreeView
{
    Q_OBJECT
public:
    explicit ListControl(QWidget *parent = nullptr);

    ListModel &listModel() { return m_model; }
    const ListModel &listModel() const { return m_model; }

    // Columns and items.
    void clearColumnHeaders();
    void clearItems();
    void addColumnHeader(const QString &caption, int widthTwips);
    int columnHeaderCount() const { return m_model.columnCount(); }
    QString columnCaption(int column) const;

    enum class FillResult { Failed, Complete, BrokenOff };
    // Replaces the items by the rows of `query`, their cells made by `rules`: reads the rows' keys
    // now, in the query's order, and their cells when they are shown. `total` is the number of
    // rows of `query` as counted just before, or 0 when not counted; `bar` follows the progress
    // over it after each key. Once a header click has switched sorting on, the rows come sorted;
    // where the sort cannot be made (its column unreadable), sorting is switched off, the rows
    // come in the query's order and readFailed tells why. Selects nothing. Failed: no row could be
    // read and the list is empty; BrokenOff: the read failed after some rows, which the list
    // keeps. Either way `error` holds the database's text.
    FillResult fill(const ListQuery &query, std::shared_ptr<CellRules> rules, QString *error, int total = 0,
                    IProgressSink *bar = nullptr);

    // Replaces nothing: appends rows given as texts, in the sort order once a header click has
    // switched sorting on; afterwards the first row is current and selected.
    void addItems(std::vector<QStringList> &&rows);
    int itemCount() const { return m_model.rowCount(); }
    // Column 0 is the item's text, column k its sub-item k.
    QString itemText(int row, int column = 0) const;

    // Selection, in list order.
    bool isItemSelected(int row) const;
    void setItemSelected(int row, bool selected);
    // Rows [first, first + count) in one step.
    void setRowsSelected(int first, int count, bool selected);
    // The first row current and alone selected, when there is one.
    void selectFirstRow();
    QList<int> selectedRows() const;
    // One mark per row, set for the selected ones: for loops that walk every row.
    std::vector<char> selectionMarks() const;
    // Sub-item `column` of every selected row as the list shows it, in list order, read at once.
    QStringList selectedTexts(int column = 2) const;

    // The values behind `columns` of every selected row as stored, before the list trims or
    // decodes them, in list order and read in one statement: what a command addresses a record
    // by. Where the fill's query names the columns that name a row's record, they are of the
    // record that the row was filled with, wherever it is now; a row whose record is gone has
    // no entry, and `gone` gets it with the values naming it, in list order. A list filled with
    // texts answers its texts.
    struct StoredRow
    {
        int row = 0;
        QVariantList values;
    };
    std::optional<std::vector<StoredRow>> selectedStoredValues(const QList<int> &columns, QString *error,
                                                               std::vector<StoredRow> *gone = nullptr) const;
    // How a gone row is named to the user: by the ID number it was listed with, or, where its
    // record went before that was read or the ID is not among the values naming the records, by
    // the list's text of it.
    QString goneIdNumber(const StoredRow &gone) const;
    // The stored ID numbers (behind column 2) of the selected rows, in list order; `gone` gets
    // those the list showed whose records are gone.
    std::optional<QStringList> selectedIdNumbers(QString *error = nullptr, QStringList *gone = nullptr) const;
    // The rows, in list order, whose stored value behind `column` equals `value`: where the fill's
    // query names the records, the rows filled with a record that has that value now.
    std::optional<QList<int>> rowsWithStoredValue(int column, const QVariant &value, QString *error = nullptr) const;

    int currentItem() const; // -1 without a current item
    void setCurrentItem(int row);

    void setMultiSelect(bool on);
    bool multiSelect() const;

    // Row bands; invalid colours switch them off.
    void setBandColors(const QColor &first, const QColor &second);

    // Sorting as the header click does it: a click on the sort column flips the order, a click on
    // another column sorts it ascending. Before the first click column 0 ascending is the key. A
    // click whose sort cannot be made keeps the order and the sort in force, and readFailed tells.
    void headerClicked(int column);
    int sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool isSorted() const { return m_sorted && m_sortKey < m_model.columnCount(); }

    // The colour of the selected rows while the list does not have the focus.
    QColor inactiveHighlight() const;

signals:
    void itemDoubleClicked(int row);
    // Rows could not be read after the list was filled (shown rows, a sort): they show empty.
    void readFailed(const QString &error);

protected:
    // Read the values naming the rows' records where a fill left them for later, after the
    // first paint of a shown list.
    void customEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Without the focus the selection still shows, in a paler colour with the rows' own text colour.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The header shows the sort arrow for as long as the rows are sorted.
    void showSortIndicator();

    ListModel m_model;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
    bool m_paintedSinceFill = false;
    bool m_nameAfterPaint = false;
};
