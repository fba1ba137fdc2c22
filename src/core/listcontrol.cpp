/*
 * Shows a query's result, or rows given as texts, as a flat list that holds the row keys in memory
 * and reads cell texts in pages when they are needed. ListControl::fill collects the keys, sorts
 * them if a sort is in force and hands them to ListModel, which fetches through its ListRows
 * source. Beside the keys the model may hold places, positions in a shared set of values naming
 * the records the rows were listed with. These may be read only after the first paint, so code
 * that needs them calls nameRows first. Keys and places must be reordered together, and cached
 * pages dropped whenever rows change.
 */
#include "listcontrol.h"

#include "progress.h"
#include "twips.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <numeric>

namespace {

// Rows read together for the view, and how many such pages are kept.
constexpr int PageRows = 64;
// With 64 rows to a page this caches at most 2048 rows, however long the list is.
constexpr size_t KeptPages = 32;
// Rows whose searched column is read together by the type-ahead search.
constexpr int SearchRows = 2048;

// Posted after a fill that left the values naming its rows' records for later.
const QEvent::Type NameRowsEvent = QEvent::Type(QEvent::registerEventType());

// Puts `values` (one for each row, or none) in the order given by the rows' old positions.
void reorder(std::vector<qint64> &values, const std::vector<int> &order)
{
    // Rows without naming values have no places; the loop below would then read past the end of an
    // empty vector.
    if (values.empty())
        return;
    std::vector<qint64> inOrder(values.size());
    // order[i] is the old position of the row that comes to i: {10, 20, 30} with the order {2, 0,
    // 1} becomes {30, 10, 20}.
    for (size_t i = 0; i < order.size(); ++i)
        inOrder[i] = values[size_t(order[i])];
    values = std::move(inOrder);
}

// The span borrows from `keys` and holds only until that vector changes. The range must lie within
// it, so callers cut `count` to the rows left.
std::span<const qint64> slice(const std::vector<qint64> &keys, int first, int count)
{
    return std::span<const qint64>(keys).subspan(size_t(first), size_t(count));
}

} // namespace

QModelIndex ListModel::index(int row, int column, const QModelIndex &parent) const
{
    // A valid parent gets no index, because rows of a flat list have no children. The signs are
    // tested before the casts, which would turn a negative number into a huge one.
    if (parent.isValid() || row < 0 || column < 0 || size_t(row) >= m_keys.size() || size_t(column) >= m_columns.size())
        return {};
    return createIndex(row, column);
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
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

// Replaces the cell by cell search of the base class for plain text matches, as that would pull
// page after page through the cache. The searched column is read in blocks of SearchRows instead,
// and other kinds of match go to the base class. A failed read is reported through readFailed and
// ends the search with what was found so far.
QModelIndexList ListModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                 Qt::MatchFlags flags) const
{
    const Qt::MatchFlags type = flags & Qt::MatchTypeMask;
    const bool textMatch = type == Qt::MatchFixedString || type == Qt::MatchContains || type == Qt::MatchStartsWith
                           || type == Qt::MatchEndsWith;
    if (role != Qt::DisplayRole || !textMatch || (flags & Qt::MatchRecursive) || !start.isValid()
        || start.parent().isValid() || !m_rows)
        return QAbstractTableModel::match(start, role, value, hits, flags);

    QString namingError;
    // Must come before the search, which passes slices of m_places to the reads.
    if (!nameRows(&namingError)) {
        emit const_cast<ListModel *>(this)->readFailed(namingError);
        return {};
    }
    const QString wanted = value.toString();
    const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    auto matches = [&](const QString &text) {
        switch (int(type)) {
        case Qt::MatchFixedString:
            return text.compare(wanted, cs) == 0;
        case Qt::MatchContains:
            return text.contains(wanted, cs);
        case Qt::MatchStartsWith:
            return text.startsWith(wanted, cs);
        default:
            return text.endsWith(wanted, cs);
        }
    };
    const int column = start.column();
    QModelIndexList found;
    // Answers true once enough rows are found or the column cannot be read.
    auto search = [&](int first, int end) {
        std::vector<QString> texts;
        for (int block = first; block < end; block += SearchRows) {
            const int count = std::min(SearchRows, end - block);
            QString error;
            // Without places an empty span is passed, since slicing an empty vector would be out
            // of range.
            const std::span<const qint64> places =
                m_places.empty() ? std::span<const qint64>() : slice(m_places, block, count);
            if (!m_rows->listedColumn(slice(m_keys, block, count), m_listed, places, column, &texts, &error)) {
                emit const_cast<ListModel *>(this)->readFailed(error);
                return true;
            }
            for (int i = 0; i < count; ++i) {
                if (matches(texts[size_t(i)])) {
                    found.append(index(block + i, column));
                    // A `hits` of -1 asks for all matches, so the count then never ends the
                    // search.
                    if (hits != -1 && found.size() >= hits)
                        return true;
                }
            }
        }
        return false;
    };
    // Wrapping from row 10 of 100 searches rows 10 to 99 and then 0 to 9, so the start row is
    // looked at once. The second part is skipped when the first had enough hits or failed.
    if (!search(start.row(), rowCount()) && (flags & Qt::MatchWrap))
        search(0, start.row());
    return found;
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
    // Without rows the view has nothing to forget, so no reset is signalled, but the source is
    // still released.
    if (m_keys.empty()) {
        m_rows.reset();
        dropPages();
        return;
    }
    beginResetModel();
    m_keys.clear();
    // clear() keeps the capacity; after a long list this asks for the memory back.
    m_keys.shrink_to_fit();
    m_listed = ListedValues();
    m_places.clear();
    m_places.shrink_to_fit();
    m_namesLater = false;
    m_rows.reset();
    dropPages();
    endResetModel();
}

void ListModel::addColumn(const QString &caption, int widthTwips)
{
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.push_back({caption, widthTwips});
    endInsertColumns();
}

// Takes over a whole new list. m_places afterwards is either empty or holds one place per key, and
// the other methods rely on that when they slice it or index it by row.
void ListModel::setRows(std::vector<qint64> &&keys, std::shared_ptr<const ListRows> rows, ListedValues &&listed,
                        std::vector<qint64> &&places, bool namesLater)
{
    beginResetModel();
    m_keys = std::move(keys);
    m_listed = std::move(listed);
    m_places = std::move(places);
    m_namesLater = namesLater && !m_keys.empty();
    // A set of places that does not cover the keys cannot be matched to rows, and with namesLater
    // the values are read by nameRows later. Either way the values and places are dropped
    // together, since one is of no use without the other.
    if (m_places.size() != m_keys.size() || m_namesLater) {
        m_listed = ListedValues();
        m_places.clear();
    }
    m_rows = std::move(rows);
    dropPages();
    // Each new list may report a failed page read once.
    m_failureTold = false;
    endResetModel();
}

// Adds rows that exist only as texts. They get keys from a TextRows source, so paging, searching
// and sorting treat them like stored rows.
void ListModel::appendRows(std::vector<QStringList> &&rows)
{
    if (rows.empty())
        return;
    // Only this function makes text rows, never as a const object: they may be appended to.
    auto texts = std::const_pointer_cast<TextRows>(std::dynamic_pointer_cast<const TextRows>(m_rows));
    // The cast gives null both for an empty list and for a list filled from a query; the rows of
    // the latter are cleared.
    if (!texts) {
        // Rows given as texts follow rows given as texts only.
        clearRows();
        texts = std::make_shared<TextRows>();
        m_rows = texts;
    }
    const int count = int(rows.size());
    const int at = rowCount();
    // The source gives consecutive keys from the first one on: three rows starting at key 5 get 5,
    // 6 and 7. It must hold the texts before the view hears of the rows and asks for them.
    const qint64 firstKey = texts->append(std::move(rows));
    beginInsertRows({}, at, at + count - 1);
    for (int i = 0; i < count; ++i)
        m_keys.push_back(firstKey + i);
    // The last page may be cut short. With 70 rows page 1 holds only 6; if it stayed cached, row
    // 70 would be looked up past its end.
    dropPages();
    endInsertRows();
}

// Answers the page from the cache or reads it, keeping the pages in order of use with the latest
// at the back. The reference points into m_pages, so it holds only until the next call or
// dropPages(). `number` must belong to an existing row, or the count would not be positive.
const ListModel::Page &ListModel::page(int number) const
{
    // Searched from the back, where the page used last stands; neighbouring cells mostly ask for
    // the same one.
    for (size_t i = m_pages.size(); i-- > 0;) {
        if (m_pages[i].number == number) {
            // Moves the page to the back and keeps the others in order: using A in A, B, C gives
            // B, C, A.
            std::rotate(m_pages.begin() + qsizetype(i), m_pages.begin() + qsizetype(i) + 1, m_pages.end());
            return m_pages.back();
        }
    }
    const int first = number * PageRows;
    const int count = std::min(PageRows, rowCount() - first);
    Page read{number, {}};
    QString error;
    // The cells of the records the rows were listed with, wherever their rowids are now.
    const std::span<const qint64> places =
        m_places.empty() ? std::span<const qint64>() : slice(m_places, first, count);
    if (!m_rows || !m_rows->listedCells(slice(m_keys, first, count), m_listed, places, &read.rows, &error)) {
        // Empty rows are cached in place of the page, so the view can still paint and does not
        // repeat the failing read for each cell. The error is told once per fill, as painting
        // would otherwise raise a message for page after page.
        read.rows.assign(size_t(count), QStringList());
        if (m_rows && !m_failureTold) {
            m_failureTold = true;
            emit const_cast<ListModel *>(this)->readFailed(error);
        }
    }
    // The front page is the one unused for longest.
    if (m_pages.size() >= KeptPages)
        m_pages.erase(m_pages.begin());
    m_pages.push_back(std::move(read));
    return m_pages.back();
}

void ListModel::dropPages()
{
    m_pages.clear();
}

QString ListModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    // Row 130 is row 2 of page 2, which starts at row 128. value() gives an empty text for a
    // column the row lacks, which covers the rows of a failed page.
    return page(row / PageRows).rows[size_t(row % PageRows)].value(column);
}

// Rows outside the list are left out. placesOf filters in the same way, so for the same `rows` the
// two results run parallel, unless there are no places at all.
std::vector<qint64> ListModel::keysOf(const QList<int> &rows) const
{
    std::vector<qint64> keys;
    keys.reserve(size_t(rows.size()));
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            keys.push_back(m_keys[size_t(row)]);
    }
    return keys;
}

// Reads the postponed naming values, at most once with success, and answers true at once when none
// are due. It is const because reading methods call it on demand. It must run while m_keys is
// still in the order of the fill.
bool ListModel::nameRows(QString *error) const
{
    if (!m_namesLater || !m_rows)
        return true;
    ListedValues listed;
    std::vector<qint64> places;
    // On failure m_namesLater stays set, so the next caller tries again.
    if (!m_rows->nameRows(m_keys, &listed, &places, error))
        return false;
    m_namesLater = false;
    // Values that do not cover the rows are left out, which leaves m_places empty as before.
    if (places.size() == m_keys.size()) {
        m_listed = std::move(listed);
        m_places = std::move(places);
    }
    return true;
}

std::vector<qint64> ListModel::placesOf(const QList<int> &rows) const
{
    std::vector<qint64> places;
    if (m_places.empty())
        return places;
    places.reserve(size_t(rows.size()));
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            places.push_back(m_places[size_t(row)]);
    }
    return places;
}

// Answers the old positions in their new order. For {"b", "a", "b"} the different texts are b and
// a with ranks 1 and 0, so ascending gives {1, 0, 2} and descending gives {0, 2, 1}: equal texts
// keep their order both ways.
std::vector<int> ListModel::sortedOrder(const std::vector<QString> &texts, Qt::SortOrder order)
{
    // Names, units and codes repeat: each different text gets its collator key and its rank once,
    // and the rows are then sorted by rank, equal ranks in the order the rows had.
    QHash<QString, int> seen;
    seen.reserve(qsizetype(texts.size()));
    std::vector<int> textOf(texts.size());
    std::vector<QString> different;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto found = seen.constFind(texts[i]);
        if (found == seen.cend()) {
            found = seen.insert(texts[i], int(different.size()));
            different.push_back(texts[i]);
        }
        textOf[i] = *found;
    }
    seen.clear();

    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(different.size());
    // Sort keys make the many comparisons below cheap, as the collation work is done once per
    // text.
    for (const QString &text : different)
        keys.push_back(collator.sortKey(text));
    std::vector<int> byKey(different.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    // Texts the collator holds equal share a rank.
    std::vector<int> rank(different.size());
    // The rank is the position of the first of its equals, so ranks may have gaps: two equal texts
    // and a third give 0, 0, 2.
    for (size_t i = 0; i < byKey.size(); ++i) {
        const bool same = i > 0 && keys[byKey[i - 1]].compare(keys[byKey[i]]) == 0;
        rank[byKey[i]] = same ? rank[byKey[i - 1]] : int(i);
    }

    // Rank and place in one number, so that one plain sort orders the rows.
    const bool ascending = order == Qt::AscendingOrder;
    std::vector<quint64> ordered(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const int r = rank[size_t(textOf[i])];
        // The rank fills the upper 32 bits and the old position the lower, so equal ranks fall
        // back on the position. Descending turns only the rank round; size - r lies between 1 and
        // the size and so is never negative.
        ordered[i] = quint64(ascending ? r : int(different.size()) - r) << 32 | quint64(i);
    }
    std::sort(ordered.begin(), ordered.end());
    std::vector<int> permutation(texts.size());
    for (size_t i = 0; i < ordered.size(); ++i)
        permutation[i] = int(ordered[i] & 0xffffffffu);
    return permutation;
}

// Sorts in place and carries the selection and the current row along. Whatever can fail is done
// before layoutAboutToBeChanged, so an error leaves the rows and the view untouched. An empty list
// counts as sorted.
bool ListModel::sortRows(int column, Qt::SortOrder order, QString *error)
{
    if (!m_rows || m_keys.empty())
        return true;
    // The keys are about to leave the order the names are read in.
    if (!nameRows(error))
        return false;
    std::vector<QString> texts;
    if (!m_rows->listedColumn(m_keys, m_listed, m_places, column, &texts, error))
        return false;
    const std::vector<int> permutation = sortedOrder(texts, order);
    texts = {};

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newRowOf(m_keys.size());
    // The inverse of the permutation: {2, 0, 1} gives {1, 2, 0}, so old row 0 is now row 1. The
    // persistent indexes need this direction.
    for (size_t i = 0; i < permutation.size(); ++i)
        newRowOf[size_t(permutation[i])] = int(i);
    reorder(m_keys, permutation);
    // m_listed is not reordered, because the places are positions in it and still point to the
    // right values.
    reorder(m_places, permutation);
    dropPages();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[size_t(index.row())], index.column()));
    // The view's selection and current row are persistent indexes; unless they are mapped here
    // they would stay at the old row numbers and mark other records.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

ListControl::ListControl(QWidget *parent) : QTreeView(parent)
{
    setModel(&m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view work out positions from one row's height rather than measure row after row,
    // which would read the cells of rows not shown.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view's own sorting stays off; header clicks go to headerClicked, which keeps the sort
    // for later fills and can undo it.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &ListControl::headerClicked);
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit itemDoubleClicked(index.row());
    });
    connect(&m_model, &ListModel::readFailed, this, &ListControl::readFailed);
}

void ListControl::clearColumnHeaders() { m_model.clearColumns(); }
void ListControl::clearItems() { m_model.clearRows(); }

void ListControl::addColumnHeader(const QString &caption, int widthTwips)
{
    m_model.addColumn(caption, widthTwips);
    // The width can be set only once the model has the column, which is then its last.
    setColumnWidth(m_model.columnCount() - 1, twips::toPixelsX(widthTwips));
}

QString ListControl::columnCaption(int column) const
{
    return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Replaces the rows by those of `query`. Failed leaves the list empty, as the old rows are cleared
// first; BrokenOff still shows the keys that were read. With a sort in force the keys come in
// sorted, so the model is reset once and not sorted again.
ListControl::FillResult ListControl::fill(const ListQuery &query, std::shared_ptr<CellRules> rules, QString *error,
                                          int total, IProgressSink *bar)
{
    m_model.clearRows();
    auto rows = std::make_shared<TableRows>(query, std::move(rules));
    if (!rows->prepare(error))
        return FillResult::Failed;
    // A sorted list reads its sort column with the keys and sorts once.
    bool sorted = isSorted();
    std::vector<qint64> keys, places;
    ListedValues listed;
    std::vector<QString> sortTexts;
    const int maximum = bar ? bar->maximum() : 0;
    const auto progress = [&](int i) {
        if (bar && total > 0)
            bar->setProgress(progressAfter(i, total, maximum));
    };
    // A sort column of -1 asks for no sort texts.
    TableRows::Walk walk = rows->readKeys(&keys, &listed, &places, sorted ? m_sortKey : -1, &sortTexts, total,
                                          progress, error);
    QString sortError;
    if (sorted && walk != TableRows::Walk::Complete) {
        // A sort that cannot be made is not in force: the rows come in the query's order, and so
        // do those of later fills until a header click sorts them again.
        sortError = error ? *error : QString();
        sorted = false;
        m_sorted = false;
        m_sortKey = 0;
        m_sortOrder = Qt::AscendingOrder;
        // The first walk may have left part of its keys, which the second would otherwise add to.
        keys.clear();
        places.clear();
        sortTexts = {};
        walk = rows->readKeys(&keys, &listed, &places, -1, &sortTexts, total, progress, error);
    }
    if (walk == TableRows::Walk::Failed) {
        showSortIndicator();
        return FillResult::Failed;
    }
    // Still true only after a complete first walk, so there is one sort text for each key.
    if (sorted) {
        const std::vector<int> order = ListModel::sortedOrder(sortTexts, m_sortOrder);
        sortTexts = {};
        reorder(keys, order);
        reorder(places, order);
    }
    // A list of every row in stored order knows its keys without a read; the values naming their
    // records are read right after its first paint (or, hidden, once the waiting events are
    // handled), so that the list shows without waiting for them, or before then by whatever needs
    // them.
    const bool namesLater = !query.identity.isEmpty() && places.size() != keys.size();
    m_model.setRows(std::move(keys), std::move(rows), std::move(listed), std::move(places), namesLater);
    m_paintedSinceFill = false;
    // Cancels a request left by the previous fill; otherwise the next paint would post a second
    // event beside the one below.
    m_nameAfterPaint = false;
    if (namesLater)
        QCoreApplication::postEvent(this, new QEvent(NameRowsEvent), Qt::LowEventPriority);
    showSortIndicator();
    // Told only now that the list has its rows, so that whoever handles the message finds it
    // filled.
    if (!sortError.isEmpty() && walk == TableRows::Walk::Complete)
        emit readFailed(QStringLiteral("列表未能排序：\n") + sortError);
    return walk == TableRows::Walk::Complete ? FillResult::Complete : FillResult::BrokenOff;
}

void ListControl::customEvent(QEvent *event)
{
    if (event->type() != NameRowsEvent) {
        QTreeView::customEvent(event);
        return;
    }
    // Another method may have read the values since the event was posted, or the list may have
    // been cleared.
    if (!m_model.namesLater())
        return;
    // A shown list is painted first.
    if (isVisible() && !m_paintedSinceFill) {
        // The request is handed to paintEvent, which posts the event again once the rows have been
        // drawn.
        m_nameAfterPaint = true;
        return;
    }
    QString error;
    if (!m_model.nameRows(&error))
        emit readFailed(error);
}

void ListControl::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    m_paintedSinceFill = true;
    // Posted rather than read here, so that the paint can finish and reach the screen before the
    // read starts.
    if (m_nameAfterPaint) {
        m_nameAfterPaint = false;
        QCoreApplication::postEvent(this, new QEvent(NameRowsEvent), Qt::LowEventPriority);
    }
}

// Appends rows and then sorts old and new together if a sort is in force. The selection ends on
// the first row, replacing the one before.
void ListControl::addItems(std::vector<QStringList> &&rows)
{
    m_model.appendRows(std::move(rows));
    if (isSorted())
        m_model.sortRows(m_sortKey, m_sortOrder);
    showSortIndicator();
    selectFirstRow();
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

// Selects one range in one step, which is far quicker than calling setItemSelected for each row.
// Rows outside the list are cut off.
void ListControl::setRowsSelected(int first, int count, bool selected)
{
    // Worked out before `first` is raised to 0: first = -2 with count = 5 means rows -2 to 2, so
    // rows 0 to 2 remain.
    const int last = std::min(first + count, itemCount()) - 1;
    first = std::max(first, 0);
    if (last < first || m_model.columnCount() == 0)
        return;
    const QItemSelection rows(m_model.index(first, 0), m_model.index(last, m_model.columnCount() - 1));
    selectionModel()->select(rows, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                       | QItemSelectionModel::Rows);
}

// Sets the current row too, so that keyboard movement starts from there.
void ListControl::selectFirstRow()
{
    if (itemCount() > 0)
        selectionModel()->setCurrentIndex(m_model.index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Answers the rows in ascending order and without repeats, whatever order they were selected in.
QList<int> ListControl::selectedRows() const
{
    // Read from the selection's ranges: asking the model row by row walks every range for each
    // row, which a scattered selection of thousands of rows makes quadratic.
    const int lastColumn = m_model.columnCount() - 1;
    QList<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        const bool wholeRows = range.left() == 0 && range.right() == lastColumn;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // A range over part of the columns proves nothing about the row, so only then is the
            // model asked.
            if (wholeRows || selectionModel()->isRowSelected(row, {}))
                rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    // Two ranges can cover different columns of one row, which would list it twice; unique() needs
    // the sort above.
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

// Reads the column for the whole selection at once instead of through the page cache. An empty
// answer means no selection or a failed read, which is told through readFailed.
QStringList ListControl::selectedTexts(int column) const
{
    const QList<int> rows = selectedRows();
    const std::vector<qint64> keys = m_model.keysOf(rows);
    if (keys.empty() || !m_model.rows())
        return {};
    std::vector<QString> texts;
    QString error;
    // nameRows must come first in this condition, because placesOf is empty until the names are
    // read.
    if (!m_model.nameRows(&error)
        || !m_model.rows()->listedColumn(keys, m_model.listed(), m_model.placesOf(rows), column, &texts, &error)) {
        emit const_cast<ListControl *>(this)->readFailed(error);
        return {};
    }
    return QStringList(texts.begin(), texts.end());
}

// Reads stored values, not the shown texts, of the selected rows. An empty optional is a failure
// and an empty vector means nothing to act on. Rows whose records no longer exist go to `gone`
// with the values they were listed with, provided they have places.
std::optional<std::vector<ListControl::StoredRow>> ListControl::selectedStoredValues(const QList<int> &columns,
                                                                                     QString *error,
                                                                                     std::vector<StoredRow> *gone) const
{
    if (gone)
        gone->clear();
    const QList<int> rows = selectedRows();
    std::vector<StoredRow> stored;
    if (rows.isEmpty() || !m_model.rows())
        return stored;
    if (!m_model.nameRows(error))
        return std::nullopt;
    std::vector<QVariantList> values;
    const std::vector<qint64> places = m_model.placesOf(rows);
    if (!m_model.rows()->listedValues(m_model.keysOf(rows), m_model.listed(), places, columns, &values, error))
        return std::nullopt;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row whose record has gone since the fill has nothing to address.
        if (values[size_t(i)].size() == columns.size())
            stored.push_back({rows.at(i), std::move(values[size_t(i)])});
        else if (gone && size_t(i) < places.size())
            gone->push_back({rows.at(i), m_model.listed().at(places[size_t(i)])});
    }
    return stored;
}

QString ListControl::goneIdNumber(const StoredRow &gone) const
{
    // The ID it was listed with, where the ID is among the values naming the records.
    const qsizetype at = m_model.rows() ? m_model.rows()->identity().indexOf(2) : -1;
    // `at` is the position of column 2 among the naming columns: for naming columns 0, 2, 5 it is
    // 1. Without it the shown text has to serve.
    const QVariant id = at < 0 ? QVariant() : gone.values.value(at);
    return id.isNull() ? itemText(gone.row, 2) : id.toString();
}

std::optional<QStringList> ListControl::selectedIdNumbers(QString *error, QStringList *gone) const
{
    std::vector<StoredRow> goneRows;
    const auto stored = selectedStoredValues({2}, error, &goneRows);
    if (!stored)
        return std::nullopt;
    QStringList ids;
    // One column was asked for and selectedStoredValues keeps only rows with as many values, so
    // constFirst() has an element.
    for (const StoredRow &row : *stored)
        ids.append(row.values.constFirst().toString());
    if (gone) {
        gone->clear();
        for (const StoredRow &row : goneRows)
            gone->append(goneIdNumber(row));
    }
    return ids;
}

// Finds the listed rows whose record now has `value`, in list order. With places the records are
// compared by their naming values, otherwise by key.
std::optional<QList<int>> ListControl::rowsWithStoredValue(int column, const QVariant &value, QString *error) const
{
    if (!m_model.rows())
        return QList<int>();
    const ListRows &source = *m_model.rows();
    if (!m_model.nameRows(error))
        return std::nullopt;
    const std::vector<qint64> &places = m_model.places();
    if (!places.empty()) {
        // The rows listed with a record that has the value now, wherever its rowid.
        const auto packed = source.namingWhere(column, value, error);
        if (!packed)
            return std::nullopt;
        QList<int> rows;
        // With no record to look for, the loop ends before the first row.
        for (size_t row = 0; row < places.size() && !packed->empty(); ++row) {
            for (const QByteArray &one : *packed) {
                if (m_model.listed().holdsPacked(places[row], one)) {
                    rows.append(int(row));
                    // One match is enough; going on could list the row twice.
                    break;
                }
            }
        }
        return rows;
    }
    auto keys = source.keysWhere(column, value, error);
    if (!keys)
        return std::nullopt;
    // binary_search needs the keys in order.
    std::sort(keys->begin(), keys->end());
    QList<int> rows;
    const std::vector<qint64> &listed = m_model.keys();
    // Stops early once as many rows are found as there are keys.
    for (size_t row = 0; row < listed.size() && rows.size() < qsizetype(keys->size()); ++row) {
        if (std::binary_search(keys->begin(), keys->end(), listed[row]))
            rows.append(int(row));
    }
    return rows;
}

int ListControl::currentItem() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListControl::setCurrentItem(int row)
{
    if (row < 0 || row >= itemCount()) {
        // Out of range clears the current row; NoUpdate leaves the selection alone in both cases.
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

// Unless both colours are valid the banding is switched off and the palette stays as it is.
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
    // The rows a command will act on stay in sight while the user is in another window or box (a
    // question over the list, the list after a secondary window): paler than with the focus.
    QStyleOptionViewItem pale = option;
    pale.palette.setColor(QPalette::Highlight, inactiveHighlight());
    // The usual highlighted text colour is chosen for the full highlight and may be hard to read
    // on the pale one, so the normal text colour is used.
    pale.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Active, QPalette::Text));
    QTreeView::drawRow(painter, pale, index);
}

QColor ListControl::inactiveHighlight() const
{
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    constexpr qreal Share = 0.4; // of the highlight, over white
    // Mixes a channel with white: 0 becomes 153, 100 becomes 193 and 255 stays 255.
    const auto over = [](int channel) { return qRound(255 * (1 - Share) + Share * channel); };
    return QColor(over(highlight.red()), over(highlight.green()), over(highlight.blue()));
}

void ListControl::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // drawRow picks the highlight by focus, so all visible rows must be drawn again, not just the
    // current one.
    viewport()->update();
}

void ListControl::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

// A click on the sort column turns the order round, and one on another column sorts it ascending.
// On an empty list sortRows succeeds without work, so the choice is kept and the next fill applies
// it.
void ListControl::headerClicked(int column)
{
    const int wasKey = m_sortKey;
    const Qt::SortOrder wasOrder = m_sortOrder;
    if (column == m_sortKey) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortKey = column;
        m_sortOrder = Qt::AscendingOrder;
    }
    const bool wasSorted = m_sorted;
    m_sorted = true;
    QString error;
    if (!m_model.sortRows(m_sortKey, m_sortOrder, &error)) {
        // The rows keep the order they had, and so does the sort in force.
        m_sorted = wasSorted;
        m_sortKey = wasKey;
        m_sortOrder = wasOrder;
        showSortIndicator();
        emit readFailed(error);
        return;
    }
    showSortIndicator();
}

void ListControl::showSortIndicator()
{
    const bool sorted = isSorted();
    header()->setSortIndicatorShown(sorted);
    // Without a sort the section is left alone, since the hidden arrow has no column to stand on.
    if (sorted)
        header()->setSortIndicator(m_sortKey, m_sortOrder);
}
