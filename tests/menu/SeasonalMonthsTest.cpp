// A seasonal product through the whole add, every month of the year: its gross mass follows from
// the net mass (scaled to the requested output) and the yield stored for the month of the day
// of the add, also across the turn of the year.
#include "menu/AddDish.h"
#include "MenuTestData.h"

#include <gtest/gtest.h>

using namespace menu;
using namespace Qt::StringLiterals;

namespace {

constexpr int kCabbage = 4; // seasonal here; net 75 g of Борщ for 250 g
constexpr double kOnionGross = 10.5;

// A yield for each month, none equal to another's, not in order of the months.
double yieldOf(int month)
{
    return 40 + (month * 7) % 12 * 5;
}

} // namespace

TEST(SeasonalMonths, EachMonthTakesItsOwnYieldAlsoAcrossTheTurnOfTheYear)
{
    menutest::MenuData data;
    for (int month = 1; month <= 12; ++month)
        data.seasonalYield(kCabbage, month, yieldOf(month));

    QList<QDate> days;
    for (int month = 1; month <= 12; ++month)
        days << QDate(2024, month, 15);
    days << QDate(2024, 12, 31) << QDate(2025, 1, 1) << QDate(2024, 2, 29) << QDate(2024, 3, 1);

    for (const QDate &day : std::as_const(days)) {
        SCOPED_TRACE(day.toString(u"dd.MM.yyyy"_s).toStdString());
        model::Composition c(menutest::kVariants);
        DishRequest request;
        request.recipeName = u"Борщ"_s;
        request.recipeTable = menutest::kSoupTable;
        request.output = 500; // twice the recipe's
        request.today = day;
        const AddedDish added = addDish(c, data.sources(), request);
        ASSERT_TRUE(added);
        EXPECT_TRUE(added.notices.isEmpty()) << added.notices.first().text.toStdString();
        const QList<model::DishLine> &lines = c.lines(*added.slot);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_DOUBLE_EQ(lines[0].net, 150);
        EXPECT_NEAR(lines[0].gross, 150 * 100 / yieldOf(day.month()), 1e-9);
        EXPECT_NEAR(lines[0].cost, lines[0].gross * 0.04, 1e-9); // 40 a kilogram
        EXPECT_DOUBLE_EQ(lines[1].gross, 2 * kOnionGross) << "not seasonal: the recipe's gross";
    }
}
