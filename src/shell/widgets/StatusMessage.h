#pragma once
// Tells the user what a command did, in the status line of the window that holds `source`: the
// nearest widget around it that implements shell::StatusMessages (the main window for a child
// window). Without one (a window standing alone) the text goes nowhere; false then.

#include "shell/StatusMessages.h"

class QWidget;

namespace widgets {

bool showStatusMessage(const QWidget *source, const QString &text);

} // namespace widgets
