#pragma once

#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/viewer.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

// What the benchmarks share: prompters and a main window that stand in for the user, the best of
// several runs, runs of this program per size, and the generator of synthetic specialists.
namespace benchkit {

// Answers every message with OK and reports its text on stderr; every other prompt is cancelled.
class SilentPrompter : public IPrompter
{
public:
    Answer message(const QString &text, const QString &, Icon, Buttons) override;
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return {}; }
    std::optional<QString> fileName(const FileDialogSpec &) override { return {}; }
};

// Answers Yes to every question and keeps the text of everything else it is told.
class YesPrompter : public IPrompter
{
public:
    QStringList told;

    Answer message(const QString &text, const QString &, Icon, Buttons buttons) override;
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return {}; }
    std::optional<QString> fileName(const FileDialogSpec &) override { return {}; }
};

// A main window that is never shown, with its own list and progress bar.
class BenchMain : public IMainWindow
{
public:
    explicit BenchMain(IPrompter &prompter) : m_prompter(prompter), m_list(new ListControl(&m_widget)) {}

    ListControl &lsvMain() override { return *m_list; }
    IProgressSink &PgrBar() override { return m_bar; }
    void setStatusText(const QString &) override {}
    QString statusText() const override { return {}; }
    void setMainEnabled(bool) override {}
    bool isMainEnabled() const override { return true; }
    void showMain() override {}
    void refreshList(const Statement &) override {}
    IPrompter &prompter() override { return m_prompter; }
    IViewer &viewer() override { return m_viewer; }
    QWidget *widget() override { return &m_widget; }

private:
    IPrompter &m_prompter;
    DesktopViewer m_viewer; // never used: the benchmarks open no document
    QWidget m_widget;
    ListControl *m_list;
    ProgressValue m_bar;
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

// `a` over `b` with two decimals, `b` taken as at least 1 (figures in milliseconds).
QString ratio(double a, double b);

// Runs this program again with `arguments` and passes its output on; nothing when it failed.
std::optional<QString> runSelf(const QStringList &arguments);

// Runs this program once for each of the two `sizes`, with `--rows N` and `extra`, passing its
// output on, then prints how each figure ("name rows value") grew from the first size to the
// second, the first value taken as at least `floor`. Only the figures in `names` when some are
// given; lines for no rows are left out. False when a run failed.
[[nodiscard]] bool printGrowth(const QList<int> &sizes, double floor, const QStringList &extra = {},
                               const QStringList &names = {});

// Inserts `rows` synthetic specialists with valid codes into the main database on `db`, in one
// transaction; the same rows for the same count.
[[nodiscard]] bool writeSpecialists(const QSqlDatabase &db, int rows, QString *error);

} // namespace benchkit
