/*
 * Holds the list columns as two ordered lists of captions, hidden and shown, and moves entries
 * between or within them. load() fills both from the table `field`, the moves change only memory,
 * and write() stores the result. A parent caption directly followed by a child caption moves as
 * one block, which blockAt() finds for the single moves. The first FixedCount shown entries never
 * move.
 */
#include "columnchoice.h"

#include "core/chooserwidgets.h"
#include "core/dbrecord.h"

namespace {

std::optional<QStringList> captions(const QString &sql, QString *error, const QSqlDatabase &db)
{
    const auto rows = dbRecord::GetRows(Statement(sql), error, db);
    if (!rows)
        return std::nullopt;
    QStringList result;
    for (const QVariantList &row : *rows)
        result.append(row.value(1).toString()); // Field_Name, the second column
    return result;
}

// `to` counts in the list as it is after the block has been taken out.
void moveBlock(QStringList &list, int start, int length, int to)
{
    const QStringList block = list.mid(start, length);
    list.remove(start, length);
    for (int k = 0; k < block.size(); ++k)
        list.insert(to + k, block.at(k));
}

} // namespace

bool ColumnChoice::isParent(const QString &caption) { return chooser::isParent(caption); }
bool ColumnChoice::isChild(const QString &caption) { return chooser::isChild(caption); }

std::optional<ColumnChoice> ColumnChoice::load(QString *error, const QSqlDatabase &db)
{
    const auto hidden = captions(QStringLiteral("select * from field where ifnull(Field_IsShow,0)=0 order by ID"),
                                 error, db);
    if (!hidden)
        return std::nullopt;
    const auto shown = captions(
        QStringLiteral("select * from field where ifnull(Field_IsShow,0)<>0 order by orderby, ID"), error, db);
    if (!shown)
        return std::nullopt;
    return ColumnChoice(*hidden, *shown);
}

// Shown columns are numbered from 1 in list order, which load() sorts by. Hidden ones all get 0,
// so their order in memory is lost and load() returns them by ID.
bool ColumnChoice::write(QString *error, const QSqlDatabase &db) const
{
    Transaction tx(db, error);
    if (!tx.isActive())
        return false;
    const QString update = QStringLiteral("update field set Field_IsShow=?, orderby=? where Field_Name=?");
    for (const QString &caption : m_hidden) {
        if (!db::exec(db, Statement(update, {0, 0, caption}), error))
            return false;
    }
    for (int i = 0; i < m_shown.size(); ++i) {
        if (!db::exec(db, Statement(update, {1, i + 1, m_shown.at(i)}), error))
            return false;
    }
    return tx.commit(error);
}

// With a parent at 5 and its child at 6, either index gives {5, 2}. `first` keeps a child at the
// first movable place from pulling a fixed parent along.
ColumnChoice::Block ColumnChoice::blockAt(const QStringList &list, int k, int first)
{
    if (isChild(list.at(k)) && k - 1 >= first && isParent(list.at(k - 1)))
        return {k - 1, 2};
    if (isParent(list.at(k)) && k + 1 < list.size() && isChild(list.at(k + 1)))
        return {k, 2};
    return {k, 1};
}

void ColumnChoice::moveRight()
{
    if (m_hiddenSelected < 0)
        return;
    const Block block = blockAt(m_hidden, m_hiddenSelected, 0);
    m_shown += m_hidden.mid(block.start, block.length);
    m_hidden.remove(block.start, block.length);
    // The first remaining entry is selected, or -1 when none is left, which also ends the loop of
    // moveAllRight().
    m_hiddenSelected = m_hidden.isEmpty() ? -1 : 0;
}

void ColumnChoice::moveLeft()
{
    if (m_shownSelected < FixedCount)
        return;
    const Block block = blockAt(m_shown, m_shownSelected, FixedCount);
    m_hidden += m_shown.mid(block.start, block.length);
    m_shown.remove(block.start, block.length);
    m_shownSelected = m_shown.size() > FixedCount ? FixedCount : -1;
}

void ColumnChoice::moveAllRight()
{
    if (m_hidden.isEmpty())
        return;
    m_hiddenSelected = 0;
    // Taking the front block every time keeps the order and the pairs. A pass removes one or two
    // entries, so the starting size is enough passes.
    for (qsizetype n = m_hidden.size(); n > 0 && m_hiddenSelected >= 0; --n) {
        m_hiddenSelected = 0;
        moveRight();
    }
}

void ColumnChoice::moveAllLeft()
{
    if (m_shown.size() <= FixedCount)
        return;
    m_shownSelected = FixedCount;
    for (qsizetype n = m_shown.size(); n > 0 && m_shownSelected >= 0; --n) {
        m_shownSelected = FixedCount;
        moveLeft();
    }
}

// Steps over a whole neighbouring block, so a pair is never split. With X, P, C from FixedCount on
// and the child C selected, P and C move before X, and the selection goes from FixedCount + 2 to
// FixedCount + 1, still on C.
void ColumnChoice::moveUp()
{
    const int a = m_shownSelected;
    if (a < FixedCount)
        return;
    const Block moving = blockAt(m_shown, a, FixedCount);
    const int p = moving.start - 1;
    if (p < FixedCount)
        return;
    const int aboveStart = isChild(m_shown.at(p)) && p - 1 >= FixedCount && isParent(m_shown.at(p - 1)) ? p - 1 : p;
    moveBlock(m_shown, moving.start, moving.length, aboveStart);
    m_shownSelected = aboveStart + (a - moving.start);
}

void ColumnChoice::moveDown()
{
    const int a = m_shownSelected;
    if (a < FixedCount)
        return;
    const Block moving = blockAt(m_shown, a, FixedCount);
    const int e = moving.start + moving.length;
    if (e >= m_shown.size())
        return;
    const int belowLength = isParent(m_shown.at(e)) && e + 1 < m_shown.size() && isChild(m_shown.at(e + 1)) ? 2 : 1;
    // The block below slides up into the freed place, so its length alone gives the new start: X
    // before the pair P, C lands two places further on.
    const int to = moving.start + belowLength;
    moveBlock(m_shown, moving.start, moving.length, to);
    m_shownSelected = to + (a - moving.start);
}
