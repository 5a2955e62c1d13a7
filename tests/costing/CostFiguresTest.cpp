/*
 * Checks the arithmetic of a costing card and the texts of its numbers with values worked out by
 * hand. Product lines with gross mass and cost of one portion go through cardFigures together with
 * a mark-up in percent and a unit, which sets how many decimals are kept. Rounding comes before
 * multiplying, so the same dish can total differently in grams and in kilograms. The last tests
 * cover the text forms of mark-ups and prices.
 */
#include "costing/CardFigures.h"
#include "costing/CostFigures.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace costing;

namespace {

// Each pair is the gross mass in grams and the cost of that mass for one portion, not a price per
// unit.
QList<model::DishLine> linesOf(const QList<std::pair<double, double>> &grossAndCost)
{
    QList<model::DishLine> lines;
    for (const auto &[gross, cost] : grossAndCost) {
        model::DishLine line;
        line.gross = gross;
        line.cost = cost;
        lines << line;
    }
    return lines;
}

} // namespace

TEST(CardFigures, TheFiguresOfOnePortionAndOfAHundred)
{
    // S = 12 in whole grams and kopecks: nothing to round.
    const QList<model::DishLine> twelve = linesOf({{100, 10}, {20, 2}});
    // A hundred portions cost 1200. A mark-up of 25 % adds 300, and 1500 / 100 gives the price 15;
    // a negative mark-up works as a discount, 1200 - 300 giving 9.
    const struct { double sv, markup, price; } cases[] = {{25, 300, 15}, {0, 0, 12}, {-25, -300, 9}, {12.5, 150, 13.5}};
    for (const auto &c : cases) {
        const CardFigures f = cardFigures(twelve, c.sv, CardUnit::grams());
        EXPECT_EQ(f.totalFor100, 1200) << c.sv;
        EXPECT_EQ(f.markupFor100, c.markup) << c.sv;
        EXPECT_EQ(f.sellingPrice, c.price) << c.sv;
    }
    const CardFigures none = cardFigures({}, 20, CardUnit::grams());
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_EQ(none.sellingPrice, 0);
}

TEST(CardFigures, EveryLineIsItsPrintedNormTimesItsPrintedPrice)
{
    // 57,142857 g of potatoes at 33,60 a kilogram; 12,5 g of carrots at 47,23; no gross mass.
    const QList<model::DishLine> lines = linesOf({{400.0 / 7, 400.0 / 7 * 0.0336}, {12.5, 12.5 * 0.04723}, {0, 0.5}});
    // The factor turns grams into kilograms: 57.142857 g x 100 portions x 0.001 is 5.7143, printed
    // as 5.714.
    const CardFigures kg = cardFigures(lines, 10, CardUnit::recalculated(0.001, QStringLiteral("кг")));
    ASSERT_EQ(kg.lines.size(), 3);
    EXPECT_EQ(kg.lines[0].norm, 5.714);
    EXPECT_EQ(kg.lines[0].price, 33.6);
    EXPECT_EQ(kg.lines[0].sum, 191.99); // not 192,00: 5,714 x 33,60
    // 12.5 g x 100 is 1.25 kg, and 1.25 x 47.23 = 59.0375 rounds to 59.04.
    EXPECT_EQ(kg.lines[1].norm, 1.25);
    EXPECT_EQ(kg.lines[1].price, 47.23);
    EXPECT_EQ(kg.lines[1].sum, 59.04);
    // A price is cost divided by mass, so a line without mass has none. Its cost of 0.5 still
    // counts a hundredfold.
    EXPECT_FALSE(kg.lines[2].price);
    EXPECT_EQ(kg.lines[2].sum, 50); // without a price the line's own cost
    // The total adds the rounded sums: 191.99 + 59.04 + 50. Ten percent of it is 30.103, kept as
    // 30.10, and 331.13 / 100 rounds to 3.31.
    EXPECT_EQ(kg.totalFor100, 301.03);
    EXPECT_EQ(kg.markupFor100, 30.10);
    EXPECT_EQ(kg.sellingPrice, 3.31);

    const CardFigures g = cardFigures(lines, 0, CardUnit::grams());
    EXPECT_EQ(g.lines[0].norm, 5714.3);
    EXPECT_EQ(g.lines[0].price, 0.0336);
    EXPECT_EQ(g.lines[0].sum, 192.00);
    // The price per gram, 0.04723, is cut to four decimals, so this line comes to 59.00 here
    // against 59.04 in kilograms.
    EXPECT_EQ(g.lines[1].price, 0.0472);
    EXPECT_EQ(g.lines[1].sum, 59.00); // 1250 x 0,0472
}

TEST(CardFigures, UnitsPrintTheirOwnDecimals)
{
    // Small factors need more decimals in the norm and large ones more in the price. The norm
    // keeps at least one decimal and the price at least two; even for 1e-9 the norm stops at six.
    const struct { double factor; int norm, price; const char16_t *normFormat, *priceFormat; } cases[] = {
        {0.001, 3, 2, u"0.000", u"0.00"}, {0.01, 2, 2, u"0.00", u"0.00"}, {1, 1, 4, u"0.0", u"0.0000"},
        {1000, 1, 7, u"0.0", u"0.0000000"}, {1e-9, 6, 2, u"0.000000", u"0.00"}};
    for (const auto &c : cases) {
        const CardUnit u = CardUnit::recalculated(c.factor, QStringLiteral("ед"));
        EXPECT_EQ(u.normDecimals, c.norm) << c.factor;
        EXPECT_EQ(u.priceDecimals, c.price) << c.factor;
        EXPECT_EQ(u.normFormat(), QString::fromUtf16(c.normFormat)) << c.factor;
        EXPECT_EQ(u.priceFormat(), QString::fromUtf16(c.priceFormat)) << c.factor;
    }
}

TEST(CostFigures, MarkupTextFollowsTheHashPattern)
{
    // The comma stays even with no digit beside it, and zeros are not filled in: 0.25 gives ",25"
    // and 0.001 a bare comma. 2.675 and 1.005 are stored slightly below their written value as
    // doubles, yet must round up.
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
    EXPECT_EQ(formatPrice(2.675), u"2,68");
    EXPECT_EQ(formatPrice(1.005), u"1,01");
    // A negative amount that rounds to zero must lose its minus sign.
    EXPECT_EQ(formatPrice(-0.001), u"0,00");
}
