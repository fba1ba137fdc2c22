/*
 * Edits the meaning of one code, or takes the meaning of a new one, with the mode, table and code
 * passed in through codestate. These must be set before LoadCodeForm, which has to succeed before
 * the window is shown. Saving hands the input to codes::SaveCode, writes the outcome back to
 * codestate and closes the window. Closing emits closed, on which the owner refreshes itself.
 */
#include "frminfo.h"

#include "codestate.h"
#include "codetables.h"

#include "core/singlelineedit.h"
#include "core/windowplacement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The hint was laid out for 宋体; a wider stand-in font is made smaller until the line fits.
void showWhole(QLabel *label, const QString &text)
{
    // The size falls from 10.5 in half points and stops at 6 even if the text is still too wide.
    // The label must already have its final width.
    QFont font = placement::songTi(10.5);
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > label->width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setText(text);
}

} // namespace

frmInfo::frmInfo(QWidget *owner, IPrompter &prompter) : QWidget(nullptr), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(placement::songTi(10.5));
    placement::fixedTopLevel(this, 8550, 3645, owner);
    setWindowModality(Qt::WindowModal);

    Frame1 = named(new QFrame(this), "Frame1");
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    placement::place(Frame1, 240, 360, 8055, 2535);

    Label1 = named(new QLabel(QStringLiteral(" 代码序号"), Frame1), "Label1");
    placement::place(Label1, 1190, 780, 1095, 255);
    code_name = named(new SingleLineEdit(Frame1), "code_name");
    // The code is never typed: an add gets its code during the save, and an edit keeps the one it
    // has.
    code_name->setEnabled(false);
    placement::place(code_name, 2160, 720, 735, 375);
    Label2 = named(new QLabel(QStringLiteral("代码名称"), Frame1), "Label2");
    placement::place(Label2, 3080, 780, 975, 255);
    code_mean = named(new SingleLineEdit(Frame1), "code_mean");
    placement::place(code_mean, 3960, 720, 3015, 375);
    Command1 = named(new QPushButton(QStringLiteral("保存"), Frame1), "Command1");
    placement::place(Command1, 2880, 1560, 1095, 375);
    Command2 = named(new QPushButton(QStringLiteral("返回"), Frame1), "Command2");
    placement::place(Command2, 4200, 1560, 1095, 375);

    Label3 = named(new QLabel(this), "Label3");
    Label3->setStyleSheet(QStringLiteral("color: #0000ff;"));
    placement::place(Label3, 240, 3000, 8055, 375);

    connect(Command1, &QPushButton::clicked, this, &frmInfo::save);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

bool frmInfo::LoadCodeForm(QString *error)
{
    const bool adding = codestate::CodeEditMode == 1;
    if (adding) {
        code_name->clear();
        code_mean->clear();
        showWhole(Label3,
                  QStringLiteral("操作提示：你选择了添加，左边栏目中不需要输入，自动存到当前表中最后一个记录位置！"));
    } else {
        // The row is read afresh, so the box starts with the stored meaning and not with the text
        // of the list line.
        const auto row = codes::readCode(codestate::CodeTableName, codestate::CurrentCode, error);
        if (!row)
            return false;
        // The save uses this copy of the code. In add mode it stays 0.
        m_code = row->code;
        code_name->setText(QString::number(row->code));
        code_mean->setText(row->meaning);
        showWhole(Label3,
                  QStringLiteral("操作提示：你选择了编辑，左边栏目中不需要输入，自动存到当前表中原来的记录位置！"));
    }
    // Gives, for instance, "代码维护（对 '职称' 表进行添加）". Passing both values to one arg call keeps a "%2"
    // inside a caption from being replaced.
    setWindowTitle(QStringLiteral("代码维护（对 '%1' 表进行%2）")
                       .arg(codestate::CodeTableCaption, adding ? QStringLiteral("添加") : QStringLiteral("编辑")));
    code_name->setEnabled(false);
    code_mean->setFocus();
    return true;
}

void frmInfo::save()
{
    const bool adding = codestate::CodeEditMode == 1;
    // An add looks up the typed text itself. An edit leaves the meaning taken from the list line
    // here, so SaveCode receives both the old meaning and the new text.
    if (adding)
        codestate::CurrentCodeMeaning = code_mean->text();
    const codes::SaveResult result = codes::SaveCode(
        {codestate::CodeTableName, adding, codestate::CurrentCodeMeaning, m_code, code_mean->text()}, m_prompter);
    // A failed lookup ends the press with the editor still open.
    if (result.outcome == codes::Outcome::LookupFailed)
        return;
    // Every other outcome comes here, refusals and failed writes included, and closes the editor.
    // The state is set before close(), because the receivers of closed run inside that call.
    code_mean->setText(result.text);
    codestate::CodeEditMode = 0;
    codestate::CurrentCodeMeaning = result.text;
    close();
}

// close() can come twice, as when the owner closes while this window still awaits its deletion.
// The flag keeps closed to one emission.
void frmInfo::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!m_closed) {
        m_closed = true;
        emit closed();
    }
}
