#pragma once

#include "core/statement.h"

#include <QList>
#include <QString>
#include <QVariantList>

// The custom reports' catalogue rprint.mdb of the fixture's program folder, and files as the
// reports and the word processor leave them.
namespace reportfiles {

// Runs a statement on rprint.mdb; fails the running test with the driver's text on error.
bool onCatalogue(const Statement &statement);
// Every row of a query on rprint.mdb, Nulls as empty texts.
QList<QVariantList> catalogueRows(const QString &sql);

// A small file at `path` (its folder made).
bool touch(const QString &path);
// The lock file LibreOffice keeps beside a document it has open.
bool lockAsOpen(const QString &path);

} // namespace reportfiles
