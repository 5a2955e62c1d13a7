#pragma once
// The prices the mark-up rules of the product card show, and a typed mark-up or selling price
// turned into the mark-up a rule stores.

#include "catalogue/UnitPriceLookup.h"
#include "shell/Result.h"

#include <QString>
#include <optional>

namespace catalogue {

// The base price b the rules of a product start from: the delivery row of `supplierId` (0: the
// product's only delivery row) with its own mark-up and the global one, without a point of
// sale's rule and without the unit's factor.
shell::Result<double> markupBasePrice(UnitPriceLookup &lookup, int supplierId, int productCode);
// The selling price of a rule: b raised by the rule's mark-up (b itself when it has none).
double sellingPrice(double base, const std::optional<double> &markup);
// The mark-up that makes b sell at `price`; nothing when b is 0.
std::optional<double> markupForPrice(double price, double base);

enum class MarkupEntry { Percent, SellingPrice };
// What a text typed into a rule stands for as a mark-up: the number itself (empty text: 0), or
// for a selling price the mark-up that makes b sell at it. The error's text is the message the
// window shows: the text is no number, or a selling price cannot be turned into a mark-up of 0.
shell::Result<double> typedMarkup(const QString &text, MarkupEntry entry, double base);

} // namespace catalogue
