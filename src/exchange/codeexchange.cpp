/*
 * Copies the code tables between the main database and an exchange database. Both directions first
 * read a source table whole into checked 16-bit rows and then write the target. Export empties the
 * target and writes one row per code; import merges, deciding each row against an in-memory
 * picture of the main table that is updated beside the writes. Each direction runs its tables
 * inside one transaction opened by the public function, so the helpers return on the first error
 * and leave the undoing to it.
 */
#include "codeexchange.h"

#include "columnkinds.h"

#include "core/database.h"
#include "core/errortext.h"
#include "core/preparedstatements.h"
#include "core/prompter.h"
#include "core/waitcursor.h"

#include <QHash>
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
        // Tested after the append: 32767 rows pass, the 32768th fails the table.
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

// Reads the main table completely before the delete, so a bad row there stops the export before
// this target is touched. It has to run inside the transaction of ExportCodeTables, which is what
// brings the deleted rows back if an insert fails.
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
        // Rows come in stored order, so the first of a repeated code wins: (5, A), (5, B) writes
        // only A.
        if (written.contains(row.code))
            continue;
        if (!statements.run(Statement(insert, {row.code, row.meaning}), error))
            return false;
        written.insert(row.code);
    }
    return true;
}

// The main table as the merge's statements would see it: the rows of each code, and how many rows
// hold each meaning. Codes compare as numbers and meanings as texts, as the database compares a
// bound code or meaning with the columns; a row whose code or meaning is of another kind matches
// nothing.
class MainCodeTable
{
public:
    bool read(const QSqlDatabase &main, const QString &name, QString *error)
    {
        QSqlQuery query(main);
        if (!db::select(query, Statement(QStringLiteral("select rowid, code_name, typeof(code_name), code_mean, "
                                                        "typeof(code_mean) from ") + name),
                        error))
            return false;
        while (query.next()) {
            const qint64 row = query.value(0).toLongLong();
            const QString codeKind = query.value(2).toString();
            // A real 5.0 counts as code 5; 5.5 is no whole number and stays out of the index.
            if (codeKind == QLatin1String("integer") || codeKind == QLatin1String("real")) {
                if (const auto code = wholeNumber(query.value(1)))
                    m_rowsOfCode[*code].append(row);
            }
            // A row whose meaning is not text still has its code indexed, so the merge can give it
            // a meaning; until then it counts for none.
            if (query.value(4).toString() == QLatin1String("text"))
                setMeaning(row, query.value(3).toString());
        }
        if (query.lastError().isValid()) {
            if (error)
                *error = describeError(query.lastError());
            return false;
        }
        return true;
    }

    // The pointer leads into the index and may not outlive the next insertion of a code.
    // setMeaning leaves that index alone, so mergeTable can hold the pointer while it updates the
    // rows.
    const QList<qint64> *rowsOf(qint16 code) const
    {
        const auto found = m_rowsOfCode.constFind(code);
        return found == m_rowsOfCode.cend() || found->isEmpty() ? nullptr : &*found;
    }
    // A count can fall to 0 while its entry stays, so finding the key would not be enough; an
    // unknown meaning reads as 0 too.
    bool holdsMeaning(const QString &meaning) const { return m_meaningCount.value(meaning) > 0; }

    void inserted(qint64 row, qint16 code, const QString &meaning)
    {
        m_rowsOfCode[code].append(row);
        setMeaning(row, meaning);
    }
    // Works for a row with or without an earlier meaning. The old one is counted down before the
    // new one is counted up, so setting the same meaning again changes nothing. If one row alone
    // holds A, giving it B takes A to 0, and A is then free for another code.
    void setMeaning(qint64 row, const QString &meaning)
    {
        const auto old = m_meaningOfRow.constFind(row);
        if (old != m_meaningOfRow.cend())
            --m_meaningCount[*old];
        m_meaningOfRow.insert(row, meaning);
        ++m_meaningCount[meaning];
    }

private:
    QHash<qint64, QList<qint64>> m_rowsOfCode;
    QHash<qint64, QString> m_meaningOfRow;
    QHash<QString, int> m_meaningCount;
};

// One pass over each table: the main table is read once and kept up to date beside the writes, so
// that a large exchange table takes no longer than its rows.
bool mergeTable(const QSqlDatabase &exchange, const QString &table, QString *error)
{
    QList<CodeRow> rows;
    if (!readCodeTable(exchange, table, &rows, error))
        return false;
    const QSqlDatabase main = db::MainConnection();
    const QString name = quoteName(table);
    MainCodeTable current;
    if (!current.read(main, name, error))
        return false;
    PreparedStatements statements(main);
    const QString insert = QStringLiteral("insert into ") + name + QStringLiteral(" (code_name, code_mean) values (?, ?)");
    const QString update = QStringLiteral("update ") + name + QStringLiteral(" set code_mean = ? where rowid = ?");
    // Each row is decided by the table as the rows before it left it.
    for (const CodeRow &row : rows) {
        // The order of the exchange rows matters. With main 1=A, 2=C, the rows 1=B, 2=A set code 1
        // to B, which frees A for code 2. In the order 2=A, 1=B, A is still held when code 2
        // comes, so 2 keeps C.
        const QList<qint64> *present = current.rowsOf(row.code);
        if (!present) {
            QSqlQuery *query = statements.run(Statement(insert, {row.code, row.meaning}), error);
            if (!query)
                return false;
            // The new rowid enters the index so that a later exchange row with the same code finds
            // this row instead of inserting a second one.
            current.inserted(query->lastInsertId().toLongLong(), row.code, row.meaning);
            continue;
        }
        // The meaning may be held under another code or this one, so a row that is already the
        // same costs no write.
        if (current.holdsMeaning(row.meaning))
            continue;
        // Every row of the code takes the meaning.
        for (const qint64 target : *present) {
            if (!statements.run(Statement(update, {row.meaning, target}), error))
                return false;
            current.setMeaning(target, row.meaning);
        }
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
    // The question comes before the wait cursor and the transaction, so neither is held while the
    // user decides.
    if (prompter.message(QStringLiteral("是否要导入代码？"), MessageTitle, Icon::None, Buttons::YesNo) != Answer::Yes)
        return CodeMerge::Declined;
    const WaitCursor wait;
    Transaction tx(db::MainConnection(), error);
    if (!tx.isActive())
        return CodeMerge::Failed;
    for (const QString &table : exchangedCodeTables()) {
        // A failure in a late table also undoes the tables merged before it, as nothing is
        // committed until all are through.
        if (!mergeTable(exchange, table, error))
            return CodeMerge::Failed;
    }
    return tx.commit(error) ? CodeMerge::Merged : CodeMerge::Failed;
}

} // namespace exchange
