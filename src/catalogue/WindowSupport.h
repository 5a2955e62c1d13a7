#pragma once
// What the catalogue windows share: the program title of their boxes, the box for a failure the
// data layer reports, the look of their popups and their square buttons.

#include "shell/ProgramTitle.h"
#include "shell/Result.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/SquareButton.h"

#include <QString>

namespace widgets {
class PopupMenu;
}

namespace catalogue {

using shell::programTitle;
// The product card's caption, and the settings section of its placement and popups.
QString productsSection();

// A failure the data layer reported (a statement the engine refused...), in a box of its own.
void showFailure(const shell::Error &error);
// showFailure when `result` failed; whether it succeeded.
template<class T>
bool succeeded(const shell::Result<T> &result)
{
    if (!result)
        showFailure(result.error());
    return result.ok();
}

void applyPopupLook(widgets::PopupMenu &popup, const shell::PopupLook &look);

using widgets::squareButton;

} // namespace catalogue
