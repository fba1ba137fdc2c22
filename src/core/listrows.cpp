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
    return quint64(high - low) < quint64(count) * 16;
}

// Finds the position of a key among `keys` (which hold each key once).
class Places
{
public:
    explicit Places(std::span<const qint64> keys) : m_keys(keys), m_sorted(std::is_sorted(keys.begin(), keys.end()))
    {
        if (m_sorted || keys.empty())
            return;
        const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        if (dense(*low, *high, keys.size())) {
            m_first = *low;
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
        const auto found = std::lower_bound(m_byKey.begin(), m_byKey.end(), std::pair<qint64, size_t>(key, 0));
        if (found == m_byKey.end() || found->first != key)
            return std::nullopt;
        return found->second;
    }

private:
    std::span<const qint64> m_keys;
    bool m_sorted;
    qint64 m_first = 0;
    std::vector<qint64> m_byOffset; // position by key - m_first, -1 for none
    std::vector<std::pair<qint64, size_t>> m_byKey;
};

// Puts rowids in ascending order.
void sortRowids(std::vector<qint64> &keys)
{
    if (keys.empty())
        return;
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    if (!dense(*low, *high, keys.size())) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    const qint64 first = *low;
    const quint64 range = quint64(*high - *low) + 1;
    std::vector<bool> present(range);
    for (const qint64 key : keys)
        present[size_t(key - first)] = true;
    size_t next = 0;
    for (size_t i = 0; i < range; ++i) {
        if (present[i])
            keys[next++] = first + qint64(i);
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

} // namespace

Statement ListQuery::rowQuery() const
{
    return Statement(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + table)
           + condition;
}

qint64 TextRows::append(std::vector<QStringList> &&rows)
{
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
    select.append(rowid());
    return QStringLiteral("select ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + m_query.table;
}

Statement TableRows::byKeys(const QList<int> &sources, std::span<const qint64> keys) const
{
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
    if (!query.exec(keys.size() < WalkFrom ? byKeys(sources, keys) : walk(sources), error))
        return false;
    const Places places(keys);
    const int rowidAt = int(sources.size());
    QVariantList values(m_query.columns.size());
    while (query.next()) {
        const auto place = places.of(query.int64(rowidAt));
        if (!place)
            continue;
        for (int i = 0; i < rowidAt; ++i)
            values[sources[i]] = query.value(i);
        row(*place, values);
    }
    if (query.failed()) {
        setError(error, query.errorText());
        return false;
    }
    return true;
}

TableRows::Walk TableRows::readKeys(std::vector<qint64> *keys, int sortColumn, std::vector<QString> *sortTexts,
                                    qint64 counted, const std::function<void(int)> &afterRow, QString *error) const
{
    const QList<int> sources = sortColumn >= 0 ? m_rules->sourcesOf(sortColumn) : QList<int>();
    const bool everyRow = sources.isEmpty() && m_query.condition.isEmpty();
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
        if (count > 0 && range.int64(1) - first + 1 == count) {
            keys->reserve(size_t(count));
            for (qint64 key = first; key < first + count; ++key) {
                keys->push_back(key);
                afterRow(++i);
            }
            return Walk::Complete;
        }
    }
    // Otherwise the rowids of every row come faster from the smaller index that holds them than
    // from the table, and are put in order afterwards.
    SqliteCursor query(db::MainConnection());
    if (!query.exec(everyRow ? Statement(selectList({})) : walk(sources), error))
        return Walk::Failed;
    const int rowidAt = int(sources.size());
    QVariantList values(m_query.columns.size());
    while (query.next()) {
        keys->push_back(query.int64(rowidAt));
        if (!sources.isEmpty()) {
            for (int j = 0; j < rowidAt; ++j)
                values[sources[j]] = query.value(j);
            sortTexts->push_back(m_rules->cell(sortColumn, values));
        }
        afterRow(++i);
    }
    if (everyRow)
        sortRowids(*keys);
    if (query.failed()) {
        setError(error, query.errorText());
        return keys->empty() ? Walk::Failed : Walk::BrokenOff;
    }
    return Walk::Complete;
}

bool TableRows::cells(std::span<const qint64> keys, std::vector<QStringList> *rows, QString *error) const
{
    rows->assign(keys.size(), QStringList());
    const int columns = int(m_query.columns.size());
    return read(keys, allColumns(), [&](size_t place, const QVariantList &values) {
        QStringList &cells = (*rows)[place];
        cells.reserve(columns);
        for (int k = 0; k < columns; ++k)
            cells.append(m_rules->cell(k, values));
    }, error);
}

bool TableRows::column(std::span<const qint64> keys, int column, std::vector<QString> *texts, QString *error) const
{
    texts->assign(keys.size(), QString());
    if (column < 0 || column >= m_query.columns.size())
        return true;
    return read(keys, m_rules->sourcesOf(column),
                [&](size_t place, const QVariantList &values) { (*texts)[place] = m_rules->cell(column, values); },
                error);
}

bool TableRows::values(std::span<const qint64> keys, const QList<int> &columns, std::vector<QVariantList> *values,
                       QString *error) const
{
    values->assign(keys.size(), QVariantList());
    QList<int> sources = columns;
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    return read(keys, sources, [&](size_t place, const QVariantList &row) {
        QVariantList &asked = (*values)[place];
        for (const int column : columns)
            asked.append(row.value(column));
    }, error);
}

std::optional<std::vector<qint64>> TableRows::keysWhere(int column, const QVariant &value, QString *error) const
{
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
