/*
 * Checks the sum of line costs and the selling price worked out from a cost and a percentage,
 * using lines that carry nothing but a cost.
 */
#include "model/DishCost.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

QList<DishLine> linesWithCosts(std::initializer_list<double> costs)
{
    QList<DishLine> lines;
    for (double cost : costs) {
        DishLine line;
        line.cost = cost;
        lines.append(line);
    }
    return lines;
}

} // namespace

TEST(DishCost, SumsLineCostsAndIsZeroWithoutLines)
{
    EXPECT_DOUBLE_EQ(dishCost(linesWithCosts({1.5, 2.25, 0})), 3.75);
    EXPECT_DOUBLE_EQ(dishCost(linesWithCosts({10})), 10.0);
    EXPECT_EQ(dishCost({}), 0.0);
}

TEST(DishCost, SellingPriceAppliesTheDishMarkUp)
{
    EXPECT_DOUBLE_EQ(sellingPrice(12.5, 20), 15.0);
    EXPECT_DOUBLE_EQ(sellingPrice(12, 0), 12.0);
    // A negative mark-up lowers the price: 12 * 0.75 = 9.
    EXPECT_DOUBLE_EQ(sellingPrice(12, -25), 9.0);
}
