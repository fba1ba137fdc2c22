#include "clslistview.h"

#include "codemeanings.h"
#include "convert.h"
#include "database.h"
#include "dbrecord.h"
#include "listcontrol.h"
#include "mainhost.h"
#include "progress.h"
#include "prompter.h"
#include "twips.h"
#include "windowplacement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <array>
#include <vector>

namespace {

const QString MainCatalogue = QStringLiteral(
    "select field_name,field_lenth,field_relate,field_isshow from field where field_isshow=1 order by orderby,ID");
const QString BackUpCatalogue = QStringLiteral("select field_name,field_lenth,field_relate,field_isshow from field "
                                               "where field_isshow=1 and ID<=3 order by orderby,ID");

// How a column of the main list's row query turns into a sub-item.
struct ColumnRule
{
    enum class Kind { Plain, Flat, Group };
    Kind kind = Kind::Plain;
    int table = 0;  // code table number for Flat and Group
    int parent = -1; // for a Flat parent column (11, 13, 15) and its Group: which remembered code
};

ColumnRule ruleFor(const QString &name)
{
    ColumnRule rule;
    // Exact names only, letter case included: CODE_01_ID .. CODE_19_ID.
    if (name.size() != 10 || !name.startsWith(QLatin1String("CODE_")) || !name.endsWith(QLatin1String("_ID")))
        return rule;
    bool ok = false;
    const int n = name.mid(5, 2).toInt(&ok);
    if (!ok || n < 1 || n > CodeDictionary::TableCount || !name.at(5).isDigit() || !name.at(6).isDigit())
        return rule;
    rule.table = n;
    rule.kind = CodeDictionary::isGroupTable(n) ? ColumnRule::Kind::Group : ColumnRule::Kind::Flat;
    if (n == 11 || n == 12)
        rule.parent = 0;
    else if (n == 13 || n == 14)
        rule.parent = 1;
    else if (n == 15 || n == 16)
        rule.parent = 2;
    return rule;
}

// Rules a, e and f: Null empty, "0-0" as two blanks, otherwise the trimmed text.
QString plainText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const QString text = value.toString();
    if (text == QLatin1String("0-0"))
        return QStringLiteral("  ");
    return text.trimmed();
}

// Shares equal texts of one column (units, posts, dates repeat a great deal), so that a large list
// holds and frees far fewer strings. A column with many different texts soon stops being looked up.
class ColumnTexts
{
public:
    QString share(QString text)
    {
        if (m_full)
            return text;
        const auto found = m_seen.constFind(text);
        if (found != m_seen.cend())
            return *found;
        if (m_seen.size() >= Limit) {
            m_full = true;
            m_seen = {};
            return text;
        }
        m_seen.insert(text);
        return text;
    }

private:
    static constexpr int Limit = 2048;
    QSet<QString> m_seen;
    bool m_full = false;
};

// The item's own text: untrimmed, Null as empty.
QString itemText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Clears the list and sets it up as a report view with columns and rows, no bands.
void resetList(ListControl &lsv)
{
    lsv.clearColumnHeaders();
    lsv.clearItems();
    lsv.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void place(ListControl &lsv, const QRect &twipsRect)
{
    placement::place(&lsv, twipsRect.left(), twipsRect.top(), twipsRect.width(), twipsRect.height());
    lsv.setVisible(true);
}

// Adds one header per catalogue row and answers the comma-joined select list.
std::optional<QString> addCatalogueColumns(ListControl &lsv, const QString &catalogue, QString *error)
{
    const auto rows = dbRecord::GetRows(Statement(catalogue), error);
    if (!rows)
        return std::nullopt;
    QStringList select;
    for (const QVariantList &row : *rows) {
        lsv.addColumnHeader(row.value(0).toString(), row.value(1).toInt());
        select.append(row.value(2).toString());
    }
    return select.join(QLatin1Char(','));
}

Statement rowQueryOf(const QString &selectList, const QString &table, const Statement &condition)
{
    Statement rowQuery(QStringLiteral("select ") + selectList + QStringLiteral(" FROM ") + table);
    if (!condition.isEmpty())
        rowQuery += condition;
    return rowQuery;
}

} // namespace

QRect clsListview::mainListGeometry(int screenWidthTwips)
{
    return QRect(50, 600, screenWidthTwips - 100, 9500);
}

int clsListview::backUpListHeight(int screenHeightTwips)
{
    return screenHeightTwips - (screenHeightTwips == 11520 ? 3020 : 3500);
}

QRect clsListview::backUpListGeometry(int screenHeightTwips)
{
    return QRect(50, 600, 14810, backUpListHeight(screenHeightTwips));
}

bool clsListview::RefreshListview(ListControl &lsv, const Statement &SqlSelect, QString *error)
{
    place(lsv, mainListGeometry(twips::screenWidth()));
    resetList(lsv);
    SetListViewLedgerRows(lsv, LedgerYellow, LedgerGrey, 0, 1);

    const auto selectList = addCatalogueColumns(lsv, MainCatalogue, error);
    if (!selectList)
        return false;
    const Statement rowQuery = rowQueryOf(*selectList, QStringLiteral("MAVREN"), SqlSelect);
    const auto total = dbRecord::GetRSCount(rowQuery, error);
    if (!total)
        return false;
    m_main.lsvMain().setToolTip(*total == 0 ? QString() : MainListTip);

    QSqlQuery query(db::MainConnection());
    if (!db::select(query, rowQuery, error))
        return false;

    const QSqlRecord record = query.record();
    const int columns = record.count();
    std::vector<ColumnRule> rules(columns);
    for (int k = 1; k < columns; ++k)
        rules[k] = ruleFor(record.fieldName(k));
    std::array<const QStringList *, CodeDictionary::TableCount + 1> meanings{};
    for (int n = 1; n <= CodeDictionary::TableCount; ++n)
        meanings[n] = &CodeMeanings().member(n);

    std::vector<ColumnTexts> shared(columns);
    IProgressSink &bar = m_main.PgrBar();
    const int maximum = bar.maximum();
    std::vector<QStringList> rows;
    rows.reserve(size_t(std::max(0, *total)));
    int i = 1;
    while (query.next()) {
        std::array<int, 3> parents{0, 0, 0};
        QStringList cells;
        cells.reserve(columns);
        QVariant previous = query.value(0);
        cells.append(itemText(previous));
        for (int k = 1; k < columns; ++k) {
            const QVariant value = query.value(k);
            const ColumnRule &rule = rules[k];
            QString cell;
            if (value.isNull()) {
                // rule a
            } else if (rule.kind == ColumnRule::Kind::Flat) {
                const auto code = toInt16(value);
                if (code)
                    cell = CodeMeaningAt(*meanings[rule.table], *code);
                if (rule.parent >= 0)
                    parents[rule.parent] = code.value_or(0);
            } else if (rule.kind == ColumnRule::Kind::Group) {
                if (parents[rule.parent] != 0) {
                    // The group's code is 100 × the column before it + its own number; the
                    // group arrays are indexed by code, one below the number looked up.
                    const auto p = toInt16(previous);
                    const auto v = toInt16(value);
                    if (p && v)
                        cell = CodeMeaningAt(*meanings[rule.table], 100 * *p + *v + 1);
                }
            } else {
                cell = shared[k].share(plainText(value));
            }
            cells.append(std::move(cell));
            previous = value;
        }
        rows.push_back(std::move(cells));
        bar.setProgress(progressAfter(i, *total, maximum));
        ++i;
    }

    lsv.addItems(std::move(rows));
    bar.setProgress(0);
    m_main.setStatusText(QStringLiteral("共") + QString::number(lsv.itemCount()) + QStringLiteral("个专家"));
    lsv.setMultiSelect(true);
    return true;
}

void clsListview::SetListViewLedgerRows(ListControl &lv, const QColor &Bar1Color, const QColor &Bar2Color,
                                        int nSizingType, int nRowsPerBar)
{
    // The view gives every row the same height, so a band is always one row high.
    Q_UNUSED(nSizingType);
    Q_UNUSED(nRowsPerBar);
    lv.setBandColors(Bar1Color, Bar2Color);
}

bool clsListview::CheckSelected(const ListControl &lsv, IPrompter &prompter)
{
    if (lsv.currentItem() < 0) {
        prompter.inform(QStringLiteral("请选择项目！"));
        return false;
    }
    if (lsv.selectedRows().size() == 1)
        return true;
    prompter.inform(QStringLiteral("不允许多选编辑！"));
    return false;
}

bool clsListview::RefreshCommonListview(ListControl &lsv, QString *error)
{
    if (!RefreshColumn(lsv, error))
        return false;
    lsv.setMultiSelect(true);
    return true;
}

bool clsListview::RefreshColumn(ListControl &lsv, QString *error)
{
    resetList(lsv);
    lsv.setVisible(true);
    return addCatalogueColumns(lsv, CandidateCatalogue, error).has_value();
}

bool clsListview::RefreshBackUpListview(ListControl &lsv, const Statement &SqlSelect, QString *error)
{
    place(lsv, backUpListGeometry(twips::screenHeight()));
    resetList(lsv);
    SetListViewLedgerRows(lsv, LedgerYellow, LedgerGrey, 0, 1);

    const auto selectList = addCatalogueColumns(lsv, BackUpCatalogue, error);
    if (!selectList)
        return false;
    lsv.addColumnHeader(QStringLiteral("删除时间"), 3500);
    const Statement rowQuery = rowQueryOf(*selectList + QStringLiteral(",DelDate"), QStringLiteral("BackUp"), SqlSelect);
    const auto total = dbRecord::GetRSCount(rowQuery, error);
    if (!total)
        return false;
    QSqlQuery query(db::MainConnection());
    if (!db::select(query, rowQuery, error))
        return false;

    const int columns = query.record().count();
    IProgressSink &bar = m_main.PgrBar();
    const int maximum = bar.maximum();
    std::vector<QStringList> rows;
    int i = 1;
    while (query.next()) {
        QStringList cells;
        cells.reserve(columns);
        cells.append(itemText(query.value(0)));
        for (int k = 1; k < columns; ++k)
            cells.append(plainText(query.value(k)));
        rows.push_back(std::move(cells));
        bar.setProgress(progressAfter(i, *total, maximum));
        ++i;
    }
    lsv.addItems(std::move(rows));
    bar.setProgress(0);
    lsv.setMultiSelect(true);
    return true;
}
