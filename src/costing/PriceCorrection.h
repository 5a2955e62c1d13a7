#pragma once
// Correcting the selling price of a dish: the typed price is kept as the dish's own mark-up,
// the percentage that turns its raw-material cost into that price. Only the mark-up changes,
// in memory.

#include "costing/CardFigures.h"
#include "costing/MenuTreeView.h"
#include "menu/Notice.h"
#include "model/Composition.h"

#include <QString>
#include <functional>
#include <optional>

namespace costing {

// The mark-up that turns cost S into price P: P / S x 100 - 100. Nothing for S = 0.
std::optional<double> markupForPrice(double price, double cost);

// What the user is asked; the window answers with its input box.
struct PriceQuestion
{
    QString title;
    QString prompt;
    QString proposed; // the price the card prints now, "0.00"
};
// The answer as typed; nothing when the user cancels.
using PriceAnswer = std::function<std::optional<QString>(const PriceQuestion &question)>;

struct PriceCorrection
{
    bool changed = false; // the caller then rebuilds the tree, selects the same node, focuses it
    menu::Notices notices;
};

// On the selected node of `tree`: asks "Введите стоимость готового изделия:" with the price the
// dish's card prints in `unit`, and sets the dish's own mark-up from the answer so that the card
// prints the typed price (from the card's raw-material cost: its total for 100 dishes / 100).
// Nothing happens for no selection or a node that is not a dish. A dish whose raw-material cost
// is 0 is refused with a message (no mark-up yields a price from it).
PriceCorrection correctPrice(model::Composition &c, const MenuTreeView &tree, const CardUnit &unit,
                             const PriceAnswer &ask);

} // namespace costing
