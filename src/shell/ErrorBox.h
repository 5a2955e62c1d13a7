#pragma once
// The program's standard error box.

#include <QString>

namespace shell {

// Modal box under the title "Меновар" with the error icon and OK: four lines, the text, the
// window or module name, the procedure name and "Код: " + code. Empty name and procedure leave
// empty lines.
void ShowErr(const QString &text, const QString &name, const QString &procedure, int code);

// The message ShowErr shows (lines joined by "\n", which the message box breaks on).
QString errorBoxText(const QString &text, const QString &name, const QString &procedure, int code);

} // namespace shell
