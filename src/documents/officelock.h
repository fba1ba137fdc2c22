#pragma once

#include <QString>

// Whether a word processor holds a document open: it keeps a lock file beside the document while
// it is open (LibreOffice ".~lock.NAME#", Word "~$NAME").
namespace office {

bool isOpenInWordProcessor(const QString &path);

} // namespace office
