/*
 * Turns database records into the cell texts of the two summary tables. For the listed
 * specialists, rows are read in stored order, their codes decoded in C++, then sorted by name and
 * numbered. For the review panel, SQL itself decodes the codes and orders by placement, and one
 * pass splits the rows into chairs and groups before they are numbered. In both, cell 0 stays
 * empty until the final order is known. A failed read yields nothing rather than a partial table.
 */
#include "summaryrows.h"

#include "core/codemeanings.h"
#include "core/convert.h"
#include "core/errortext.h"
#include "core/listcontrol.h"
#include "panels/panelwork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace documents {

namespace {

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QString meaning(int table, const QVariant &code)
{
    return CodeMeaningAt(CodeMeanings().member(table), toInt16(code).value_or(0));
}

// next() returns false both at the end of the rows and on a read error, so each reading loop is
// followed by this check; without it a table cut short would pass as complete.
bool readFailed(const QSqlQuery &query, QString *error)
{
    if (!query.lastError().isValid())
        return false;
    if (error)
        *error = describeError(query.lastError());
    return true;
}

// The positions of the summary's statement.
enum Recommended { Name, Company, Title, Major1, Major2, Mobile, Office, Fax, Sex, BirthYear, BirthMonth };
const QString RecommendedSelect =
    QStringLiteral("select MVN_NAME,MVN_COMPANY,CODE_07_ID,MVN_MAJOR1,MVN_MAJOR2,MBL_PHONE,CPY_PHONE,MVN_FAXNUM,"
                   "CODE_01_ID,MVN_BIRTH,CODE_18_ID from mavren");

// The meaning of a candidate's code, as the code table holds it now.
QString joinedMeaning(const QString &table)
{
    // Both %1 take the table name, so CODE_07 is compared with s.CODE_07_ID; the outer statement
    // therefore has to name its table s. A code without a row gives an empty text, not Null.
    return QStringLiteral("ifnull((select code_mean from %1 c where c.code_name=s.%1_ID order by c.rowid limit 1),'')")
        .arg(table);
}

// The placed candidates with the member statement's twelve values and their placement; within a
// placement the newest first, as the tables list them.
enum Member { MName, MCompany, MTitle, MMajor1, MMajor2, MMobile, MOffice, MFax, MCaption, MBirth, MSex, MMonth, MPlace };
// The grouping in readPanelSummary relies on RealPSJG being the first sort key. A candidate whose
// RealPSJG is Null fails the between test and is left out.
const QString MemberSelect =
    QStringLiteral("select MVN_NAME,MVN_COMPANY,") + joinedMeaning(QStringLiteral("CODE_07"))
    + QStringLiteral(",MVN_MAJOR1,MVN_MAJOR2,MBL_PHONE,CPY_PHONE,MVN_FAXNUM,rpsjgname,MVN_BIRTH,")
    + joinedMeaning(QStringLiteral("CODE_01")) + QLatin1Char(',') + joinedMeaning(QStringLiteral("CODE_18"))
    + QStringLiteral(",RealPSJG from selectedmvn s where RealPSJG between 1 and 41 order by RealPSJG, s.rowid desc");

using panels::Chairman;
using panels::ViceChairman;

} // namespace

QString specialtiesCell(const QString &major1, const QString &major2)
{
    QString cell = QStringLiteral("1、") + major1;
    if (std::any_of(major2.cbegin(), major2.cend(), [](QChar c) { return c != QLatin1Char(' '); }))
        cell += QStringLiteral("\r\n2、") + major2;
    return cell;
}

std::optional<std::vector<QStringList>> recommendedRows(const Statement &filter, QString *error,
                                                        const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!db::select(query, Statement(RecommendedSelect) + filter + Statement(QStringLiteral(" order by rowid")),
                    error))
        return std::nullopt;
    std::vector<QStringList> rows;
    while (query.next()) {
        const QVariant year = query.value(BirthYear), month = query.value(BirthMonth);
        // The month is the stored code itself, not decoded: 1960 and 5 give "1960-5". If either is
        // Null the cell stays empty.
        rows.push_back({QString(), text(query.value(Name)), meaning(1, query.value(Sex)),
                        year.isNull() || month.isNull() ? QString() : year.toString() + QLatin1Char('-') + month.toString(),
                        text(query.value(Company)), meaning(7, query.value(Title)),
                        specialtiesCell(text(query.value(Major1)), text(query.value(Major2))),
                        text(query.value(Mobile)), text(query.value(Office)), text(query.value(Fax))});
    }
    if (readFailed(query, error))
        return std::nullopt;

    std::vector<QString> names;
    names.reserve(rows.size());
    for (const QStringList &row : rows)
        names.push_back(row.at(1));
    // Holds at k the position in `rows` of the record to show k-th, so {2, 0, 1} puts the third
    // record read first, as number 1.
    const std::vector<int> order = ListModel::sortedOrder(names, Qt::AscendingOrder);

    std::vector<QStringList> sorted;
    sorted.reserve(rows.size());
    for (int k = 0; k < int(order.size()); ++k) {
        sorted.push_back(std::move(rows[order[k]]));
        sorted.back()[0] = QString::number(k + 1);
    }
    return sorted;
}

std::optional<bool> panelSummaryAllowed(QString *error, const QSqlDatabase &db)
{
    for (const int role : {Chairman, ViceChairman}) {
        const auto count =
            db::scalar(db, Statement(QStringLiteral("select count(*) as s from selectedmvn where RealPSJG=?"), {role}),
                       error);
        if (!count)
            return std::nullopt;
        if (count->toInt() == 0)
            return false;
    }
    return true;
}

std::optional<PanelSummary> readPanelSummary(QString *error, const QSqlDatabase &db)
{
    PanelSummary summary;
    // Both roles are searched at once, so the earliest stored row gives the title, whichever of
    // the two roles it has.
    const auto title = db::scalar(
        db, Statement(QStringLiteral("select ifnull(zywyh,'') from selectedmvn where RealPSJG in (?,?) order by rowid "
                                     "limit 1"),
                      {Chairman, ViceChairman}),
        error);
    if (!title)
        return std::nullopt;
    summary.title = title->toString();

    QSqlQuery query(db);
    if (!db::select(query, Statement(MemberSelect), error))
        return std::nullopt;
    std::vector<QStringList> chairmen, viceChairmen;
    while (query.next()) {
        const int place = query.value(MPlace).toInt();
        const QString caption = text(query.value(MCaption));
        QStringList cells{QString(), text(query.value(MName)), query.value(MSex).toString(),
                          text(query.value(MBirth)) + QLatin1Char('-') + query.value(MMonth).toString(),
                          text(query.value(MCompany)), query.value(MTitle).toString(),
                          specialtiesCell(text(query.value(MMajor1)), text(query.value(MMajor2))),
                          text(query.value(MMobile)), text(query.value(MOffice)), text(query.value(MFax))};
        if (place == Chairman || place == ViceChairman) {
            // Chairs of both roles share one table, so each row carries its own caption as an
            // eleventh cell; a group's caption is kept once, in the group.
            cells.append(caption);
            (place == Chairman ? chairmen : viceChairmen).push_back(std::move(cells));
            continue;
        }
        // Rows arrive ordered by placement, so comparing with the last group is enough: placements
        // 3, 3, 7 open groups 3 and 7, and a placement without candidates gets no group. The
        // caption is that of the group's first row.
        if (summary.groups.empty() || summary.groups.back().number != place)
            summary.groups.push_back({place, caption, {}});
        summary.groups.back().rows.push_back(std::move(cells));
    }
    if (readFailed(query, error))
        return std::nullopt;

    // Joined before numbering, so the chairs' table counts through: one chairman and two
    // vice-chairmen get 1, 2 and 3, while each group starts again at 1.
    summary.chairs = std::move(chairmen);
    summary.chairs.insert(summary.chairs.end(), std::make_move_iterator(viceChairmen.begin()),
                          std::make_move_iterator(viceChairmen.end()));
    auto number = [](std::vector<QStringList> &rows) {
        for (int k = 0; k < int(rows.size()); ++k)
            rows[k][0] = QString::number(k + 1);
    };
    number(summary.chairs);
    for (PanelGroup &group : summary.groups)
        number(group.rows);
    return summary;
}

} // namespace documents
