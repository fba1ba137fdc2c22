#include "prompter.h"

#include "windowplacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer fromQt(int button)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::Cancel;
    }
}

QWidget *dialogParent(QWidget *parent)
{
    // A disabled parent would disable the box too: then the window the user works in, also when
    // no window is active yet because the box before this one has just closed.
    if (parent && parent->isEnabled())
        return parent;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return placement::workingWindow();
}

// A dialog without a parent is still kept above the program's window.
void keepAbove(QDialog &dialog, QWidget *owner)
{
    if (!dialog.parentWidget() && owner)
        placement::ownBy(&dialog, owner);
}

// The lines of `paragraph` as `font` breaks it at `width`; `widest` gets the widest line's width.
QStringList breakLines(const QString &paragraph, const QFont &font, qreal width, qreal *widest)
{
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    QStringList lines;
    *widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        lines.append(text);
        *widest = qMax(*widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

// Qt wraps a long message at a fixed width whatever is left for the last line ("…不予存" over
// "盘！"), and sizes a short one narrower than its title needs beside the window's buttons. Here a
// long paragraph is broken into lines of about equal length, and the text is given the width of
// its lines and of the title.
void fitText(QMessageBox &box, const QString &text, const QString &title)
{
    box.setTextFormat(Qt::PlainText);
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label) {
        box.setText(text);
        return;
    }
    constexpr qreal MaxLine = 480, TitleRoom = 60;
    qreal maxLine = MaxLine;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        maxLine = qMin(maxLine, screen->availableGeometry().width() * 0.6);
    const QFont font = label->font();
    QStringList lines;
    qreal widest = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        qreal width = 0;
        const qsizetype count = breakLines(paragraph, font, maxLine, &width).size();
        // The narrowest lines that still take no more of them.
        qreal target = count > 1 ? QFontMetricsF(font).horizontalAdvance(paragraph) / count : maxLine;
        QStringList broken;
        while ((broken = breakLines(paragraph, font, target, &width)).size() > count)
            target += QFontMetricsF(font).averageCharWidth();
        lines += broken;
        widest = qMax(widest, width);
    }
    box.setText(lines.join(QLatin1Char('\n')));
    QFont titleFont = box.font();
    titleFont.setBold(true);
    label->setMinimumWidth(qCeil(qMax(widest, QFontMetricsF(titleFont).horizontalAdvance(title) + TitleRoom)));
}

} // namespace

Answer WidgetPrompter::message(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    QMessageBox box(toQt(icon), title, QString(), toQt(buttons), dialogParent(m_parent));
    fitText(box, text, title);
    keepAbove(box, m_parent);
    return fromQt(box.exec());
}

std::optional<QString> WidgetPrompter::input(const QString &prompt, const QString &title,
                                             const QString &defaultText, bool masked)
{
    QInputDialog dialog(dialogParent(m_parent));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    keepAbove(dialog, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> WidgetPrompter::fileName(const FileDialogSpec &spec)
{
    QFileDialog dialog(dialogParent(m_parent), spec.title, spec.fileName, spec.filter);
    const bool save = spec.mode == FileDialogSpec::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !spec.askBeforeReplace)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    keepAbove(dialog, m_parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
