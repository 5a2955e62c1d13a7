// Transitional: remove with ErrorBox.h when every area has moved.
#include "shell/ErrorBox.h"

#include "platform/Dialogs.h"

namespace shell {

void ShowErr(const QString &text, const QString &name, const QString &procedure, int code)
{
    platform::dialogs().message(errorBoxTitle(), errorBoxText(text, name, procedure, code), platform::Icon::Error,
                                platform::Buttons::Ok);
}

} // namespace shell
