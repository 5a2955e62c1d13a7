/*
 * Routes each message and input request to the object g_current points at, a process-wide pointer
 * that setDialogs swaps and dialogs() dereferences.
 */
#include "platform/Dialogs.h"

namespace platform {

namespace {

class SilentDialogs final : public Dialogs
{
public:
    Answer message(const QString &, const QString &, Icon, Buttons buttons, std::optional<Answer>) override
    {
        // A yes/no question gets No, so askYesNo and askToDelete return false here.
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::No;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, InputKind) override
    {
        return std::nullopt;
    }
};

SilentDialogs g_silent;
Dialogs *g_current = &g_silent;

} // namespace

Dialogs &dialogs()
{
    return *g_current;
}

Dialogs *setDialogs(Dialogs *d)
{
    // nullptr stands for the silent default, so handing the result back to setDialogs restores
    // whatever was in force.
    Dialogs *previous = g_current == &g_silent ? nullptr : g_current;
    g_current = d ? d : &g_silent;
    return previous;
}

Answer RecordingDialogs::message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                                 std::optional<Answer> defaultButton)
{
    messages.append({title, text, icon, buttons, defaultButton});
    // A scripted answer is returned as it stands, even one the buttons do not offer.
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    default:
        return Answer::Yes;
    }
}

std::optional<QString> RecordingDialogs::input(const QString &title, const QString &prompt,
                                               const QString &proposed, InputKind kind)
{
    inputs.append({title, prompt, proposed, kind});
    if (!inputAnswers.isEmpty())
        return inputAnswers.takeFirst();
    return std::nullopt;
}

} // namespace platform
