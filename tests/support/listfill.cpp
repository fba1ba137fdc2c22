/*
 * Fills a list control with the texts of a query and sets its selection.
 */
#include "listfill.h"

#include "core/listcontrol.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

void fillList(ListControl &lsv, const QSqlDatabase &db, const QStringList &captions, const QString &sql)
{
    lsv.clearColumnHeaders();
    lsv.clearItems();
    for (const QString &caption : captions)
        lsv.addColumnHeader(caption, 1000);
    QSqlQuery q(db);
    // The test is only marked as failed here; the loop below then reads no row and the list stays
    // empty.
    if (!q.exec(sql))
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
    std::vector<QStringList> rows;
    while (q.next()) {
        QStringList cells;
        // The query must yield at least as many columns as there are captions. Null becomes an
        // empty text.
        for (int k = 0; k < captions.size(); ++k)
            cells.append(q.value(k).toString());
        rows.push_back(cells);
    }
    lsv.addItems(std::move(rows));
}

void selectOnly(ListControl &lsv, const QList<int> &rows)
{
    lsv.clearSelection();
    for (int row : rows)
        lsv.setItemSelected(row, true);
}
