/*
 * Builds the recycle-bin window and runs its two commands, restore and purge, on the rows selected
 * in LsvMain. The work on the entries is done by recyclebin, which fills a Report that is turned
 * here into one message for the user. The main window is disabled once the bin has been loaded,
 * and m_closed records whether closing has already given it back.
 */
#include "frmbackup.h"

#include "recyclebin.h"

#include "core/appstate.h"
#include "core/clslistview.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/prompter.h"
#include "core/shortlist.h"
#include "core/twips.h"
#include "core/windowplacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString ListTip = QStringLiteral("单击鼠标为选中此记录，可单选，也可以多选，默认是第一条记录！");

// Where the list may lie: clear of the buttons below it.
constexpr int ListLeft = 50, ListTop = 600, ListWidth = 14675, ListHeight = 7750;

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QColor &face)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // A style sheet replaces the native drawing of the button, so the pressed look has to be given
    // as well: the same colour, darkened by a factor of 1.15.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }"
                                         "QPushButton:pressed { background-color: %2; }")
                              .arg(face.name(), face.darker(115).name()));
    return button;
}

} // namespace

frmBackUp::frmBackUp(IMainWindow &main, IPrompter &prompter)
    : m_main(main), m_prompter(prompter), m_progress(nullptr)
{
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("回收站"));
    placement::fixedTopLevel(this, 14775, 9900, main.widget());
    setWindowModality(Qt::ApplicationModal);

    Label1 = new QLabel(QStringLiteral("回收站"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(placement::songTi(15.75, true));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    placement::place(Label1, 240, 120, 2400, 420);

    Label3 = new QLabel(QStringLiteral("待物理删除的专家有："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: blue;"));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placement::place(Label3, 8800, 200, 3400, 300);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    placement::place(Label2, 12200, 200, 2300, 300);

    LsvMain = new ListControl(this);
    LsvMain->setObjectName(QStringLiteral("LsvMain"));
    // Queued, so the message box opens from the event loop and not in the middle of the list's own
    // read, where its nested loop could call back into the list.
    connect(
        LsvMain, &ListControl::readFailed, this,
        [this](const QString &error) { m_prompter.inform(error, Icon::Critical); }, Qt::QueuedConnection);
    placement::place(LsvMain, ListLeft, ListTop, ListWidth, ListHeight);

    Command1 = makeButton(this, "Command1", QStringLiteral("从回收站恢复数据"), QColor(0xff, 0x80, 0x80));
    Command3 = makeButton(this, "Command3", QStringLiteral("从回收站删除数据"), QColor(0xc0, 0xff, 0xff));
    Command2 = makeButton(this, "Command2", QStringLiteral("返回"), QColor(0xff, 0xc0, 0x80));
    // The list ends at 600 + 7750 = 8350 twips, so buttons at 8500 leave 150 clear. Moving this
    // row up means reducing ListHeight too.
    placement::place(Command1, 3600, 8500, 2400, 480);
    placement::place(Command3, 6300, 8500, 2400, 480);
    placement::place(Command2, 9000, 8500, 2400, 480);

    PgrBar = new QProgressBar(this);
    PgrBar->setObjectName(QStringLiteral("PgrBar"));
    PgrBar->setRange(0, 100);
    PgrBar->setValue(0);
    PgrBar->setTextVisible(false);
    placement::place(PgrBar, 0, 9150, 14775, 300);
    // The sink was initialised with a null bar because the bar did not exist yet. It must get the
    // real one before a command can run.
    m_progress = ProgressBarSink(PgrBar);

    connect(Command1, &QPushButton::clicked, this, &frmBackUp::Data_DELHSZ);
    connect(Command3, &QPushButton::clicked, this, &frmBackUp::purgeSelected);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    // Comes last because it writes to the labels and fills the list made above.
    Form_Load();
}

frmBackUp::~frmBackUp()
{
    // Covers a window destroyed without having been closed: closeEvent() has not run, so the main
    // window is given back here, without a rebuild of the list.
    if (!m_closed)
        m_main.setMainEnabled(true);
}

void frmBackUp::Form_Load()
{
    countBin();
    refreshBin();
    m_main.setMainEnabled(false);
}

void frmBackUp::countBin()
{
    QString error;
    // The number comes from recyclebin and not from the rows of LsvMain, which are listed under
    // ListFilter.
    const auto n = recyclebin::countEntries(&error);
    // Without a count the labels keep their last text; an unreadable bin is not shown as an empty
    // one.
    if (!n) {
        m_prompter.inform(error, Icon::Critical);
        return;
    }
    if (*n != 0) {
        Label3->setText(QStringLiteral("待物理删除的专家有："));
        Label2->setText(QString::number(*n) + QStringLiteral("人。"));
        LsvMain->setToolTip(ListTip);
    } else {
        // With an empty bin the caption, the number and the hint about selecting rows go together,
        // as there is nothing to select.
        Label3->clear();
        Label2->clear();
        LsvMain->setToolTip(QString());
    }
}

void frmBackUp::refreshBin()
{
    QString error;
    clsListview filler(m_main);
    const bool filled = filler.RefreshBackUpListview(*LsvMain, state::ListFilter, &error);
    // The filler sizes the list by the screen; this window's size is fixed, so the list keeps
    // clear of the buttons below it.
    const QRect room(twips::toPixelsX(ListLeft), twips::toPixelsY(ListTop), twips::toPixelsX(ListWidth),
                     twips::toPixelsY(ListHeight));
    // Intersecting can shrink the list but not enlarge it. It runs after the fill, which sets the
    // size, and before the message, so the layout is right even when the fill failed.
    LsvMain->setGeometry(LsvMain->geometry().intersected(room));
    if (!filled)
        m_prompter.inform(error, Icon::Critical);
}

namespace {

// The entries a command passed over, each named by its ID: gone from the bin, or failed.
QString leftOver(const recyclebin::Report &report, const QString &failedHead)
{
    // Each part begins with its own line break, so the result can follow a sentence directly and
    // is empty when nothing was left over.
    QString text;
    if (!report.gone.isEmpty())
        text += QStringLiteral("\n已不在回收站中：") + shortList(report.gone, QStringLiteral("、"));
    if (!report.failed.isEmpty())
        text += QLatin1Char('\n') + failedHead + QLatin1Char('\n') + shortList(report.failed, QStringLiteral("\n"));
    // The photo moves come capped already, with their own count.
    if (!report.photoProblems.isEmpty())
        text += QStringLiteral("\n照片未能移动：\n") + report.photoProblems.join(QLatin1Char('\n'));
    return text;
}

} // namespace

void frmBackUp::Data_DELHSZ()
{
    QString error;
    int restored = 0;
    recyclebin::Report report;
    // Counted before the restore, which works on the list; afterwards the selection may no longer
    // be what the user chose. The messages below compare it with restored.
    const int selected = int(LsvMain->selectedRows().size());
    switch (recyclebin::restoreSelected(*LsvMain, m_prompter, m_progress, &restored, &error, &report)) {
    case recyclebin::Outcome::Cancelled:
        // A plain cancel needs no message. One is shown when the report holds something, together
        // with the number restored so far.
        if (!report.gone.isEmpty() || !report.failed.isEmpty() || !report.photoProblems.isEmpty())
            m_prompter.inform(QStringLiteral("已经恢复了（ ") + QString::number(restored)
                                  + QStringLiteral(" ）个专家的数据。") + leftOver(report, QStringLiteral("以下专家未能恢复：")),
                              Icon::Exclamation);
        return;
    case recyclebin::Outcome::Failed:
        m_prompter.inform(error, Icon::Critical);
        return;
    case recyclebin::Outcome::Done:
        break;
    }
    // A restore that restored nothing, or less than was selected, is never told as done.
    if (LsvMain->itemCount() > 0) {
        // With five selected and three restored, the later branches report 3 and 5 - 3 = 2. If
        // failed and photoProblems are empty, the missing two are put down to entries already
        // gone; otherwise leftOver() lists the reasons.
        if (selected == 0)
            m_prompter.inform(QStringLiteral("请选择要恢复的专家！"));
        else if (restored == selected && report.photoProblems.isEmpty())
            m_prompter.inform(QStringLiteral("数据恢复成功！"));
        else if (report.failed.isEmpty() && report.photoProblems.isEmpty())
            m_prompter.inform(QStringLiteral("已经恢复了（ ") + QString::number(restored)
                                  + QStringLiteral(" ）个专家的数据，另有（ ") + QString::number(selected - restored)
                                  + QStringLiteral(" ）个选中的专家已不在回收站中，没有恢复！\n")
                                  + shortList(report.gone, QStringLiteral("、")),
                              Icon::Exclamation);
        else
            m_prompter.inform(QStringLiteral("已经恢复了（ ") + QString::number(restored)
                                  + QStringLiteral(" ）个专家的数据，另有（ ") + QString::number(selected - restored)
                                  + QStringLiteral(" ）个选中的专家没有恢复！")
                                  + leftOver(report, QStringLiteral("以下专家未能恢复：")),
                              Icon::Exclamation);
    }
    PgrBar->hide();
}

void frmBackUp::purgeSelected()
{
    // The row count is tested first, so an empty list does not raise the question.
    if (LsvMain->itemCount() > 0
        && m_prompter.message(QStringLiteral("是否确实要从回收站删除选中的数据吗？"), MessageTitle, Icon::None,
                              Buttons::YesNo)
               == Answer::Yes) {
        QString error;
        recyclebin::Report report;
        const bool purged = recyclebin::purgeSelected(*LsvMain, m_progress, &error, &report);
        // The list is read again before the result is told, also after a failure, so the user sees
        // the bin as it now stands behind the message.
        refreshBin();
        // A purge that left nothing over ends without a message; the shorter list and the new
        // count show it.
        if (!purged)
            m_prompter.inform(error, Icon::Critical);
        else if (!report.gone.isEmpty() || !report.failed.isEmpty() || !report.photoProblems.isEmpty())
            m_prompter.inform(QStringLiteral("已经从回收站删除了（ ") + QString::number(report.done)
                                  + QStringLiteral(" ）个专家的数据。")
                                  + leftOver(report, QStringLiteral("以下专家未能删除：")),
                              Icon::Exclamation);
    }
    // Hiding the bar and counting again happen on each path, including when the question was
    // answered with no.
    PgrBar->hide();
    countBin();
}

void frmBackUp::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        // Set before the rebuild, so that a second close event does not repeat the work and the
        // destructor does not enable the main window again.
        m_closed = true;
        hide();
        // The enabler lives to the end of this block, so the main window becomes usable after
        // refreshList() has finished, not while the list is being rebuilt.
        MainEnabler enabler(m_main);
        m_main.refreshList(state::ListFilter);
    }
    event->accept();
}
