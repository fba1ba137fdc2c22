#pragma once

#include <QString>

// The benchmark's yardstick for the two summaries: the same rows read with a bare query on
// MainConnection and written as plain WordprocessingML tables with pugixml and libzip, with no
// template and no document layer.
namespace benchkit {

// Every specialist, in the summary's order and cells, as one table.
[[nodiscard]] bool writeSummaryReference(const QString &path, int *rowsWritten, QString *error);

// The placed candidates: chairmen and vice-chairmen in one table, then one table per group.
[[nodiscard]] bool writePanelReference(const QString &path, int *tablesWritten, QString *error);

} // namespace benchkit
