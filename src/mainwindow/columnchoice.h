#pragma once

#include "core/database.h"

#include <QString>
#include <QStringList>
#include <optional>

// The column chooser's two lists without their widgets: the hidden captions (List1) and the
// shown captions in display order (List2), each with its selected position (-1 for none).
//
// The first three shown captions never move and nothing moves among them; each group caption
// stays directly after its parent caption and the pair moves as one block.
class ColumnChoice
{
public:
    static constexpr int FixedCount = 3;

    ColumnChoice() = default;
    ColumnChoice(QStringList hidden, QStringList shown) : m_hidden(std::move(hidden)), m_shown(std::move(shown)) {}

    static bool isParent(const QString &caption);
    static bool isChild(const QString &caption);

    // Reads table field: the hidden captions in stored order, the shown ones by orderby.
    static std::optional<ColumnChoice> load(QString *error, const QSqlDatabase &db = db::MainConnection());
    // Writes Field_IsShow and orderby of every caption in one transaction: all or nothing.
    [[nodiscard]] bool write(QString *error, const QSqlDatabase &db = db::MainConnection()) const;

    const QStringList &hidden() const { return m_hidden; }
    const QStringList &shown() const { return m_shown; }
    int hiddenSelected() const { return m_hiddenSelected; }
    int shownSelected() const { return m_shownSelected; }
    void selectHidden(int k) { m_hiddenSelected = k >= 0 && k < m_hidden.size() ? k : -1; }
    void selectShown(int k) { m_shownSelected = k >= 0 && k < m_shown.size() ? k : -1; }

    void moveRight();     // MoveFieldRight
    void moveLeft();      // MoveFieldLeft
    void moveAllRight();
    void moveAllLeft();
    void moveUp();
    void moveDown();

private:
    struct Block
    {
        int start;
        int length;
    };
    // The block holding position k; a pair never reaches below `first`.
    static Block blockAt(const QStringList &list, int k, int first);

    QStringList m_hidden;
    QStringList m_shown;
    int m_hiddenSelected = -1;
    int m_shownSelected = -1;
};
