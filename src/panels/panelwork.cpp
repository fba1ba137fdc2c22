/*
 * Holds the table work behind the panel windows: it names the code tables, builds the list
 * queries, decodes their cells and changes the places in selectedmvn. A RealPSJG of 0 means
 * unplaced, and any other value is a role within the unit named in zywyh. Reads return an empty
 * optional on failure, which differs from an empty result, and changes made of several statements
 * go through execAll() as one transaction.
 */
#include "panelwork.h"

#include "core/clslistview.h"
#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/progress.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace panels {

namespace {

// Candidate lists show the rows in stored order.
const QString StoredOrder = QStringLiteral(" order by rowid");

// The code table number of a column named CODE_nn_ID, or 0.
int codeTableOf(const QString &columnName)
{
    // Takes exactly two digits in either letter case: code_07_id gives 7, while CODE_7_ID does not
    // match and gives 0, as does a number outside the code tables.
    static const QRegularExpression pattern(QStringLiteral("^CODE_(\\d\\d)_ID$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(columnName);
    if (!match.hasMatch())
        return 0;
    const int n = match.captured(1).toInt();
    return n >= 1 && n <= CodeDictionary::TableCount ? n : 0;
}

int asCode(const QVariant &value)
{
    // A value that cannot be converted counts as code 0.
    return toInt16(value).value_or(0);
}

// The candidate lists' cells: codes decoded, a group through the column before it.
class CandidateCellRules : public CellRules
{
public:
    void setColumns(const QSqlRecord &columns) override
    {
        // Column 0 keeps table 0 and is shown as stored, since the loop starts at 1.
        m_tables.assign(size_t(columns.count()), 0);
        for (int k = 1; k < columns.count(); ++k)
            m_tables[size_t(k)] = codeTableOf(columns.fieldName(k));
    }

    QList<int> sourcesOf(int column) const override
    {
        // A group number means something only together with its parent code, so the cell depends
        // on two columns. The test for column > 0 keeps column - 1 valid.
        if (column > 0 && CodeDictionary::isGroupTable(table(column)))
            return {column - 1, column};
        return {column};
    }

    QString cell(int column, const QVariantList &values) const override
    {
        const QVariant &value = values.at(column);
        // Tested before decoding, as asCode() would turn a null into code 0 and look up a meaning
        // for it.
        if (value.isNull())
            return QString();
        const int table = this->table(column);
        if (column == 0)
            return value.toString();
        if (table == 0)
            return value.toString().trimmed();
        if (!CodeDictionary::isGroupTable(table))
            return CodeMeaningAt(CodeMeanings().member(table), asCode(value));
        // A group's code_name is 100 × its parent code (the column before) + its number.
        return CodeMeaningAt(CodeMeanings().member(table), 100 * asCode(values.at(column - 1)) + asCode(value) + 1);
    }

private:
    int table(int column) const
    {
        // Gives 0, an ordinary column, for a position outside the current layout.
        return column >= 0 && size_t(column) < m_tables.size() ? m_tables[size_t(column)] : 0;
    }

    std::vector<int> m_tables;
};

bool execAll(const QList<Statement> &statements, QString *error)
{
    const QSqlDatabase db = db::MainConnection();
    Transaction tx(db, error);
    // Leaving here or at a failed statement skips the commit, so callers get all of their changes
    // or an error. An empty list of statements simply commits nothing.
    if (!tx.isActive())
        return false;
    for (const Statement &statement : statements) {
        if (!db::exec(db, statement, error))
            return false;
    }
    return tx.commit(error);
}

std::optional<int> countOf(const QString &sql, QString *error)
{
    const auto value = db::scalar(db::MainConnection(), Statement(sql), error);
    if (!value)
        return std::nullopt;
    return value->toInt();
}

std::optional<QStringList> meanings(const Statement &statement, QString *error)
{
    const auto rows = dbRecord::GetRows(statement, error);
    if (!rows)
        return std::nullopt;
    QStringList texts;
    for (const QVariantList &row : *rows)
        texts.append(row.value(0).toString());
    return texts;
}

} // namespace

const QStringList &organizations()
{
    static const QStringList names{QStringLiteral("科技奖励"), QStringLiteral("基础科研"), QStringLiteral("技术基础")};
    return names;
}

QString unitTable(int organization)
{
    // Unit and group tables alternate: organization 0 uses tables 11 and 12, organization 1 uses
    // 13 and 14, organization 2 uses 15 and 16.
    return CodeDictionary::tableName(2 * organization + 11);
}
QString groupTable(int organization)
{
    return CodeDictionary::tableName(2 * organization + 12);
}

std::optional<QStringList> unitEntries(int organization, QString *error)
{
    // An organization out of range gives an empty list, not a failure.
    if (organization < 0 || organization >= organizations().size())
        return QStringList();
    return meanings(Statement(QStringLiteral("select code_mean from ") + unitTable(organization) + StoredOrder), error);
}

std::optional<QStringList> roleEntries(int organization, int unit, QString *error)
{
    // The two fixed roles come first because roleNumber() counts on it: the groups start at
    // position 2. Without a valid organization and unit they are the only entries.
    QStringList roles{ChairmanCaption, ViceChairmanCaption};
    if (organization < 0 || organization >= organizations().size() || unit < 0)
        return roles;
    // Group codes carry the unit in their hundreds: unit position 0 reads codes 100 to 200 and
    // position 2 reads 300 to 400, both ends included.
    const auto groups = meanings(Statement(QStringLiteral("select code_mean from ") + groupTable(organization) +
                                               QStringLiteral(" where code_name between ? and ?") + StoredOrder,
                                           {100 * (unit + 1), 100 * (unit + 2)}),
                                 error);
    if (!groups)
        return std::nullopt;
    return roles + *groups;
}

std::optional<int> roleNumber(int position)
{
    if (position == 0)
        return Chairman;
    if (position == 1)
        return ViceChairman;
    // Position 2 is group 1 and position 3 is group 2. Position -1 and positions past MaxGroup
    // have no number, so nobody can be placed there.
    if (position >= 2 && position - 1 <= MaxGroup)
        return position - 1;
    return std::nullopt;
}

std::optional<QStringList> candidateFields(QString *error)
{
    // The catalogue read that lays out the candidate lists, so that the cells fall under their columns.
    const auto rows = dbRecord::GetRows(Statement(clsListview::CandidateCatalogue), error);
    if (!rows)
        return std::nullopt;
    QStringList fields;
    // Column 2 of a catalogue row holds the field expression. The order of the rows is kept, as it
    // decides which column a value falls under.
    for (const QVariantList &row : *rows)
        fields.append(row.value(2).toString());
    return fields;
}

std::optional<QString> candidateFieldList(QString *error)
{
    const auto fields = candidateFields(error);
    if (!fields)
        return std::nullopt;
    return fields->join(QLatin1Char(','));
}

ListQuery unplacedStatement(const QStringList &fields)
{
    return ListQuery{QStringLiteral("selectedmvn"), fields, Statement(QStringLiteral(" where RealPSJG=0") + StoredOrder)};
}

ListQuery holdersStatement(const QStringList &fields, const QString &unit, int role)
{
    // Both conditions are needed, because the same role number occurs in every unit.
    return ListQuery{QStringLiteral("selectedmvn"), fields,
                     Statement(QStringLiteral(" where zywyh=? and RealPSJG=?") + StoredOrder, {unit, role})};
}

std::optional<int> unplacedCount(QString *error)
{
    // Uses the same condition as unplacedStatement(), so the count agrees with the rows of the
    // upper list.
    return countOf(QStringLiteral("select count(*) as s from selectedmvn where realpsjg=0"), error);
}

std::optional<int> candidateCount(QString *error)
{
    return countOf(QStringLiteral("select count(*) as s from selectedmvn"), error);
}

bool FillCandidateRows(ListControl &list, const ListQuery &query, QString *error, std::optional<int> total,
                       IProgressSink *bar)
{
    // Each fill gets its own rules object, because the rules store the column layout of one query.
    // The bar is passed on only with a known total, and any result but Complete counts as failure.
    return list.fill(query, std::make_shared<CandidateCellRules>(), error, total.value_or(0), total ? bar : nullptr)
           == ListControl::FillResult::Complete;
}

bool placeCandidates(const QStringList &ids, int role, const QString &roleName, const QString &unit,
                     const QString &organization, QString *error)
{
    const QString set = QStringLiteral("update selectedmvn set realpsjg=?, rpsjgname=?, zywyh=?, award=? where ");
    QList<Statement> statements;
    // First rewrites those who already hold this role in this unit, so that their role name and
    // organization match those of the newly placed. The last two values are the condition, the
    // first four the new contents.
    statements.append(
        Statement(set + QStringLiteral("zywyh=? and RealPSJG=?"), {role, roleName, unit, organization, unit, role}));
    for (const QString &id : ids)
        statements.append(Statement(set + QStringLiteral("mvn_idcard=?"), {role, roleName, unit, organization, id}));
    return execAll(statements, error);
}

bool sendBackCandidates(const QStringList &ids, QString *error)
{
    QList<Statement> statements;
    // award is left as it was; readLastPanel() does not see it, since it reads placed rows only.
    for (const QString &id : ids)
        statements.append(Statement(
            QStringLiteral("update selectedmvn set realpsjg = 0,rpsjgname=' ',zywyh=' ' where mvn_idcard=?"), {id}));
    // Every unplaced candidate ends with a blank role and unit, as those sent back do.
    statements.append(Statement(QStringLiteral("update selectedmvn set rpsjgname=' ',zywyh=' ' where RealPSJG=0")));
    return execAll(statements, error);
}

bool deleteCandidates(const QStringList &ids, QString *error)
{
    QList<Statement> statements;
    // Matches by ID number alone, so every row with that number goes, placed or not.
    for (const QString &id : ids)
        statements.append(Statement(QStringLiteral("DELETE FROM selectedmvn WHERE MVN_IDCARD=?"), {id}));
    return execAll(statements, error);
}

bool deleteAllCandidates(QString *error)
{
    return db::exec(db::MainConnection(), Statement(QStringLiteral("DELETE FROM selectedmvn")), error);
}

bool resetPlacements(QString *error)
{
    // A single statement without a condition, so it reaches every row and needs no execAll().
    return db::exec(db::MainConnection(),
                    Statement(QStringLiteral("update selectedmvn set realpsjg = 0,rpsjgname=' ',zywyh=' ',award=' '")),
                    error);
}

bool readLastPanel(std::optional<LastPanel> *panel, QString *error)
{
    const auto rows =
        dbRecord::GetRows(Statement(QStringLiteral("select award,zywyh from selectedmvn where RealPSJG<>0") +
                                    StoredOrder + QStringLiteral(" limit 1")),
                          error);
    if (!rows)
        return false;
    // A successful read with no placed candidate empties the panel and still returns true; a
    // failed read returns false and leaves the panel untouched.
    if (rows->isEmpty())
        panel->reset();
    else
        *panel = LastPanel{rows->first().value(0).toString(), rows->first().value(1).toString()};
    return true;
}

bool isChangeOfPanel(const QString &organization, const QString &unit, const QString &lastOrganization,
                     const QString &lastUnit)
{
    // Without a last organization there is nothing to change from, so the answer is false whatever
    // the unit is. The single blank left by the editor's initialise commands ends here.
    if (lastOrganization.trimmed().isEmpty())
        return false;
    // Outer blanks are ignored, so "A " and "A" are the same unit; a difference in either name is
    // enough for a change.
    return unit.trimmed() != lastUnit.trimmed() || organization.trimmed() != lastOrganization.trimmed();
}

} // namespace panels
