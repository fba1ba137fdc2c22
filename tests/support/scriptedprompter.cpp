/*
 * Stands in for the user: a test queues its answers first, then the code under test asks, and each
 * prompt is recorded before an answer is looked for. One queue serves the three kinds of prompt,
 * so the order of the answers matters across kinds as well. Records and queue are independent:
 * clearing the one leaves the other.
 */
#include "scriptedprompter.h"

#include <QTest>

ScriptedPrompter::~ScriptedPrompter() = default;

ScriptedPrompter &ScriptedPrompter::answer(Answer a)
{
    m_queue.push_back({Kind::Message, a});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::answerInput(std::optional<QString> text)
{
    m_queue.push_back({Kind::Input, std::move(text)});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::answerFile(std::optional<QString> path)
{
    m_queue.push_back({Kind::File, std::move(path)});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::strict(bool on)
{
    m_strict = on;
    return *this;
}

bool ScriptedPrompter::take(Kind kind, Queued *value, const QString &what)
{
    // Only the front entry counts. One of another kind stays in the queue, so verifyDone() will
    // report it too.
    if (m_queue.empty() || m_queue.front().kind != kind) {
        // qFail() marks the test as failed but does not leave the function, so the callers need a
        // fallback answer.
        QTest::qFail(qPrintable(QStringLiteral("unexpected prompt: ") + what), __FILE__, __LINE__);
        return false;
    }
    *value = m_queue.front().value;
    m_queue.pop_front();
    return true;
}

Answer ScriptedPrompter::message(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    m_shown.append({Kind::Message, text, title, icon, buttons, false, {}});
    const bool okOnly = buttons == Buttons::Ok;
    // An OK-only message still uses up a message answer that stands at the front; otherwise it
    // passes without touching the queue.
    if (okOnly && !m_strict && (m_queue.empty() || m_queue.front().kind != Kind::Message))
        return Answer::Ok;
    Queued value;
    if (!take(Kind::Message, &value, text))
        return okOnly ? Answer::Ok : Answer::Cancel;
    // Entries of Kind::Message are queued by answer() alone, so the variant holds an Answer here.
    return std::get<Answer>(value);
}

std::optional<QString> ScriptedPrompter::input(const QString &prompt, const QString &title,
                                               const QString &defaultText, bool masked)
{
    Q_UNUSED(defaultText);
    m_shown.append({Kind::Input, prompt, title, Icon::None, Buttons::OkCancel, masked, {}});
    Queued value;
    if (!take(Kind::Input, &value, prompt))
        return std::nullopt;
    return std::get<std::optional<QString>>(value);
}

std::optional<QString> ScriptedPrompter::fileName(const FileDialogSpec &spec)
{
    m_shown.append({Kind::File, spec.filter, spec.title, Icon::None, Buttons::OkCancel, false, spec});
    Queued value;
    if (!take(Kind::File, &value, QStringLiteral("file dialog ") + spec.title))
        return std::nullopt;
    return std::get<std::optional<QString>>(value);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList all;
    for (const Shown &s : m_shown)
        all.append(s.text);
    return all;
}

QString ScriptedPrompter::lastText() const
{
    return m_shown.isEmpty() ? QString() : m_shown.last().text;
}

void ScriptedPrompter::clear() { m_shown.clear(); }

bool ScriptedPrompter::verifyDone() const
{
    if (m_queue.empty())
        return true;
    qWarning("%d queued answer(s) left unused", int(m_queue.size()));
    return false;
}
