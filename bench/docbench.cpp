// Measures the two summaries at scale beside a plain writer of the same rows.
//
//   docbench                 the summary of 1000 and of 10000 specialists, and the panel summary
//   docbench --rows N        the summary of N specialists only
//   docbench --panel         the panel summary only (39 groups of 13 members)
//   --keep                   leaves the documents written (the folder is named on stderr)
//
// Each figure is the best of five runs, in milliseconds: `summary` writes the summary of the
// listed specialists as the command does once its file is chosen (rows, template, fill, save);
// `summary_reference` reads the same rows with a bare query and writes them as a plain table
// with pugixml and libzip; `panel` and `panel_reference` do the same for the review panel.
#include "benchkit.h"
#include "summaryreference.h"

#include "core/codemeanings.h"
#include "core/database.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/schema.h"
#include "documents/documentframe.h"
#include "documents/docx.h"
#include "documents/summaries.h"
#include "documents/summaryrows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <map>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

constexpr int Repeats = 5;
constexpr int Groups = 39;
constexpr int Members = 13;

bool keepDocuments = false;

// A program folder of its own with `rows` specialists, the built templates and the code meanings.
bool layOut(QTemporaryDir &dir, int rows, QString *error)
{
    if (keepDocuments && dir.isValid()) {
        dir.setAutoRemove(false);
        err << "docbench: the documents stay in " << dir.path() << Qt::endl;
    }
    if (!dir.isValid() || !Schema::layOutProgramFolder(dir.path(), error))
        return false;
    QDir().mkpath(dir.filePath("Templete"));
    for (const QString &name : {documents::RecommendedTemplate, documents::PanelTemplate}) {
        const QString relative = QStringLiteral("Templete/") + name;
        if (!QFile::copy(QStringLiteral(MAVREN_PROGRAM_DIR "/") + relative, dir.filePath(relative))) {
            *error = QStringLiteral("no template ") + relative + QStringLiteral(" in " MAVREN_PROGRAM_DIR);
            return false;
        }
    }
    ProgramFolder::setRoot(dir.path());
    return db::open(db::MainConnectionName, dir.filePath("DB/MVNDB.mdb"), db::OpenMode::ReadWrite, error)
           && benchkit::writeSpecialists(db::MainConnection(), rows, error)
           && CodeMeanings().load(db::MainConnection(), error);
}

// Times `write` on a fresh output name each run; a failure ends the bench.
template<typename F>
qint64 timed(const QTemporaryDir &dir, const QString &stem, F &&write)
{
    int run = 0;
    return benchkit::best(Repeats, [&] {
        const QString path = dir.filePath(QStringLiteral("%1-%2.docx").arg(stem).arg(run++));
        QString error;
        QElapsedTimer timer;
        timer.start();
        if (!write(path, &error)) {
            err << "docbench: " << stem << ": " << error << Qt::endl;
            std::exit(1);
        }
        return timer.elapsed();
    });
}

int runSummary(int rows)
{
    QTemporaryDir dir;
    QString error;
    if (!layOut(dir, rows, &error)) {
        err << "docbench: " << error << Qt::endl;
        return 1;
    }
    ProgressValue bar;
    const qint64 summary = timed(dir, "summary", [&](const QString &path, QString *why) {
        const auto listed = documents::recommendedRows({}, why);
        docx::Document doc;
        return listed && listed->size() == size_t(rows)
               && documents::loadTemplate(documents::RecommendedTemplate, &doc, why)
               && documents::fillRecommendedSummary(doc, *listed, bar, why) && doc.save(path, why);
    });
    const qint64 reference = timed(dir, "reference", [&](const QString &path, QString *why) {
        int written = 0;
        return benchkit::writeSummaryReference(path, &written, why) && written == rows;
    });
    out << "summary " << rows << ' ' << summary << Qt::endl;
    out << "summary_reference " << rows << ' ' << reference << Qt::endl;
    out << "summary_ratio " << rows << ' ' << benchkit::ratio(summary, reference) << Qt::endl;
    db::close(db::MainConnectionName);
    return 0;
}

int runPanel()
{
    QTemporaryDir dir;
    QString error;
    const int candidates = 3 + Groups * Members;
    // Two chairmen and a vice-chairman, then 13 members in each of the groups 1 to 39.
    const bool ok = layOut(dir, candidates, &error)
                    && db::exec(db::MainConnection(),
                                Statement("insert into selectedmvn (MVN_IDCARD,MVN_NAME,MVN_COMPANY,CPY_PHONE,"
                                          "MBL_PHONE,MVN_FAXNUM,MVN_BIRTH,MVN_MAJOR1,MVN_MAJOR2,CODE_01_ID,CODE_07_ID,"
                                          "CODE_18_ID,zywyh) select MVN_IDCARD,MVN_NAME,MVN_COMPANY,CPY_PHONE,MBL_PHONE,"
                                          "MVN_FAXNUM,MVN_BIRTH,MVN_MAJOR1,MVN_MAJOR2,CODE_01_ID,CODE_07_ID,CODE_18_ID,"
                                          "'国防科技工业科学技术奖励评审委员会' from mavren order by rowid"),
                                &error)
                    && db::exec(db::MainConnection(),
                                Statement("update selectedmvn set RealPSJG = case when rowid <= 2 then 40 "
                                          "when rowid = 3 then 41 else (rowid - 4) / ? + 1 end",
                                          {Members}),
                                &error)
                    && db::exec(db::MainConnection(),
                                Statement("update selectedmvn set rpsjgname = case RealPSJG when 40 then '评委会主任' "
                                          "when 41 then '评委会副主任' else '第' || RealPSJG || '专业组' end"),
                                &error);
    if (!ok) {
        err << "docbench: " << error << Qt::endl;
        return 1;
    }
    ProgressValue mainBar, panelBar;
    const qint64 panel = timed(dir, "panel", [&](const QString &path, QString *why) {
        const auto summary = documents::readPanelSummary(why);
        docx::Document doc;
        return summary && summary->groups.size() == size_t(Groups)
               && documents::loadTemplate(documents::PanelTemplate, &doc, why)
               && documents::fillPanelSummary(doc, *summary, mainBar, panelBar, why) && doc.save(path, why);
    });
    const qint64 reference = timed(dir, "panel-reference", [&](const QString &path, QString *why) {
        int tables = 0;
        return benchkit::writePanelReference(path, &tables, why) && tables == Groups + 1;
    });
    out << "panel " << Groups << 'x' << Members << ' ' << panel << Qt::endl;
    out << "panel_reference " << Groups << 'x' << Members << ' ' << reference << Qt::endl;
    out << "panel_ratio " << benchkit::ratio(panel, reference) << Qt::endl;
    db::close(db::MainConnectionName);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption("rows", "The summary of N synthetic specialists only.", "N");
    const QCommandLineOption panelOption("panel", "The panel summary only.");
    const QCommandLineOption keepOption("keep", "Leave the documents written.");
    parser.addOptions({rowsOption, panelOption, keepOption});
    parser.process(app);
    keepDocuments = parser.isSet(keepOption);
    if (parser.isSet(rowsOption))
        return runSummary(parser.value(rowsOption).toInt());
    if (parser.isSet(panelOption))
        return runPanel();

    // Each size in its own process, then how the summary grew with the rows.
    const QStringList keep = keepDocuments ? QStringList{"--keep"} : QStringList{};
    if (!benchkit::printGrowth({1000, 10000}, 1.0, keep, {"summary", "summary_reference"}))
        return 1;
    return benchkit::runSelf(QStringList{"--panel"} + keep) ? 0 : 1;
}
