#include "model/DishCost.h"

namespace model {

double DishCost(const SlotList &productSlots, int n)
{
    if (n < 1 || n > productSlots.size())
        return 0;
    double sum = 0;
    for (const clsBludo &line : productSlots[n - 1])
        sum += line.clsProds().En();
    return sum;
}

double SellingPrice(double cost, double sv)
{
    return (sv + 100) * cost / 100;
}

} // namespace model
