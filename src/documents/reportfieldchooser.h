#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The report field chooser without its widgets: the available captions (lstSource), the chosen
// captions in column order (lstDestination), and the selected position of each (-1 for none).
//
// A committee or technical field (a parent) and its group (a child) stand together, parent first,
// and the buttons move such a pair as one; a double click moves one caption alone. A parent with
// no child right after it, or a child with no parent right before it, moves as a single caption.
class ReportFieldChooser
{
public:
    static bool isParent(const QString &caption);
    static bool isChild(const QString &caption);

    // Refusals of the single moves (title "信息提示", information icon).
    static QString fixedFieldMessage(const QString &caption);
    static QString requiredFieldMessage(const QString &caption);

    ReportFieldChooser() = default;
    ReportFieldChooser(QStringList source, QStringList destination)
        : m_source(std::move(source)), m_destination(std::move(destination))
    {
    }

    const QStringList &source() const { return m_source; }
    const QStringList &destination() const { return m_destination; }
    int sourceSelected() const { return m_sourceSelected; }
    int destinationSelected() const { return m_destinationSelected; }
    void selectSource(int k) { m_sourceSelected = k >= 0 && k < m_source.size() ? k : -1; }
    void selectDestination(int k) { m_destinationSelected = k >= 0 && k < m_destination.size() ? k : -1; }

    // The two captions that cannot leave the chosen list and the one that cannot leave the
    // available list; the wizard leaves them empty, so only an empty caption is held.
    void setRequiredFields(const QString &first, const QString &second) { m_required = {first, second}; }
    bool IsRequiredField(const QString &caption) const { return m_required.contains(caption); }
    bool IsFixedField(const QString &caption) const { return caption == m_fixed; }

    // UpdateMoveButtons: which of the six buttons can be used.
    struct Buttons
    {
        bool moveRight, moveAllRight, moveLeft, moveAllLeft, moveUp, moveDown;
        bool operator==(const Buttons &) const = default;
    };
    Buttons UpdateMoveButtons() const;

    // The buttons.
    void CmdMoveRight();
    void CmdMoveLeft();
    void CmdMoveUp();
    void CmdMoveDown();
    // The refusal shown, once however many turns refused.
    std::optional<QString> MoveAllSourceItemsRight(); // CmdMoveAllRight
    void MoveAllChosenItemsLeft();                    // CmdMoveAllLeft

    // The double clicks: one caption, or the refusal to show.
    std::optional<QString> MoveSourceItemRight();
    std::optional<QString> MoveChosenItemLeft();

private:
    struct Block
    {
        int start;
        int length;
        int end() const { return start + length; }
    };
    // The pair or the single caption at k.
    static Block blockAt(const QStringList &list, int k);
    // Takes the block out of `from` and appends it to `to`.
    static void moveAcross(QStringList &from, QStringList &to, Block block);
    // A double click's move of the selected caption, unless `held` keeps it.
    static std::optional<QString> moveOne(QStringList &from, int &fromSelected, QStringList &to, int &toSelected,
                                          const std::function<bool(const QString &)> &held,
                                          QString (*refusal)(const QString &));

    QStringList m_source;
    QStringList m_destination;
    int m_sourceSelected = -1;
    int m_destinationSelected = -1;
    QStringList m_required{QString(), QString()};
    QString m_fixed;
};
