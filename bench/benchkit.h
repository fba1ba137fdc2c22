#pragma once

#include "core/prompter.h"

#include <QSqlDatabase>
#include <QString>

// What the benchmarks share: a prompter that only reports, the best of several runs, and the
// generator of synthetic specialists.
namespace benchkit {

// Answers every message with OK and reports its text on stderr; every other prompt is cancelled.
class SilentPrompter : public IPrompter
{
public:
    Answer message(const QString &text, const QString &, Icon, Buttons) override;
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return {}; }
    std::optional<QString> fileName(const FileDialogSpec &) override { return {}; }
};

// The least of `times` runs of `run`, which answers its milliseconds.
template<typename F>
qint64 best(int times, F &&run)
{
    qint64 least = -1;
    for (int k = 0; k < times; ++k) {
        const qint64 ms = run();
        if (least < 0 || ms < least)
            least = ms;
    }
    return least;
}

// Inserts `rows` synthetic specialists with valid codes into the main database on `db`, in one
// transaction; the same rows for the same count.
[[nodiscard]] bool writeSpecialists(const QSqlDatabase &db, int rows, QString *error);

} // namespace benchkit
