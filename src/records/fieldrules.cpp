/*
 * Decides which characters the numbered text boxes accept and shapes what was typed or pasted into
 * IDs, years and birth dates. A BoxFilter catches a key press or an input-method commit, works out
 * the text that will remain once the selection is replaced, and asks keyPress() or typed() for a
 * verdict. The verdict lets the event through, swallows it or puts changed text in its place. The
 * rules keep no state between calls, so a result depends on the box number and the texts handed
 * in.
 */
#include "fieldrules.h"

#include "core/convert.h"
#include "core/programfolder.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace fieldrules {

namespace {

// ASCII digits only. QChar::isDigit() would also accept full-width and other scripts' digits,
// which the number boxes must refuse.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Characters [from, from + length) of `text`, counted as characterCount() counts them.
QString characters(const QString &text, qsizetype from, qsizetype length)
{
    // In UCS-4 a surrogate pair is one element, so a cut here cannot split a character in two.
    const QList<uint> chars = text.toUcs4();
    // Both values are clamped, so a range past the end gives a shorter or empty result: from 20 in
    // an 18-character text becomes 18, with length 0.
    from = std::min(from, chars.size());
    length = std::min(length, chars.size() - from);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()) + from, length);
}

bool oneOf(int box, std::initializer_list<int> boxes)
{
    return std::find(boxes.begin(), boxes.end(), box) != boxes.end();
}

// The key code the old key filter saw for a key event; 0 for keys it never saw (arrows,
// Delete, function keys), which the rules leave alone.
char16_t keyCode(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_Backspace)
        return Backspace;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    if (key == Qt::Key_Escape)
        return 27;
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl together with Alt is left out because Windows reports AltGr that way, and AltGr types
    // characters.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        // Ctrl+letter gives the letter's place in the alphabet: Ctrl+C is 3 and Ctrl+V is 22, the
        // values of CtrlC and CtrlV.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return char16_t(key - Qt::Key_A + 1);
        return 0;
    }
    // Printable keys end here too. Their 0 sends eventFilter() on to judge the key by its text.
    return 0;
}

} // namespace

bool isLongText(int box) { return box == 15 || box == 16 || box == 23; }

QString illegalCharMessage(QChar c)
{
    return QStringLiteral("您的输入中有不合法字符“  ") + c + QStringLiteral("  ”存在");
}

KeyOutcome keyPress(int box, const QString &text, char16_t code)
{
    KeyOutcome out{code, {}};
    // A reference into the result: setting c to 0 refuses the key, and the rules further down then
    // see 0 instead of the character.
    char16_t &c = out.code;
    const int length = characterCount(text);

    // With 48 characters one more is taken, with 49 none. Backspace is exempt so that a full box
    // can still be shortened.
    if (!isLongText(box) && characterCount(trimBlanks(text)) >= 49 && c != Backspace)
        c = 0;

    // A comma typed into a box already at its limit was set to 0 above, so it is refused without
    // being reported as illegal.
    for (const char16_t bad : {u',', u'\'', u'/', u'\\', u';'}) {
        if (c != 0 && c == bad) {
            out.illegal = QChar(bad);
            c = 0;
            break;
        }
    }

    // Six digits at most: with five in the box the sixth is accepted, with six the length test
    // refuses the next.
    if (box == 7 && c != Backspace && c != CtrlV && c != CtrlC && (length > 5 || !isDigit(c)))
        c = 0;
    // The limits test the length before the key is added, so "> 3" allows four characters, "> 17"
    // allows 18 and "> 5" allows six.
    if ((box == 11 || box == 18) && c != Backspace && length > 3)
        c = 0;
    if (box == 0 && c != Backspace && length > 17)
        c = 0;
    if ((box == 1 || box == 13) && c != Backspace && length > 5)
        c = 0;
    if (oneOf(box, {5, 6, 7, 8, 11, 14, 18, 22})
        && !(isDigit(c) || c == u'-' || c == Backspace || c == CtrlV || c == CtrlC))
        c = 0;
    // Takes the hyphen back from some of the boxes that the rule above allowed it; 5, 8, 14 and 22
    // keep it.
    if (oneOf(box, {0, 6, 7, 11, 18}) && c == u'-')
        c = 0;
    // The code is changed, not refused: "x" goes out as "X", which typed() then sees as a
    // difference and answers with Replace.
    if (box == 0 && c >= u'a' && c <= u'z')
        c = char16_t(c - u'a' + u'A');
    return out;
}

TypedOutcome typed(int box, const QString &text, const QString &input)
{
    TypedOutcome out;
    QString current = text;
    for (qsizetype k = 0; k < input.size(); ++k) {
        // A character outside the basic plane is one character: its pair stays together.
        const bool pair = input.at(k).isHighSurrogate() && k + 1 < input.size();
        // For a pair the high surrogate is judged on behalf of both halves.
        const KeyOutcome key = keyPress(box, current, input.at(k).unicode());
        if (out.illegal.isNull() && !key.illegal.isNull())
            out.illegal = key.illegal;
        if (key.code != 0) {
            // A key code holds one UTF-16 unit, so an accepted pair is copied from the input
            // whole.
            const QString accepted = pair ? input.mid(k, 2) : QString(QChar(key.code));
            out.text += accepted;
            // The accepted text counts at once for the next character. With "100" in box 7, an
            // input of "12345" yields "123": after that the box holds six characters, and 4 and 5
            // are refused.
            current += accepted;
        }
        if (pair)
            ++k;
    }
    // Empty input keeps the verdict Pass; Refuse means that something was typed and none of it was
    // accepted.
    if (out.text.isEmpty() && !input.isEmpty())
        out.verdict = Verdict::Refuse;
    else if (out.text != input)
        out.verdict = Verdict::Replace;
    return out;
}

BirthFromId birthFromId(const QString &id)
{
    BirthFromId out;
    // Positions count characters, as the length does.
    const auto part = [&id](qsizetype from, qsizetype length) { return characters(id, from, length); };
    QString year, month, day;
    const int length = characterCount(id);
    if (length == 18) {
        // Six characters of region code come first, then a four-digit year, the month and the day.
        year = part(6, 4);
        month = part(10, 2);
        day = part(12, 2);
    } else if (length == 15) {
        // The 15-character form has a two-digit year, and it is passed on as those two digits. The
        // form's save then asks for a full year.
        year = part(6, 2);
        month = part(8, 2);
        day = part(10, 2);
    } else {
        return out;
    }
    bool monthOk = false, dayOk = false;
    const int m = month.trimmed().toInt(&monthOk);
    const int d = day.trimmed().toInt(&dayOk);
    if (!monthOk || !dayOk || m > 12 || d > 31 || (m == 2 && d > 29)) {
        out.kind = BirthFromId::Kind::Invalid;
        return out;
    }
    out.kind = BirthFromId::Kind::Derived;
    out.year = year;
    static const QStringList months{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    // The entry counts from 0, as a combo box does: "03" gives 2. A text that is not among the
    // twelve, such as "00", gives -1.
    out.monthEntry = int(months.indexOf(month));
    return out;
}

bool noApostrophe(const QStringList &texts)
{
    for (const QString &t : texts) {
        if (t.contains(QLatin1Char('\'')))
            return false;
    }
    return true;
}

QString TrimBadIdTail(const QString &ID)
{
    if (PhotoStore::isPlainFileName(ID))
        return ID;
    // L counts characters of the ID without its blanks; a pasted tab or line end is one of them.
    // The two characters cut are a pasted line end, CR LF where the rule comes from; a line pasted
    // here ends in a lone LF (a copied spreadsheet cell does), which stands for both.
    const QString trimmed = trimBlanks(ID);
    // "123456" with CR LF counts 8 and keeps 6. With a lone LF it counts 7, and the increment
    // below brings 5 back to 6.
    qsizetype keep = characterCount(trimmed) - 2;
    if (trimmed.endsWith(QLatin1Char('\n')) && !trimmed.endsWith(QLatin1String("\r\n")))
        ++keep;
    if (keep <= 0)
        return QString();
    // The cut is made in the ID as given, so leading blanks take up places among the kept
    // characters.
    return characters(ID, 0, keep);
}

QString withoutPastedEnds(const QString &ID)
{
    const auto pasted = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype first = 0, last = ID.size();
    // The test against last comes first, so a text made up of tabs and line ends stops at its end
    // and gives an empty string.
    while (first < last && pasted(ID.at(first)))
        ++first;
    while (last > first && pasted(ID.at(last - 1)))
        --last;
    return ID.mid(first, last - first);
}

std::optional<int> yearValue(const QString &text)
{
    // Digits only: "+199" or "1e3" would pass a number conversion but is no year as typed.
    const QString digits = trimBlanks(text);
    // Nine digits are the most that surely fit an int (999999999), so toInt() below cannot
    // overflow.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits) {
        if (!isDigit(c.unicode()))
            return std::nullopt;
    }
    return digits.toInt();
}

// The box is the filter's parent and deletes it, so the caller need not keep the pointer.
BoxFilter::BoxFilter(QWidget *box, int index, std::function<void(const QString &)> tell)
    : QObject(box), m_box(box), m_index(index), m_tell(std::move(tell))
{
    box->installEventFilter(this);
}

QString BoxFilter::remainingText(int replacementStart, int replacementLength) const
{
    QString text;
    qsizetype selection = 0, selected = 0, cursor = 0;
    if (const auto *line = qobject_cast<QLineEdit *>(m_box)) {
        text = line->text();
        cursor = line->cursorPosition();
        if (line->hasSelectedText()) {
            selection = line->selectionStart();
            selected = line->selectionLength();
        }
    } else if (const auto *edit = qobject_cast<QPlainTextEdit *>(m_box)) {
        text = edit->toPlainText();
        const QTextCursor textCursor = edit->textCursor();
        cursor = textCursor.position();
        selection = textCursor.selectionStart();
        selected = textCursor.selectionEnd() - selection;
    }
    if (selected > 0) {
        text.remove(selection, selected);
        // The replacement start is relative to the cursor, which drops to the start of the removed
        // selection. With "cd" selected in "abcdef", a start of -1 and a length of 1 leave "aef".
        cursor = selection;
    }
    if (replacementLength > 0) {
        // The clamp matters because QString::remove() counts a negative position from the end.
        const qsizetype from = std::clamp<qsizetype>(cursor + replacementStart, 0, text.size());
        text.remove(from, replacementLength);
    }
    return text;
}

void BoxFilter::insert(const QString &text)
{
    // Both calls replace the selection, just as remainingText() assumed when the text was judged.
    if (auto *line = qobject_cast<QLineEdit *>(m_box))
        line->insert(text);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_box))
        edit->insertPlainText(text);
}

bool BoxFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const char16_t code = keyCode(*key);
        if (code != 0) {
            // Control keys are judged by their code; what they do stays the box's own.
            const KeyOutcome out = keyPress(m_index, remainingText(), code);
            if (!out.illegal.isNull())
                m_tell(illegalCharMessage(out.illegal));
            // True swallows the refused key; otherwise the box carries out the key itself.
            return out.code == 0;
        }
        const QString text = key->text();
        // Keys without printable text, such as Tab, go to the box unjudged.
        if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
            return false;
        const TypedOutcome out = typed(m_index, remainingText(), text);
        if (!out.illegal.isNull())
            m_tell(illegalCharMessage(out.illegal));
        if (out.verdict == Verdict::Pass)
            return false;
        // insert() raises no key event, so the changed text is not judged a second time. The
        // original key must then be swallowed, or both would arrive.
        if (out.verdict == Verdict::Replace)
            insert(out.text);
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        // Chinese arrives as committed strings, not as keys: the same rules judge them.
        auto *ime = static_cast<QInputMethodEvent *>(event);
        if (ime->commitString().isEmpty())
            return false;
        const TypedOutcome out
            = typed(m_index, remainingText(ime->replacementStart(), ime->replacementLength()), ime->commitString());
        if (!out.illegal.isNull())
            m_tell(illegalCharMessage(out.illegal));
        // On Refuse the text is empty, so nothing is committed. The event still goes on to the
        // box, which needs it to end the composition it is showing.
        if (out.verdict != Verdict::Pass)
            ime->setCommitString(out.text, ime->replacementStart(), ime->replacementLength());
        return false;
    }
    return false;
}

} // namespace fieldrules
