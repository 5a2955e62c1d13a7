#pragma once
// Raw-material cost and selling price of a dish.

#include "model/DishLine.h"

#include <QList>

namespace model {

// The sum of the lines' costs in order; 0 without lines; no rounding.
double dishCost(const QList<DishLine> &lines);

// (markupPercent + 100) x cost / 100: the price of a dish with its own mark-up.
double sellingPrice(double cost, double markupPercent);

} // namespace model
