/*
 * Fills two kinds of summary document from template tables and shows the progress.
 * recommendedSummary and panelSummary ask for the output path, read the data and pass
 * writeFromTemplate a lambda that does the filling; the fill functions themselves work on an open
 * document and show no messages. Both put their records in through fillRows, and a ProgressReset
 * clears their bars on every way out.
 */
#include "summaries.h"

#include "documentframe.h"
#include "docx.h"

#include "core/appstate.h"
#include "core/mainhost.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "panels/frmzjgroup.h"
#include "panels/panelstate.h"

namespace documents {

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Writes `rows` into `table` from row `first` on: the first into that row, each further one into a
// new last row shaped like it. `step` runs after each row.
template<typename Step>
bool fillRows(docx::Table table, int first, const std::vector<QStringList> &rows, Step &&step, QString *error)
{
    // The table must end at row `first`: appendRow adds after the last row, so rows below `first`
    // would come between the first record and the second. The check also runs for empty `rows`, in
    // which case the row is left as it is and the answer is true.
    if (!table.isValid() || table.rowCount() != first)
        return fail(error, QStringLiteral("模板的表格格式不对：第%1行应是表格的最后一行").arg(first));
    for (size_t k = 0; k < rows.size(); ++k) {
        const docx::Row row = k == 0 ? table.row(first) : table.appendRow(error);
        if (!row.isValid())
            return false;
        const QStringList &cells = rows[k];
        // Surplus cells in the row are accepted and stay as the template has them.
        if (row.cellCount() < cells.size())
            return fail(error, QStringLiteral("模板的表格少于%1列").arg(cells.size()));
        for (int c = 0; c < cells.size(); ++c) {
            if (!row.cell(c + 1).setText(cells.at(c), error))
                return false;
        }
        step();
    }
    return true;
}

// Sets the bars back to 0 however the writing ends.
class ProgressReset
{
public:
    // The pointers are copied because the list's own array does not outlive the declaration. The
    // bars are borrowed and must outlive this object.
    explicit ProgressReset(std::initializer_list<IProgressSink *> bars) : m_bars(bars) {}
    ~ProgressReset()
    {
        for (IProgressSink *bar : m_bars)
            bar->setProgress(0);
    }
    // A copy would set the bars back a second time when it is destroyed.
    ProgressReset(const ProgressReset &) = delete;
    ProgressReset &operator=(const ProgressReset &) = delete;

private:
    std::vector<IProgressSink *> m_bars;
};

} // namespace

bool fillRecommendedSummary(docx::Document &doc, const std::vector<QStringList> &rows, IProgressSink &bar,
                            QString *error)
{
    const ProgressReset reset{&bar};
    // fillRows calls the step only after writing a row, so total is at least 1 whenever
    // progressAfter gets it.
    const int total = int(rows.size());
    int written = 0;
    return fillRows(
        doc.table(1), RecommendedFirstRow, rows,
        [&] { bar.setProgress(progressAfter(++written, total, bar.maximum())); }, error);
}

bool fillPanelSummary(docx::Document &doc, const PanelSummary &summary, IProgressSink &mainBar,
                      IProgressSink &panelBar, QString *error)
{
    const ProgressReset reset{&mainBar, &panelBar};
    // The copying comes before any filling, because the group loop below addresses tables 2
    // onwards and needs them in place.
    if (!doc.insertAtBookmark(TitleBookmark, summary.title, error)
        || !doc.copyBlock(TitleBookmark, CopiesBookmark, int(summary.groups.size()), error))
        return false;

    const int total = summary.placements();
    int steps = 0;
    const auto step = [&] {
        ++steps;
        mainBar.setProgress(progressAfter(steps, total, mainBar.maximum()));
        panelBar.setProgress(progressAfter(steps, total, panelBar.maximum()));
    };
    if (!fillRows(doc.table(1), PanelFirstRow, summary.chairs, step, error))
        return false;
    // Group k goes into table k + 2, as table 1 holds the chairs. A group counts as one step
    // however many rows it has, hence the empty lambda: 4 chairs and 3 groups make 7 steps.
    for (size_t k = 0; k < summary.groups.size(); ++k) {
        const PanelGroup &group = summary.groups[k];
        const int table = int(k) + 2;
        if (!fillRows(doc.table(table), PanelFirstRow, group.rows, [] {}, error)
            || !doc.setCellText(table, 1, 1, group.caption, error))
            return false;
        step();
    }
    return true;
}

void recommendedSummary(IMainWindow &main)
{
    IPrompter &prompter = main.prompter();
    const auto target = chooseOutput(prompter, saveDialog(QStringLiteral("TJZJHZB")));
    if (!target)
        return;
    QString error;
    const auto rows = recommendedRows(state::ListFilter, &error);
    if (!rows) {
        reportFailure(prompter, error);
        return;
    }
    writeFromTemplate(
        prompter, RecommendedTemplate, *target,
        [&](docx::Document &doc, QString *why) { return fillRecommendedSummary(doc, *rows, main.PgrBar(), why); },
        RecommendedDone);
}

void panelSummary(frmZJGroup &editor)
{
    IMainWindow &main = editor.mainWindow();
    IPrompter &prompter = main.prompter();
    QString error;
    const auto allowed = panelSummaryAllowed(&error);
    // No value means that the check itself failed, with the reason in `error`; a value of false is
    // a proper refusal and gets its own message below.
    if (!allowed) {
        reportFailure(prompter, error);
        return;
    }
    if (!*allowed) {
        prompter.message(PanelRefusal, MessageTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const auto target = chooseOutput(prompter, saveDialog(QStringLiteral("ZJHZ")));
    if (!target)
        return;
    const auto summary = readPanelSummary(&error);
    if (!summary) {
        reportFailure(prompter, error);
        return;
    }
    // Set before the writing, so it keeps this title even when the document cannot be written.
    panelstate::SelectedUnit = summary->title;
    writeFromTemplate(
        prompter, PanelTemplate, *target,
        [&](docx::Document &doc, QString *why) {
            return fillPanelSummary(doc, *summary, main.PgrBar(), editor.ProgressBar1Sink(), why);
        },
        PanelDone);
}

void panelSummaryFromMenu(IMainWindow &main)
{
    // Declared first and so destroyed last, after the form is unloaded. The form is loaded because
    // panelSummary takes the main window and the second progress bar from it.
    const MainEnabler enabler(main);
    panelSummary(frmZJGroup::load(main));
    frmZJGroup::unload();
}

} // namespace documents
