// The steps of the add one by one, without a database: scaling to the requested output, the
// seasonal yield of the month, the prices of the lines.
#include "menu/AddDish.h"
#include "shell/ErrorBoxText.h"

#include <gtest/gtest.h>

using namespace menu;

namespace {

// Суп 150/50 as read: 200 g from 100/80 g of potatoes and 40/30 g of carrots.
Recipe soup()
{
    Recipe r;
    r.name = QStringLiteral("Суп");
    r.baseName = QStringLiteral("Первые блюда");
    r.output = 200;
    // The second code is written with leading zeros while its numeric code is 2, so the tests can
    // tell the code as written from the number used for lookups.
    r.lines = {{1, QStringLiteral("1"), QStringLiteral("Картофель свежий"), QStringLiteral("Картофель"), 100, 80},
               {2, QStringLiteral("002"), QStringLiteral("Морковь свежая"), QStringLiteral("Морковь"), 40, 30}};
    return r;
}

// Builds a seasonal product from pairs of month and yield. Months count from 1 and the array from
// 0, so {6, 80} lands in values[5]. A month that is not listed keeps its default value. Pass 1 to
// 12 only: the index is unsigned, so month 0 would wrap round to a huge one.
data::ProductLosses seasonal(std::initializer_list<std::pair<int, double>> yields)
{
    data::ProductLosses l;
    l.seasonal = true;
    for (const auto &[month, yield] : yields)
        l.values[size_t(month - 1)] = yield;
    return l;
}

} // namespace

// Every mass is multiplied by requested / own output. At 250 from 200 the factor is 1.25, so 100 g
// gross becomes 125 and 80 g net becomes 100. A request of 0 means no scaling.
TEST(ScaleRecipe, QuantitiesFollowTheRequestedOutput)
{
    const struct
    {
        double requested, output, potatoGross, potatoNet, carrotGross;
    } cases[] = {
        {0, 200, 100, 80, 40},     // the recipe's own output
        {100, 100, 50, 40, 20},
        {250, 250, 125, 100, 50},
        {12.5, 12.5, 6.25, 5, 2.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.requested);
        Notices notices;
        // Each case scales a fresh soup, so no case works on the result of the one before it.
        const Recipe scaled = scaleRecipe(soup(), c.requested, notices);
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_DOUBLE_EQ(scaled.output, c.output);
        EXPECT_DOUBLE_EQ(scaled.lines[0].gross, c.potatoGross);
        EXPECT_DOUBLE_EQ(scaled.lines[0].net, c.potatoNet);
        EXPECT_DOUBLE_EQ(scaled.lines[1].gross, c.carrotGross);
    }
}

// The fallback and the scaling meet here: the net mass of 80 takes the place of the gross, and the
// factor 100 / 200 makes it 40.
TEST(ScaleRecipe, AZeroGrossMassIsWarnedAboutAndTakesTheNetMass)
{
    Recipe r = soup();
    r.lines[0].gross = 0;              // net 80: falls back to it
    r.lines[1].gross = r.lines[1].net = 0; // nothing to fall back to
    Notices notices;
    const Recipe scaled = scaleRecipe(r, 100, notices);
    EXPECT_DOUBLE_EQ(scaled.lines[0].gross, 40);
    EXPECT_EQ(scaled.lines[1].gross, 0.0);
    // The first line leaves two notices, the warning and then the note that the net mass was
    // taken. The second leaves the warning alone, as its net mass is 0 too. The notices follow the
    // order of the lines.
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0].title, QStringLiteral("Меновар"));
    EXPECT_EQ(notices[0].text, shell::errorBoxText(QStringLiteral("Для компонента:Картофель свежий\n"
                                                                  "закладка по брутто равна нулю, калькуляция невозможна!"),
                                                   QString(), QString(), 0));
    EXPECT_EQ(notices[1], (Notice{QStringLiteral("Себестой"), QStringLiteral("Масса брутто приравнена к массе нетто!"),
                                  platform::Icon::Information}));
    EXPECT_TRUE(notices[2].text.startsWith(QStringLiteral("Для компонента:Морковь свежая\n")));
}

// The gross mass is worked out backwards from the net: 80 / 0.8 = 100 in June and 80 / 0.4 = 200
// in July. The recipe's own gross is 100 as well, so it is the July case that shows the yield was
// really used.
TEST(SeasonalYield, TheMonthsYieldGivesTheGrossMassOfASeasonalProduct)
{
    const QHash<int, data::ProductLosses> products{
        {1, seasonal({{6, 80}, {7, 40}})}, // potatoes: 80 % in June, 40 % in July
        {2, data::ProductLosses{}},        // carrots: not seasonal
    };
    // Plays the products table. The optional inside the result keeps "no such product" apart from
    // "the table could not be read": the first lets the add go on, the second stops it.
    auto losses = [&](int code) -> shell::Result<std::optional<data::ProductLosses>> {
        if (!products.contains(code))
            return std::optional<data::ProductLosses>();
        return std::optional<data::ProductLosses>(products.value(code));
    };
    const struct
    {
        int month;
        double potatoGross;
    } cases[] = {{6, 100}, {7, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        // applySeasonalYield changes the recipe in place, so each month starts from a new one.
        Recipe r = soup();
        Notices notices;
        ASSERT_TRUE(applySeasonalYield(r, losses, c.month, notices));
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_DOUBLE_EQ(r.lines[0].gross, c.potatoGross); // net 80 at the month's yield
        EXPECT_DOUBLE_EQ(r.lines[1].gross, 40);            // the recipe's own
    }

    // A product the table does not hold keeps its mass too.
    Recipe r = soup();
    r.lines[1].productCode = 99;
    Notices notices;
    ASSERT_TRUE(applySeasonalYield(r, losses, 6, notices));
    EXPECT_DOUBLE_EQ(r.lines[1].gross, 40);
}

// Three ways to have no usable yield in June: no value for the month, zero, and a negative number.
// None of them can serve as a divisor for a mass, so the gross stays at 100 and the step still
// succeeds.
TEST(SeasonalYield, ASeasonalProductWithoutTheMonthsYieldKeepsItsGrossAfterAWarning)
{
    for (const data::ProductLosses &l : {seasonal({{7, 40}}), seasonal({{6, 0}}), seasonal({{6, -20}})}) {
        // Index 5 is June. A missing value counts as 0 here because it shares the message of the
        // zero yield; only a value below 0 has a message of its own.
        const bool negative = l.values[5].value_or(0) < 0;
        // The code is ignored, so both lines of the soup get the same losses and each adds its own
        // notice.
        auto losses = [&](int) -> shell::Result<std::optional<data::ProductLosses>> {
            return std::optional<data::ProductLosses>(l);
        };
        Recipe r = soup();
        Notices notices;
        ASSERT_TRUE(applySeasonalYield(r, losses, 6, notices));
        EXPECT_DOUBLE_EQ(r.lines[0].gross, 100);
        ASSERT_EQ(notices.size(), 2); // one per line
        EXPECT_EQ(notices[0].text,
                  shell::errorBoxText(negative ? QStringLiteral("Для продукта: Картофель свежий\nИмеется отрицательное значение выхода")
                                               : QStringLiteral("Для продукта: Картофель свежий\nИмеется нулевое значение выхода"),
                                      QStringLiteral("frmMenu"), QStringLiteral("Add_Bludo_To_Menu"), 0));
        EXPECT_EQ(notices[0].icon, platform::Icon::Error);
    }
}

// A failed read ends the step at once: the soup has two lines, yet there is one notice, and it
// carries the text of the database error with the file name.
TEST(SeasonalYield, AProductsTableThatCannotBeReadStopsTheAdd)
{
    auto losses = [](int) -> shell::Result<std::optional<data::ProductLosses>> {
        return shell::Error(QStringLiteral("Ошибка базы данных «db011.sqlite»:\ndisk I/O error"));
    };
    Recipe r = soup();
    Notices notices;
    EXPECT_FALSE(applySeasonalYield(r, losses, 6, notices));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("db011.sqlite")));
}

TEST(PriceLines, EachLineCostsItsUnitPriceForThePointOfSaleTimesItsGrossMass)
{
    // Keeps every lookup with its options, so that the test can check what was asked for and not
    // only what came back.
    QList<QPair<int, catalogue::PriceOptions>> asked;
    auto unitPrice = [&](int code, const catalogue::PriceOptions &o) -> shell::Result<catalogue::UnitPrice> {
        asked.append({code, o});
        return catalogue::UnitPrice{code == 1 ? 0.05 : 0.1};
    };
    Recipe r = soup();
    // The masses are expected back unchanged, so pricing does not scale by the output. It only
    // writes the output into the lines as text, with a decimal comma.
    r.output = 12.5;
    r.lines[0].gross = 120; // as the seasonal step left it
    Notices notices;
    const std::optional<QList<model::DishLine>> lines = priceLines(r, unitPrice, 3, notices);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(notices.isEmpty());
    ASSERT_EQ(asked.size(), 2);
    for (const auto &[code, o] : asked) {
        EXPECT_EQ(o.supplierId, 0);
        EXPECT_TRUE(o.withRowMarkup);
        EXPECT_EQ(o.pointOfSaleId, 3);
        EXPECT_TRUE(o.withUnitFactor);
    }
    ASSERT_EQ(lines->size(), 2);
    const model::DishLine &potato = lines->at(0);
    // 0.05 x 120 g gross = 6, where the net mass would have given 4. The tolerance is there
    // because 0.05 and 0.1 have no exact binary form.
    EXPECT_NEAR(potato.cost, 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(potato.gross, 120);
    EXPECT_DOUBLE_EQ(potato.net, 80);
    EXPECT_EQ(potato.fullName, QStringLiteral("Картофель свежий"));
    EXPECT_EQ(potato.shortName, QStringLiteral("Картофель"));
    EXPECT_EQ(potato.dishName, QStringLiteral("Суп"));
    EXPECT_EQ(potato.output, QStringLiteral("12,5"));
    EXPECT_EQ(potato.recipeBaseName, QStringLiteral("Первые блюда"));
    EXPECT_NEAR(lines->at(1).cost, 4.0, 1e-12);
    EXPECT_EQ(lines->at(1).productCode, QStringLiteral("002")) << "the code as the recipe writes it";
    EXPECT_TRUE(potato.noPriceReason.isEmpty());
}

// The price source returns a price of 0 together with a gap. The gap goes into the line as text,
// so that a cost of 0 can be explained later; the other line is priced as usual.
TEST(PriceLines, ALineWhoseProductHasNoPriceCostsNothingAndKeepsWhy)
{
    auto unitPrice = [](int code, const catalogue::PriceOptions &) -> shell::Result<catalogue::UnitPrice> {
        if (code == 1)
            return catalogue::UnitPrice{0.0, catalogue::PriceGap::SupplierDeleted};
        return catalogue::UnitPrice{0.1};
    };
    Notices notices;
    const std::optional<QList<model::DishLine>> lines = priceLines(soup(), unitPrice, 0, notices);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(notices.isEmpty()) << "a missing price does not stop the add";
    EXPECT_EQ(lines->at(0).cost, 0.0);
    EXPECT_EQ(lines->at(0).noPriceReason, catalogue::priceGapText(catalogue::PriceGap::SupplierDeleted));
    EXPECT_TRUE(lines->at(1).noPriceReason.isEmpty());
}

// Unlike a gap, an error leaves no lines at all: the result is empty, and the first failure ends
// the pricing with a single notice.
TEST(PriceLines, APriceThatCannotBeReadStopsTheAdd)
{
    auto unitPrice = [](int, const catalogue::PriceOptions &) -> shell::Result<catalogue::UnitPrice> {
        return shell::Error(QStringLiteral("Ошибка базы данных «db101.sqlite»:\ndatabase is locked"));
    };
    Notices notices;
    EXPECT_FALSE(priceLines(soup(), unitPrice, 0, notices));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Себестой"));
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("database is locked")));
}
