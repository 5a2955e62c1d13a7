#pragma once
// Raw-material cost of a dish: the sum of En over the product lines of its slot.

#include "model/colBludo.h"

#include <QList>

namespace model {

// Product slots: slot n is productSlots[n - 1].
using SlotList = QList<colBludo>;

// 0 for a slot number outside 1..productSlots.size() and for a slot without lines; no rounding.
double DishCost(const SlotList &productSlots, int n);

// (SV + 100) x cost / 100: the price shown for a dish with individual mark-up SV.
double SellingPrice(double cost, double sv);

} // namespace model
