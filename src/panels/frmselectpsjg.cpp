/*
 * Lets the user pick an organization and one of its units, then hands both positions to the
 * frmZJGroup editor. open keeps a single window through s_instance and shows it once loadLastPanel
 * has read the previous choice. Choosing in Combo1 fills Combo2; confirm stores the choice in
 * panelstate, asks before a change of panel resets the placements, requires at least one candidate
 * and then gives way to the editor. The main window is disabled on construction, and m_enabler is
 * released on closing.
 */
#include "frmselectpsjg.h"

#include "frmzjgroup.h"
#include "panelstate.h"
#include "panelwidgets.h"
#include "panelwork.h"

#include "core/dbrecord.h"
#include "core/progress.h"
#include "core/prompter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The window now open, or null. It is set by open and cleared on closing or destruction.
frmSelectPSJG *s_instance = nullptr;

} // namespace

frmSelectPSJG *frmSelectPSJG::open(IMainWindow &main)
{
    if (s_instance) {
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    auto *window = new frmSelectPSJG(main);
    QString error;
    if (!window->loadLastPanel(&error)) {
        main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        delete window;
        return nullptr;
    }
    // Registered after loading has succeeded, so instance() does not hand out a window that is
    // about to be deleted.
    s_instance = window;
    window->show();
    return window;
}

frmSelectPSJG *frmSelectPSJG::instance()
{
    return s_instance;
}

// Closing runs closeEvent, which clears s_instance; with no window open this does nothing.
void frmSelectPSJG::unload()
{
    if (s_instance)
        s_instance->close();
}

frmSelectPSJG::frmSelectPSJG(IMainWindow &main) : QWidget(nullptr), m_main(main)
{
    m_enabler.emplace(main);
    setObjectName(QStringLiteral("frmSelectPSJG"));
    panels::setUpPanelWindow(this, QStringLiteral("选择评审机构"), 7815, 2700, main.widget());

    auto combo = [this](const char *name, int l, int t, int w, int h) {
        auto *widget = new QComboBox(this);
        widget->setObjectName(QLatin1String(name));
        // Both boxes start disabled: loadLastPanel enables Combo1, and chooseOrganization enables
        // Combo2 once it has units to offer.
        widget->setEnabled(false);
        placement::place(widget, l, t, w, h);
        return widget;
    };

    Label2 = panels::addLabel(this, "Label2", QStringLiteral("提示：若你上次已选择，要编辑旧的请按下面选择。"), 600,
                              120, 7095, 375, 14.25, true);
    Label3 = panels::addLabel(this, "Label3", QStringLiteral("已选评审组织"), 600, 600, 6495, 375, 12);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    placement::place(Line1, 0, 1050, 7815, 60);
    Label1 = panels::addLabel(this, "Label1", QStringLiteral("请选择评审组织"), 600, 1400, 2295, 375, 15);
    Combo1 = combo("Combo1", 3120, 1400, 1815, 330);
    Combo2 = combo("Combo2", 5520, 1400, 1935, 330);
    Command1 = panels::addButton(this, "Command1", QStringLiteral("确定"), 5040, 2030, 975, 375);
    Command2 = panels::addButton(this, "Command2", QStringLiteral("取消"), 6480, 2030, 975, 375);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmSelectPSJG::chooseOrganization);
    connect(Command1, &QPushButton::clicked, this, &frmSelectPSJG::confirm);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    m_main.setMainEnabled(false);
}

frmSelectPSJG::~frmSelectPSJG()
{
    // A closed window may be destroyed after a new one has been registered; the comparison keeps
    // the newer pointer. It also covers a window whose loading failed and that was never
    // registered.
    if (s_instance == this)
        s_instance = nullptr;
}

void frmSelectPSJG::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Cleared on closing, without waiting for destruction, so that open can build a new window at
    // once instead of raising this one.
    if (s_instance == this)
        s_instance = nullptr;
    m_enabler.reset();
}

// A successful read may still find no earlier choice; that is not an error, and the label then
// says so.
bool frmSelectPSJG::loadLastPanel(QString *error)
{
    std::optional<panels::LastPanel> last;
    if (!panels::readLastPanel(&last, error))
        return false;
    if (last) {
        Label3->setText(last->organization + QStringLiteral("  组的： ") + last->unit);
        panelstate::LastOrganization = last->organization;
        panelstate::LastUnit = last->unit;
    } else {
        Label3->setText(QStringLiteral("上次没有选择过评审组织："));
    }
    {
        // Filling an empty combo box selects its first item, which would run chooseOrganization
        // and load units nobody asked for. The signal stays blocked until the index is back at -1.
        const QSignalBlocker blocker(Combo1);
        Combo1->setEnabled(true);
        Combo1->clear();
        Combo1->addItems(panels::organizations());
        Combo1->setCurrentIndex(-1);
    }
    Combo2->clear();
    Combo2->setEnabled(false);
    return true;
}

void frmSelectPSJG::chooseOrganization()
{
    const QSignalBlocker blocker(Combo2);
    // Emptied before anything can fail, so units of the previous organization are not left beside
    // a new one.
    Combo2->clear();
    const int organization = Combo1->currentIndex();
    if (organization < 0)
        return;
    QString error;
    const auto units = panels::unitEntries(organization, &error);
    if (!units) {
        m_main.prompter().message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return;
    }
    Combo2->addItems(*units);
    // With no current item the text is empty, and confirm refuses it until the user has really
    // picked a unit.
    Combo2->setCurrentIndex(-1);
    Combo2->setEnabled(true);
}

void frmSelectPSJG::confirm()
{
    IPrompter &prompter = m_main.prompter();
    // Stored before the checks below, so panelstate holds this choice even when one of them
    // returns early.
    panelstate::SelectedUnit = Combo2->currentText();
    panelstate::SelectedOrganization = Combo1->currentText();
    panelstate::SelectedUnitCopy = Combo2->currentText();
    if (panelstate::SelectedUnit.trimmed().isEmpty()) {
        prompter.message(QStringLiteral("选项不能为空 ！！！"), MessageTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }

    QString error;
    // Compares with the choice loadLastPanel stored. Any answer but Yes leaves the placements
    // alone and this window open for another choice.
    if (panels::isChangeOfPanel(panelstate::SelectedOrganization, panelstate::SelectedUnitCopy,
                                panelstate::LastOrganization, panelstate::LastUnit)) {
        const Answer answer = prompter.message(
            QStringLiteral("对不起，你选择的评审机构和上次不一样，如果继续将清除已选专家 ！是否继续？"), MessageTitle,
            Icon::None, Buttons::YesNo);
        if (answer != Answer::Yes)
            return;
        if (!panels::resetPlacements(&error)) {
            prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
            return;
        }
    }

    const auto count = dbRecord::GetRSCount(Statement(QStringLiteral("select * from selectedmvn")), &error);
    // A failed count and a count of 0 are told apart: the first shows the database error, the
    // second asks for candidates. Both leave the window open.
    if (!count) {
        prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        return;
    }
    if (*count < 1) {
        prompter.message(QStringLiteral("没有添加拟选专家，请检查后再进行！"), MessageTitle, Icon::None, Buttons::Ok);
        m_main.PgrBar().setProgress(0);
        return;
    }

    frmZJGroup &editor = frmZJGroup::load(m_main);
    // The editor receives list positions, not texts, and is prepared while this window still
    // stands, because both boxes are read here.
    if (!editor.prepare(Combo1->currentIndex(), Combo2->currentIndex(), &error)) {
        // The panel work ends: both windows close and the main window comes back.
        prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
        frmZJGroup::unload();
        close();
        m_main.PgrBar().setProgress(0);
        return;
    }
    // closeEvent runs before the editor appears. Even with delete-on-close Qt destroys the window
    // later, from the event loop, so m_main can still be used below.
    close();
    editor.showForEditing();
    m_main.PgrBar().setProgress(0);
}
