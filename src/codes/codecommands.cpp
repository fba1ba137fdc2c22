#include "codecommands.h"

#include "codepassword.h"
#include "form3.h"

#include "core/mainhost.h"
#include "core/prompter.h"
#include "core/waitcursor.h"

Form3 *openCodeMaintenance(IMainWindow &main)
{
    IPrompter &prompter = main.prompter();
    QString error;
    // Without a stored hash nobody can be let in: say so before asking for anything.
    if (!codepassword::isAvailable(&error)) {
        prompter.inform(PasswordUnavailableMessage.arg(error), Icon::Critical);
        return nullptr;
    }
    const auto typed = prompter.input(PasswordPrompt, PasswordTitle, QString(), true);
    if (!typed || typed->isEmpty())
        return nullptr;
    codepassword::Check verdict;
    {
        // The key derivation takes a noticeable moment on purpose.
        const WaitCursor wait;
        verdict = codepassword::check(*typed, &error);
    }
    switch (verdict) {
    case codepassword::Check::Unavailable:
        prompter.inform(PasswordUnavailableMessage.arg(error), Icon::Critical);
        return nullptr;
    case codepassword::Check::Mismatch:
        prompter.message(WrongPasswordMessage, MessageTitle, Icon::None, Buttons::Ok);
        return nullptr;
    case codepassword::Check::Match:
        break;
    }
    auto *window = new Form3(main);
    window->show();
    return window;
}
