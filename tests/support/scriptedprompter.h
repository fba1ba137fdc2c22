#pragma once

#include "core/prompter.h"

#include <QList>
#include <QString>
#include <deque>
#include <variant>

// Answers prompts from a queue and records every prompt it was shown. A prompt with no queued
// answer of its kind fails the running test; so does an answer left unused (verifyDone()).
class ScriptedPrompter : public IPrompter
{
public:
    enum class Kind { Message, Input, File };

    struct Shown
    {
        Kind kind;
        QString text;  // message text, input prompt, or file dialog filter
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        bool masked = false;
        FileDialogSpec file;
    };

    ~ScriptedPrompter() override;

    // Queue answers in the order the prompts will come.
    ScriptedPrompter &answer(Answer a);
    ScriptedPrompter &answerInput(std::optional<QString> text);
    ScriptedPrompter &answerFile(std::optional<QString> path);
    // Messages with only an OK button need no queued answer unless strict() is set.
    ScriptedPrompter &strict(bool on = true);

    Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText,
                                 bool masked) override;
    std::optional<QString> fileName(const FileDialogSpec &spec) override;

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;       // the text of every prompt shown, in order
    QString lastText() const;
    void clear();                    // forgets what was shown (queued answers stay)
    bool verifyDone() const;         // true when every queued answer was used; reports otherwise

private:
    using Queued = std::variant<Answer, std::optional<QString>>;
    struct Entry
    {
        Kind kind;
        Queued value;
    };
    bool take(Kind kind, Queued *value, const QString &what);

    std::deque<Entry> m_queue;
    QList<Shown> m_shown;
    bool m_strict = false;
};
