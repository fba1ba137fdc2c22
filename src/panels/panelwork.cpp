#include "panelwork.h"

#include "core/clslistview.h"
#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/progress.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace panels {

namespace {

// Candidate lists show the rows in stored order.
const QString StoredOrder = QStringLiteral(" order by rowid");

// The code table number of a column named CODE_nn_ID, or 0.
int codeTableOf(const QString &columnName)
{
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
    return toInt16(value).value_or(0);
}

QString cellText(const QSqlQuery &query, const QSqlRecord &record, int column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return QString();
    const int table = codeTableOf(record.fieldName(column));
    if (table == 0)
        return value.toString().trimmed();
    if (!CodeDictionary::isGroupTable(table))
        return CodeMeaningAt(CodeMeanings().member(table), asCode(value));
    // A group's code_name is 100 × its parent code (the column before) + its number.
    const int parent = column > 0 ? asCode(query.value(column - 1)) : 0;
    return CodeMeaningAt(CodeMeanings().member(table), 100 * parent + asCode(value) + 1);
}

bool execAll(const QList<Statement> &statements, QString *error)
{
    const QSqlDatabase db = db::MainConnection();
    Transaction tx(db, error);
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
    return CodeDictionary::tableName(2 * organization + 11);
}
QString groupTable(int organization)
{
    return CodeDictionary::tableName(2 * organization + 12);
}

std::optional<QStringList> unitEntries(int organization, QString *error)
{
    if (organization < 0 || organization >= organizations().size())
        return QStringList();
    return meanings(Statement(QStringLiteral("select code_mean from ") + unitTable(organization) + StoredOrder), error);
}

std::optional<QStringList> roleEntries(int organization, int unit, QString *error)
{
    QStringList roles{ChairmanCaption, ViceChairmanCaption};
    if (organization < 0 || organization >= organizations().size() || unit < 0)
        return roles;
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
    if (position >= 2 && position - 1 <= MaxGroup)
        return position - 1;
    return std::nullopt;
}

std::optional<QString> candidateFieldList(QString *error)
{
    // The catalogue read that lays out the candidate lists, so that the cells fall under their columns.
    const auto rows = dbRecord::GetRows(Statement(clsListview::CandidateCatalogue), error);
    if (!rows)
        return std::nullopt;
    QStringList fields;
    for (const QVariantList &row : *rows)
        fields.append(row.value(2).toString());
    return fields.join(QLatin1Char(','));
}

Statement unplacedStatement(const QString &fieldList)
{
    return Statement(QStringLiteral("select ") + fieldList + QStringLiteral(" from selectedmvn where RealPSJG=0") +
                     StoredOrder);
}

Statement holdersStatement(const QString &fieldList, const QString &unit, int role)
{
    return Statement(QStringLiteral("select ") + fieldList +
                         QStringLiteral(" from selectedmvn where zywyh=? and RealPSJG=?") + StoredOrder,
                     {unit, role});
}

std::optional<int> unplacedCount(QString *error)
{
    return countOf(QStringLiteral("select count(*) as s from selectedmvn where realpsjg=0"), error);
}

std::optional<int> candidateCount(QString *error)
{
    return countOf(QStringLiteral("select count(*) as s from selectedmvn"), error);
}

bool FillCandidateRows(ListControl &list, const Statement &statement, QString *error, std::optional<int> total,
                       IProgressSink *bar)
{
    QSqlQuery query(db::MainConnection());
    if (!db::select(query, statement, error))
        return false;
    const QSqlRecord record = query.record();
    std::vector<QStringList> rows;
    while (query.next()) {
        QStringList row;
        row.reserve(record.count());
        row.append(query.value(0).isNull() ? QString() : query.value(0).toString());
        for (int i = 1; i < record.count(); ++i)
            row.append(cellText(query, record, i));
        rows.push_back(std::move(row));
        if (total && bar)
            bar->setProgress(progressAfter(int(rows.size()), *total, bar->maximum()));
    }
    const bool failed = query.lastError().isValid();
    if (failed && error)
        *error = query.lastError().text();
    list.addItems(std::move(rows));
    return !failed;
}

bool placeCandidates(const QStringList &ids, int role, const QString &roleName, const QString &unit,
                     const QString &organization, QString *error)
{
    const QString set = QStringLiteral("update selectedmvn set realpsjg=?, rpsjgname=?, zywyh=?, award=? where ");
    QList<Statement> statements;
    statements.append(
        Statement(set + QStringLiteral("zywyh=? and RealPSJG=?"), {role, roleName, unit, organization, unit, role}));
    for (const QString &id : ids)
        statements.append(Statement(set + QStringLiteral("mvn_idcard=?"), {role, roleName, unit, organization, id}));
    return execAll(statements, error);
}

bool sendBackCandidates(const QStringList &ids, QString *error)
{
    QList<Statement> statements;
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
    if (rows->isEmpty())
        panel->reset();
    else
        *panel = LastPanel{rows->first().value(0).toString(), rows->first().value(1).toString()};
    return true;
}

bool isChangeOfPanel(const QString &organization, const QString &unit, const QString &lastOrganization,
                     const QString &lastUnit)
{
    if (lastOrganization.trimmed().isEmpty())
        return false;
    return unit.trimmed() != lastUnit.trimmed() || organization.trimmed() != lastOrganization.trimmed();
}

} // namespace panels
