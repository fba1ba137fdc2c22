#include "listcontrol.h"

#include "twips.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>
#include <numeric>

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cell(index.row(), index.column());
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    return {};
}

void ListModel::clearColumns()
{
    if (m_columns.empty())
        return;
    beginResetModel();
    m_columns.clear();
    endResetModel();
}

void ListModel::clearRows()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

void ListModel::addColumn(const QString &caption, int widthTwips)
{
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.push_back({caption, widthTwips});
    endInsertColumns();
}

void ListModel::appendRows(std::vector<QStringList> &&rows)
{
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    if (m_rows.empty()) {
        m_rows = std::move(rows);
    } else {
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    endInsertRows();
}

const QString &ListModel::cell(int row, int column) const
{
    static const QString empty;
    if (row < 0 || row >= int(m_rows.size()))
        return empty;
    const QStringList &cells = m_rows[row];
    return column >= 0 && column < cells.size() ? cells.at(column) : empty;
}

void ListModel::sortRows(int column, Qt::SortOrder order)
{
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_rows.size());
    for (int row = 0; row < int(m_rows.size()); ++row)
        keys.push_back(collator.sortKey(cell(row, column)));
    std::vector<int> permutation(m_rows.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? keys[a].compare(keys[b]) < 0 : keys[b].compare(keys[a]) < 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newRowOf(m_rows.size());
    std::vector<QStringList> sorted;
    sorted.reserve(m_rows.size());
    for (int i = 0; i < int(permutation.size()); ++i) {
        newRowOf[permutation[i]] = i;
        sorted.push_back(std::move(m_rows[permutation[i]]));
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[index.row()], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ListControl::ListControl(QWidget *parent) : QTreeView(parent)
{
    setModel(&m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &ListControl::headerClicked);
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit itemDoubleClicked(index.row());
    });
}

void ListControl::clearColumnHeaders() { m_model.clearColumns(); }
void ListControl::clearItems() { m_model.clearRows(); }

void ListControl::addColumnHeader(const QString &caption, int widthTwips)
{
    m_model.addColumn(caption, widthTwips);
    setColumnWidth(m_model.columnCount() - 1, twips::toPixelsX(widthTwips));
}

QString ListControl::columnCaption(int column) const
{
    return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void ListControl::addItems(std::vector<QStringList> &&rows)
{
    m_model.appendRows(std::move(rows));
    if (m_sorted && m_sortKey < m_model.columnCount())
        m_model.sortRows(m_sortKey, m_sortOrder);
    if (itemCount() > 0) {
        const QModelIndex first = m_model.index(0, 0);
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

QString ListControl::itemText(int row, int column) const { return m_model.cell(row, column); }

bool ListControl::isItemSelected(int row) const
{
    return selectionModel()->isRowSelected(row, {});
}

void ListControl::setItemSelected(int row, bool selected)
{
    if (row < 0 || row >= itemCount())
        return;
    selectionModel()->select(m_model.index(row, 0), (selected ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect)
                                                         | QItemSelectionModel::Rows);
}

void ListControl::setRowsSelected(int first, int count, bool selected)
{
    const int last = std::min(first + count, itemCount()) - 1;
    first = std::max(first, 0);
    if (last < first || m_model.columnCount() == 0)
        return;
    const QItemSelection rows(m_model.index(first, 0), m_model.index(last, m_model.columnCount() - 1));
    selectionModel()->select(rows, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                       | QItemSelectionModel::Rows);
}

QList<int> ListControl::selectedRows() const
{
    // Read from the selection's ranges: asking the model row by row walks every range for each
    // row, which a scattered selection of thousands of rows makes quadratic.
    const int lastColumn = m_model.columnCount() - 1;
    QList<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        const bool wholeRows = range.left() == 0 && range.right() == lastColumn;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (wholeRows || selectionModel()->isRowSelected(row, {}))
                rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<char> ListControl::selectionMarks() const
{
    std::vector<char> marks(size_t(itemCount()), 0);
    for (int row : selectedRows())
        marks[size_t(row)] = 1;
    return marks;
}

QStringList ListControl::selectedTexts(int column) const
{
    QStringList texts;
    for (int row : selectedRows())
        texts.append(itemText(row, column));
    return texts;
}

int ListControl::currentItem() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListControl::setCurrentItem(int row)
{
    if (row < 0 || row >= itemCount()) {
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::NoUpdate);
    scrollTo(m_model.index(row, 0));
}

void ListControl::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool ListControl::multiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void ListControl::setBandColors(const QColor &first, const QColor &second)
{
    const bool on = first.isValid() && second.isValid();
    setAlternatingRowColors(on);
    if (on) {
        QPalette colours = palette();
        colours.setColor(QPalette::Base, first);
        colours.setColor(QPalette::AlternateBase, second);
        setPalette(colours);
    }
}

void ListControl::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (hasFocus()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    QStyleOptionViewItem hidden = option;
    const QPalette::ColorRole band =
        alternatingRowColors() && index.row() % 2 == 1 ? QPalette::AlternateBase : QPalette::Base;
    hidden.palette.setBrush(QPalette::Highlight, option.palette.brush(band));
    hidden.palette.setBrush(QPalette::HighlightedText, option.palette.brush(QPalette::Text));
    QTreeView::drawRow(painter, hidden, index);
}

void ListControl::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void ListControl::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void ListControl::headerClicked(int column)
{
    if (column == m_sortKey) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortKey = column;
        m_sortOrder = Qt::AscendingOrder;
    }
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(m_sortKey, m_sortOrder);
    m_sorted = true;
    m_model.sortRows(m_sortKey, m_sortOrder);
}
