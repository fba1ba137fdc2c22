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

#include <QSqlRecord>
#include <algorithm>
#include <vector>

namespace {

// The main list's column of the ID number.
constexpr int IdColumn = 2;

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

// Adds one header per catalogue row and answers the select list.
std::optional<QStringList> addCatalogueColumns(ListControl &lsv, const QString &catalogue, QString *error)
{
    const auto rows = dbRecord::GetRows(Statement(catalogue), error);
    if (!rows)
        return std::nullopt;
    QStringList select;
    for (const QVariantList &row : *rows) {
        lsv.addColumnHeader(row.value(0).toString(), row.value(1).toInt());
        select.append(row.value(2).toString());
    }
    return select;
}

// The main list's cell rules: codes decoded, a group through its parent code.
class MainCellRules : public CellRules
{
public:
    void setColumns(const QSqlRecord &columns) override
    {
        m_rules.assign(size_t(columns.count()), ColumnRule());
        for (int k = 1; k < columns.count(); ++k)
            m_rules[size_t(k)] = ruleFor(columns.fieldName(k));
    }

    QList<int> sourcesOf(int column) const override
    {
        if (column < 1 || rule(column).kind != ColumnRule::Kind::Group)
            return {column};
        QList<int> sources;
        for (int j = 1; j < column - 1; ++j) {
            if (isParentOf(j, column))
                sources.append(j);
        }
        sources.append(column - 1);
        sources.append(column);
        return sources;
    }

    QString cell(int column, const QVariantList &values) const override
    {
        const QVariant &value = values.at(column);
        if (column == 0)
            return itemText(value);
        if (value.isNull())
            return QString(); // rule a
        const ColumnRule &rule = this->rule(column);
        switch (rule.kind) {
        case ColumnRule::Kind::Flat: {
            const auto code = toInt16(value);
            return code ? CodeMeaningAt(CodeMeanings().member(rule.table), *code) : QString();
        }
        case ColumnRule::Kind::Group: {
            if (rememberedParent(column, values) == 0)
                return QString();
            // The group's code is 100 × the column before it + its own number; the group arrays
            // are indexed by code, one below the number looked up.
            const auto p = toInt16(values.at(column - 1));
            const auto v = toInt16(value);
            return p && v ? CodeMeaningAt(CodeMeanings().member(rule.table), 100 * *p + *v + 1) : QString();
        }
        case ColumnRule::Kind::Plain:
            break;
        }
        return plainText(value);
    }

private:
    const ColumnRule &rule(int column) const
    {
        static const ColumnRule plain;
        return column >= 0 && size_t(column) < m_rules.size() ? m_rules[size_t(column)] : plain;
    }

    // Column j is a parent code column (CODE_11_ID, 13, 15) of group column k's kind.
    bool isParentOf(int j, int k) const
    {
        return rule(j).kind == ColumnRule::Kind::Flat && rule(j).parent >= 0 && rule(j).parent == rule(k).parent;
    }

    // The parent code that the row's columns before the group remember: the last non-Null one.
    int rememberedParent(int column, const QVariantList &values) const
    {
        int parent = 0;
        for (int j = 1; j < column; ++j) {
            if (isParentOf(j, column) && !values.at(j).isNull())
                parent = toInt16(values.at(j)).value_or(0);
        }
        return parent;
    }

    std::vector<ColumnRule> m_rules;
};

// The recycle-bin list's cell rules: nothing decoded.
class BackUpCellRules : public CellRules
{
public:
    QString cell(int column, const QVariantList &values) const override
    {
        return column == 0 ? itemText(values.at(column)) : plainText(values.at(column));
    }
};

// True for a complete fill. One that broke off keeps the rows read, and `error` tells the user
// that the list is not complete.
bool complete(ListControl::FillResult filled, const ListControl &lsv, QString *error)
{
    if (filled == ListControl::FillResult::Complete)
        return true;
    if (error)
        *error = QStringLiteral("读取数据库时出错，列表只列出了已读出的%1条记录：\n").arg(lsv.itemCount()) + *error;
    return false;
}

} // namespace

QRect clsListview::mainListGeometry(const QSize &client)
{
    const int left = twips::toPixelsX(50);
    const int top = twips::toPixelsY(600);
    return QRect(left, top, std::max(0, client.width() - 2 * left), std::max(0, client.height() - top));
}

void clsListview::placeMainList(ListControl &lsv)
{
    if (const QWidget *client = lsv.parentWidget())
        lsv.setGeometry(mainListGeometry(client->size()));
    lsv.setVisible(true);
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
    placeMainList(lsv);
    resetList(lsv);
    SetListViewLedgerRows(lsv, LedgerYellow, LedgerGrey, 0, 1);

    const auto selectList = addCatalogueColumns(lsv, MainCatalogue, error);
    if (!selectList)
        return false;
    // The ID number (its third column) names a row's record: commands act on the records whose
    // numbers the list showed, wherever their rowids are now.
    ListQuery query{QStringLiteral("MAVREN"), *selectList, SqlSelect};
    if (selectList->size() > IdColumn)
        query.identity = {IdColumn};
    const auto total = dbRecord::GetRSCount(query.rowQuery(), error);
    if (!total)
        return false;
    m_main.lsvMain().setToolTip(*total == 0 ? QString() : MainListTip);

    IProgressSink &bar = m_main.PgrBar();
    const auto filled = lsv.fill(query, std::make_shared<MainCellRules>(), error, *total, &bar);
    if (filled == ListControl::FillResult::Failed)
        return false;
    bar.setProgress(0);
    m_main.setStatusText(QStringLiteral("共") + QString::number(lsv.itemCount()) + QStringLiteral("个专家"));
    lsv.setMultiSelect(true);
    lsv.selectFirstRow();
    return complete(filled, lsv, error);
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

    auto selectList = addCatalogueColumns(lsv, BackUpCatalogue, error);
    if (!selectList)
        return false;
    lsv.addColumnHeader(QStringLiteral("删除时间"), 3500);
    selectList->append(QStringLiteral("DelDate"));
    // An entry is its ID number and deletion time, the last column: the bin's commands act on
    // the entries the list showed, wherever their rowids are now.
    ListQuery query{QStringLiteral("BackUp"), *selectList, SqlSelect};
    if (selectList->size() > IdColumn + 1)
        query.identity = {IdColumn, int(selectList->size()) - 1};
    const auto total = dbRecord::GetRSCount(query.rowQuery(), error);
    if (!total)
        return false;

    IProgressSink &bar = m_main.PgrBar();
    const auto filled = lsv.fill(query, std::make_shared<BackUpCellRules>(), error, *total, &bar);
    if (filled == ListControl::FillResult::Failed)
        return false;
    bar.setProgress(0);
    lsv.setMultiSelect(true);
    // The bin's tooltip promises its first row too.
    lsv.selectFirstRow();
    return complete(filled, lsv, error);
}
