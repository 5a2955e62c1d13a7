#include "costing/CostFigures.h"

#include <gtest/gtest.h>

using namespace costing;

TEST(CostFigures, FiguresOfOnePortionAndOfHundred)
{
    const DishFigures f = dishFigures(12, 25);
    EXPECT_DOUBLE_EQ(f.S, 12);
    EXPECT_DOUBLE_EQ(f.T, 1200);
    EXPECT_DOUBLE_EQ(f.A, 300);
    EXPECT_DOUBLE_EQ(f.R, 15);

    const DishFigures none = dishFigures(12, 0);
    EXPECT_DOUBLE_EQ(none.A, 0);
    EXPECT_DOUBLE_EQ(none.R, 12);

    const DishFigures below = dishFigures(12, -25);
    EXPECT_DOUBLE_EQ(below.A, -300);
    EXPECT_DOUBLE_EQ(below.R, 9);
}

TEST(CostFigures, CostIsTheSumOfLineCostsAndZeroForNoLines)
{
    QList<model::DishLine> lines;
    for (double cost : {1.5, 2.25, 0.0}) {
        model::DishLine line;
        line.cost = cost;
        lines.append(line);
    }
    EXPECT_DOUBLE_EQ(dishFigures(lines, 0).S, 3.75);
    EXPECT_DOUBLE_EQ(dishFigures(QList<model::DishLine>(), 20).R, 0);
}

TEST(CostFigures, UnitPriceNeedsAGrossMass)
{
    EXPECT_DOUBLE_EQ(*unitPrice(5.6, 0.1), 56);
    EXPECT_FALSE(unitPrice(5.6, 0).has_value());
}

TEST(CostFigures, MarkupTextFollowsTheHashPattern)
{
    const struct { double value; const char16_t *text; } cases[] = {
        {12.5, u"12,5"},   {10, u"10,"},     {0.25, u",25"},   {25, u"25,"},
        {-10, u"-10,"},    {-12.5, u"-12,5"}, {12.345, u"12,35"}, {2.675, u"2,68"},
        {99.999, u"100,"}, {1.005, u"1,01"},  {33.3333333333, u"33,33"},
        {1234567.8, u"1234567,8"}, {0.001, u","}, {1e-7, u","},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatMarkup(c.value), QString::fromUtf16(c.text)) << c.value;
}

TEST(CostFigures, PriceTextHasTwoDecimalsWithAComma)
{
    EXPECT_EQ(formatPrice(15), u"15,00");
    EXPECT_EQ(formatPrice(12.5), u"12,50");
}
