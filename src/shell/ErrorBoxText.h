#pragma once
// The program's standard error box as text: the title "Меновар" and four lines, the message,
// the window or module name, the procedure name and "Код: " with the code. Empty name and
// procedure leave empty lines. The windows show it (widgets/ErrorBox.h); the command line prints
// the message.

#include <QString>

namespace shell {

QString errorBoxTitle();
// The lines joined by "\n", which the message box breaks on.
QString errorBoxText(const QString &text, const QString &name, const QString &procedure, int code);

} // namespace shell
