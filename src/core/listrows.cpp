/*
 * Reads the rows of a list by their keys, either from texts held in memory or from an SQLite table
 * whose rowids are the keys. A fill walks the query once in readKeys, which gathers rowids, the
 * packed values that name each record and, for a sorted list, the sort texts. Later reads of
 * cells, columns or stored values go through readListed, which finds records by rowid, checks them
 * against the packed values and looks up the rest by those values. Results are put in place by the
 * position of the key in the request, since the database may return rows in another order.
 */
#include "listrows.h"

#include "database.h"
#include "errortext.h"
#include "sqlitecursor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

namespace {

// The keys as one JSON array: one bound value, whatever their number.
QString keyList(std::span<const qint64> keys)
{
    // Keys 3 and 17 become "[3,17]". No keys become "[]", which json_each expands to no rows;
    // prepare relies on that. The reserved 8 bytes a key are only an estimate, and longer keys let
    // the array grow.
    QByteArray json;
    json.reserve(qsizetype(keys.size()) * 8 + 2);
    json.append('[');
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            json.append(',');
        json.append(QByteArray::number(keys[i]));
    }
    json.append(']');
    return QString::fromLatin1(json);
}

// Rowids are mostly dense (1 to n, less the rows deleted): a table over their range, or a bitmap,
// does in one pass what a search or a sort does in log n. Wider ranges fall back to those.
bool dense(qint64 low, qint64 high, size_t count)
{
    // With 100 keys the limit is 1600: keys from 1 to 1500 span 1499 and count as dense, keys from
    // 1 to 1601 span 1600 and do not. This bounds a table over the range to at most 16 entries a
    // key.
    return quint64(high - low) < quint64(count) * 16;
}

// Finds the position of a key among `keys` (which hold each key once).
class Places
{
public:
    // Picks one of four lookups, from cheapest to dearest: plain offset for a run without gaps,
    // binary search in the keys themselves when ascending, a table by offset when dense, and
    // sorted pairs otherwise. The choice is made once here, and of() tests for the forms in the
    // same order.
    explicit Places(std::span<const qint64> keys) : m_keys(keys), m_sorted(std::is_sorted(keys.begin(), keys.end()))
    {
        if (keys.empty())
            return;
        // A run without gaps (a list of the whole table, a page of it): each key at its offset.
        if (m_sorted) {
            // Keys 5, 6, 7 give 7 - 5 + 1 = 3, the number of keys, so there is no gap. The test
            // holds only because the keys are ascending and distinct; 5, 5, 7 would pass it too.
            m_contiguous = keys.back() - keys.front() + 1 == qint64(keys.size());
            m_first = keys.front();
            return;
        }
        const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        if (dense(*low, *high, keys.size())) {
            m_first = *low;
            // Keys 7, 3, 5 give m_first 3 and the table 1, -1, 2, -1, 0: key 3 is at position 1,
            // key 5 at 2, key 7 at 0, and 4 and 6 are not among the keys.
            m_byOffset.assign(size_t(*high - *low) + 1, -1);
            for (size_t i = 0; i < keys.size(); ++i)
                m_byOffset[size_t(keys[i] - m_first)] = qint64(i);
            return;
        }
        m_byKey.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            m_byKey.emplace_back(keys[i], i);
        std::sort(m_byKey.begin(), m_byKey.end());
    }

    std::optional<size_t> of(qint64 key) const
    {
        if (m_contiguous) {
            // The comparison with m_first comes first, so the difference is not negative when it
            // is cast to unsigned and used as an offset.
            if (key < m_first || quint64(key - m_first) >= m_keys.size())
                return std::nullopt;
            return size_t(key - m_first);
        }
        // An empty set of keys also counts as sorted and ends up here, where the search finds
        // nothing.
        if (m_sorted) {
            const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), key);
            if (found == m_keys.end() || *found != key)
                return std::nullopt;
            return size_t(found - m_keys.begin());
        }
        if (!m_byOffset.empty()) {
            if (key < m_first || quint64(key - m_first) >= m_byOffset.size() || m_byOffset[size_t(key - m_first)] < 0)
                return std::nullopt;
            return size_t(m_byOffset[size_t(key - m_first)]);
        }
        // Position 0 makes this the smallest possible pair for the key, so the search lands on the
        // key's own entry if there is one.
        const auto found = std::lower_bound(m_byKey.begin(), m_byKey.end(), std::pair<qint64, size_t>(key, 0));
        if (found == m_byKey.end() || found->first != key)
            return std::nullopt;
        return found->second;
    }

private:
    // A view, not a copy: the caller's keys must stay alive and unchanged for as long as this
    // object is asked.
    std::span<const qint64> m_keys;
    bool m_sorted;
    bool m_contiguous = false;
    qint64 m_first = 0;
    std::vector<qint64> m_byOffset; // position by key - m_first, -1 for none
    std::vector<std::pair<qint64, size_t>> m_byKey;
};

// Puts rowids in ascending order, and `along` (when given, one for each key) with them.
void sortRowids(std::vector<qint64> &keys, std::vector<qint64> *along)
{
    // The minimum and maximum below are dereferenced, so an empty list has to leave first.
    if (keys.empty())
        return;
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const qint64 first = *low;
    const size_t range = size_t(*high - first) + 1;
    if (!dense(first, *high, keys.size())) {
        if (!along) {
            std::sort(keys.begin(), keys.end());
            return;
        }
        // The pairs keep each key together with its companion through the sort. As the keys are
        // distinct, the companion never decides the order.
        std::vector<std::pair<qint64, qint64>> pairs(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            pairs[i] = {keys[i], (*along)[i]};
        std::sort(pairs.begin(), pairs.end());
        for (size_t i = 0; i < pairs.size(); ++i) {
            keys[i] = pairs[i].first;
            (*along)[i] = pairs[i].second;
        }
        return;
    }
    // Each key at its offset from the lowest: one pass, no comparisons.
    size_t next = 0;
    if (!along) {
        // One bit per possible key, then the keys are rewritten in place from the set bits. The
        // keys must be distinct: a repeated one would set the same bit twice and leave the end of
        // the list not rewritten.
        std::vector<bool> present(range);
        for (const qint64 key : keys)
            present[size_t(key - first)] = true;
        for (size_t i = 0; i < range; ++i) {
            if (present[i])
                keys[next++] = first + qint64(i);
        }
        return;
    }
    std::vector<qint64> byOffset(range, -1); // the key's position
    for (size_t i = 0; i < keys.size(); ++i)
        byOffset[size_t(keys[i] - first)] = qint64(i);
    // The companions are overwritten in key order while they are still being read in the old
    // order, hence the copy. Keys 7, 3, 5 with companions 0, 40, 80 become 3, 5, 7 with 40, 80, 0.
    const std::vector<qint64> was = *along;
    for (size_t offset = 0; offset < range; ++offset) {
        if (byOffset[offset] >= 0) {
            keys[next] = first + qint64(offset);
            (*along)[next++] = was[size_t(byOffset[offset])];
        }
    }
}

// From this many keys on, a read walks the list's query again instead of seeking every key: the
// same rows, since every write rebuilds the list, in a fraction of the time.
constexpr size_t WalkFrom = 4096;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The columns of `columns`, ascending, each once: what a statement selects.
QList<int> distinct(QList<int> columns)
{
    // Works on its own copy of the list, so 2, 0, 2 yields 0, 2 and the caller's list keeps its
    // order and repeats.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

// Where each of `columns` stands among `sources`.
QList<int> positionsIn(const QList<int> &sources, const QList<int> &columns)
{
    // For sources 0, 2, 5 the columns 5, 0 stand at 2, 0. A column that is not among the sources
    // would get -1, so callers first merge the columns they ask about into the sources.
    QList<int> positions;
    positions.reserve(columns.size());
    for (const int k : columns)
        positions.append(int(sources.indexOf(k)));
    return positions;
}

// How a listed value is packed: its kind, then for a number its 8 bytes, for a text (UTF-8) or
// blob its length (7 bits a byte, the last byte's top bit clear) and its bytes.
enum Kind : char { NullKind = 'N', IntegerKind = 'I', RealKind = 'R', TextKind = 'T', BlobKind = 'B' };

void appendBytes(QByteArray &to, Kind kind, QByteArrayView bytes)
{
    // One byte for the kind and up to ten for the length, as 64 bits at seven a byte need ten.
    char head[11];
    int used = 0;
    head[used++] = kind;
    quint64 length = quint64(bytes.size());
    // The low seven bits go first, with the top bit set while more follow. A length of 300 is
    // written as 0xAC 0x02: 44 with the top bit set, then 2, for 44 + 2 * 128.
    while (length >= 0x80) {
        head[used++] = char((length & 0x7f) | 0x80);
        length >>= 7;
    }
    head[used++] = char(length);
    to.append(head, used);
    to.append(bytes.data(), bytes.size());
}

template <typename Number>
void appendNumber(QByteArray &to, Kind kind, Number number)
{
    // The number is written as it lies in memory and copied back the same way by ListedValues::at.
    // Its type must be 8 bytes wide, because the readers step over exactly 8 bytes.
    to.append(kind);
    to.append(reinterpret_cast<const char *>(&number), sizeof number);
}

void appendValue(QByteArray &to, const QVariant &value)
{
    // A null of whatever type becomes the single kind byte without any content, so it stays
    // distinct from an empty text, which is a kind byte and a length of 0.
    if (value.isNull()) {
        to.append(NullKind);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        appendNumber(to, IntegerKind, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        appendNumber(to, RealKind, value.toDouble());
        return;
    case QMetaType::QByteArray:
        appendBytes(to, BlobKind, value.toByteArray());
        return;
    // Types without a case of their own are kept as their text, so they come back from
    // ListedValues::at as strings.
    default:
        appendBytes(to, TextKind, value.toString().toUtf8());
    }
}

// The value of `column` of the cursor's row, packed as appendValue packs its variant.
void appendStored(QByteArray &to, const SqliteCursor &query, int column)
{
    // Both routes have to pack the same stored value into the same bytes, because holdsPacked
    // compares bytes and not values. A change to the packing here needs the same change in
    // appendValue.
    if (!query.readsDirectly()) {
        appendValue(to, query.value(column));
        return;
    }
    switch (query.storedType(column)) {
    case 1: // SQLITE_INTEGER
        appendNumber(to, IntegerKind, query.int64(column));
        return;
    case 2: // SQLITE_FLOAT
        appendNumber(to, RealKind, query.value(column).toDouble());
        return;
    case 4: // SQLITE_BLOB
        appendBytes(to, BlobKind, query.storedBytes(column));
        return;
    case 5: // SQLITE_NULL
        to.append(NullKind);
        return;
    // What remains is SQLITE_TEXT, type 3. Its bytes are packed directly, without making a string
    // of them first.
    default:
        appendBytes(to, TextKind, query.storedBytes(column));
    }
}

// The length that appendBytes wrote at `at`, seven bits a byte; `at` moves past it.
quint64 readLength(const QByteArray &bytes, qsizetype &at)
{
    // Reverses the loop in appendBytes: 0xAC gives 44, then 0x02 shifted by 7 adds 256, making
    // 300. The loop also ends where the bytes end.
    quint64 length = 0;
    for (int shift = 0; at < bytes.size(); shift += 7) {
        const auto byte = quint8(bytes.at(at++));
        length |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return length;
}

} // namespace

void ListedValues::add(const QVariant &value)
{
    appendValue(m_bytes, value);
}

void ListedValues::addStored(const SqliteCursor &query, int column)
{
    appendStored(m_bytes, query, column);
}

qsizetype ListedValues::lengthAt(qint64 place) const
{
    // Steps over one row's values without decoding them. With two values, an integer and the text
    // "ab", the length is 9 + 4 = 13: kind and 8 bytes, then kind, length byte and two letters.
    // The result is cut off at the end of the stored bytes.
    qsizetype at = qsizetype(place);
    for (int i = 0; i < m_width && at < m_bytes.size(); ++i) {
        const char kind = m_bytes.at(at++);
        if (kind == IntegerKind || kind == RealKind) {
            at += 8;
        } else if (kind == TextKind || kind == BlobKind) {
            at += qsizetype(readLength(m_bytes, at));
        }
    }
    return std::min(at, m_bytes.size()) - qsizetype(place);
}

QVariantList ListedValues::at(qint64 place) const
{
    QVariantList values;
    qsizetype at = qsizetype(place);
    for (int i = 0; i < m_width && at < m_bytes.size(); ++i) {
        const char kind = m_bytes.at(at++);
        if (kind == IntegerKind || kind == RealKind) {
            if (kind == IntegerKind) {
                qint64 number = 0;
                // Values are packed without padding, so a number can begin at any address; copying
                // it out avoids a misaligned read.
                memcpy(&number, m_bytes.constData() + at, sizeof number);
                values.append(number);
            } else {
                double number = 0;
                memcpy(&number, m_bytes.constData() + at, sizeof number);
                values.append(number);
            }
            at += 8;
            continue;
        }
        if (kind != TextKind && kind != BlobKind) {
            // A null still takes its entry in the list. readListed binds these values by position,
            // so a dropped null would shift the ones after it to the wrong placeholders.
            values.append(QVariant(QMetaType::fromType<QString>()));
            continue;
        }
        const quint64 length = readLength(m_bytes, at);
        const QByteArrayView bytes(m_bytes.constData() + at, qsizetype(length));
        if (kind == TextKind)
            values.append(QString::fromUtf8(bytes));
        else
            values.append(bytes.toByteArray());
        at += qsizetype(length);
    }
    return values;
}

bool ListedValues::holdsPacked(qint64 place, const QByteArray &packed) const
{
    // The sizes are compared first, so memcmp stays within the row's own bytes. The kind bytes
    // take part: an integer 1 does not equal the text "1".
    return packed.size() == lengthAt(place)
           && memcmp(packed.constData(), m_bytes.constData() + place, size_t(packed.size())) == 0;
}

Statement ListQuery::rowQuery() const
{
    return Statement(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + table)
           + condition;
}

qint64 TextRows::append(std::vector<QStringList> &&rows)
{
    // A key of these rows is simply the index in m_rows. With three rows held, appending two
    // returns 3, and the new rows have the keys 3 and 4. Rows are only added at the end, so
    // earlier keys stay valid.
    const qint64 first = qint64(m_rows.size());
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return first;
}

QString TextRows::text(qint64 key, int column) const
{
    if (key < 0 || key >= qint64(m_rows.size()))
        return QString();
    return m_rows[size_t(key)].value(column);
}

bool TextRows::cells(std::span<const qint64> keys, std::vector<QStringList> *rows, QString *) const
{
    rows->clear();
    rows->reserve(keys.size());
    // An unknown key gets an empty row instead of being skipped, so that entry i of the result
    // still belongs to key i.
    for (const qint64 key : keys)
        rows->push_back(key >= 0 && key < qint64(m_rows.size()) ? m_rows[size_t(key)] : QStringList());
    return true;
}

bool TextRows::column(std::span<const qint64> keys, int column, std::vector<QString> *texts, QString *) const
{
    texts->clear();
    texts->reserve(keys.size());
    for (const qint64 key : keys)
        texts->push_back(text(key, column));
    return true;
}

bool TextRows::values(std::span<const qint64> keys, const QList<int> &columns, std::vector<QVariantList> *values,
                      QString *) const
{
    values->clear();
    values->reserve(keys.size());
    for (const qint64 key : keys) {
        QVariantList row;
        for (const int column : columns) {
            // A known row gets one entry for each column asked for, empty where the row is
            // shorter. An unknown key leaves the whole list empty, which is how a caller can tell
            // the two apart.
            if (key >= 0 && key < qint64(m_rows.size()))
                row.append(text(key, column));
        }
        values->push_back(std::move(row));
    }
    return true;
}

std::optional<std::vector<qint64>> TextRows::keysWhere(int column, const QVariant &value, QString *) const
{
    std::vector<qint64> keys;
    // The comparison is between texts, so a number 7 finds the cell "7". Keys come out ascending,
    // in the order the rows were added.
    const QString wanted = value.toString();
    for (size_t key = 0; key < m_rows.size(); ++key) {
        if (m_rows[key].value(column) == wanted)
            keys.push_back(qint64(key));
    }
    return keys;
}

TableRows::TableRows(ListQuery query, std::shared_ptr<CellRules> rules)
    : m_query(std::move(query)), m_rules(std::move(rules))
{
}

QString TableRows::rowid() const
{
    return m_query.table + QStringLiteral(".rowid");
}

QList<int> TableRows::allColumns() const
{
    QList<int> all(m_query.columns.size());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

QString TableRows::selectList(const QList<int> &sources) const
{
    QStringList select;
    for (const int k : sources)
        select.append(m_query.columns.at(k));
    // The rowid is always last, so a reader finds it at index sources.size(): with sources 0 and 2
    // the statement selects two columns and the rowid is result column 2.
    select.append(rowid());
    return QStringLiteral("select ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + m_query.table;
}

Statement TableRows::byKeys(const QList<int> &sources, std::span<const qint64> keys) const
{
    // Nothing here orders the result, so rows may arrive in another order than the keys; readers
    // place them by their rowid.
    return Statement(selectList(sources) + QStringLiteral(" where ") + rowid()
                         + QStringLiteral(" in (select value from json_each(?))"),
                     {keyList(keys)});
}

Statement TableRows::walk(const QList<int> &sources) const
{
    // Not through an index: one holding the rowid would give the index's order, not the table's.
    return Statement(selectList(sources) + QStringLiteral(" NOT INDEXED")) + m_query.condition;
}

bool TableRows::prepare(QString *error)
{
    // Runs the statement for no keys at all: no row is read, but the result still describes its
    // columns, and that description is what the rules are given.
    QSqlQuery query(db::MainConnection());
    if (!db::select(query, byKeys(allColumns(), {}), error))
        return false;
    QSqlRecord columns = query.record();
    columns.remove(columns.count() - 1); // the rowid
    m_rules->setColumns(columns);
    return true;
}

bool TableRows::read(std::span<const qint64> keys, const QList<int> &sources,
                     const std::function<void(size_t, const QVariantList &)> &row, QString *error) const
{
    if (keys.empty())
        return true;
    SqliteCursor query(db::MainConnection());
    // Up to 4095 keys are sought one by one; from 4096 on the list's whole query is walked. The
    // walk can also return rows that were not asked for, which the lookup by place below drops.
    if (!query.exec(keys.size() < WalkFrom ? byKeys(sources, keys) : walk(sources), error))
        return false;
    const Places places(keys);
    const int rowidAt = int(sources.size());
    // Has a slot for every column of the query, so that the receiver can index it by query column
    // whichever columns were read. Slots outside the sources stay invalid. The list is reused for
    // the next row, so a receiver has to take what it needs during the call.
    QVariantList values(m_query.columns.size());
    while (query.next()) {
        const auto place = places.of(query.int64(rowidAt));
        if (!place)
            continue;
        for (int i = 0; i < rowidAt; ++i)
            values[sources[i]] = query.value(i);
        row(*place, values);
    }
    // The loop ends on an error just as it does after the last row, so only this check tells them
    // apart. Rows handed over before the error have already reached the receiver.
    if (query.failed()) {
        setError(error, query.errorText());
        return false;
    }
    return true;
}

TableRows::Walk TableRows::readKeys(std::vector<qint64> *keys, ListedValues *listed, std::vector<qint64> *places,
                                    int sortColumn, std::vector<QString> *sortTexts, qint64 counted,
                                    const std::function<void(int)> &afterRow, QString *error) const
{
    // A sort column of -1 means that no sort texts are wanted. One shown column may be made from
    // several query columns, and the rules say which.
    const QList<int> sorting = sortColumn >= 0 ? m_rules->sourcesOf(sortColumn) : QList<int>();
    const QList<int> &identity = m_query.identity;
    const QList<int> sources = distinct(sorting + identity);
    *listed = ListedValues(int(identity.size()));
    places->clear();
    // Without a condition and without sort texts, the rows are the whole table in rowid order.
    // That allows the shortcut by range below, and otherwise a read in whatever order is cheapest.
    const bool everyRow = sorting.isEmpty() && m_query.condition.isEmpty();
    int i = 0;
    if (everyRow) {
        // Every row in stored order. Rowids without gaps, as rows added and none removed leave
        // them, are known from their range.
        SqliteCursor range(db::MainConnection());
        // Each in a query of its own: together they would read the whole table. The count reads
        // every row's entry of an index, so a count just made is not made again.
        const QString table = m_query.table;
        QString select = QStringLiteral("select (select min(rowid) FROM ") + table
                         + QStringLiteral("), (select max(rowid) FROM ") + table + QStringLiteral(")");
        if (counted <= 0)
            select += QStringLiteral(", (select count(*) FROM ") + table + QStringLiteral(")");
        if (!range.exec(Statement(select), error))
            return Walk::Failed;
        if (!range.next()) {
            setError(error, range.errorText());
            return Walk::Failed;
        }
        const qint64 first = range.int64(0), count = counted > 0 ? counted : range.int64(2);
        // Lowest 1, highest 5 and count 5 give the keys 1 to 5 without reading a row. With row 3
        // removed the count is 4, the test fails and the rows are read. On this path `places`
        // stays empty even when the query names its records; nameRows reads those values later.
        if (count > 0 && range.int64(1) - first + 1 == count) {
            keys->reserve(size_t(count));
            for (qint64 key = first; key < first + count; ++key) {
                keys->push_back(key);
                afterRow(++i);
            }
            return Walk::Complete;
        }
    }
    // Otherwise the rowids of every row (and the values naming them) come faster from the smaller
    // index that holds them than from the table, and are put in order afterwards.
    SqliteCursor query(db::MainConnection());
    if (!query.exec(everyRow ? Statement(selectList(sources)) : walk(sources), error))
        return Walk::Failed;
    const int rowidAt = int(sources.size());
    const QList<int> identityAt = positionsIn(sources, identity);
    if (counted > 0) {
        keys->reserve(size_t(counted));
        if (!identity.isEmpty())
            places->reserve(size_t(counted));
    }
    const QList<int> sortingAt = positionsIn(sources, sorting);
    QVariantList values(m_query.columns.size());
    while (query.next()) {
        keys->push_back(query.int64(rowidAt));
        if (!identityAt.isEmpty()) {
            // The place is taken before the row's values are added, so it is the offset at which
            // they begin. The values follow in the order of the identity columns, the order every
            // later comparison uses.
            places->push_back(listed->end());
            for (const int at : identityAt)
                listed->addStored(query, at);
        }
        if (!sortingAt.isEmpty()) {
            for (const int at : sortingAt)
                values[sources[at]] = query.value(at);
            // Texts are added in step with the keys, so entry i of both belongs to the same row.
            // The rows themselves are not reordered here.
            sortTexts->push_back(m_rules->cell(sortColumn, values));
        }
        afterRow(++i);
    }
    // Keys and places must move together, or a row would be paired with another record's values.
    // Sort texts need no such care, as there are none when every row is read this way. It runs
    // before the error check, so a list that broke off is in order too.
    if (everyRow)
        sortRowids(*keys, identity.isEmpty() ? nullptr : places);
    listed->squeeze();
    if (query.failed()) {
        setError(error, query.errorText());
        return keys->empty() ? Walk::Failed : Walk::BrokenOff;
    }
    return Walk::Complete;
}

bool TableRows::cells(std::span<const qint64> keys, std::vector<QStringList> *rows, QString *error) const
{
    // No places are passed, so their number differs from that of the keys and readListed falls
    // back to the plain read by rowid, with no check of which record it finds.
    return listedCells(keys, ListedValues(), {}, rows, error);
}

bool TableRows::column(std::span<const qint64> keys, int column, std::vector<QString> *texts, QString *error) const
{
    return listedColumn(keys, ListedValues(), {}, column, texts, error);
}

bool TableRows::values(std::span<const qint64> keys, const QList<int> &columns, std::vector<QVariantList> *values,
                       QString *error) const
{
    return listedValues(keys, ListedValues(), {}, columns, values, error);
}

std::optional<std::vector<qint64>> TableRows::keysWhere(int column, const QVariant &value, QString *error) const
{
    // A column outside the query matches nothing and is not an error: the result is an empty list,
    // whereas nullopt stands for a failed read.
    if (column < 0 || column >= m_query.columns.size())
        return std::vector<qint64>();
    QSqlQuery query(db::MainConnection());
    if (!db::select(query,
                    Statement(QStringLiteral("select ") + rowid() + QStringLiteral(" FROM ") + m_query.table
                                  + QStringLiteral(" where (") + m_query.columns.at(column) + QStringLiteral(") = ?"),
                              {value}),
                    error))
        return std::nullopt;
    std::vector<qint64> keys;
    while (query.next())
        keys.push_back(query.value(0).toLongLong());
    if (query.lastError().isValid()) {
        setError(error, describeError(query.lastError()));
        return std::nullopt;
    }
    return keys;
}

bool TableRows::readListed(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                           const QList<int> &columns,
                           const std::function<void(size_t, const QVariantList &)> &row, QString *error) const
{
    const QList<int> &identity = m_query.identity;
    // Records can be checked only if the query names them and there is one place for each key.
    // Otherwise the rowid alone decides.
    if (identity.isEmpty() || listed.width() != identity.size() || places.size() != keys.size())
        return read(keys, columns, row, error);
    const QList<int> sources = distinct(columns + identity);
    // Marks the rows whose record was found under its rowid. What is still 0 after this pass,
    // including rows that a walk no longer meets because they left the query's condition, goes to
    // the lookup by values.
    std::vector<char> found(keys.size(), 0);
    if (!keys.empty()) {
        SqliteCursor query(db::MainConnection());
        if (!query.exec(keys.size() < WalkFrom ? byKeys(sources, keys) : walk(sources), error))
            return false;
        const Places placeOf(keys);
        const int rowidAt = int(sources.size());
        // The values naming the record are compared as stored, and only the columns asked for
        // are made variants of.
        const QList<int> identityAt = positionsIn(sources, identity);
        QList<int> askedAt;
        for (qsizetype j = 0; j < sources.size(); ++j) {
            if (columns.contains(sources.at(j)))
                askedAt.append(int(j));
        }
        QByteArray naming;
        QVariantList values(m_query.columns.size());
        while (query.next()) {
            const auto place = placeOf.of(query.int64(rowidAt));
            if (!place)
                continue;
            // Emptied for each row while keeping its buffer, as this runs for every row of a long
            // walk.
            naming.resize(0);
            for (const int at : identityAt)
                appendStored(naming, query, at);
            // A rowid SQLite gave again to a record inserted later does not name the listed one.
            if (!listed.holdsPacked(places[*place], naming))
                continue;
            for (const int at : askedAt)
                values[sources[at]] = query.value(at);
            found[*place] = 1;
            row(*place, values);
        }
        if (query.failed()) {
            setError(error, query.errorText());
            return false;
        }
    }
    if (std::find(found.begin(), found.end(), 0) == found.end())
        return true;

    // Rows whose key no longer finds their record (removed, or made again under a new rowid) are
    // looked up by the values that name it, compared as their columns compare them.
    QStringList conditions;
    // IS instead of = because a naming value can be NULL, and in SQL NULL = NULL is not true. The
    // parentheses keep a column given as an expression in one piece.
    for (const int k : identity)
        conditions.append(QLatin1Char('(') + m_query.columns.at(k) + QStringLiteral(") IS ?"));
    QSqlQuery lookup(db::MainConnection());
    lookup.setForwardOnly(true);
    // Prepared once and run for each missing row. If several records hold the same naming values,
    // the one with the lowest rowid is taken.
    if (!lookup.prepare(selectList(sources) + QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "))
                        + QStringLiteral(" order by ") + rowid() + QStringLiteral(" limit 1"))) {
        setError(error, lookup.lastError().text());
        return false;
    }
    QVariantList values(m_query.columns.size());
    for (size_t place = 0; place < keys.size(); ++place) {
        if (found[place])
            continue;
        // Unpacked in identity order, the order in which the conditions above were joined, so
        // value i belongs to placeholder i.
        const QVariantList named = listed.at(places[place]);
        for (qsizetype i = 0; i < named.size(); ++i)
            lookup.bindValue(int(i), named.at(i));
        if (!lookup.exec()) {
            setError(error, lookup.lastError().text());
            return false;
        }
        // If there is neither a row nor an error, the record is gone: the receiver is not called,
        // and the caller's result keeps the empty entry it was prepared with.
        if (lookup.next()) {
            for (qsizetype j = 0; j < sources.size(); ++j)
                values[sources.at(j)] = lookup.value(int(j));
            row(place, values);
        } else if (lookup.lastError().isValid()) {
            setError(error, lookup.lastError().text());
            return false;
        }
        // Ends the current result so that the statement can be bound and run again for the next
        // missing row.
        lookup.finish();
    }
    return true;
}

bool TableRows::listedValues(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                             const QList<int> &columns, std::vector<QVariantList> *values, QString *error) const
{
    // One entry for each key up front, because rows arrive in any order and are filled in by
    // place. An entry still empty at the end tells that the row's record was not found.
    values->assign(keys.size(), QVariantList());
    return readListed(keys, listed, places, distinct(columns), [&](size_t place, const QVariantList &row) {
        // Each column is read once but answered as asked: for columns 2, 0, 2 the statement reads
        // 0 and 2, and the entry holds the values of 2, 0 and 2 in that order.
        QVariantList &asked = (*values)[place];
        for (const int column : columns)
            asked.append(row.value(column));
    }, error);
}

bool TableRows::listedColumn(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                             int column, std::vector<QString> *texts, QString *error) const
{
    texts->assign(keys.size(), QString());
    // A column outside the query succeeds with empty texts, one for each key, without a read.
    if (column < 0 || column >= m_query.columns.size())
        return true;
    return readListed(keys, listed, places, m_rules->sourcesOf(column), [&](size_t place, const QVariantList &row) {
        (*texts)[place] = m_rules->cell(column, row);
    }, error);
}

std::optional<std::vector<QByteArray>> TableRows::namingWhere(int column, const QVariant &value,
                                                              QString *error) const
{
    std::vector<QByteArray> found;
    const QList<int> &identity = m_query.identity;
    if (identity.isEmpty() || column < 0 || column >= m_query.columns.size())
        return found;
    const QList<int> sources = distinct(identity);
    // The values are packed in identity order with the same function as at the fill, so each
    // result can be compared byte for byte with a listed row through holdsPacked.
    const QList<int> identityAt = positionsIn(sources, identity);
    SqliteCursor query(db::MainConnection());
    if (!query.exec(Statement(selectList(sources) + QStringLiteral(" where (") + m_query.columns.at(column)
                                  + QStringLiteral(") = ?"),
                              {value}),
                    error))
        return std::nullopt;
    while (query.next()) {
        QByteArray naming;
        for (const int at : identityAt)
            appendStored(naming, query, at);
        found.push_back(std::move(naming));
    }
    if (query.failed()) {
        setError(error, query.errorText());
        return std::nullopt;
    }
    return found;
}

bool TableRows::nameRows(std::span<const qint64> keys, ListedValues *listed, std::vector<qint64> *places,
                         QString *error) const
{
    const QList<int> &identity = m_query.identity;
    *listed = ListedValues(int(identity.size()));
    // -1 marks the rows not met yet. Both results are rebuilt from the start on every call, so a
    // call after a failed one does not build on what that one left half filled.
    places->assign(keys.size(), -1);
    if (keys.empty() || identity.isEmpty())
        return true;
    const QList<int> sources = distinct(identity);
    const QList<int> identityAt = positionsIn(sources, identity);
    // Through the smaller index that holds them, in its order.
    SqliteCursor query(db::MainConnection());
    if (!query.exec(Statement(selectList(sources)), error))
        return false;
    const int rowidAt = int(sources.size());
    const Places placeOf(keys);
    while (query.next()) {
        // The statement has no condition and reads the whole table, so records outside the list
        // turn up here and are passed over.
        const auto place = placeOf.of(query.int64(rowidAt));
        if (!place)
            continue;
        (*places)[*place] = listed->end();
        for (const int at : identityAt)
            listed->addStored(query, at);
    }
    if (query.failed()) {
        setError(error, query.errorText());
        return false;
    }
    // A row removed since the fill gets nulls for its values. Every place is then a valid offset
    // and there is one for each key, which readListed requires before it checks records.
    for (qint64 &place : *places) {
        if (place < 0) {
            place = listed->end();
            for (qsizetype i = 0; i < identity.size(); ++i)
                listed->add(QVariant());
        }
    }
    listed->squeeze();
    return true;
}

bool TableRows::listedCells(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                            std::vector<QStringList> *rows, QString *error) const
{
    // A row whose record is not found stays an empty list, while a found one gets a cell for every
    // column. The rules receive all columns of the row, since a cell may draw on more than its
    // own.
    rows->assign(keys.size(), QStringList());
    const int columns = int(m_query.columns.size());
    return readListed(keys, listed, places, allColumns(), [&](size_t place, const QVariantList &values) {
        QStringList &cells = (*rows)[place];
        cells.reserve(columns);
        for (int k = 0; k < columns; ++k)
            cells.append(m_rules->cell(k, values));
    }, error);
}
