/*
 * Reads the code tables into string lists once and answers lookups from memory. load() fills one
 * list per table, member() hands out a list, and CodeMeaningAt() picks the element one below the
 * code it is given. Lookups before a successful load find empty lists and give empty text.
 */
#include "codemeanings.h"

#include "convert.h"
#include "database.h"
#include "errortext.h"

#include <QSqlError>
#include <QSqlQuery>

QString CodeDictionary::tableName(int n)
{
    return QStringLiteral("CODE_%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString codeTableStoredOrder() { return QStringLiteral(" order by rowid"); }

bool CodeDictionary::load(const QSqlDatabase &db, QString *error)
{
    std::array<QStringList, TableCount> members;
    for (int n = 1; n <= TableCount; ++n) {
        const QString table = tableName(n);
        auto fail = [&](const QSqlQuery &query) {
            if (error)
                *error = QStringLiteral("代码表%1无法读取：%2").arg(table, describeError(query.lastError()));
            return false;
        };
        QSqlQuery size(db);
        size.setForwardOnly(true);
        const QString sizeSql = isGroupTable(n) ? QStringLiteral("select max(code_name) from %1")
                                                : QStringLiteral("select count(*) from %1");
        if (!size.exec(sizeSql.arg(table)) || !size.next())
            return fail(size);
        // max() over an empty group table is Null, which counts as 0 here.
        const int count = std::max<int>(0, toInt16(size.value(0)).value_or(0));
        // One element more than count, so that a group's highest code_name is itself a valid
        // index.
        QStringList meanings(count + 1);

        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        if (isGroupTable(n)) {
            if (!rows.exec(QStringLiteral("select code_name,Code_Mean from %1").arg(table)))
                return fail(rows);
            while (rows.next()) {
                const auto code = toInt16(rows.value(0));
                if (code && *code >= 0 && *code <= count)
                    meanings[*code] = rows.value(1).toString();
            }
        } else {
            if (!rows.exec(QStringLiteral("select Code_Mean from %1").arg(table) + codeTableStoredOrder()))
                return fail(rows);
            // Row order sets the code: the first row lands at index 0 and is found as code 1.
            for (int k = 0; k < count && rows.next(); ++k)
                meanings[k] = rows.value(0).toString();
        }
        members[n - 1] = std::move(meanings);
    }
    // Replaced only after every table was read, so a failed load leaves the earlier contents and
    // flag untouched.
    m_members = std::move(members);
    m_loaded = true;
    return true;
}

const QStringList &CodeDictionary::member(int n) const
{
    static const QStringList none;
    if (n < 1 || n > TableCount)
        return none;
    return m_members[n - 1];
}

CodeDictionary &CodeMeanings()
{
    static CodeDictionary dictionary;
    return dictionary;
}

QString CodeMeaningAt(const QStringList &array, int c)
{
    if (c < -32768 || c > 32767)
        return QString();
    // Flat code 3 reads index 2; a group's code_name 205 is asked for as 206 and reads index 205.
    const int index = c - 1;
    if (index < 0 || index >= array.size())
        return QString();
    return array.at(index);
}
