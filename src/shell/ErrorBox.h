#pragma once
// Transitional: the old name of the error box, for the code that still calls it. Remove when
// every area has moved to widgets::showErrorBox (windows) or returns its errors (core code).

#include "shell/ErrorBoxText.h"

namespace shell {

// The error box through the dialogs in force: title "Меновар", error icon, OK.
void ShowErr(const QString &text, const QString &name, const QString &procedure, int code);

} // namespace shell
