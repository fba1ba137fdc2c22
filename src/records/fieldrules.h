#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The typing rules of the record form's text boxes, as pure functions of the box number, the
// box's text and what is typed, and the object that hangs them on a box.
namespace fieldrules {

// Key codes the rules name: what the old key filter saw for these keys.
inline constexpr char16_t Backspace = 8;
inline constexpr char16_t CtrlC = 3;
inline constexpr char16_t CtrlV = 22;

// One key through every rule, in order. `code` 0 on the way out means the key is refused;
// `illegal` is set when the refusal must be told to the user.
struct KeyOutcome
{
    char16_t code = 0;
    QChar illegal;
};
KeyOutcome keyPress(int box, const QString &text, char16_t code);

// Typed text (one key, or a string an input method commits) taken character by character, each
// seeing the text as the earlier ones left it.
enum class Verdict { Refuse, Pass, Replace };
struct TypedOutcome
{
    Verdict verdict = Verdict::Pass;
    QString text;  // what reaches the box: the typed text for Pass, the changed one for Replace
    QChar illegal; // the first illegal character refused, to be told once
};
TypedOutcome typed(int box, const QString &text, const QString &input);

// The message for a refused illegal character.
QString illegalCharMessage(QChar c);

// What leaving the ID box derives: nothing (length neither 15 nor 18), an invalid date
// (the "请检查身份证号！" message), or the birth year and month entry (-1 for none).
struct BirthFromId
{
    enum class Kind { Nothing, Invalid, Derived };
    Kind kind = Kind::Nothing;
    QString year;
    int monthEntry = -1;
};
BirthFromId birthFromId(const QString &id);

// False when any text holds an apostrophe.
bool noApostrophe(const QStringList &texts);

// An ID that cannot serve as a file name is cut to L - 2 characters, L its length without leading
// and trailing blanks (a tab or line end counts; a lone LF at the end counts twice, as the CR LF it
// stands for); a usable ID comes back unchanged. Too short to trim leaves nothing.
QString TrimBadIdTail(const QString &ID);

// A pasted ID without the tabs and line ends that came with it at either end (blanks stay): they
// are no part of the number, and the tail rule would count them and cut digits instead.
QString withoutPastedEnds(const QString &ID);

// A year box's text as the number to store: digits, with blanks around them at most; nothing
// for anything else ("+199", "19a9").
std::optional<int> yearValue(const QString &text);

// Boxes that the 49-character limit leaves alone (the long texts).
bool isLongText(int box);

// Hangs the rules on a text box (QLineEdit or QPlainTextEdit): keys and input-method commits
// go through typed(); an illegal character is reported through `tell`.
class BoxFilter : public QObject
{
    Q_OBJECT
public:
    BoxFilter(QWidget *box, int index, std::function<void(const QString &)> tell);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The box's text once the key or commit has replaced what it replaces (the selection, and
    // a commit's replacement range): the length rules count the text as it will be.
    QString remainingText(int replacementStart = 0, int replacementLength = 0) const;
    void insert(const QString &text);

    QWidget *m_box;
    int m_index;
    std::function<void(const QString &)> m_tell;
};

} // namespace fieldrules
