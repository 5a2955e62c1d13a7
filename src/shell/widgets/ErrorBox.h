#pragma once
// The program's standard error box, as the windows show it.

#include <QString>

namespace widgets {

// A modal box through the dialogs in force: title "Меновар", the error icon, OK, and the four
// lines of shell::errorBoxText (the message, the window or module name, the procedure name and
// "Код: " with the code).
void showErrorBox(const QString &text, const QString &name, const QString &procedure, int code);

} // namespace widgets
