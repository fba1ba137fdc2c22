#include "summaries.h"

#include "docx.h"

#include "core/appstate.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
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

std::optional<docx::Document> loadTemplate(const QString &relative, QString *error)
{
    docx::Document document;
    if (!document.load(ProgramFolder::resolve(relative), error))
        return std::nullopt;
    return document;
}

// Writes `rows` into `table` from row `first` on: the first into that row, each further one into a
// new last row shaped like it. `step` runs after each row.
template<typename Step>
bool fillRows(docx::Table table, int first, const std::vector<QStringList> &rows, Step &&step, QString *error)
{
    if (!table.isValid() || table.rowCount() != first)
        return fail(error, QStringLiteral("模板的表格格式不对：第%1行应是表格的最后一行").arg(first));
    for (size_t k = 0; k < rows.size(); ++k) {
        const docx::Row row = k == 0 ? table.row(first) : table.appendRow(error);
        if (!row.isValid())
            return false;
        const QStringList &cells = rows[k];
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
    explicit ProgressReset(std::initializer_list<IProgressSink *> bars) : m_bars(bars) {}
    ~ProgressReset()
    {
        for (IProgressSink *bar : m_bars)
            bar->setProgress(0);
    }
    ProgressReset(const ProgressReset &) = delete;
    ProgressReset &operator=(const ProgressReset &) = delete;

private:
    std::vector<IProgressSink *> m_bars;
};

// The save dialog of one summary: its own settings, nothing carried over from another command.
std::optional<QString> chooseFile(IPrompter &prompter)
{
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.filter = QStringLiteral("word文件 (*.docx)");
    spec.askBeforeReplace = false;
    const auto chosen = prompter.fileName(spec);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

void reportFailure(IPrompter &prompter, const QString &document, const QString &error)
{
    prompter.message(document + QStringLiteral("生成失败：") + error, MessageTitle, Icon::Critical, Buttons::Ok);
}

} // namespace

bool writeRecommendedSummary(const std::vector<QStringList> &rows, const QString &path, IProgressSink &bar,
                             QString *error)
{
    const ProgressReset reset{&bar};
    auto document = loadTemplate(RecommendedTemplate, error);
    if (!document)
        return false;
    const int total = int(rows.size());
    int written = 0;
    const bool filled = fillRows(
        document->table(1), RecommendedFirstRow, rows,
        [&] { bar.setProgress(progressAfter(++written, total, bar.maximum())); }, error);
    return filled && document->save(path, error);
}

bool writePanelSummary(const PanelSummary &summary, const QString &path, IProgressSink &mainBar,
                       IProgressSink &panelBar, QString *error)
{
    const ProgressReset reset{&mainBar, &panelBar};
    auto document = loadTemplate(PanelTemplate, error);
    if (!document)
        return false;
    if (!document->insertAtBookmark(TitleBookmark, summary.title, error)
        || !document->copyBlock(SectionBookmark, SectionBookmark, CopiesBookmark, int(summary.groups.size()), error))
        return false;

    const int total = summary.placements();
    int steps = 0;
    const auto step = [&] {
        ++steps;
        mainBar.setProgress(progressAfter(steps, total, mainBar.maximum()));
        panelBar.setProgress(progressAfter(steps, total, panelBar.maximum()));
    };
    if (!fillRows(document->table(1), PanelFirstRow, summary.chairs, step, error))
        return false;
    for (size_t k = 0; k < summary.groups.size(); ++k) {
        const PanelGroup &group = summary.groups[k];
        const int table = int(k) + 2;
        if (!fillRows(document->table(table), PanelFirstRow, group.rows, [] {}, error)
            || !document->setCellText(table, 1, 1, group.caption, error))
            return false;
        step();
    }
    return document->save(path, error);
}

void recommendedSummary(IMainWindow &main)
{
    IPrompter &prompter = main.prompter();
    const auto path = chooseFile(prompter);
    if (!path)
        return;
    QString error;
    const auto rows = recommendedRows(state::ListFilter, &error);
    if (!rows || !writeRecommendedSummary(*rows, *path, main.PgrBar(), &error)) {
        reportFailure(prompter, QStringLiteral("推荐专家汇总表"), error);
        return;
    }
    prompter.message(RecommendedDone, MessageTitle, Icon::Information, Buttons::Ok);
}

void panelSummary(frmZJGroup &editor)
{
    IMainWindow &main = editor.mainWindow();
    IPrompter &prompter = main.prompter();
    const QString document = QStringLiteral("评审专家汇总表");
    QString error;
    const auto allowed = panelSummaryAllowed(&error);
    if (!allowed) {
        reportFailure(prompter, document, error);
        return;
    }
    if (!*allowed) {
        prompter.message(PanelRefusal, MessageTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const auto path = chooseFile(prompter);
    if (!path)
        return;
    const auto summary = readPanelSummary(&error);
    if (!summary) {
        reportFailure(prompter, document, error);
        return;
    }
    panelstate::SelectedUnit = summary->title;
    if (!writePanelSummary(*summary, *path, main.PgrBar(), editor.ProgressBar1Sink(), &error)) {
        reportFailure(prompter, document, error);
        return;
    }
    prompter.message(PanelDone, MessageTitle, Icon::Information, Buttons::Ok);
}

void panelSummaryFromMenu(IMainWindow &main)
{
    const MainEnabler enabler(main);
    panelSummary(frmZJGroup::load(main));
    frmZJGroup::unload();
}

} // namespace documents
