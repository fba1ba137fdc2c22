#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

class ListControl;

// Lays out `lsv` with `captions` and one row per result row of `sql` (texts as read), as a
// list filler would leave it: the first row current and selected.
void fillList(ListControl &lsv, const QSqlDatabase &db, const QStringList &captions, const QString &sql);

// Selects exactly `rows`.
void selectOnly(ListControl &lsv, const QList<int> &rows);
