#pragma once
// What the catalogue windows share: the program title of their boxes, the box for a failure the
// data layer reports, the look of their popups and their square buttons.

#include "shell/ProgramTitle.h"
#include "shell/Result.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/SquareButton.h"

#include <QString>

namespace widgets {
class EditGrid;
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

// Marks row `row` (1-based) of `grid`, or takes the mark away: columns firstCol..lastCol in bold
// with `tip` as their tooltip, and a tick in column iconCol. Only what changes is set, so that a
// grid refilled for the next product repaints no cell whose mark stays.
void markGridRow(widgets::EditGrid &grid, int row, int firstCol, int lastCol, int iconCol, bool marked,
                 const QString &tip);

} // namespace catalogue
