/*
 * Moves captions between two lists, and within the chosen one, by index arithmetic alone. The
 * block moves ask blockAt whether the selected position belongs to a parent and child pair and
 * shift those one or two captions; the single moves go through moveOne, which ignores pairs and
 * can refuse. Moves start from the current selection and leave a valid index or -1 behind for the
 * next call.
 */
#include "reportfieldchooser.h"

#include "core/chooserwidgets.h"

namespace {

// A selected group moves up only from position 5 and down only from position 4 on; above that its
// pair moves only when the parent is selected. Users know the chooser this way.
constexpr int ChildUpLimit = 5;
constexpr int ChildDownLimit = 4;

} // namespace

bool ReportFieldChooser::isParent(const QString &caption) { return chooser::isParent(caption); }
bool ReportFieldChooser::isChild(const QString &caption) { return chooser::isChild(caption); }

QString ReportFieldChooser::fixedFieldMessage(const QString &caption)
{
    return QStringLiteral("『") + caption + QStringLiteral("』不能将它从显示字段中移除。");
}

QString ReportFieldChooser::requiredFieldMessage(const QString &caption)
{
    return QStringLiteral("『") + caption + QStringLiteral("』是必须出现在项目列表中的字段，您不能将它从显示字段中移除。");
}

// The list must hold k. Both halves of a pair give the same block: in [X, parent, child], with X
// neither, k = 1 and k = 2 give {1, 2} and k = 0 gives {0, 1}.
ReportFieldChooser::Block ReportFieldChooser::blockAt(const QStringList &list, int k)
{
    if (isChild(list.at(k)) && k >= 1 && isParent(list.at(k - 1)))
        return {k - 1, 2};
    if (isParent(list.at(k)) && k + 1 < list.size() && isChild(list.at(k + 1)))
        return {k, 2};
    return {k, 1};
}

void ReportFieldChooser::moveAcross(QStringList &from, QStringList &to, Block block)
{
    // Appended before the removal, because the block's indexes fit `from` only until then.
    to += from.mid(block.start, block.length);
    from.remove(block.start, block.length);
}

ReportFieldChooser::Buttons ReportFieldChooser::UpdateMoveButtons() const
{
    const bool available = !m_source.isEmpty();
    const bool chosen = !m_destination.isEmpty();
    return {available,
            available,
            chosen,
            chosen,
            chosen && m_destinationSelected > 0,
            chosen && m_destinationSelected != m_destination.size() - 1};
}

void ReportFieldChooser::CmdMoveRight()
{
    if (m_sourceSelected < 0)
        return;
    moveAcross(m_source, m_destination, blockAt(m_source, m_sourceSelected));
    m_sourceSelected = m_source.isEmpty() ? -1 : 0;
}

void ReportFieldChooser::CmdMoveLeft()
{
    if (m_destinationSelected < 0)
        return;
    moveAcross(m_destination, m_source, blockAt(m_destination, m_destinationSelected));
    m_destinationSelected = m_destination.isEmpty() ? -1 : 0;
}

void ReportFieldChooser::CmdMoveUp()
{
    const int p = m_destinationSelected;
    if (p <= 0)
        return;
    const Block moving = blockAt(m_destination, p);
    // The limit holds back the child half alone: with a pair at 3 and 4, a selected 4 stays put,
    // while a selected 3 moves the pair up.
    if (moving.length == 2 && p != moving.start && p < ChildUpLimit)
        return;
    if (moving.start == 0)
        return;
    // The pair or single caption just above goes below the moving block.
    const int last = moving.start - 1;
    const Block above = isChild(m_destination.at(last)) && last >= 1 && isParent(m_destination.at(last - 1))
                            ? Block{last - 1, 2}
                            : Block{last, 1};
    // The block above ends before moving.start, so taking the moving captions out does not shift
    // above.start. In [A, parent, child] with p = 1, the pair goes in at 0 and 1 and the selection
    // becomes 0.
    const QStringList captions = m_destination.mid(moving.start, moving.length);
    m_destination.remove(moving.start, moving.length);
    for (int k = 0; k < captions.size(); ++k)
        m_destination.insert(above.start + k, captions.at(k));
    m_destinationSelected = above.start + (p - moving.start);
}

void ReportFieldChooser::CmdMoveDown()
{
    const int p = m_destinationSelected;
    const int n = m_destination.size();
    if (p < 0 || p >= n - 1)
        return;
    const Block moving = blockAt(m_destination, p);
    if (moving.length == 2 && p != moving.start && p < ChildDownLimit)
        return;
    const int first = moving.end();
    if (first >= n)
        return;
    // The pair or single caption just below goes above the moving block.
    const Block below = isParent(m_destination.at(first)) && first + 1 < n && isChild(m_destination.at(first + 1))
                            ? Block{first, 2}
                            : Block{first, 1};
    // Here the lower neighbour is lifted over the moving block, so moving.start stays valid after
    // the removal. In [parent, child, A] with p = 0, A goes in at 0 and the selection becomes 0 +
    // 1 = 1, still the parent.
    const QStringList captions = m_destination.mid(below.start, below.length);
    m_destination.remove(below.start, below.length);
    for (int k = 0; k < captions.size(); ++k)
        m_destination.insert(moving.start + k, captions.at(k));
    m_destinationSelected = p + below.length;
}

std::optional<QString> ReportFieldChooser::moveOne(QStringList &from, int &fromSelected, QStringList &to,
                                                   int &toSelected, const std::function<bool(const QString &)> &held,
                                                   QString (*refusal)(const QString &))
{
    const int p = fromSelected;
    if (p < 0)
        return std::nullopt;
    const QString caption = from.at(p);
    // A refusal returns before either list or selection changes. An empty answer means that the
    // caption moved or that nothing was selected.
    if (held(caption))
        return refusal(caption);
    // Taking position 2 out of 3 captions leaves 2, so min(2, 1) selects 1 below; taking position
    // 0 keeps 0 while captions remain.
    from.removeAt(p);
    to.append(caption);
    toSelected = int(to.size()) - 1;
    // The caption that took its place, or the new last one.
    fromSelected = from.isEmpty() ? -1 : std::min(p, int(from.size()) - 1);
    return std::nullopt;
}

std::optional<QString> ReportFieldChooser::MoveSourceItemRight()
{
    return moveOne(m_source, m_sourceSelected, m_destination, m_destinationSelected,
                   [this](const QString &c) { return IsFixedField(c); }, &fixedFieldMessage);
}

std::optional<QString> ReportFieldChooser::MoveChosenItemLeft()
{
    return moveOne(m_destination, m_destinationSelected, m_source, m_sourceSelected,
                   [this](const QString &c) { return IsRequiredField(c); }, &requiredFieldMessage);
}

std::optional<QString> ReportFieldChooser::MoveAllSourceItemsRight()
{
    std::optional<QString> refusal;
    // Counted beforehand, because a refused caption stays in the list and a loop waiting for the
    // list to empty would not end.
    const int turns = m_source.size();
    for (int turn = 0; turn < turns; ++turn) {
        selectSource(0);
        if (auto refused = MoveSourceItemRight())
            refusal = refused;
    }
    return refusal;
}

void ReportFieldChooser::MoveAllChosenItemsLeft()
{
    const int steps = m_destination.size();
    int k = 0;
    // Each step either passes a required caption or removes the one at k, so size - k falls by one
    // each time. For [required, A, B], k goes to 1 and stays there while A and then B leave.
    for (int step = 0; step < steps && k < m_destination.size(); ++step) {
        if (IsRequiredField(m_destination.at(k))) {
            ++k;
            continue;
        }
        selectDestination(k);
        // The answer can be dropped: the required captions were already passed over above.
        MoveChosenItemLeft();
    }
}
