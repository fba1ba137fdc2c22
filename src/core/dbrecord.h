#pragma once

#include "database.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

class IPrompter;

// Stateless reads of the main database (or of a connection handed in).
class dbRecord
{
public:
    // Opens the database file at `path` under `connectionName` (never creating it), with each of
    // `tables` readable. On failure shows "数据库连接错误！" and answers false.
    static bool dbConect(const QString &connectionName, const QString &path, IPrompter &prompter,
                         db::OpenMode mode = db::OpenMode::ReadWrite, const QStringList &tables = {});

    // Row `I` (0-based) of the statement's result into `RowValues`, one element per column, a
    // Null as the empty text. Answers whether that row exists. A statement that fails or has no
    // rows leaves `RowValues` as it was; a row number at or past the end gives one empty text
    // per column. Callers must check the answer before acting on the values.
    static bool GetRSContent(const Statement &sqlstring, int I, QVariantList &RowValues,
                             const QSqlDatabase &db = db::MainConnection());

    // The number of rows of the statement's result; nothing (with `error`) when it fails.
    static std::optional<int> GetRSCount(const Statement &sqlstring, QString *error,
                                         const QSqlDatabase &db = db::MainConnection());

    // " from(...)" joining mavren with every code table that table `code` lists, in its order.
    static std::optional<QString> GetFromSql(QString *error,
                                             const QSqlDatabase &db = db::MainConnection());

    // The column names of `Table` in the table's column order.
    static std::optional<QStringList> GetFieldsName(const QString &Table, const QSqlDatabase &Conection,
                                                    QString *error);

    // Every row of the result in one pass, Nulls as empty texts: for the short results (catalogue
    // rows, code tables, single records) that callers would otherwise read row by row.
    static std::optional<QList<QVariantList>> GetRows(const Statement &sqlstring, QString *error,
                                                      const QSqlDatabase &db = db::MainConnection());
};
