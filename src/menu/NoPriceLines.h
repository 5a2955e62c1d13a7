#pragma once
// Product lines that cost 0 because their product has no price: the menu tree marks their
// dishes, the costing card their lines, the command line warns about each. A dish added to the
// menu gets the reasons from the prices it was priced with; a saved menu keeps only the costs,
// so after a load the reasons are asked for again.

#include "menu/AddDish.h"
#include "model/Composition.h"
#include "shell/Result.h"

#include <QList>
#include <QString>

namespace menu {

// Gives every line of `c` that costs 0 the reason its product has no price for the point of
// sale now (none when it has one). An error when the prices cannot be read.
shell::Status markNoPriceLines(model::Composition &c, const UnitPriceSource &unitPrice, int pointOfSaleId);

struct NoPriceLine
{
    QString dish;
    QString product;
    QString reason;
};

// The lines of `dish` without a price, in order.
QList<NoPriceLine> noPriceLines(const model::Composition &c, const model::MenuDish &dish);
// Those of every dish of every variant, in the order of the variants and their dishes.
QList<NoPriceLine> noPriceLines(const model::Composition &c);

// "Нет цены:\n«Картофель» — нет поставки": what the tree tells of a dish; empty when every line
// is priced.
QString noPriceToolTip(const QList<NoPriceLine> &lines);
// "«Пюре картофельное»: нет цены продукта «Картофель» — нет поставки".
QString noPriceWarning(const NoPriceLine &line);

} // namespace menu
