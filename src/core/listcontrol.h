#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTreeView>
#include <vector>

// The rows of a report-view list: one item per row, its text in column 0 and its sub-items in
// the further columns. Only texts are stored; the list is always rebuilt whole.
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clearColumns();
    void clearRows();
    void addColumn(const QString &caption, int widthTwips);
    const std::vector<Column> &columns() const { return m_columns; }

    // Appends rows in one step; a row shorter than the columns reads as empty texts.
    void appendRows(std::vector<QStringList> &&rows);
    const QString &cell(int row, int column) const;
    const std::vector<QStringList> &rows() const { return m_rows; }

    // Reorders the rows by the texts of `column` in Chinese collation (stable).
    void sortRows(int column, Qt::SortOrder order);

private:
    std::vector<Column> m_columns;
    std::vector<QStringList> m_rows;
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

    // Replaces nothing: appends the rows, in the sort order once a header click has switched
    // sorting on; afterwards the first row is current and selected.
    void addItems(std::vector<QStringList> &&rows);
    int itemCount() const { return m_model.rowCount(); }
    // Column 0 is the item's text, column k its sub-item k.
    QString itemText(int row, int column = 0) const;

    // Selection, in list order.
    bool isItemSelected(int row) const;
    void setItemSelected(int row, bool selected);
    // Rows [first, first + count) in one step.
    void setRowsSelected(int first, int count, bool selected);
    QList<int> selectedRows() const;
    // One mark per row, set for the selected ones: for loops that walk every row.
    std::vector<char> selectionMarks() const;
    // Sub-item `column` of every selected row, in list order (column 2 holds the ID number).
    QStringList selectedTexts(int column = 2) const;
    int currentItem() const; // -1 without a current item
    void setCurrentItem(int row);

    void setMultiSelect(bool on);
    bool multiSelect() const;

    // Row bands; invalid colours switch them off.
    void setBandColors(const QColor &first, const QColor &second);

    // Sorting as the header click does it: a click on the sort column flips the order, a click on
    // another column sorts it ascending. Before the first click column 0 ascending is the key.
    void headerClicked(int column);
    int sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

signals:
    void itemDoubleClicked(int row);

protected:
    // The selection shows only while the list has the focus; without it the rows keep their bands.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ListModel m_model;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
};
