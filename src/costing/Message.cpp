/*
 * Builds message values without showing them, so a command can collect them in a list and hand
 * that to showMessages, which passes them to the platform dialog one after another.
 */
#include "costing/Message.h"

#include "shell/ErrorBoxText.h"
#include "shell/ProgramTitle.h"

using namespace Qt::StringLiterals;

namespace costing {

Message errorBox(const QString &text, const QString &name, const QString &procedure, int code)
{
    return {shell::errorBoxTitle(), shell::errorBoxText(text, name, procedure, code), platform::Icon::Error};
}

Message documentError(const QString &why)
{
    return {shell::programTitle(), u"Возникла ошибка: "_s + why, platform::Icon::Error};
}

void showMessages(const Messages &messages)
{
    for (const Message &m : messages)
        platform::showMessage(m.title, m.text, m.icon);
}

} // namespace costing
