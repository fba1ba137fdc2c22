/*
 * Shows one specialist's record as a ruled form and carries it from the boxes to clsMavrenInfo for
 * saving. Text boxes and combos go by number: the same index picks the label, the tooltip, the
 * typing rule and the place in the saved content, so the numbering must stay fixed. Whether the ID
 * box is enabled tells a new record from a stored one: enabled, the typed ID counts; disabled,
 * m_storedKey does. The state values EditState and RecordSaved are shared with the rest of the
 * program, and unload() uses the latter to decide whether the main list is rebuilt.
 */
#include "frmmavreninfo.h"

#include "clsmavreninfo.h"
#include "fieldrules.h"

#include "core/appstate.h"
#include "core/convert.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/singlelineedit.h"
#include "core/twips.h"
#include "core/windowplacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

int px(int t) { return twips::toPixelsX(t); }
int py(int t) { return twips::toPixelsY(t); }

// Box 17 is multi-line here but is not one of fieldrules' long texts, so the 49-character limit
// applies to it.
bool isMultiLine(int i) { return i == 15 || i == 16 || i == 17 || i == 23; }

// The runs of blanks in a label's text are where it may break ("单位对   外名称：" reads
// "单位对" over "外名称："): the text is broken there into the lines that fit the label's width,
// and nowhere else; a text that fits keeps its blanks ("传    真：").
void breakAtBlanks(QLabel *label)
{
    // Each match is one word and the blanks after it; the blanks are held in gap until it is known
    // whether the next word joins the line.
    static const QRegularExpression word(QStringLiteral("(\\S+)(\\s*)"));
    // The font and the geometry must be set before this call, as they decide where the text
    // breaks.
    const QFontMetrics metrics(label->font());
    QStringList lines{QString()};
    QString gap;
    for (auto it = word.globalMatch(label->text().trimmed()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString joined = lines.last() + gap + match.captured(1);
        // The first word is taken even if it is wider than the label; otherwise the text would
        // begin with an empty line. For "单位对   外名称：" the joined text is measured with its blanks,
        // and if it is too wide the second word starts a new line and the blanks are dropped.
        if (lines.last().isEmpty() || metrics.horizontalAdvance(joined) <= label->width())
            lines.last() = joined;
        else
            lines.append(match.captured(1));
        gap = match.captured(2);
    }
    // With word wrap on, QLabel could break the lines again at places of its own.
    label->setWordWrap(false);
    label->setText(lines.join(QLatin1Char('\n')));
}

// The position in the table is the box number, so an entry inserted or moved would shift the label
// and tooltip of the boxes after it. The strings are UTF-8 and are converted where they are used.
struct TextSpec
{
    const char *label;
    const char *tip;
};

// Labels and tooltips of txt(0)..txt(23).
const TextSpec textSpecs[frmMavrenInfo::TextCount] = {
    {"身份证号：", "输入标准的身份证号码！"},
    {"姓名：", "最多输入六个汉字！"},
    {"工作单位：", "输入工作单位！"},
    {"通信地址：", "输入通信地址！"},
    {"单位对   外名称：", "输入单位对外名称！"},
    {"单位电话：", "输入数字和‘-’！"},
    {" 移动电话：", "输入数字字符！"},
    {"邮政编码：", "输入标准的邮政编码！"},
    {"传    真：", "输入数字和‘-’！"},
    {"Email：", "输入电子邮件地址！"},
    {"最后毕   业学校：", "输入最后毕业学校！"},
    {"最后毕   业时间：", "输入最后毕业时间四位年份！"},
    {"行政职务：", "输入行政职务！"},
    {" 秘书或     联系人：", "最多输入六个汉字！"},
    {"秘书或联   系人电话：", "输入数字字符和‘-’！"},
    {"所在单位推荐意见：", "所在单位推荐意见！"},
    {"主管部门（单位）审批意见：", "主管部门（单位）审批意见！"},
    {"", "输入科技奖励情况！"},
    {"出生年月：", "输入出生年四位年份！"},
    {"所学专业：", "输入所学专业！"},
    {"1、", "业务专长 1 ！"},
    {"2、", "业务专长 2 ！"},
    {"住宅电话：", "输入数字和‘-’！"},
    {"1.主要学术成就；  2.论文（著作）发表情况；     3.曾获科技奖励情况：", "输入主要学术成就、论文和获奖情况！"},
};

// Labels of Cmb(0)..Cmb(18); the committee, field and group combos have none.
const char *const comboLabels[frmMavrenInfo::ComboCount] = {
    "性别：", "民族：", "主管部门  （单位）：", "文化程度：", "最高学位：", "行政级别：", "职   称：",
    "懂何种外语：", "人员密级：", "工作状态：", "", "", "", "", "", "", "政治面貌：", "", ""};

} // namespace

frmMavrenInfo::frmMavrenInfo(IMainWindow &main) : QWidget(nullptr), m_main(main)
{
    // Loading the form disables the main window; the enabler gives it back whatever happens.
    m_enabler = std::make_unique<MainEnabler>(main);
    m_main.setMainEnabled(false);

    setObjectName(QStringLiteral("frmMavrenInfo"));
    // Closing deletes the form, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint turns off the default title-bar buttons. With the close button alone
    // added back, there is none to maximise a form of fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Talvenor(V1.1)"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Set before the controls are made: they inherit this font, and breakAtBlanks() measures with
    // it.
    setFont(placement::songTi(10.5));

    // layOut() places the controls made here, so the order of these two calls is fixed.
    buildControls();
    layOut();
    placement::ownBy(this, main.widget());
}

// If the form is destroyed without having been closed, m_enabler is still held, and its end gives
// the main window back.
frmMavrenInfo::~frmMavrenInfo() = default;

IPrompter &frmMavrenInfo::prompter() const { return m_main.prompter(); }

QString frmMavrenInfo::text(int i) const
{
    if (const auto *line = qobject_cast<QLineEdit *>(m_txt.at(i)))
        return line->text();
    // buildControls() makes two kinds of box, so one that is not a line edit is a plain text edit
    // and the cast holds.
    return static_cast<QPlainTextEdit *>(m_txt.at(i))->toPlainText();
}

// Setting text this way raises no key event, so the typing rules do not see it. The caller answers
// for the content.
void frmMavrenInfo::setText(int i, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_txt.at(i)))
        line->setText(text);
    else
        static_cast<QPlainTextEdit *>(m_txt.at(i))->setPlainText(text);
}

void frmMavrenInfo::buildControls()
{
    // Capturing the form is sound here: the filters belong to the boxes and the boxes to the form,
    // so none of them outlives it.
    const auto tell = [this](const QString &message) {
        prompter().message(message, MessageTitle, Icon::Information, Buttons::Ok);
    };
    for (int i = 0; i < TextCount; ++i) {
        QWidget *box = nullptr;
        if (isMultiLine(i)) {
            auto *edit = new QPlainTextEdit(this);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without this, Tab would be typed into the text and the tab chain set in layOut()
            // would stop at this box.
            edit->setTabChangesFocus(true);
            box = edit;
        } else {
            box = new SingleLineEdit(this);
        }
        box->setObjectName(QStringLiteral("txt_%1").arg(i));
        box->setToolTip(QString::fromUtf8(textSpecs[i].tip));
        // The box owns the filter, and i picks the rules that apply to it.
        new fieldrules::BoxFilter(box, i, tell);
        m_txt.append(box);
    }
    QPalette red = m_txt[0]->palette();
    red.setColor(QPalette::Text, Qt::red);
    m_txt[0]->setPalette(red);
    // Of two filters on one object the one installed last runs first, so the form sees the ID
    // box's events before the BoxFilter does. It must pass them on for the typing rules to work.
    m_txt[0]->installEventFilter(this);
    // Boxes 9 and 17 are hidden, not left out, because saving reads the boxes from 0 to TextCount
    // - 1 and the numbers must not shift.
    m_txt[9]->hide();
    m_txt[17]->hide();

    for (int k = 0; k < ComboCount; ++k) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Cmb_%1").arg(k));
        combo->setToolTip(QStringLiteral("从列表框中选择一个！"));
        combo->setEditable(false);
        // Hidden combos keep their place in m_cmb for the same reason: their codes are saved by
        // position.
        if (k == 5 || (k >= 9 && k <= 15))
            combo->hide();
        m_cmb.append(combo);
    }
    // Each parent has its group combo right after it: 11, 13 and 15. The group combos are not
    // connected, so refilling one does not start the cascade again.
    for (const int parent : {10, 12, 14})
        connect(m_cmb[parent], &QComboBox::currentIndexChanged, this, [this, parent] { groupCascade(parent); });

    const char *const organizations[] = {"科技奖励", "基础科研", "技术基础"};
    for (int k = 0; k < 3; ++k) {
        auto *box = new QCheckBox(QString::fromUtf8(organizations[k]), this);
        box->setObjectName(QStringLiteral("Cek_PSJG_%1").arg(k));
        box->setToolTip(QStringLiteral("是则划勾！"));
        box->hide();
        connect(box, &QCheckBox::toggled, this, [this, k](bool checked) {
            // Check boxes 0, 1 and 2 go with the parent combos 10, 12 and 14.
            QComboBox *parent = m_cmb[2 * k + 10];
            if (checked) {
                parent->setEnabled(true);
            } else {
                // Clearing the choice fires currentIndexChanged, through which groupCascade()
                // empties and disables the group combo as well.
                parent->setCurrentIndex(-1);
                parent->setEnabled(false);
            }
        });
        m_psjg.append(box);
    }
    const char *const academies[] = {"科学院院士", "工程院院士"};
    for (int k = 0; k < 2; ++k) {
        auto *box = new QCheckBox(QString::fromUtf8(academies[k]), this);
        box->setObjectName(QStringLiteral("CekYS_%1").arg(k));
        box->setToolTip(QStringLiteral("是则划勾！"));
        m_ys.append(box);
    }

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setToolTip(QStringLiteral("双击鼠标去选择照片！"));
    m_image->setScaledContents(true);
    m_image->setFrameShape(QFrame::Box);
    m_label46 = new QLabel(QStringLiteral("照片"), this);
    m_label46->setObjectName(QStringLiteral("Label46"));
    m_label46->setToolTip(QStringLiteral("单击此处也可添加！！！"));
    m_label46->setFont(placement::songTi(15));
    m_label46->setAlignment(Qt::AlignCenter);
    m_label47 = new QLabel(QStringLiteral("单击此处添加"), this);
    m_label47->setObjectName(QStringLiteral("Label47"));
    m_label47->setAlignment(Qt::AlignCenter);
    for (QLabel *label : {m_image, m_label46, m_label47}) {
        label->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so the clicks are picked up in eventFilter(). The two
        // hints lie over the image and would otherwise keep clicks from it.
        label->installEventFilter(this);
    }

    const auto button = [this](const char *name, const char *caption, const char *tip) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    m_command1 = button("Command1", "保存", "保存当前信息！");
    QPalette face = m_command1->palette();
    face.setColor(QPalette::Button, QColor(255, 0, 0));
    m_command1->setPalette(face);
    m_command3 = button("Command3", "复制添加", "复制一个相似的记录！");
    m_command2 = button("Command2", "生成专家推荐表", "生成当前信息的专家推荐表！");
    m_command4 = button("Command4", "取消", "返回主屏！");
    // Stays disabled until setRecommendationForm() supplies the function that makes the document.
    m_command2->setEnabled(false);
    connect(m_command1, &QPushButton::clicked, this, &frmMavrenInfo::saveClicked);
    connect(m_command3, &QPushButton::clicked, this, &frmMavrenInfo::copyAddClicked);
    connect(m_command2, &QPushButton::clicked, this, &frmMavrenInfo::recommendationFormClicked);
    // Cancelling goes through closeEvent(), so a record saved earlier in this form still leads to
    // a rebuild of the main list.
    connect(m_command4, &QPushButton::clicked, this, &QWidget::close);
}

void frmMavrenInfo::layOut()
{
    // The form in twips: 16970 by 9930 with its frame; the field block fills the left two thirds.
    setFixedSize(px(16970 - 120), py(9930 - 420));

    auto *title = new QLabel(QStringLiteral(" 专 家 推 荐 表"), this);
    title->setFont(placement::songTi(21.75, true));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(px(240), py(120), px(11480), py(620));

    const auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // Each call makes a new label and looks none up, so a second call with the same number would
    // leave two labels on the form.
    const auto textLabel = [&](int i) { return label(QString::fromUtf8(textSpecs[i].label)); };
    const auto comboLabel = [&](int k) { return label(QString::fromUtf8(comboLabels[k])); };

    struct Cell
    {
        QWidget *widget;
        int width; // twips
    };
    // The cell widths of a row must add up. The first three rows come to 11480 - 1650 = 9830,
    // which leaves room for the photo, and the other rows to the full 11480. Widening one cell
    // means narrowing another in its row.
    const int left = 240, top = 800, rowHeight = 500, photoWidth = 1650, blockWidth = 11480;
    // Each combo shows the longest installed meaning of its table whole in the CJK font that
    // stands in for 宋体 ("外国血统中国籍人士", "九三学社社员", "国务院国有资产监督管理委员会"),
    // which is why the block is wider than the original form's; a longer meaning added later
    // ends in an ellipsis.
    const QList<QList<Cell>> rows = {
        {{textLabel(1), 700}, {m_txt[1], 1580}, {comboLabel(0), 700}, {m_cmb[0], 800}, {comboLabel(1), 700},
         {m_cmb[1], 2450}, {comboLabel(16), 1100}, {m_cmb[16], 1800}},
        {{textLabel(0), 1100}, {m_txt[0], 3830}, {textLabel(18), 1100}, {m_txt[18], 1500}, {label("年"), 300},
         {m_cmb[17], 1600}, {label("月"), 400}},
        {{textLabel(2), 1100}, {m_txt[2], 3950}, {comboLabel(2), 1300}, {m_cmb[2], 3480}},
        {{textLabel(4), 1100}, {m_txt[4], 3300}, {textLabel(3), 1100}, {m_txt[3], 3580}, {textLabel(7), 1100},
         {m_txt[7], 1300}},
        {{textLabel(12), 1100}, {m_txt[12], 3280}, {comboLabel(6), 1100}, {m_cmb[6], 2800}, {textLabel(22), 1100},
         {m_txt[22], 2100}},
        {{textLabel(5), 1100}, {m_txt[5], 2880}, {textLabel(6), 1200}, {m_txt[6], 2600}, {textLabel(8), 1100},
         {m_txt[8], 2600}},
        {{textLabel(13), 1100}, {m_txt[13], 4640}, {textLabel(14), 1100}, {m_txt[14], 4640}},
        {{textLabel(11), 1100}, {m_txt[11], 1000}, {label("年"), 300}, {m_cmb[18], 900}, {label("月"), 400},
         {textLabel(10), 1100}, {m_txt[10], 6680}},
        {{textLabel(19), 1100}, {m_txt[19], 4030}, {comboLabel(3), 1100}, {m_cmb[3], 2150}, {comboLabel(4), 1100},
         {m_cmb[4], 2000}},
        {{label("是否院士："), 1100}, {m_ys[0], 1800}, {m_ys[1], 1800}, {comboLabel(8), 1100}, {m_cmb[8], 1600},
         {comboLabel(7), 1300}, {m_cmb[7], 2780}},
        {{label("业务专长："), 1100}, {textLabel(20), 400}, {m_txt[20], 4550}, {textLabel(21), 400},
         {m_txt[21], 5030}},
    };

    // paintEvent() draws from these lists, so they must describe this layout and nothing left from
    // an earlier one.
    m_rowLines.clear();
    m_rowEnds.clear();
    m_cellLines.clear();
    QList<QWidget *> tabChain;
    int y = top;
    for (const QList<Cell> &row : rows) {
        int x = left;
        QList<int> borders;
        for (const Cell &cell : row) {
            // Labels are given more of their cell and stay out of the tab chain; whatever else
            // stands in a row can take the focus.
            const bool isLabel = qobject_cast<QLabel *>(cell.widget) != nullptr;
            if (!isLabel)
                tabChain.append(cell.widget);
            // The inset applies on both sides and keeps the control off the ruled lines: an
            // 800-twip combo cell holds a combo 680 wide and 380 high.
            const int inset = isLabel ? 20 : 60;
            cell.widget->setGeometry(px(x + inset), py(y + inset), px(cell.width - 2 * inset),
                                     py(rowHeight - 2 * inset));
            // Has to follow setGeometry(), because the label's width decides the breaks.
            if (isLabel)
                breakAtBlanks(static_cast<QLabel *>(cell.widget));
            x += cell.width;
            // Records the right edge of each cell. In the first three rows the last one is the
            // left edge of the photo box; in the others it is the edge of the block, which
            // paintEvent() skips.
            borders.append(px(x));
        }
        m_cellLines.append(borders);
        y += rowHeight;
        m_rowLines.append(py(y));
        // The rules of rows 1 and 2 stop at the photo box.
        m_rowEnds.append(m_rowLines.size() < 3 ? px(x) : px(left + blockWidth));
    }

    // Row 12: the two opinions side by side, each under its caption.
    const int opinionTop = y, opinionHeight = 8900 - y, half = blockWidth / 2;
    for (const int i : {15, 16}) {
        // Eleven rows of 500 from 800 end at 6300, so this area is 2600 high and each half is 5740
        // wide. Opinion 16 therefore starts at 240 + 5740 = 5980.
        const int x = left + (i == 15 ? 0 : half);
        QLabel *caption = textLabel(i);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setGeometry(px(x + 60), py(opinionTop + 20), px(half - 120), py(360));
        breakAtBlanks(caption);
        // The box starts 400 below the top and is 460 shorter than the area, which leaves 60 above
        // the bottom line.
        m_txt[i]->setGeometry(px(x + 60), py(opinionTop + 400), px(half - 120), py(opinionHeight - 460));
    }
    // One entry more than m_rowLines has: this area has a dividing line but no row line below it,
    // and paintEvent() relies on that difference.
    m_cellLines.append(QList<int>{px(left + half)});
    m_block = QRect(px(left), py(top), px(blockWidth), py(opinionTop + opinionHeight - top));

    // The photo box at the right of rows 1 to 3, its hints over it.
    const int photoLeft = left + blockWidth - photoWidth;
    // Centres a picture of 1575 by 1455 in a space of 1650 by 1500, which leaves 37 twips at the
    // side and 22 at the top after integer division.
    const QRect photo(px(photoLeft + (photoWidth - 1575) / 2), py(top + (3 * rowHeight - 1455) / 2), px(1575),
                      py(1455));
    m_image->setGeometry(photo);
    m_label46->setGeometry(photo.x(), photo.y() + photo.height() / 4, photo.width(), py(400));
    m_label47->setGeometry(photo.x(), photo.y() + photo.height() / 2 + py(100), photo.width(), py(300));
    // The hints must lie above the image to be seen and to receive clicks.
    m_label46->raise();
    m_label47->raise();

    // The right third: the long text under its caption, the buttons below it.
    const int rightLeft = left + blockWidth + 260, rightWidth = 4750;
    QLabel *caption = textLabel(23);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption->setGeometry(px(rightLeft), py(top), px(rightWidth), py(700));
    breakAtBlanks(caption);
    // Starts at 1520 and is 8900 - 720 - 800 - 700 = 6680 high, so it ends at 8200, 300 above the
    // buttons.
    m_txt[23]->setGeometry(px(rightLeft), py(top + 720), px(rightWidth), py(8900 - 720 - top - 700));
    int x = rightLeft;
    for (const auto &[b, width] : {std::pair{m_command1, 900}, {m_command3, 1150}, {m_command2, 1650},
                                   {m_command4, 900}}) {
        b->setGeometry(px(x), py(8500), px(width), py(420));
        // The widths come to 4600 and the three gaps to 99, so the row takes 4699 of the 4750
        // twips. A longer caption has little room to grow.
        x += width + 33;
    }

    // Tab walks the form as it reads, row by row, not in the order the controls were made.
    tabChain << m_txt[15] << m_txt[16] << m_txt[23] << m_command1 << m_command3 << m_command2 << m_command4;
    // setTabOrder() links two widgets at a time, so the chain is built pair by pair from the order
    // collected above.
    for (qsizetype i = 0; i + 1 < tabChain.size(); ++i)
        setTabOrder(tabChain[i], tabChain[i + 1]);

    // Hidden fields keep their labels, hidden with them.
    for (const int i : {9, 17})
        m_txt[i]->setGeometry(px(left), py(top), px(1000), py(300));
    for (const int k : {5, 9}) {
        QLabel *hidden = comboLabel(k);
        // A child label made before the form is shown appears along with it unless it is hidden
        // explicitly.
        hidden->hide();
    }
    textLabel(9)->hide();
}

void frmMavrenInfo::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    // With a one-pixel pen drawRect() reaches one pixel beyond the given width and height, so the
    // rectangle is made smaller to keep the frame inside the block.
    painter.drawRect(m_block.adjusted(0, 0, -1, -1));
    int rowTop = m_block.top();
    for (int r = 0; r < m_cellLines.size(); ++r) {
        // The last entry of m_cellLines has no row line, so its divider runs down to the bottom of
        // the block.
        const int rowBottom = r < m_rowLines.size() ? m_rowLines[r] : m_block.bottom();
        if (r < m_rowLines.size())
            painter.drawLine(m_block.left(), rowBottom, m_rowEnds[r], rowBottom);
        for (const int x : m_cellLines[r]) {
            // The frame has already drawn the block's right edge; a border that falls on it is
            // left out.
            if (x < m_block.right())
                painter.drawLine(x, rowTop, x, rowBottom);
        }
        rowTop = rowBottom;
    }
}

void frmMavrenInfo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres once. Showing the form again leaves it where the user moved it.
    if (m_centred)
        return;
    m_centred = true;
    placement::centreOnScreen(this);
}

bool frmMavrenInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txt[0] && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a context menu does not count as leaving the box.
        // Otherwise each of these would clear the birth month and could repeat the message about
        // the ID.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            deriveBirthFromId();
    } else if (watched == m_image) {
        // The image takes a double click, while the hints above it open the dialog on a single
        // one.
        if (event->type() == QEvent::MouseButtonDblClick)
            choosePicture();
        else if (event->type() == QEvent::MouseButtonRelease)
            syncPhotoLabels();
    } else if ((watched == m_label46 || watched == m_label47) && event->type() == QEvent::MouseButtonRelease) {
        choosePicture();
    }
    // The base class returns false, so the watched controls still handle their events and the ID
    // box's own filter gets its turn.
    return QWidget::eventFilter(watched, event);
}

void frmMavrenInfo::showPicture(const QImage &picture)
{
    // m_imageName is left alone: showing a picture does not make it the file that goes with the
    // next save.
    m_picture = picture;
    if (picture.isNull())
        m_image->clear();
    else
        m_image->setPixmap(QPixmap::fromImage(picture));
    syncPhotoLabels();
}

bool frmMavrenInfo::showStoredPhoto(const QString &id)
{
    const QImage picture = PhotoStore::loadPhoto(PhotoStore::Folder::Photo, id);
    // A null picture is shown as well, which clears the photo of the record displayed before.
    showPicture(picture);
    return !picture.isNull();
}

void frmMavrenInfo::syncPhotoLabels()
{
    m_label46->setVisible(!hasPicture());
    m_label47->setVisible(!hasPicture());
}

void frmMavrenInfo::choosePicture()
{
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Open;
    spec.filter = QStringLiteral("图片文件 (*.bmp *.emf *.gif *.ico *.jpg *.wmf)");
    spec.folderKey = QStringLiteral("Photo");
    // Read before the dialog opens, for the stored photo that is looked up when the user cancels.
    const QString id = recordId();
    // Cancelling brings back the stored photo if there is one; without one the picture shown stays
    // as it is.
    if (const auto chosen = prompter().fileName(spec)) {
        m_imageName = *chosen;
        const QImage picture = PhotoStore::loadPicture(*chosen);
        if (!picture.isNull())
            showPicture(picture);
    } else if (const QImage stored = PhotoStore::loadPhoto(PhotoStore::Folder::Photo, id); !stored.isNull()) {
        showPicture(stored);
    }
    syncPhotoLabels();
}

void frmMavrenInfo::deriveBirthFromId()
{
    // The month is cleared whatever the ID holds, even when nothing can be derived from it. The
    // year is overwritten only when a date was derived.
    m_cmb[17]->setCurrentIndex(-1);
    // The pasted tabs and line ends are removed for this reading alone; the box keeps its text
    // until the save.
    const fieldrules::BirthFromId birth = fieldrules::birthFromId(fieldrules::withoutPastedEnds(text(0)));
    if (birth.kind == fieldrules::BirthFromId::Kind::Invalid) {
        prompter().inform(QStringLiteral("请检查身份证号！"));
    } else if (birth.kind == fieldrules::BirthFromId::Kind::Derived) {
        // An entry of -1 passes the test and leaves the combo without a choice. The comparison
        // with count() matters when the combo has fewer than twelve entries.
        if (birth.monthEntry < m_cmb[17]->count())
            m_cmb[17]->setCurrentIndex(birth.monthEntry);
        setText(18, birth.year);
    }
}

void frmMavrenInfo::groupCascade(int parent)
{
    QComboBox *changed = m_cmb[parent];
    // Indexes count from 0 and codes from 1, so the first entry asks for the groups of code 1.
    // With no choice there is nothing to fill, and the loop below empties the group.
    if (changed->currentIndex() >= 0)
        clsMavrenInfo::ComboFormat(m_cmb[parent + 1],
                                   clsMavrenInfo::groupMeanings(parent, changed->currentIndex() + 1));
    // Goes over the three pairs and not just the changed one, so a group combo without a parent
    // choice ends up empty and disabled whichever parent changed.
    for (const int p : {10, 12, 14}) {
        QComboBox *group = m_cmb[p + 1];
        if (m_cmb[p]->currentIndex() < 0) {
            clsMavrenInfo::ComboFormat(group, {});
            group->setEnabled(false);
        } else {
            group->setEnabled(true);
        }
    }
}

bool frmMavrenInfo::NoApostropheInTexts() const
{
    QStringList texts;
    for (int i = 0; i < 23; ++i)
        texts.append(text(i));
    return fieldrules::noApostrophe(texts);
}

bool frmMavrenInfo::SaveMavrenInfo(const QString &State, const QString &ID)
{
    clsMavrenInfo::RecordContent content;
    for (int i = 0; i < TextCount; ++i)
        content.texts.append(text(i));
    // An index becomes a code counted from 1, and a combo without a choice (-1) is saved as 0.
    for (QComboBox *combo : m_cmb)
        content.codes.append(combo->currentIndex() + 1);
    // The marks go out by position, the three PSJG boxes before the two YS boxes, so the order of
    // these loops is part of what the save expects.
    for (QCheckBox *box : m_psjg)
        content.marks.append(box->isChecked() ? 1 : 0);
    for (QCheckBox *box : m_ys)
        content.marks.append(box->isChecked() ? 1 : 0);
    // The enabled state of the ID box tells the save whether the ID was typed for a new record or
    // belongs to a stored one.
    return clsMavrenInfo::SaveMavrenInfo(prompter(), content, State, ID, m_txt[0]->isEnabled(), m_imageName);
}

void frmMavrenInfo::saveClicked()
{
    IPrompter &p = prompter();
    // An empty year is allowed and one to three characters are not: "199" is refused, and so is
    // the two-digit year derived from a 15-character ID.
    const auto badYear = [](const QString &year) {
        const int length = characterCount(year);
        return length >= 1 && length <= 3;
    };
    if (badYear(text(11))) {
        p.message(QStringLiteral("毕业年份不是合法的日期格式 例：1999"), MessageTitle, Icon::None, Buttons::Ok);
        m_txt[11]->setFocus();
        return;
    }
    if (badYear(text(18))) {
        p.message(QStringLiteral("出生年份不是合法的日期格式 例：1999"), MessageTitle, Icon::None, Buttons::Ok);
        m_txt[18]->setFocus();
        return;
    }
    // Read once at the start, because a successful save disables the box further down.
    const bool newId = m_txt[0]->isEnabled();
    if (newId)
        setText(0, fieldrules::withoutPastedEnds(text(0)));
    // This warns but does not stop the save; an ID of another length, such as 15, can still be
    // stored after the question below.
    if (newId && characterCount(text(0)) != 18)
        p.message(QStringLiteral("身份证号不是标准的18位格式，请修改后保存。"), QStringLiteral("Mavren"), Icon::None,
                  Buttons::Ok);
    const QString emptyMessage = QStringLiteral("专家姓名与身份证号不能为空！");
    // Tested after the pasted ends are gone, so an ID made up of a line end counts as empty.
    if (text(1).isEmpty() || text(0).isEmpty()) {
        p.inform(emptyMessage);
        return;
    }
    if (p.message(QStringLiteral("是否保存修改！"), MessageTitle, Icon::None, Buttons::YesNo) != Answer::Yes)
        return;
    // The trimming shapes a new number only: a stored record is written under its stored key,
    // whatever that key holds, never under a shortened one that may be another specialist's.
    if (newId) {
        setText(0, fieldrules::TrimBadIdTail(text(0)));
        if (text(0).isEmpty()) {
            // Nothing was left of an ID that could not be trimmed into a usable one.
            p.inform(emptyMessage);
            return;
        }
    }
    const QString id = newId ? text(0) : m_storedKey;
    // Set before the save and not taken back here when it fails. With the value 1, unload()
    // rebuilds the main list.
    state::RecordSaved = 1;
    if (SaveMavrenInfo(state::EditState, id)) {
        // From here on the form edits the record it has just saved. The box is locked and the key
        // stored together, since recordId() picks between them by the enabled state.
        state::EditState = QStringLiteral("EDIT");
        m_txt[0]->setEnabled(false);
        m_storedKey = id;
    }
}

void frmMavrenInfo::copyAddClicked()
{
    if (prompter().message(QStringLiteral("请确定已保存现有信息，是否继续？"), MessageTitle, Icon::None,
                           Buttons::YesNo)
        == Answer::Yes)
        FZTJ();
}

void frmMavrenInfo::FZTJ()
{
    // Clears what belongs to one person, the name, the ID and the photo; the other fields stay as
    // the basis for the similar record.
    setText(1, QString());
    setText(0, QString());
    showPicture(QImage());
    // Without this the photo chosen for the previous record would be passed along when the new one
    // is saved.
    m_imageName.clear();
    m_storedKey.clear();
    // Enabling the box makes the record count as new, so the next save takes the ID from the text
    // and not from m_storedKey.
    m_txt[0]->setEnabled(true);
}

QString frmMavrenInfo::recordId() const
{
    // For a locked box the key as stored is used and not the text on display, so lookups work with
    // the exact value.
    return m_txt[0]->isEnabled() ? text(0) : m_storedKey;
}

void frmMavrenInfo::setRecommendationForm(std::function<void(const QString &)> make)
{
    m_recommendationForm = std::move(make);
    // An empty function disables the button again.
    m_command2->setEnabled(bool(m_recommendationForm));
}

void frmMavrenInfo::recommendationFormClicked()
{
    // A record still being added has no saved data to make the document from, so the click does
    // nothing.
    if (state::EditState == QLatin1String("ADD") || !m_recommendationForm)
        return;
    m_recommendationForm(recordId());
    // The document's closing steps enable the main window while this form is still open.
    m_main.setMainEnabled(false);
}

void frmMavrenInfo::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void frmMavrenInfo::unload()
{
    // A second close event must not rebuild the list again or change a selection the user has made
    // since.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The main window comes back last, after the rebuild and the reselection.
    const auto enabler = std::move(m_enabler);
    if (state::RecordSaved == 1)
        m_main.refreshList(state::ListFilter);
    // Read while the boxes still exist; WA_DeleteOnClose removes the form after the close is
    // accepted.
    const QString id = recordId();
    ListControl &list = m_main.lsvMain();
    // The rows whose stored ID number is the form's: the list shows it trimmed.
    const QList<int> rows = id.isEmpty() ? QList<int>() : list.rowsWithStoredValue(2, id).value_or(QList<int>());
    if (!rows.isEmpty()) {
        // The edited row alone is selected, so that the next command acts on it.
        list.clearSelection();
        // Several rows may hold the same ID. They are all selected, and the first becomes the
        // current one.
        for (const int r : rows)
            list.setItemSelected(r, true);
        list.setCurrentItem(rows.first());
    }
}
