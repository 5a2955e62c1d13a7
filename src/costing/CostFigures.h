#pragma once
// The figures of a costing card: the raw-material cost of one portion and of 100 portions, the
// dish's own mark-up and the selling price of one portion. Nothing is rounded; only the text
// forms round.

#include "model/DishLine.h"

#include <QList>

#include <QString>
#include <optional>

namespace costing {

struct DishFigures
{
    double S = 0; // raw-material cost of one portion: sum of the line costs in order
    double T = 0; // cost of the raw-material set for 100 portions: 100 x S
    double A = 0; // mark-up amount for 100 portions: 100 x S x SV / 100
    double R = 0; // selling price of one portion: (100 + SV) x S / 100
};

DishFigures dishFigures(double cost, double sv);
DishFigures dishFigures(const QList<model::DishLine> &lines, double sv);

// Per line.
inline double quantityFor100(double brutto) { return 100 * brutto; }
inline double costFor100(double en) { return 100 * en; }
// En / Brutto; nothing when the gross mass is 0 (no unit price exists then).
std::optional<double> unitPrice(double en, double brutto);

// The "0.00" text form: 15 -> "15,00".
QString formatPrice(double value);
// The "#.##" text form of a mark-up: at most two decimals, no trailing zeros, no leading zero,
// the separator always kept: 12.5 -> "12,5", 10 -> "10,", 0.25 -> ",25", -10 -> "-10,".
QString formatMarkup(double value);

} // namespace costing
