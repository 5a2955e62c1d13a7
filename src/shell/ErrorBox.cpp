#include "shell/ErrorBox.h"

#include "platform/Dialogs.h"

namespace shell {

QString errorBoxText(const QString &text, const QString &name, const QString &procedure, int code)
{
    return text + u'\n' + name + u'\n' + procedure + u'\n' + QStringLiteral("Код: ")
           + QString::number(code);
}

void ShowErr(const QString &text, const QString &name, const QString &procedure, int code)
{
    platform::dialogs().message(QStringLiteral("Меновар"), errorBoxText(text, name, procedure, code),
                                platform::Icon::Error, platform::Buttons::Ok);
}

} // namespace shell
