/*
 * Passes the composed title and text to the platform's dialogs as an error message with an OK
 * button.
 */
#include "shell/widgets/ErrorBox.h"

#include "platform/Dialogs.h"
#include "shell/ErrorBoxText.h"

namespace widgets {

void showErrorBox(const QString &text, const QString &name, const QString &procedure, int code)
{
    platform::dialogs().message(shell::errorBoxTitle(), shell::errorBoxText(text, name, procedure, code),
                                platform::Icon::Error, platform::Buttons::Ok);
}

} // namespace widgets
