#include "prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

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
    // A disabled parent would disable the box too.
    if (parent && parent->isEnabled())
        return parent;
    QWidget *active = QApplication::activeWindow();
    return active && active->isEnabled() ? active : nullptr;
}

} // namespace

Answer WidgetPrompter::message(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    QMessageBox box(toQt(icon), title, text, toQt(buttons), dialogParent(m_parent));
    return fromQt(box.exec());
}

std::optional<QString> WidgetPrompter::input(const QString &prompt, const QString &title,
                                             const QString &defaultText, bool masked)
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(m_parent), title, prompt,
                                               masked ? QLineEdit::Password : QLineEdit::Normal,
                                               defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetPrompter::fileName(const FileDialogSpec &spec)
{
    QWidget *parent = dialogParent(m_parent);
    QString chosen;
    if (spec.mode == FileDialogSpec::Mode::Save) {
        const QFileDialog::Options options
            = spec.askBeforeReplace ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
        chosen = QFileDialog::getSaveFileName(parent, spec.title, spec.fileName, spec.filter, nullptr, options);
    } else {
        chosen = QFileDialog::getOpenFileName(parent, spec.title, spec.fileName, spec.filter);
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}
