/*
 * Sums a dish's line costs and adds its mark-up.
 */
#include "model/DishCost.h"

namespace model {

double dishCost(const QList<DishLine> &lines)
{
    double sum = 0;
    for (const DishLine &line : lines)
        sum += line.cost;
    return sum;
}

double sellingPrice(double cost, double markupPercent)
{
    // 80 at 25 percent: 125 x 80 / 100 = 100.
    return (markupPercent + 100) * cost / 100;
}

} // namespace model
