#pragma once

#include "statement.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SqliteCursor;

// How the cells of a list row are made from the values of its row query's columns.
class CellRules
{
public:
    virtual ~CellRules() = default;
    // The row query's columns, told once before any row is decoded.
    virtual void setColumns(const QSqlRecord &columns) { Q_UNUSED(columns); }
    // The columns whose values cell `column` is made of, in ascending order, `column` among them.
    virtual QList<int> sourcesOf(int column) const { return {column}; }
    // Cell `column` of a row; `values` holds the row's values at least at the sources of that cell.
    virtual QString cell(int column, const QVariantList &values) const = 0;
};

// What a list shows: the expressions `columns` over `table` for the rows that `condition` (empty,
// or a " where ..." and " order by ..." tail with its values) selects, in the order it gives.
struct ListQuery
{
    QString table;
    QStringList columns;
    Statement condition;
    // The columns whose stored values name a row's record (its key, as SQLite may give a rowid
    // again to a record inserted later, only finds it fast). None: the key alone names it.
    QList<int> identity = {};

    // "select <columns> FROM <table>" and the condition: the rows as one query.
    Statement rowQuery() const;
};

// The values that name each listed row's record, as its fill read them, packed one row after the
// other: a row's values are found at the place where they began. They keep their kind (Null,
// number, text, blob), so that a row holds them again only with the same kind and bytes.
class ListedValues
{
public:
    explicit ListedValues(int width = 0) : m_width(width) {}
    int width() const { return m_width; }

    // Where the next row's values begin; then add() each of them.
    qint64 end() const { return m_bytes.size(); }
    void add(const QVariant &value);
    // The value of `column` of the cursor's row.
    void addStored(const SqliteCursor &query, int column);
    void squeeze() { m_bytes.squeeze(); }

    QVariantList at(qint64 place) const;
    // Whether `packed` (width() values packed as a row of them is) are the ones listed at `place`.
    bool holdsPacked(qint64 place, const QByteArray &packed) const;

private:
    qsizetype lengthAt(qint64 place) const;

    int m_width;
    QByteArray m_bytes;
};

// The rows behind a list, each known by a key, read when asked for. Reads answer in the order of
// the keys they are given; a key whose row is gone reads as empty.
class ListRows
{
public:
    virtual ~ListRows() = default;
    // Every cell of each row.
    [[nodiscard]] virtual bool cells(std::span<const qint64> keys, std::vector<QStringList> *rows,
                                     QString *error) const = 0;
    // Cell `column` of each row.
    [[nodiscard]] virtual bool column(std::span<const qint64> keys, int column, std::vector<QString> *texts,
                                      QString *error) const = 0;
    // The values of `columns` as stored, before the cell rules make texts of them.
    [[nodiscard]] virtual bool values(std::span<const qint64> keys, const QList<int> &columns,
                                      std::vector<QVariantList> *values, QString *error) const = 0;
    // The keys (in no particular order) of the rows whose stored value of `column` equals `value`.
    virtual std::optional<std::vector<qint64>> keysWhere(int column, const QVariant &value,
                                                         QString *error) const = 0;

    // The columns whose values, listed with each key, name its record; none where the key does.
    virtual QList<int> identity() const { return {}; }
    // Reads those values for rows whose keys were listed without them.
    [[nodiscard]] virtual bool nameRows(std::span<const qint64> keys, ListedValues *listed,
                                        std::vector<qint64> *places, QString *error) const
    {
        Q_UNUSED(keys);
        Q_UNUSED(error);
        *listed = ListedValues();
        places->clear();
        return true;
    }
    // values() of the records the rows were listed with, `places[i]` being where in `listed` the
    // values naming row i's record are: the row at a key while it still holds them, else the row
    // that does. A row whose record is gone reads as empty.
    [[nodiscard]] virtual bool listedValues(std::span<const qint64> keys, const ListedValues &listed,
                                            std::span<const qint64> places, const QList<int> &columns,
                                            std::vector<QVariantList> *values, QString *error) const
    {
        Q_UNUSED(listed);
        Q_UNUSED(places);
        return this->values(keys, columns, values, error);
    }
    // cells() of the records the rows were listed with, found as listedValues() finds them.
    [[nodiscard]] virtual bool listedCells(std::span<const qint64> keys, const ListedValues &listed,
                                           std::span<const qint64> places, std::vector<QStringList> *rows,
                                           QString *error) const
    {
        Q_UNUSED(listed);
        Q_UNUSED(places);
        return cells(keys, rows, error);
    }
    // column() of the records the rows were listed with, found as listedValues() finds them.
    [[nodiscard]] virtual bool listedColumn(std::span<const qint64> keys, const ListedValues &listed,
                                            std::span<const qint64> places, int column, std::vector<QString> *texts,
                                            QString *error) const
    {
        Q_UNUSED(listed);
        Q_UNUSED(places);
        return this->column(keys, column, texts, error);
    }
    // The values naming each record whose stored `column` equals `value`, packed as a row of
    // ListedValues holds them; none where the key alone names a record.
    virtual std::optional<std::vector<QByteArray>> namingWhere(int column, const QVariant &value,
                                                               QString *error) const
    {
        Q_UNUSED(column);
        Q_UNUSED(value);
        Q_UNUSED(error);
        return std::vector<QByteArray>();
    }
};

// Rows given as texts (a list filled by hand): the key is the row's place among them, and the
// stored values are the texts themselves.
class TextRows : public ListRows
{
public:
    // Appends rows; answers the key of the first.
    qint64 append(std::vector<QStringList> &&rows);

    bool cells(std::span<const qint64> keys, std::vector<QStringList> *rows, QString *error) const override;
    bool column(std::span<const qint64> keys, int column, std::vector<QString> *texts, QString *error) const override;
    bool values(std::span<const qint64> keys, const QList<int> &columns, std::vector<QVariantList> *values,
                QString *error) const override;
    std::optional<std::vector<qint64>> keysWhere(int column, const QVariant &value, QString *error) const override;

private:
    QString text(qint64 key, int column) const;
    std::vector<QStringList> m_rows;
};

// The rows of a table that a ListQuery selects, known by their rowid, read from MainConnection
// through the query's columns and decoded by the cell rules.
class TableRows : public ListRows
{
public:
    TableRows(ListQuery query, std::shared_ptr<CellRules> rules);

    // Checks that the columns can be read and tells the rules their names.
    [[nodiscard]] bool prepare(QString *error);

    enum class Walk { Failed, Complete, BrokenOff };
    // Reads the keys of the selected rows in the query's order, calling `afterRow(i)` after row i
    // (counted from 1), and in the same statement the values naming each row's record into
    // `listed`, `places` getting where each row's values begin. With `sortColumn` at 0 or more,
    // `sortTexts` gets that cell of each row too. `counted`, when above 0, is the number of rows
    // the query selects, counted just before. Failed: no row could be read; BrokenOff: the read
    // failed after some rows, whose keys are kept.
    // Where every row is listed in stored order and their rowids have no gaps, the keys are known
    // without a read, and `places` is left empty: nameRows() reads the values later.
    Walk readKeys(std::vector<qint64> *keys, ListedValues *listed, std::vector<qint64> *places, int sortColumn,
                  std::vector<QString> *sortTexts, qint64 counted, const std::function<void(int)> &afterRow,
                  QString *error) const;
    // The values naming the records of the rows whose `keys` (ascending) readKeys() answered
    // without a read; a key that finds no row now is named by Nulls, which name no record.
    bool nameRows(std::span<const qint64> keys, ListedValues *listed, std::vector<qint64> *places,
                  QString *error) const override;

    bool cells(std::span<const qint64> keys, std::vector<QStringList> *rows, QString *error) const override;
    bool column(std::span<const qint64> keys, int column, std::vector<QString> *texts, QString *error) const override;
    bool values(std::span<const qint64> keys, const QList<int> &columns, std::vector<QVariantList> *values,
                QString *error) const override;
    std::optional<std::vector<qint64>> keysWhere(int column, const QVariant &value, QString *error) const override;
    QList<int> identity() const override { return m_query.identity; }
    bool listedValues(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                      const QList<int> &columns, std::vector<QVariantList> *values, QString *error) const override;
    std::optional<std::vector<QByteArray>> namingWhere(int column, const QVariant &value,
                                                       QString *error) const override;
    bool listedCells(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                     std::vector<QStringList> *rows, QString *error) const override;
    bool listedColumn(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                      int column, std::vector<QString> *texts, QString *error) const override;

private:
    // "select <columns `sources`>, rowid FROM <table>": of the rows whose rowids the one value
    // bound lists, or of the rows the query selects, in its order.
    QString selectList(const QList<int> &sources) const;
    Statement byKeys(const QList<int> &sources, std::span<const qint64> keys) const;
    Statement walk(const QList<int> &sources) const;
    // Reads `sources` of the rows with `keys` and calls `row(place, values)` for each row found:
    // `place` its position in `keys`, `values` its values at their column numbers.
    bool read(std::span<const qint64> keys, const QList<int> &sources,
              const std::function<void(size_t, const QVariantList &)> &row, QString *error) const;
    // read() of the records the rows were listed with: the row at a key while it holds the values
    // listed at its place, else the one that does; rows whose record is gone are not called.
    // Where `listed` does not name the rows' records (none, or read for another query), read().
    bool readListed(std::span<const qint64> keys, const ListedValues &listed, std::span<const qint64> places,
                    const QList<int> &columns, const std::function<void(size_t, const QVariantList &)> &row,
                    QString *error) const;
    QString rowid() const;
    QList<int> allColumns() const;

    ListQuery m_query;
    std::shared_ptr<CellRules> m_rules;
};
