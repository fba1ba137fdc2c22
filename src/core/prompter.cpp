#include "prompter.h"

#include "windowplacement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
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

// The lines of `paragraph` as `font` breaks it at `width`, each with the blanks it ends in;
// `widest` gets the widest line's width.
QStringList breakLines(const QString &paragraph, const QFont &font, qreal width, qreal *widest)
{
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    QStringList lines;
    *widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(paragraph.mid(line.textStart(), line.textLength()));
        *widest = qMax(*widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

// The lines as shown: without the blanks they end in.
QStringList shown(QStringList lines)
{
    for (QString &line : lines)
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    return lines;
}

// The pieces of a message paragraph between which a line may break: after a punctuation mark or a
// run of blanks (not after a Latin mark followed by a letter or digit), and before an opening
// quote or bracket. Qt breaks Chinese text between any two characters, also inside a word ("本"
// over "程序"); the message texts keep their words whole.
QStringList breakablePieces(const QString &paragraph)
{
    static const QString closing = QStringLiteral("，。；：！？、）》”’」』,.;:!?)]");
    static const QString opening = QStringLiteral("“‘（《「『([");
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const QChar c = paragraph.at(i);
        if (opening.contains(c) && !piece.isEmpty() && !piece.back().isSpace()) {
            pieces.append(piece);
            piece.clear();
        }
        piece += c;
        const bool next = i + 1 < paragraph.size();
        // A Latin mark between letters or digits is inside a word: a file name's dot, a number's.
        const bool inWord = next && c.unicode() < 0x80 && paragraph.at(i + 1).unicode() < 0x80
                            && paragraph.at(i + 1).isLetterOrNumber();
        const bool endsHere = c.isSpace()
                                  ? !(next && paragraph.at(i + 1).isSpace())
                                  : closing.contains(c) && !inWord && !(next && closing.contains(paragraph.at(i + 1)));
        if (endsHere && next) {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

// The pieces laid into lines of at most `width`, each line as full as it can be; a piece wider
// than that stands on a line of its own up to `widthAtMost`, and only a longer one is broken where
// Qt breaks it. `widest` gets the widest line's width.
QStringList fillLines(const QStringList &pieces, const QFont &font, qreal width, qreal widthAtMost, qreal *widest)
{
    const QFontMetricsF metrics(font);
    const auto shownWidth = [&metrics](QString line) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        return metrics.horizontalAdvance(line);
    };
    QStringList lines;
    QString line;
    *widest = 0;
    const auto finish = [&] {
        if (line.isEmpty())
            return;
        *widest = qMax(*widest, shownWidth(line));
        lines.append(line);
        line.clear();
    };
    for (const QString &piece : pieces) {
        if (shownWidth(line + piece) <= width) {
            line += piece;
            continue;
        }
        finish();
        if (shownWidth(piece) <= widthAtMost) {
            line = piece;
            continue;
        }
        qreal pieceWidest = 0;
        QStringList broken = breakLines(piece, font, widthAtMost, &pieceWidest);
        line = broken.takeLast();
        for (const QString &part : broken) {
            *widest = qMax(*widest, shownWidth(part));
            lines.append(part);
        }
    }
    finish();
    return lines;
}

// Qt wraps a long message at a fixed width whatever is left for the last line ("…不予存" over
// "盘！"), anywhere in Chinese text, and sizes a short one narrower than its title needs beside the
// window's buttons. Here a long paragraph is broken only between words (after punctuation or
// blanks) into as few lines as the usual width allows, those lines made about equal in length (a
// phrase longer than that width gets a wider line of its own, up to most of the screen),
// and the text is given the width of its lines and of the title, so that Qt wraps it no further.
void fitText(QMessageBox &box, const QString &text, const QString &title)
{
    box.setTextFormat(Qt::PlainText);
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label) {
        box.setText(text);
        return;
    }
    // The title bar holds the window's icon and up to three buttons beside the title (a window
    // manager may draw all three whatever the window asks for).
    constexpr qreal MaxLine = 480, LongestLine = 1000, TitleRoom = 100;
    qreal maxLine = MaxLine, longestLine = LongestLine;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        maxLine = qMin(maxLine, screen->availableGeometry().width() * 0.6);
        longestLine = qMin(longestLine, screen->availableGeometry().width() * 0.8);
    }
    const QFont font = label->font();
    const qreal step = QFontMetricsF(font).averageCharWidth();
    QStringList lines;
    qreal widest = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        const QStringList pieces = breakablePieces(paragraph);
        qreal width = 0;
        QStringList broken = fillLines(pieces, font, maxLine, longestLine, &width);
        // The narrowest lines that still take no more of them.
        const qsizetype count = broken.size();
        for (qreal target = count > 1 ? QFontMetricsF(font).horizontalAdvance(paragraph) / count : maxLine;
             count > 1 && target < width; target += step) {
            qreal narrowerWidth = 0;
            const QStringList narrower = fillLines(pieces, font, target, longestLine, &narrowerWidth);
            if (narrower.size() == count) {
                broken = narrower;
                width = narrowerWidth;
                break;
            }
        }
        lines += shown(broken);
        widest = qMax(widest, width);
    }
    box.setText(lines.join(QLatin1Char('\n')));
    label->setWordWrap(false);
    QFont titleFont = box.font();
    titleFont.setBold(true);
    label->setMinimumWidth(qCeil(qMax(widest, QFontMetricsF(titleFont).horizontalAdvance(title) + TitleRoom)));
}

// The original platform's input box breaks its prompt at a fixed width of about 24 Chinese
// characters, and the prompts count on it: a run of blanks ends a line there (the ID change puts
// the old number under the request, the password prompt its request under a blank line). Qt shows
// a prompt on one line, the blanks as a gap; here it is broken the same way, and a line of blanks
// only at the top is dropped.
QString breakPrompt(const QString &prompt, const QFont &font)
{
    constexpr int PromptCharacters = 24;
    const qreal width = PromptCharacters * QFontMetricsF(font).horizontalAdvance(QChar(0x4E2D));
    QStringList lines;
    for (const QString &paragraph : prompt.split(QLatin1Char('\n'))) {
        qreal widest = 0;
        lines += shown(breakLines(paragraph, font, width, &widest));
    }
    while (lines.size() > 1 && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

// The folder each command's dialog last chose from, for the session.
QHash<QString, QString> &lastFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

// Qt's dialog reads a typed name holding '"' as a list of quoted names and hands back one of
// them: `报告 "终稿".docx` becomes `终稿`, another file, which it also selects in its list; and a
// file selected in the list speaks for the name box when that box did not have the keys. Here the
// dialog gives back the one name in its box, or refuses the name with the dialog still open,
// before a command or the question about replacing a file sees it.
class SingleNameDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // A native dialog has no such box and hands back the name as it is.
        const QString typed = edit && edit->isVisible() ? edit->text() : QString();
        if (typed.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        if (typed.contains(QLatin1Char('"'))) {
            clearListSelection();
            refuse(QStringLiteral("文件名中不能有英文引号（\"），请另选文件名。"));
            return;
        }
        if (!givesTyped(typed)) {
            // A folder chosen in the list is opened, as Qt does.
            const QStringList files = selectedFiles();
            if (files.size() == 1 && QFileInfo(files.first()).isDir()) {
                QFileDialog::accept();
                return;
            }
            clearListSelection();
            if (!givesTyped(typed)) {
                refuse(QStringLiteral("无法使用文件名“%1”，请另选文件名。").arg(typed));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    // Whether the dialog would give back the name typed (a folder typed before it aside).
    bool givesTyped(const QString &typed) const
    {
        const QStringList files = selectedFiles();
        return files.size() == 1 && QFileInfo(files.first()).fileName() == typed.section(QLatin1Char('/'), -1);
    }

    void clearListSelection()
    {
        // The detail view shares the list's selection.
        if (auto *list = findChild<QAbstractItemView *>(QStringLiteral("listView")))
            list->clearSelection();
    }

    void refuse(const QString &text)
    {
        QMessageBox box(QMessageBox::Warning, MessageTitle, text, QMessageBox::Ok, this);
        box.exec();
    }
};

} // namespace

namespace FileDialogFolders {

QString startFolder(const QString &folderKey)
{
    const QString last = folderKey.isEmpty() ? QString() : lastFolders().value(folderKey);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString startPath(const FileDialogSpec &spec)
{
    const QString folder = startFolder(spec.folderKey);
    if (spec.fileName.isEmpty())
        return folder;
    // A relative name would otherwise be read against the working folder.
    const QFileInfo proposed(QDir(folder).absoluteFilePath(spec.fileName));
    // A name in a folder that is gone stays proposed, in the start folder.
    if (!QFileInfo(proposed.absolutePath()).isDir())
        return QDir(folder).filePath(proposed.fileName());
    return proposed.absoluteFilePath();
}

void remember(const QString &folderKey, const QString &chosen)
{
    if (!folderKey.isEmpty() && !chosen.isEmpty())
        lastFolders().insert(folderKey, QFileInfo(chosen).absolutePath());
}

void forgetAll()
{
    lastFolders().clear();
}

} // namespace FileDialogFolders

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
    dialog.setLabelText(breakPrompt(prompt, dialog.font()));
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    keepAbove(dialog, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> WidgetPrompter::fileName(const FileDialogSpec &spec)
{
    // Given a full path, the dialog opens in its folder with its name proposed (a folder opens as
    // such); it never falls back on Qt's folder shared by every dialog or the working folder.
    SingleNameDialog dialog(dialogParent(m_parent), spec.title, FileDialogFolders::startPath(spec), spec.filter);
    const bool save = spec.mode == FileDialogSpec::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Names only, as the original platform's dialog opens: Qt's detail columns are too narrow for
    // their sizes, types and dates and cut them short.
    dialog.setViewMode(QFileDialog::List);
    if (save && !spec.askBeforeReplace)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    keepAbove(dialog, m_parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().size() != 1)
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    FileDialogFolders::remember(spec.folderKey, chosen);
    return chosen;
}
