#include "codeexchange.h"

#include "core/database.h"
#include "core/errortext.h"
#include "core/preparedstatements.h"
#include "core/prompter.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <limits>

namespace exchange {

namespace {

struct CodeRow
{
    qint16 code;
    QString meaning;
};

// Codes and row counts are 16-bit in the exchange format: anything else fails the table.
bool readCode(const QVariant &value, qint16 *code)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || value.isNull() || number < std::numeric_limits<qint16>::min()
        || number > std::numeric_limits<qint16>::max())
        return false;
    *code = qint16(number);
    return true;
}

// The rows of one code table in stored order, its first column the code and its second the meaning.
bool readCodeTable(const QSqlDatabase &db, const QString &table, QList<CodeRow> *rows, QString *error)
{
    QSqlQuery query(db);
    if (!db::select(query, Statement(QStringLiteral("select * from ") + quoteName(table)
                                         + QStringLiteral(" order by rowid")),
                    error))
        return false;
    if (query.record().count() < 2) {
        if (error)
            *error = QStringLiteral("代码表 %1 没有代码和含义两列").arg(table);
        return false;
    }
    while (query.next()) {
        CodeRow row{};
        if (!readCode(query.value(0), &row.code)) {
            if (error)
                *error = QStringLiteral("代码表 %1 的代码“%2”不是 16 位整数").arg(table, query.value(0).toString());
            return false;
        }
        if (query.value(1).isNull()) {
            if (error)
                *error = QStringLiteral("代码表 %1 的代码 %2 没有含义").arg(table).arg(row.code);
            return false;
        }
        row.meaning = query.value(1).toString();
        rows->append(row);
        if (rows->size() > std::numeric_limits<qint16>::max()) {
            if (error)
                *error = QStringLiteral("代码表 %1 的行数超出范围").arg(table);
            return false;
        }
    }
    if (query.lastError().isValid()) {
        if (error)
            *error = describeError(query.lastError());
        return false;
    }
    return true;
}

bool copyTable(const QSqlDatabase &exchange, const QString &table, QString *error)
{
    QList<CodeRow> rows;
    if (!readCodeTable(db::MainConnection(), table, &rows, error))
        return false;
    const QString name = quoteName(table);
    if (!db::exec(exchange, Statement(QStringLiteral("delete from ") + name), error))
        return false;
    PreparedStatements statements(exchange);
    const QString insert = QStringLiteral("insert into ") + name + QStringLiteral(" (code_name, code_mean) values (?, ?)");
    QSet<qint16> written;
    for (const CodeRow &row : rows) {
        if (written.contains(row.code))
            continue;
        if (!statements.run(Statement(insert, {row.code, row.meaning}), error))
            return false;
        written.insert(row.code);
    }
    return true;
}

bool mergeTable(const QSqlDatabase &exchange, const QString &table, QString *error)
{
    QList<CodeRow> rows;
    if (!readCodeTable(exchange, table, &rows, error))
        return false;
    const QSqlDatabase main = db::MainConnection();
    const QString name = quoteName(table);
    const auto count = [&](const char *column, const QVariant &value) {
        return db::scalar(main,
                          Statement(QStringLiteral("select count(*) from %1 where %2 = ?").arg(name, QLatin1String(column)),
                                    {value}),
                          error);
    };
    // Each row is decided by the table as the rows before it left it.
    for (const CodeRow &row : rows) {
        const auto hasCode = count("code_name", row.code);
        if (!hasCode)
            return false;
        if (hasCode->toInt() == 0) {
            if (!db::exec(main, Statement(QStringLiteral("insert into ") + name
                                              + QStringLiteral(" (code_name, code_mean) values (?, ?)"),
                                          {row.code, row.meaning}),
                          error))
                return false;
            continue;
        }
        const auto hasMeaning = count("code_mean", row.meaning);
        if (!hasMeaning)
            return false;
        if (hasMeaning->toInt() == 0
            && !db::exec(main, Statement(QStringLiteral("update ") + name
                                             + QStringLiteral(" set code_mean = ? where code_name = ?"),
                                         {row.meaning, row.code}),
                         error))
            return false;
    }
    return true;
}

} // namespace

const QStringList &exchangedCodeTables()
{
    static const QStringList tables{"CODE_01", "CODE_02", "CODE_03", "CODE_04", "CODE_05", "CODE_06",
                                    "CODE_07", "CODE_08", "CODE_10", "CODE_17", "CODE_09"};
    return tables;
}

bool ExportCodeTables(const QSqlDatabase &exchange, QString *error)
{
    Transaction tx(exchange, error);
    if (!tx.isActive())
        return false;
    for (const QString &table : exchangedCodeTables()) {
        if (!copyTable(exchange, table, error))
            return false;
    }
    return tx.commit(error);
}

CodeMerge ImportCodeTables(int OldFormatFound, const QSqlDatabase &exchange, IPrompter &prompter, QString *error)
{
    if (OldFormatFound != 0)
        return CodeMerge::Suppressed;
    if (prompter.message(QStringLiteral("是否要导入代码？"), MessageTitle, Icon::None, Buttons::YesNo) != Answer::Yes)
        return CodeMerge::Declined;
    Transaction tx(db::MainConnection(), error);
    if (!tx.isActive())
        return CodeMerge::Failed;
    for (const QString &table : exchangedCodeTables()) {
        if (!mergeTable(exchange, table, error))
            return CodeMerge::Failed;
    }
    return tx.commit(error) ? CodeMerge::Merged : CodeMerge::Failed;
}

} // namespace exchange
