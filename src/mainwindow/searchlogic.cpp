/*
 * Turns what the user sets in the query window into SQL fragments with bound values and joins them
 * into one where clause. kindOf sorts a field by its relate text, and that kind decides the
 * operators offered, the value list and the shape of the fragment. Conditions::add checks the
 * input, has fragmentOf build the statement and stores it with a display text and a connective;
 * filter later strings the stored parts together in list order.
 */
#include "searchlogic.h"

#include "core/codemeanings.h"
#include "core/dbrecord.h"
#include "core/mdlmain.h"

#include <QRegularExpression>

namespace search {

namespace {

const QStringList TypedTextColumns{
    QStringLiteral("MVN_IDCARD"),  QStringLiteral("MVN_NAME"),     QStringLiteral("MVN_COMPANY"),
    QStringLiteral("MVN_FAXNUM"),  QStringLiteral("MBL_PHONE"),    QStringLiteral("MVN_MAJOR1"),
    QStringLiteral("MVN_MAJOR2"),  QStringLiteral("MVN_POSITION"), QStringLiteral("UNIVERSITY"),
    QStringLiteral("SECRETARY"),   QStringLiteral("SEC_PHONE"),    QStringLiteral("MVN_POSTCODE"),
    QStringLiteral("MVN_ADDRESS"), QStringLiteral("EMAIL"),        QStringLiteral("CPY_PHONE"),
    QStringLiteral("MVN_MAJOR")};

const QString GradYearCaption = QStringLiteral("毕业时间");
const QString BirthYearCaption = QStringLiteral("出生年月");
const QString GradYearColumn = QStringLiteral("GRD_TIME");
const QString BirthYearColumn = QStringLiteral("MVN_BIRTH");

// Group column -> its table and its parent column.
struct GroupColumn
{
    QString column;
    QString table;
    QString parent;
};
const QList<GroupColumn> GroupColumns{
    {QStringLiteral("CODE_12_ID"), QStringLiteral("CODE_12"), QStringLiteral("CODE_11_ID")},
    {QStringLiteral("CODE_14_ID"), QStringLiteral("CODE_14"), QStringLiteral("CODE_13_ID")},
    {QStringLiteral("CODE_16_ID"), QStringLiteral("CODE_16"), QStringLiteral("CODE_15_ID")}};

// A catalogue column name is quoted; an expression of the catalogue is kept whole in brackets.
QString columnText(const QString &column)
{
    // Built once, on the first call. MVN_NAME matches and is quoted; A+B does not and becomes
    // (A+B), so an operator put after it applies to the whole expression.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(column).hasMatch() ? quoteName(column) : QLatin1Char('(') + column + QLatin1Char(')');
}

QString contains(const QString &v) { return QLatin1Char('%') + v + QLatin1Char('%'); }

} // namespace

// The CODE test looks at the prefix alone, the others at the whole name. Whatever matches none of
// them, an empty text included, becomes ThreeOperator.
FieldKind kindOf(const QString &fieldRelate)
{
    if (fieldRelate.startsWith(QLatin1String("CODE")))
        return FieldKind::Code;
    if (TypedTextColumns.contains(fieldRelate))
        return FieldKind::TypedText;
    if (fieldRelate == QLatin1String("KXYS") || fieldRelate == QLatin1String("GCYS"))
        return FieldKind::Mark;
    return FieldKind::ThreeOperator;
}

// add tests the chosen operator against this list, so -1 or an operator not offered for the kind
// adds nothing.
QList<int> operatorsOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Code:
    case FieldKind::Mark:
        return {Equal};
    case FieldKind::TypedText:
        return {Like, Equal};
    case FieldKind::ThreeOperator:
        return {Equal, Greater, Less};
    }
    return {};
}

// The caption decides here, while the kind still comes from relate: a field captioned 毕业时间 tests
// GRD_TIME whatever its relate holds.
QString testedColumn(const Field &field)
{
    if (field.caption == GradYearCaption)
        return GradYearColumn;
    if (field.caption == BirthYearCaption)
        return BirthYearColumn;
    return field.relate;
}

bool isYearColumn(const QString &column) { return column == GradYearColumn || column == BirthYearColumn; }

// CODE_12_ID gives CODE_12. The fixed cut relies on a two-digit number in the name.
QString codeTableOf(const QString &fieldRelate) { return fieldRelate.left(7); }

// nullopt means the read failed; a table without rows gives an empty list instead.
std::optional<QList<Field>> loadFields(QString *error, const QSqlDatabase &db)
{
    const auto rows = dbRecord::GetRows(
        Statement(QStringLiteral("select field_name,field_relate from field order by ID")), error, db);
    if (!rows)
        return std::nullopt;
    QList<Field> fields;
    for (const QVariantList &row : *rows)
        fields.append({row.value(0).toString(), row.value(1).toString()});
    return fields;
}

std::optional<QStringList> valueItems(const Field &field, QString *error, const QSqlDatabase &db)
{
    switch (kindOf(field.relate)) {
    case FieldKind::Mark:
        return QStringList{MarkItem};
    // The order of the rows matters: fragmentOf makes the code from the position in this list, so
    // the first item stands for code 1.
    case FieldKind::Code: {
        const auto rows = dbRecord::GetRows(Statement(QStringLiteral("select Code_mean from ")
                                                      + quoteName(codeTableOf(field.relate))
                                                      + codeTableStoredOrder()),
                                            error, db);
        if (!rows)
            return std::nullopt;
        QStringList items;
        for (const QVariantList &row : *rows)
            items.append(row.value(0).toString());
        return items;
    }
    // Typed kinds have no list, which is a success and not a failed read.
    default:
        return QStringList{};
    }
}

// `why` is reset first, so after an empty result it holds the reason of this call. Both out
// pointers may be null.
std::optional<Statement> fragmentOf(const Input &input, FragmentError *why, QString *error, const QSqlDatabase &db)
{
    auto fail = [why](FragmentError reason) -> std::optional<Statement> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (why)
        *why = FragmentError::None;
    const FieldKind kind = kindOf(input.field.relate);
    const QString column = testedColumn(input.field);
    const QString lhs = columnText(column);
    const QString v = input.typed.trimmed();

    switch (kind) {
    case FieldKind::Code:
        for (const GroupColumn &group : GroupColumns) {
            if (group.column != column)
                continue;
            // An empty answer can also mean that no row matched. The local text tells a failed
            // lookup apart, without being misled by something already in the caller's `error`.
            QString lookupError;
            const auto code = db::scalar(db,
                                         Statement(QStringLiteral("select Code_Name from ") + quoteName(group.table)
                                                       + QStringLiteral(" where Code_Mean =?")
                                                       + codeTableStoredOrder(),
                                                   {input.itemText}),
                                         &lookupError);
            if (!code && !lookupError.isEmpty()) {
                if (error)
                    *error = lookupError;
                return fail(FragmentError::Database);
            }
            // The looked-up number holds parent and member together: 1203 tests the column for 3
            // (1203 % 100) and its parent for 12 (1203 / 100). Without a matching row both are
            // tested for 0.
            const int c = code ? code->toInt() : 0;
            return Statement(lhs + QStringLiteral("=? and ") + columnText(group.parent) + QStringLiteral(" = ?"),
                             {c % 100, c / 100});
        }
        // List positions count from 0 and codes from 1, so the first item binds 1. add has already
        // refused a negative position.
        return Statement(lhs + QStringLiteral("=?"), {input.item + 1});
    case FieldKind::Mark:
        return Statement(lhs + QStringLiteral("=?"), {1});
    case FieldKind::TypedText:
        if (input.op == Like)
            return Statement(lhs + Mdlmain::SqlOperators().at(Like) + QLatin1Char('?'), {contains(v)});
        return Statement(lhs + QStringLiteral("=?"), {v});
    case FieldKind::ThreeOperator: {
        // "等于" on these fields is a contains-match, as users rely on for parts of a year; any
        // text will do for it, blanks included.
        if (input.op == Equal)
            return Statement(lhs + Mdlmain::SqlOperators().at(Like) + QLatin1Char('?'), {contains(v)});
        // Other fields are compared with the trimmed text as it stands; the year columns replace
        // it with a number, so 2005 is bound as an integer and 2005.5 or blanks give NotAYear.
        QVariant value = v;
        if (isYearColumn(column)) {
            // Only a comparison needs a number the database can compare the year with.
            bool whole = false;
            const qlonglong year = v.toLongLong(&whole);
            if (!whole)
                return fail(FragmentError::NotAYear);
            value = year;
        }
        // CompareOperators has its own positions: Greater, 2 in the enum, is at 1 there, and Less,
        // 4 in the enum, is at 2.
        const int compare = input.op == Greater ? 1 : 2;
        return Statement(lhs + Mdlmain::CompareOperators().at(compare) + QLatin1Char('?'), {value});
    }
    }
    return std::nullopt;
}

// The checks run from cheap to costly, and the list is changed at the very end, so any result but
// Added leaves the conditions as they were.
Conditions::AddResult Conditions::add(const Input &input, QString *error, const QSqlDatabase &db)
{
    const FieldKind kind = kindOf(input.field.relate);
    const bool listKind = kind == FieldKind::Code || kind == FieldKind::Mark;
    if (input.field.caption.isEmpty() || !operatorsOf(kind).contains(input.op))
        return AddResult::Nothing;
    // The text is tested untrimmed: a few blanks pass here, and fragmentOf then trims them, giving
    // %% for a contains-match.
    if (listKind ? input.item < 0 : input.typed.isEmpty())
        return AddResult::Nothing;
    if (joinsEnabled() && input.join == Input::Join::None)
        return AddResult::JoinMissing;

    FragmentError why = FragmentError::None;
    const auto fragment = fragmentOf(input, &why, error, db);
    if (!fragment)
        return why == FragmentError::NotAYear ? AddResult::NotAYear : AddResult::Failed;

    QString connective;
    QString prefix;
    // The first condition gets neither connective nor prefix. For later ones None was refused
    // above, so whatever is not And is Or.
    if (joinsEnabled()) {
        const bool isAnd = input.join == Input::Join::And;
        connective = isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        prefix = isAnd ? AndPrefix : OrPrefix;
    }
    const QString value = listKind ? input.itemText : input.typed.trimmed();
    m_conditions.append({prefix + input.field.caption + Mdlmain::OperatorCaptions().at(input.op) + value, *fragment,
                         connective});
    return AddResult::Added;
}

// A position outside the list, such as -1 for no selection, is ignored.
void Conditions::removeAt(int k)
{
    if (k < 0 || k >= m_conditions.size())
        return;
    m_conditions.removeAt(k);
    // The former second condition now leads: no connective, no prefix.
    if (k == 0 && !m_conditions.isEmpty()) {
        Condition &first = m_conditions.first();
        first.connective.clear();
        // One length serves both prefixes because AndPrefix and OrPrefix are each five characters
        // long; they must stay equal, or the caption would be cut wrongly. The connective has to
        // go too, since a clause cannot begin with AND or OR.
        first.display = first.display.mid(AndPrefix.size());
    }
}

// No brackets are added, so SQL's own precedence applies: A OR B AND C is read as A OR (B AND C).
Statement Conditions::filter() const
{
    if (m_conditions.isEmpty())
        return {};
    Statement result;
    for (const Condition &condition : m_conditions)
        result += Statement(condition.connective) + condition.fragment;
    // Added once, to the text alone, so the order of the bound values still follows the question
    // marks.
    result.text.prepend(QStringLiteral(" where "));
    return result;
}

} // namespace search
