#pragma once
// How a recipe becomes a dish of the menu: read from its recipe table, scaled to the requested
// output, gross masses of seasonal products taken from the month's yield, every line priced for
// the point of sale. The window, the command line and the tests call the same function.

#include "model/Composition.h"

#include <QDate>
#include <QString>
#include <optional>

namespace menu {

// Adds the recipe `strNameBl` of the recipe table `strNameBase` to variant `lngNumMenu` at the
// output `dblNewOut` (0: the recipe's own output; on return the output used), priced for the
// point of sale `lngKodReal` (0 or -1: no point-of-sale rule). `today` gives the month whose
// yields apply to seasonal products. `nodeOutput` is the output shown in the recipe tree, used
// when the recipe's header gives 0.
//
// Every refusal is reported to the user and leaves the composition as it was; the warnings of
// a zero gross mass and of a missing monthly yield do not stop the add. Returns the slot of the
// new dish, or nothing when no dish was added.
std::optional<int> Add_Bludo_To_Menu(model::Composition &c, const QString &strNameBl, const QString &strNameBase,
                                     double &dblNewOut, int lngNumMenu, int lngKodReal,
                                     const QDate &today = QDate::currentDate(),
                                     const QString &nodeOutput = QString());

// The output typed in txtOut: 0 for an empty box; nothing (after a message naming the text)
// when it is not a number or is negative.
std::optional<double> parseRequestedOutput(const QString &txtOut);

} // namespace menu
