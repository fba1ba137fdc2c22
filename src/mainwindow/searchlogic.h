#pragma once

#include "core/database.h"
#include "core/statement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The query window's rules without its widgets: the kinds of the catalogue's fields, the
// fragment of each condition and the condition list that becomes ListFilter.
namespace search {

inline const QString JoinMissingMessage = QStringLiteral("请选择“与”或“或”条件！");
// A year that the database could not compare would break every later rebuild of the list.
inline const QString YearNotNumberMessage = QStringLiteral("年份必须是整数，请重新输入！");

inline const QString AndPrefix = QStringLiteral("并且   ");
inline const QString OrPrefix = QStringLiteral("或者   ");
inline const QString MarkItem = QStringLiteral("是");

enum class FieldKind { Code, TypedText, Mark, ThreeOperator };

// Positions in Mdlmain::OperatorCaptions / SqlOperators.
enum Operator { Like = 0, Equal = 1, Greater = 2, Less = 4 };

struct Field
{
    QString caption;  // field_name
    QString relate;   // field_relate
};

FieldKind kindOf(const QString &fieldRelate);
// The operators offered for a kind, as positions into OperatorCaptions.
QList<int> operatorsOf(FieldKind kind);
// The column a condition tests: field_relate, but the two year fields test their year columns.
QString testedColumn(const Field &field);
bool isYearColumn(const QString &column);
// The code table behind a code field: the first 7 characters of field_relate.
QString codeTableOf(const QString &fieldRelate);

// Every row of table field in stored order.
std::optional<QList<Field>> loadFields(QString *error, const QSqlDatabase &db = db::MainConnection());
// The items of the value list for a code or mark field (empty for the typed kinds).
std::optional<QStringList> valueItems(const Field &field, QString *error,
                                      const QSqlDatabase &db = db::MainConnection());

// What the user has set when pressing "添加".
struct Input
{
    enum class Join { None, And, Or };
    Field field;
    int op = -1;       // position in OperatorCaptions, -1 when none is chosen
    QString typed;     // the text box, for the typed kinds
    int item = -1;     // the chosen position of the value list, for the list kinds
    QString itemText;
    Join join = Join::None;
};

// The fragment and values for one condition; nothing (with `error`) when the value cannot be
// used or a lookup fails.
enum class FragmentError { None, NotAYear, Database };
std::optional<Statement> fragmentOf(const Input &input, FragmentError *why, QString *error,
                                    const QSqlDatabase &db = db::MainConnection());

class Conditions
{
public:
    struct Condition
    {
        QString display;
        Statement fragment;
        QString connective; // "" for the first, " AND " or " OR " for the others
    };

    enum class AddResult { Nothing, JoinMissing, NotAYear, Failed, Added };

    // Adds a condition as "添加" does; `error` carries a database failure.
    AddResult add(const Input &input, QString *error, const QSqlDatabase &db = db::MainConnection());
    void removeAt(int k);
    void clear() { m_conditions.clear(); }

    bool isEmpty() const { return m_conditions.isEmpty(); }
    // The AND/OR choice is offered once a condition stands in the list.
    bool joinsEnabled() const { return !m_conditions.isEmpty(); }
    const QList<Condition> &conditions() const { return m_conditions; }

    // ListFilter: empty, or " where " and the fragments joined by their connectives.
    Statement filter() const;

private:
    QList<Condition> m_conditions;
};

} // namespace search
