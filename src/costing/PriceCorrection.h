#pragma once
// Correcting the selling price of a dish: the typed price is kept as the dish's own mark-up,
// the percentage that turns its raw-material cost into that price. Only SV changes, in memory.

#include "costing/CardFigures.h"
#include "costing/MenuTreeView.h"
#include "model/Composition.h"

#include <QString>
#include <optional>

namespace costing {

// The mark-up that turns cost S into price P: P / S x 100 - 100. Nothing for S = 0.
std::optional<double> markupForPrice(double price, double cost);

// CorPrice on the selected node of `tree`: asks "Введите стоимость готового изделия:" with the
// price the dish's card prints in `unit`, and sets the dish's own mark-up from the answer so
// that the card prints the typed price: from the card's raw-material cost T / 100. True when it
// changed; the caller then rebuilds the tree, selects the same key again and gives the tree the
// focus. Nothing happens for no selection or a node that is not a dish. A dish whose
// raw-material cost is 0 is refused with a message (no mark-up yields a price from it).
bool CorPrice(model::Composition &c, const MenuTreeView &tree, const CardUnit &unit);
// The same in the unit the settings choose (main database of the program).
bool CorPrice(model::Composition &c, const MenuTreeView &tree);

} // namespace costing
