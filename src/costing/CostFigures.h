#pragma once
// The text forms of the costing figures (the figures themselves: CardFigures.h).

#include <QString>

namespace costing {

// The "0.00" text form, rounded half away from zero as the decimal number reads: 15 -> "15,00",
// 2.675 -> "2,68".
QString formatPrice(double value);
// The "#.##" text form of a mark-up: at most two decimals, no trailing zeros, no leading zero,
// the separator always kept: 12.5 -> "12,5", 10 -> "10,", 0.25 -> ",25", -10 -> "-10,".
QString formatMarkup(double value);

} // namespace costing
