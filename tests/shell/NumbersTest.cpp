// Numbers as people read them: plain decimal form with the decimal comma, and one rounding of
// money.

#include "fixtures/QStringPrinter.h"
#include "shell/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Checks the text form of numbers and the rounding of money with tables of values and expected
// results. The common rule is that a double counts as the short decimal a person would read, not
// as its exact binary value.
TEST(Numbers, ANumberIsWrittenInPlainDecimalsWithoutBinaryNoise)
{
    const struct
    {
        double value;
        const char16_t *text;
    } cases[] = {
        {12.5, u"12,5"},        {100000, u"100000"},  {0.0001, u"0,0001"},    {0.1 + 0.2, u"0,3"},
        {1e21, u"1000000000000000000000"},            {1e-7, u"0,0000001"},   {-2.5, u"-2,5"},
        {-0.0, u"0"},           {1.0 / 3, u"0,333333333333333"},              {123456.789, u"123456,789"},
        {250, u"250"},          {0.30000000000000004 * 1000, u"300"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::formatNumber(c.value), QString::fromUtf16(c.text)) << c.value;
}

TEST(Numbers, MoneyRoundsTheDecimalValueHalfAwayFromZero)
{
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67; the decimal reading gives 2,68. The same goes for 1.005.
    const struct
    {
        double value;
        const char16_t *text;
    } cases[] = {
        {2.675, u"2,68"},   {1.005, u"1,01"},   {-0.125, u"-0,13"}, {0.125, u"0,13"},
        {2.665, u"2,67"},   {-0.001, u"0,00"},  {12.5, u"12,50"},   {100000, u"100000,00"},
        {14.65, u"14,65"},  {1e21, u"1000000000000000000000,00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shell::formatAmount(c.value), QString::fromUtf16(c.text)) << c.value;
        // Rounding first must not change the text, so a sum printed directly and one rounded
        // before use agree.
        EXPECT_EQ(shell::formatAmount(c.value), shell::formatAmount(shell::roundMoney(c.value))) << c.value;
    }
    // -0.0 compares equal to 0.0, so only the sign bit can show that no negative zero is left.
    EXPECT_FALSE(std::signbit(shell::roundMoney(-0.001)));
    // Multiplying this value by 100 would overflow to infinity; it has to come back unchanged.
    EXPECT_EQ(shell::roundMoney(1e308), 1e308);
}

TEST(Numbers, RoundDecimalHalvesAwayFromZeroAsTheDecimalReads)
{
    // 1.0049999 must give 1.0: rounding in two steps, first to 1.005, would end at 1.01.
    const struct { double value; int decimals; double rounded; } cases[] = {
        {2.675, 2, 2.68}, {1.005, 2, 1.01}, {-0.125, 2, -0.13}, {0.285, 2, 0.29}, {1.0049999, 2, 1.0},
        {12.3456, 3, 12.346}, {-2.5, 0, -3}, {-1.5, 0, -2}, {0.0005, 3, 0.001}, {0.1 + 0.2, 2, 0.3},
        {-0.001, 2, 0}, {1234567.895, 2, 1234567.9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::roundDecimal(c.value, c.decimals), c.rounded) << c.value;
}

} // namespace
