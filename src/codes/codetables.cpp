/*
 * Reads and edits small tables of numbered meanings, and repeats each edit in a second database
 * attached to the same connection. deleteCode and SaveCode first settle by queries and questions
 * whether a change may happen, then open a MirroredChange and write both sides before its commit.
 * The helpers take a Base that selects the side; Base::Blank resolves only while a MirroredChange
 * is alive. The main side finds its row by code, the mirror by meaning, as the two may number the
 * same meaning differently.
 */
#include "codetables.h"

#include "core/codemeanings.h"
#include "core/database.h"
#include "core/errortext.h"
#include "core/programfolder.h"
#include "core/prompter.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

namespace codes {

namespace {

// A single blank marks a free row: its code stays taken, codeLines hides it and addMeaning reuses
// it. It is not the same as an empty string.
const QString FreeMeaning = QStringLiteral(" ");

// Where a table lives: the main database, or the blank exchange database attached beside it.
enum class Base { Main, Blank };

// Both databases have tables of the same names, so the prefix decides which is touched. "templete"
// must stay the name used in the attach and detach statements.
QString qualified(Base base, const QString &table)
{
    return (base == Base::Main ? QStringLiteral("main.") : QStringLiteral("templete.")) + quoteName(table);
}

// A scalar that may legitimately be missing (no row, or a Null): nothing then, while a failure
// answers false.
bool lookup(const Statement &statement, std::optional<QVariant> *value, QString *error)
{
    // An empty optional alone cannot tell a missing row from a failed query; the failure text
    // does.
    QString failure;
    *value = db::scalar(db::MainConnection(), statement, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    // Null is folded into "nothing", so callers need only one test.
    if (*value && value->value().isNull())
        value->reset();
    return true;
}

// Nothing means the query failed; a meaning that is absent gives 0.
std::optional<int> countMeaning(Base base, const QString &table, const QString &meaning, QString *error)
{
    std::optional<QVariant> count;
    if (!lookup(Statement(QStringLiteral("select count(*) from ") + qualified(base, table) +
                              QStringLiteral(" where code_mean = ?"),
                          {meaning}),
                &count, error))
        return std::nullopt;
    return count ? count->toInt() : 0;
}

// The first row in code order that holds `meaning`: the row a mirror addresses, since the blank
// exchange database numbers its own rows.
bool firstCodeOf(Base base, const QString &table, const QString &meaning, std::optional<int> *code, QString *error)
{
    std::optional<QVariant> value;
    if (!lookup(Statement(QStringLiteral("select code_name from ") + qualified(base, table) +
                              QStringLiteral(" where code_mean = ? order by code_name, rowid limit 1"),
                          {meaning}),
                &value, error))
        return false;
    *code = value ? std::optional<int>(value->toInt()) : std::nullopt;
    return true;
}

bool addMeaning(Base base, const QString &table, const QString &meaning, QString *error)
{
    // Free rows are filled before the table grows: with codes 1, 2, 3 and 2 free, the new meaning
    // gets 2. Without a free row it gets the highest code plus one, here 4, or 1 in an empty
    // table.
    std::optional<int> freeCode;
    if (!firstCodeOf(base, table, FreeMeaning, &freeCode, error))
        return false;
    const QString target = qualified(base, table);
    if (freeCode)
        return db::exec(
            db::MainConnection(),
            Statement(QStringLiteral("update ") + target + QStringLiteral(" set code_mean = ? where code_name = ?"),
                      {meaning, *freeCode}),
            error);
    // The number is worked out inside the insert itself, so no other statement can come between
    // reading the maximum and using it.
    return db::exec(
        db::MainConnection(),
        Statement(QStringLiteral("insert into ") + target +
                      QStringLiteral(" (code_name, code_mean) values ((select coalesce(max(code_name), 0) + 1 from ") +
                      target + QStringLiteral("), ?)"),
                  {meaning}),
        error);
}

bool rewriteMeaning(Base base, const QString &table, int code, const QString &meaning, QString *error)
{
    int rows = 0;
    if (!db::exec(db::MainConnection(),
                  Statement(QStringLiteral("update ") + qualified(base, table) +
                                QStringLiteral(" set code_mean = ? where code_name = ?"),
                            {meaning, code}),
                  error, &rows))
        return false;
    // An update that matches no row is no SQL error, so the count has to tell. SQLite counts
    // matched rows even if the value stays the same, so saving an unchanged meaning passes.
    if (rows == 0) {
        if (error)
            *error = QStringLiteral("%1 中没有代码 %2").arg(table).arg(code);
        return false;
    }
    return true;
}

// The highest code goes for good; any other becomes a free row, so that later codes keep their
// positions.
bool retireCode(Base base, const QString &table, int code, QString *error)
{
    const QString target = qualified(base, table);
    std::optional<QVariant> highest;
    if (!lookup(Statement(QStringLiteral("select max(code_name) from ") + target), &highest, error))
        return false;
    // With codes 1 to 5, retiring 5 deletes the row and the next new code may be 5 again; retiring
    // 3 leaves it as a free row. In an empty table `highest` is empty and the update changes
    // nothing.
    const Statement statement =
        highest && highest->toInt() == code
            ? Statement(QStringLiteral("delete from ") + target + QStringLiteral(" where code_name = ?"), {code})
            : Statement(QStringLiteral("update ") + target + QStringLiteral(" set code_mean = ? where code_name = ?"),
                        {FreeMeaning, code});
    return db::exec(db::MainConnection(), statement, error);
}

// One change of the main database together with its mirror: the blank exchange database is
// attached to MainConnection and both are written in one transaction.
class MirroredChange
{
public:
    // Can end without a transaction, with the reason in `error`; callers must ask isActive before
    // they write.
    explicit MirroredChange(QString *error) : m_db(db::MainConnection())
    {
        const QString path = ProgramFolder::resolve(QStringLiteral("DB/Templete.mdb"));
        const QFileInfo info(path);
        if (!info.isFile()) {
            if (error)
                *error = describeSystemError(ENOENT, path);
            return;
        }
        // mode=rw: attaching must never create the file.
        QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
        uri.setQuery(QStringLiteral("mode=rw"));
        QString failure;
        // Fully encoded, so that a '?' or '#' in the folder name stays part of the path and does
        // not start the query or fragment.
        m_attached = db::exec(
            m_db, Statement(QStringLiteral("attach database ? as templete"), {uri.toString(QUrl::FullyEncoded)}),
            &failure);
        // A damaged file attaches; the first read tells.
        if (m_attached)
            m_attached =
                db::scalar(m_db, Statement(QStringLiteral("select count(*) from templete.sqlite_master")), &failure)
                    .has_value();
        // Reached both when the attach failed and when the file attached but could not be read.
        // The detach matters in the second case; in the first it fails without effect, as its
        // result is ignored.
        if (!m_attached) {
            detach();
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, failure);
            return;
        }
        // Begun only after the attach, so that it covers both databases.
        m_tx.emplace(m_db, error);
    }
    ~MirroredChange()
    {
        // The order matters: SQLite refuses to detach a database while a transaction is open on
        // it, so the transaction has to end first. If "templete" stayed attached, the next attach
        // under that name would fail.
        m_tx.reset();
        detach();
    }
    MirroredChange(const MirroredChange &) = delete;
    MirroredChange &operator=(const MirroredChange &) = delete;

    bool isActive() const { return m_tx && m_tx->isActive(); }
    [[nodiscard]] bool commit(QString *error) { return m_tx && m_tx->commit(error); }

private:
    void detach()
    {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("detach database templete"));
    }

    QSqlDatabase m_db;
    bool m_attached = false;
    // Optional so that it can start after the attach and end before the detach, inside the
    // object's lifetime.
    std::optional<Transaction> m_tx;
};

// The blank exchange database numbers its own rows, so its row is found by the meaning: after
// an edit its row of the old meaning takes the new one; lacking that row, it gets the new
// meaning after its own rows, unless it holds it already or the edit only freed a row.
bool mirrorSave(const SaveInput &input, const QString &text, QString *error)
{
    std::optional<int> held;
    if (!firstCodeOf(Base::Blank, input.table, input.current, &held, error))
        return false;
    // For an addition, a row that already holds the meaning is enough and nothing is written.
    if (held)
        return input.adding || rewriteMeaning(Base::Blank, input.table, *held, text, error);
    if (text == FreeMeaning)
        return true;
    // `held` is empty here and is reused for the new meaning; when that equals the old one, the
    // search just made has already answered. Editing "A" to "B" thus renames A if present, does
    // nothing if only B is there, and adds B if neither is.
    if (text != input.current && !firstCodeOf(Base::Blank, input.table, text, &held, error))
        return false;
    return held || addMeaning(Base::Blank, input.table, text, error);
}

bool mirrorDelete(const QString &table, const QString &meaning, QString *error)
{
    std::optional<int> held;
    if (!firstCodeOf(Base::Blank, table, meaning, &held, error))
        return false;
    // A meaning the mirror lacks is no error. The code retired is the mirror's own: a meaning
    // under 23 in the main table may be 7 there.
    return !held || retireCode(Base::Blank, table, *held, error);
}

void reportUnchanged(IPrompter &prompter, const QString &error)
{
    prompter.inform(NotChangedMessage.arg(error), Icon::Critical);
}

} // namespace

// The number is how many leading rows, in stored order, deleteCode refuses to remove: the first 2
// of code_01, the first 22 of code_07. The list is built once and never changed, so the pointers
// that tableOfCaption and tableNamed return stay valid while the program runs.
const QList<CodeTable> &maintainedTables()
{
    static const QList<CodeTable> tables = {
        {QStringLiteral(" 性别"), QStringLiteral("code_01"), 2},
        {QStringLiteral(" 民族"), QStringLiteral("code_02"), 58},
        {QStringLiteral(" 主管部门（单位）"), QStringLiteral("code_03"), 74},
        {QStringLiteral(" 文化程度"), QStringLiteral("code_04"), 12},
        {QStringLiteral(" 获得学位"), QStringLiteral("code_05"), 4},
        {QStringLiteral(" 职称"), QStringLiteral("code_07"), 22},
        {QStringLiteral(" 懂何外语"), QStringLiteral("code_08"), 26},
        {QStringLiteral(" 熟练程度"), QStringLiteral("code_09"), 4},
        {QStringLiteral(" 政治面貌"), QStringLiteral("code_17"), 12},
    };
    return tables;
}

const CodeTable *tableOfCaption(const QString &caption)
{
    for (const CodeTable &table : maintainedTables()) {
        if (table.caption() == caption)
            return &table;
    }
    return nullptr;
}

const CodeTable *tableNamed(const QString &name)
{
    for (const CodeTable &table : maintainedTables()) {
        // Case does not matter here, so "CODE_07" finds code_07; a caption in tableOfCaption must
        // match exactly.
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// Code 7 gives " 7. X" and code 12 gives "12. X", so the dots line up. lineMeaning and lineCode
// take this format apart and must change with it.
QString codeLine(int code, const QString &meaning)
{
    return (code < 10 ? QStringLiteral(" ") : QString()) + QString::number(code) + QStringLiteral(". ") + meaning;
}

QString lineMeaning(const QString &line)
{
    // The first dot is the one after the number, so dots inside the meaning survive: " 7. A.B"
    // gives "A.B". The 2 skips the dot and the blank.
    const qsizetype dot = line.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : line.mid(dot + 2);
}

std::optional<int> lineCode(const QString &line)
{
    const qsizetype dot = line.indexOf(QLatin1Char('.'));
    bool ok = false;
    const int code = line.left(dot).trimmed().toInt(&ok);
    // Without a dot, left(-1) returns the whole line, and a bare "12" would convert; testing `dot`
    // as well refuses it.
    if (dot < 0 || !ok)
        return std::nullopt;
    return code;
}

// Nothing means the query failed, while a table with no meanings to show gives an empty list.
std::optional<QStringList> codeLines(const QString &table, QString *error)
{
    QSqlQuery query(db::MainConnection());
    if (!db::select(query,
                    Statement(QStringLiteral("select code_name, code_mean from ") + quoteName(table) +
                                  QStringLiteral(" where code_mean is not null and code_mean not in ('', ?)"
                                                 " order by code_name, rowid"),
                              {FreeMeaning}),
                    error))
        return std::nullopt;
    QStringList lines;
    while (query.next())
        lines.append(codeLine(query.value(0).toInt(), query.value(1).toString()));
    return lines;
}

std::optional<CodeRow> readCode(const QString &table, int code, QString *error)
{
    QSqlQuery query(db::MainConnection());
    if (!db::select(query,
                    Statement(QStringLiteral("select code_name, code_mean from ") + quoteName(table) +
                                  QStringLiteral(" where code_name = ? order by rowid limit 1"),
                              {code}),
                    error))
        return std::nullopt;
    // Unlike codeLines this also returns free rows; only a code without any row is an error.
    if (!query.next()) {
        if (error)
            *error = QStringLiteral("%1 中没有代码 %2").arg(table).arg(code);
        return std::nullopt;
    }
    return CodeRow{query.value(0).toInt(), query.value(1).toString()};
}

Outcome deleteCode(const QString &table, int code, const QString &meaning, IPrompter &prompter)
{
    if (meaning.isEmpty()) {
        prompter.inform(QStringLiteral("请选择屏幕右边下拉框中的代码内容，然后才能做删除操作！"), Icon::Critical);
        return Outcome::Refused;
    }
    QString error;
    // Shows whatever `error` holds at the time of the call, so it must be set first.
    auto failed = [&] {
        prompter.inform(error, Icon::Critical);
        return Outcome::LookupFailed;
    };
    // Only listed tables get past this point, before their name goes into any SQL text; the entry
    // also supplies builtInRows for the later test.
    const CodeTable *maintained = tableNamed(table);
    if (!maintained) {
        error = QStringLiteral("%1 不是可维护的代码表").arg(table);
        return failed();
    }

    // Uses are counted before the built-in rule, so that a used built-in code says how often.
    std::optional<QVariant> uses;
    // The column is named after the table: code_07 is counted through code_07_id.
    if (!lookup(Statement(QStringLiteral("select count(*) from mavren where ") +
                              quoteName(table + QStringLiteral("_id")) + QStringLiteral(" = ?"),
                          {code}),
                &uses, &error))
        return failed();
    if (uses && uses->toInt() != 0) {
        prompter.inform(
            QStringLiteral("此代码内容（ %1 ）在主表中出现了（%2）次，不能删除！").arg(meaning).arg(uses->toInt()),
            Icon::Critical);
        return Outcome::Refused;
    }

    // The built-in rows are the first in stored order.
    QSqlQuery rows(db::MainConnection());
    if (!db::select(rows,
                    Statement(QStringLiteral("select code_name from ") + quoteName(table) + codeTableStoredOrder()),
                    &error))
        return failed();
    int position = 0;
    bool found = false;
    while (!found && rows.next()) {
        ++position;
        // toInt() turns a Null into 0, so without the isNull test a Null row would pass for code
        // 0.
        found = !rows.value(0).isNull() && rows.value(0).toInt() == code;
    }
    // The loop usually stops before the last row, and an unfinished select would keep SQLite's
    // read lock through the question and the write below.
    rows.finish();
    if (!found) {
        error = QStringLiteral("%1 中没有代码 %2").arg(table).arg(code);
        return failed();
    }
    // The place in stored order decides, not the code's value: in code_01 the row at position 2 is
    // refused and the one at position 3 may go.
    if (position <= maintained->builtInRows) {
        prompter.inform(QStringLiteral("此代码内容（ %1 ）不是新增加代码，不能删除！").arg(meaning), Icon::Critical);
        return Outcome::Refused;
    }

    if (prompter.message(QStringLiteral("请确定要删除代码内容为（ %1 ）吗？").arg(meaning), MessageTitle, Icon::None,
                         Buttons::YesNo) != Answer::Yes)
        return Outcome::Declined;

    // Opened only after the user has agreed, so no transaction is held while the question is on
    // screen.
    MirroredChange change(&error);
    // The chain stops at the first step that fails, so commit is reached only when both databases
    // have been written, and `error` describes the step that failed.
    const bool ok = change.isActive() && retireCode(Base::Main, table, code, &error) &&
                    mirrorDelete(table, meaning, &error) && change.commit(&error);
    if (!ok) {
        reportUnchanged(prompter, error);
        return Outcome::WriteFailed;
    }
    return Outcome::Done;
}

SaveResult SaveCode(const SaveInput &input, IPrompter &prompter)
{
    QString error;
    const auto held = countMeaning(Base::Main, input.table, input.current, &error);
    if (!held) {
        prompter.inform(error, Icon::Critical);
        return {Outcome::LookupFailed, input.text};
    }
    QString text = input.text;
    // Whether this is an addition depends on the main table not holding `input.current`, not on
    // `input.adding`; that flag only serves to refuse a duplicate and to steer mirrorSave.
    const bool adding = *held == 0;
    if (adding && text.isEmpty()) {
        prompter.inform(QStringLiteral("请输入要‘添加’的内容，才能做存储操作！"), Icon::Critical);
        return {Outcome::Refused, text};
    }
    if (!adding && input.adding) {
        prompter.inform(QStringLiteral("你选择了添加，但在右边栏目中输入了与以前相同的内容，因此不能做添加操作！"),
                        Icon::Critical);
        return {Outcome::Refused, text};
    }
    if (!adding) {
        const QString question = text == input.current ? QStringLiteral("数据库中已有相同代码内容，是否更新？")
                                                       : QStringLiteral("代码内容已修改，请确认是否更新数据？");
        if (prompter.message(question, MessageTitle, Icon::None, Buttons::YesNo) != Answer::Yes)
            return {Outcome::Declined, text};
        // An emptied meaning makes the row a free row; it keeps its code.
        if (text.isEmpty())
            text = FreeMeaning;
    }

    MirroredChange change(&error);
    const bool ok = change.isActive() &&
                    (adding ? addMeaning(Base::Main, input.table, text, &error)
                            : rewriteMeaning(Base::Main, input.table, input.code, text, &error)) &&
                    mirrorSave(input, text, &error) && change.commit(&error);
    if (!ok) {
        reportUnchanged(prompter, error);
        return {Outcome::WriteFailed, text};
    }
    // Hands back the text as stored, which for an emptied meaning is the single blank and not the
    // empty input.
    return {Outcome::Done, text};
}

} // namespace codes
