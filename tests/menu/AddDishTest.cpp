// The whole add over a data root: what reaches the composition and what the user is told.
#include "menu/AddDish.h"
#include "menu/MenuTreeLayout.h"
#include "menu/TreeKeys.h"
#include "MenuTestData.h"
#include "platform/Dialogs.h"
#include "shell/ErrorBoxText.h"

#include <gtest/gtest.h>

using namespace menu;
using model::Composition;
using menutest::MenuData;

namespace {

// Runs the whole add on one data root and one composition. The framework builds a new fixture for
// each test, so slots start from 1 every time. The notices and the output belong to the latest add
// only: check them before calling it again.
class AddDishTest : public ::testing::Test
{
protected:
    AddDishTest() : comp(menutest::kVariants) {}

    // Returns the slot of the new dish, or nothing when the add is refused. An output of 0 asks
    // for the recipe's own, and variants count from 1. The date is fixed in June, so the seasonal
    // tests read month 6 on whatever day they run.
    std::optional<int> add(const QString &recipe, double out = 0, const QString &table = menutest::kSoupTable,
                           int variant = 1, int real = 0, const QString &nodeOutput = QString())
    {
        DishRequest request;
        request.recipeName = recipe;
        request.recipeTable = table;
        request.output = out;
        request.variant = variant;
        request.pointOfSaleId = real;
        request.today = menutest::aJuneDay();
        request.nodeOutput = nodeOutput;
        const AddedDish added = addDish(comp, data.sources(), request);
        // Replaces the messages of the call before instead of adding to them, so the size checks
        // in the tests count one add.
        notices = added.notices;
        lastOut = added.output;
        return added.slot;
    }

    // Slots and lines both count from 1 here, while the list of lines counts from 0. Nothing
    // checks k, so make sure first that the dish was added and has that line.
    const model::DishLine &line(int s, int k) { return comp.lines(s)[k - 1]; }
    QString lastText() const { return notices.isEmpty() ? QString() : notices.last().text; }

    MenuData data;
    Composition comp;
    Notices notices;
    double lastOut = 0;
};

} // namespace

TEST_F(AddDishTest, RecipeIsAddedAtItsOwnOutputWithPricedLines)
{
    const std::optional<int> s = add(menutest::kSoup);
    // Stops the test on failure, because the checks below read the first dish and its lines and
    // need them to exist.
    ASSERT_EQ(s, 1);
    EXPECT_TRUE(notices.isEmpty()) << lastText().toStdString();
    EXPECT_EQ(lastOut, 200.0);

    const model::MenuDish &dish = comp.dishes(1).first();
    EXPECT_EQ(dish.name, menutest::kSoup);
    EXPECT_EQ(dish.output, QStringLiteral("200"));
    EXPECT_EQ(dish.slot, 1);
    EXPECT_EQ(dish.markupPercent, 0.0);

    ASSERT_EQ(comp.lines(1).size(), 2);
    EXPECT_EQ(line(1, 1).productCode, QStringLiteral("1"));
    EXPECT_EQ(line(1, 1).fullName, QStringLiteral("Картофель свежий"));
    EXPECT_EQ(line(1, 1).shortName, QStringLiteral("Картофель"));
    EXPECT_DOUBLE_EQ(line(1, 1).gross, 100);
    EXPECT_DOUBLE_EQ(line(1, 1).net, 80);
    EXPECT_DOUBLE_EQ(line(1, 2).gross, 40);
    EXPECT_EQ(line(1, 2).dishName, menutest::kSoup);
    EXPECT_EQ(line(1, 2).output, QStringLiteral("200"));
    EXPECT_EQ(line(1, 2).recipeBaseName, menutest::kSoupBase);
    // 50 a kilogram is 0,05 a gram: 100 g cost 5; carrots 0,1 x 40 = 4.
    EXPECT_NEAR(line(1, 1).cost, 5.0, 1e-9);
    EXPECT_NEAR(line(1, 2).cost, 4.0, 1e-9);
    // The cost of a dish is the sum of its lines, 5 + 4.
    EXPECT_NEAR(comp.dishCost(1), 9.0, 1e-9);
}

TEST_F(AddDishTest, RequestedOutputScalesGrossAndNetMasses)
{
    ASSERT_EQ(add(menutest::kSoup, 100), 1);
    EXPECT_EQ(lastOut, 100.0);
    EXPECT_DOUBLE_EQ(line(1, 1).gross, 50);
    EXPECT_DOUBLE_EQ(line(1, 2).gross, 20);
    EXPECT_DOUBLE_EQ(line(1, 1).net, 40);
    EXPECT_DOUBLE_EQ(line(1, 2).net, 15);
    EXPECT_NEAR(comp.dishCost(1), 4.5, 1e-9);
    const MenuTreeLayout l = buildMenuTree(comp);
    // The key is made of the variant and the slot, so the first dish of variant 1 is found in the
    // tree under dishKey(1, 1).
    EXPECT_EQ(l.lastSlotDishKey, dishKey(1, 1));
    const auto dish = std::find_if(l.nodes.cbegin(), l.nodes.cend(),
                                   [](const TreeNode &n) { return n.key == dishKey(1, 1); });
    ASSERT_NE(dish, l.nodes.cend());
    // The text shows the cost with two decimals and a comma, then the output that was asked for,
    // not the 200 of the recipe.
    EXPECT_EQ(dish->text, menutest::kSoup + QStringLiteral(" [4,50] [100]"));
}

// Adding does not merge by name. Each add takes a slot of its own, and lines belong to a slot, so
// the second dish has its own two lines and the first one's are not extended.
TEST_F(AddDishTest, TheSameRecipeTwiceGivesTwoDishesWithTwoSlots)
{
    ASSERT_EQ(add(menutest::kSoup), 1);
    ASSERT_EQ(add(menutest::kSoup), 2);
    EXPECT_EQ(comp.dishes(1).size(), 2);
    EXPECT_EQ(comp.dishes(1)[1].slot, 2);
    EXPECT_EQ(comp.lines(2).size(), 2);
}

TEST_F(AddDishTest, PointOfSaleRuleRaisesThePrice)
{
    // A 20 % rule for potatoes at the point of sale with ID 2.
    data.main(u"INSERT INTO dt102 (KodProd, ID_Real, Nac) VALUES (1, 2, 20)");
    // The last argument is the point of sale the rule names. Potatoes rise from 0.05 to 0.06 a
    // gram, so 100 g cost 6; the rule does not cover carrots, which stay at 4.
    ASSERT_EQ(add(menutest::kSoup, 0, menutest::kSoupTable, 1, 2), 1);
    EXPECT_NEAR(line(1, 1).cost, 6.0, 1e-9);
    EXPECT_NEAR(line(1, 2).cost, 4.0, 1e-9);
}

// The order of the steps matters: the yield changes the gross before the lines are priced. The
// recipe gives 90 g, the yield makes it 75 / 0.75 = 100, and 100 x 0.04 = 4. Pricing first would
// give 3.6.
TEST_F(AddDishTest, SeasonalProductTakesItsGrossMassFromTheMonthsYield)
{
    data.seasonalYield(4, 6, 75);
    data.seasonalYield(4, 7, 10); // another month: not used
    ASSERT_EQ(add(QStringLiteral("Борщ")), 1);
    EXPECT_TRUE(notices.isEmpty()) << lastText().toStdString();
    EXPECT_DOUBLE_EQ(line(1, 1).gross, 100); // net 75 at 75 %
    EXPECT_NEAR(line(1, 1).cost, 4.0, 1e-9);    // 0,04 a gram
    EXPECT_DOUBLE_EQ(line(1, 2).gross, 10.5); // not seasonal: the recipe's gross
}

// A missing yield warns but does not refuse. There is one notice because only the first line is a
// seasonal product; the other has nothing to warn about.
TEST_F(AddDishTest, SeasonalProductWithoutTheMonthsYieldKeepsTheRecipeGrossAfterAWarning)
{
    data.seasonalYield(4, 6, -1); // Null
    ASSERT_EQ(add(QStringLiteral("Борщ")), 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Меновар"));
    EXPECT_EQ(notices[0].text,
              shell::errorBoxText(QStringLiteral("Для продукта: Капуста свежий\nИмеется нулевое значение выхода"),
                                  QStringLiteral("frmMenu"), QStringLiteral("Add_Bludo_To_Menu"), 0));
    EXPECT_DOUBLE_EQ(line(1, 1).gross, 90);
}

TEST_F(AddDishTest, ZeroGrossFallsBackToTheNetMassWithTwoMessages)
{
    // The two lines cover both outcomes: the carrots have a net mass to fall back to, the onion
    // has neither. Its empty masses are read as 0 and not refused, in contrast to an empty product
    // code.
    data.addRecipe(menutest::kSoupTable, QStringLiteral("Салат"), QStringLiteral("100"),
                   {{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("Морковь")},
                    {QStringLiteral("3"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("Лук")}});
    ASSERT_EQ(add(QStringLiteral("Салат")), 1);
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0].text,
              shell::errorBoxText(QStringLiteral("Для компонента:Морковь свежий\n"
                                                 "закладка по брутто равна нулю, калькуляция невозможна!"),
                                  QString(), QString(), 0));
    EXPECT_EQ(notices[1].text, QStringLiteral("Масса брутто приравнена к массе нетто!"));
    EXPECT_EQ(notices[1].icon, platform::Icon::Information);
    EXPECT_EQ(notices[1].title, QStringLiteral("Себестой"));
    EXPECT_TRUE(notices[2].text.startsWith(QStringLiteral("Для компонента:Лук свежий")));
    EXPECT_DOUBLE_EQ(line(1, 1).gross, 30);
    // The fallback comes before pricing: 30 g at 0.1 a gram, where a gross of 0 would have cost
    // nothing.
    EXPECT_NEAR(line(1, 1).cost, 3.0, 1e-9);
    EXPECT_EQ(line(1, 2).gross, 0.0); // gross and net both 0
}

// An output of 0 in the header cannot serve as a divisor, so the output shown at the recipe's node
// takes its place as the base for scaling.
TEST_F(AddDishTest, ZeroHeaderOutputIsTakenFromTheRecipeNode)
{
    data.addRecipe(menutest::kSoupTable, QStringLiteral("Компот"), QStringLiteral("0"),
                   {{QStringLiteral("3"), QStringLiteral("25"), QStringLiteral("20"), QStringLiteral("Лук")}});
    ASSERT_EQ(add(QStringLiteral("Компот"), 500, menutest::kSoupTable, 1, 0, QStringLiteral("250")), 1);
    EXPECT_DOUBLE_EQ(line(1, 1).gross, 50); // 25 x 500 / 250
    EXPECT_EQ(lastOut, 500.0);

    notices.clear();
    // With neither a header output nor one from the node there is no base to scale from, so the
    // add is refused. The dish of the first call stays the only one.
    EXPECT_FALSE(add(QStringLiteral("Компот"), 0, menutest::kSoupTable, 1, 0, QString()));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, shell::errorBoxText(QStringLiteral("Невозможно определить выход данной рецептуры"),
                                                            QStringLiteral("frmMenu"),
                                                            QStringLiteral("Add_Bludo_To_Menu"), 0));
    EXPECT_EQ(comp.dishCount(), 1);
}

// A good dish goes in first so that the refusal has something to damage: afterwards there must
// still be one dish and one slot. The message holds the path of the recipe database, which tells
// the user which file to look at.
TEST_F(AddDishTest, ARecipeTableThatCannotBeReadRefusesNamingTheFile)
{
    ASSERT_EQ(add(menutest::kSoup), 1);
    EXPECT_FALSE(add(menutest::kSoup, 0, QStringLiteral("bl_missing")));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Себестой"));
    EXPECT_TRUE(notices[0].text.contains(data.store->recipeDatabase().path())) << lastText().toStdString();
    EXPECT_EQ(comp.dishCount(), 1);
    EXPECT_EQ(comp.slotCount(), 1);
}

// Two refusals with different messages. The first recipe has a row with only two columns filled
// and so no output; the second has an output of 100 but an empty list of lines.
TEST_F(AddDishTest, RecipeWithoutHeaderOrWithoutLinesIsRefusedAndNothingIsAdded)
{
    data.root->addRecipeRow(menutest::kSoupTable, {{1, QStringLiteral("Без выхода")}, {15, QStringLiteral("bld")}});
    EXPECT_FALSE(add(QStringLiteral("Без выхода")));
    EXPECT_EQ(lastText(), QStringLiteral("Ошибка в блюде.\nВозможно для данной рецептуры не указан выход"));
    EXPECT_EQ(notices.last().title, QStringLiteral("Себестой"));

    data.addRecipe(menutest::kSoupTable, QStringLiteral("Пустое"), QStringLiteral("100"), {});
    notices.clear();
    EXPECT_FALSE(add(QStringLiteral("Пустое")));
    EXPECT_EQ(lastText(), QStringLiteral("В блюде нет продуктов!\nДобавление невозможно"));
    EXPECT_EQ(notices.last().icon, platform::Icon::None);
    EXPECT_TRUE(comp.isEmpty());
    // An empty composition has one slot without lines, not zero slots, so this is the count to
    // expect when nothing was added.
    EXPECT_EQ(comp.slotCount(), 1);
    EXPECT_TRUE(comp.lines(1).isEmpty());
}

// One unreadable value set in an otherwise readable recipe, so that a refusal can be put down to
// that value alone.
struct NotANumberCase
{
    const char *what;
    QString out;
    MenuData::Row row;
    QString named; // the value the message must name
};


// The rules behind the cases: both parts of an output such as 150/50 must be numbers, so 150/ is
// refused; a code must be a whole number, so 1.5 is refused; an empty code is refused as well and
// shows up as empty quotes.
TEST_F(AddDishTest, ValuesThatAreNotNumbersAreRefusedNamingTheValue)
{
    const QList<NotANumberCase> cases = {
        {"output", QStringLiteral("150/пятьдесят"), {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Картофель")}, QStringLiteral("150/пятьдесят")},
        {"trailing slash", QStringLiteral("150/"), {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Картофель")}, QStringLiteral("150/")},
        {"gross", QStringLiteral("100"), {QStringLiteral("1"), QStringLiteral("много"), QStringLiteral("8"), QStringLiteral("Картофель")}, QStringLiteral("много")},
        {"net", QStringLiteral("100"), {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1.2.3"), QStringLiteral("Картофель")}, QStringLiteral("1.2.3")},
        {"code", QStringLiteral("100"), {QStringLiteral("к1"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Картофель")}, QStringLiteral("к1")},
        {"fractional code", QStringLiteral("100"), {QStringLiteral("1.5"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Картофель")}, QStringLiteral("1.5")},
        {"empty code", QStringLiteral("100"), {QString(), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Картофель")}, QStringLiteral("«»")},
    };
    int n = 0;
    for (const NotANumberCase &k : cases) {
        SCOPED_TRACE(k.what);
        // All the recipes go into the same table and stay there, so each case needs a name of its
        // own.
        const QString name = QStringLiteral("Плохое ") + QString::number(++n);
        // A good line first: nothing of it may reach the composition either.
        data.addRecipe(menutest::kSoupTable, name, k.out,
                       {{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("Морковь")}, k.row});
        notices.clear();
        EXPECT_FALSE(add(name));
        // The good line has a gross of 0, which in a normal add leaves two messages about the
        // fallback. Here the refusal stands alone, so a bad value in a later line must not leave
        // the messages of earlier lines behind.
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].text.contains(k.named)) << notices[0].text.toStdString();
        EXPECT_TRUE(comp.isEmpty());
        EXPECT_EQ(comp.slotCount(), 1);
        EXPECT_TRUE(comp.lines(1).isEmpty());
    }
}

// The fallback of -1 cannot pass for a parsed value, since negative outputs are refused; a failed
// parse would therefore show up in these comparisons. Blank text gives 0, the value that asks for
// the recipe's own output, and a comma works as the decimal sign.
TEST(RequestedOutput, EmptyIsZeroAndTextThatIsNotANumberIsRefused)
{
    EXPECT_EQ(parseRequestedOutput(QString()).valueOr(-1), 0.0);
    EXPECT_EQ(parseRequestedOutput(QStringLiteral("  ")).valueOr(-1), 0.0);
    EXPECT_EQ(parseRequestedOutput(QStringLiteral("150")).valueOr(-1), 150.0);
    EXPECT_EQ(parseRequestedOutput(QStringLiteral("12,5")).valueOr(-1), 12.5);
    // -5 is a number but not a usable output, so it gets the same message as text that is no
    // number at all.
    for (const QString &bad : {QStringLiteral("сто"), QStringLiteral("-5"), QStringLiteral("1,2,3")}) {
        const auto parsed = parseRequestedOutput(bad);
        ASSERT_FALSE(parsed.ok()) << bad.toStdString();
        EXPECT_EQ(parsed.error().text,
                  QStringLiteral("Выход для пересчета должен быть положительным числом: «") + bad + u'»');
    }
}

// The recipe is one the other tests add without trouble, so the variant number is the only reason
// for the refusal.
TEST_F(AddDishTest, AVariantThatDoesNotExistIsRefused)
{
    EXPECT_FALSE(add(menutest::kSoup, 0, menutest::kSoupTable, 9));
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(comp.isEmpty());
}
