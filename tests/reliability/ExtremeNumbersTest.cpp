// Numbers and sizes at and beyond their limits: outputs and prices near 1e308, -0, NaN and
// infinity typed or stored, 100 variants, 9999 product slots, 9,999 recipes in one base.

#include "Kitchen.h"

#include "menu/AddDish.h"
#include "menu/MenuCommands.h"
#include "menu/MenuStore.h"
#include "menu/MenuTreeLayout.h"
#include "menu/RecipeTreeLayout.h"
#include "menu/RecipeTree.h"
#include "menu/TreeKeys.h"
#include "model/Composition.h"
#include "shell/RecipeText.h"
#include "shell/TextHelpers.h"
#include "shell/Numbers.h"

#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

const QDate kDate(2024, 6, 14);

// Fills variant m with `n` dishes directly (a slot each), as a loaded menu would.
void fillDirectly(model::Composition &c, int m, int n)
{
    for (int i = 0; i < n; ++i) {
        const QString name = u"Блюдо "_s + QString::number(i + 1);
        model::DishLine line;
        line.dishName = name;
        c.addDish(m, {name, u"200"_s, 0, 0}, {line});
    }
}

} // namespace

TEST(ExtremeNumbers, OutputsBeyondTheRangeOfNumbersAreNoOutput)
{
    const struct
    {
        const char16_t *text;
        std::optional<double> sum;
    } cases[] = {
        {u"1e308", 1e308},
        {u"1e308/-1e308", 0.0},
        {u"-0", 0.0},
        {u"1e308/1e308", std::nullopt}, // found by fuzz_numbers: the sum was infinite
        {u"-1e308\\-1e308", std::nullopt},
        {u"1e309", std::nullopt},
        {u"inf", std::nullopt},
        {u"NaN", std::nullopt},
        {u"nan/1", std::nullopt},
        {u"4,9e-324/0", 4.9e-324},
    };
    for (const auto &k : cases) {
        const QString text = QString::fromUtf16(k.text);
        EXPECT_EQ(shell::sumParts(text), k.sum) << text.toStdString();
    }

    // A recipe whose stored output sums to infinity is refused, and nothing changes.
    Kitchen kitchen;
    kitchen.addRecipe({u"Суп"_s, u"1e308/1e308"_s, 0, {{1, 100, 80, u"Картофель"_s}}});
    kitchen.addRecipe({u"Щи"_s, u"inf"_s, 0, {{1, 100, 80, u"Картофель"_s}}});
    platform::ScopedRecordingDialogs dialogs;
    model::Composition c{kVariants};
    for (const QString &name : {u"Суп"_s, u"Щи"_s}) {
        dialogs.clear();
        double out = 0;
        EXPECT_FALSE(kitchen.menu().addDish(c, name, kBaseTable, out, 1, 2, kDate));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(name)) << messagesOf(dialogs);
        EXPECT_EQ(c.dishCount(), 0);
        EXPECT_EQ(c.slotCount(), 1);
    }
}

TEST(ExtremeNumbers, TypedAndStoredNaNInfinityAndMinusZero)
{
    Kitchen kitchen;
    kitchen.addStandardRecipes();
    platform::ScopedRecordingDialogs dialogs;

    // Typed into the output box: what is no finite number is refused with its text.
    for (const QString &typed : {u"NaN"_s, u"inf"_s, u"-inf"_s, u"1e309"_s, u"-1"_s}) {
        const auto parsed = menu::parseRequestedOutput(typed);
        ASSERT_FALSE(parsed.ok()) << typed.toStdString();
        EXPECT_TRUE(parsed.error().text.contains(typed));
    }
    EXPECT_EQ(menu::parseRequestedOutput(u"-0"_s).valueOr(-1), 0.0);
    dialogs.clear();

    // Stored in a recipe: a quantity or a product code that is no finite number refuses the dish.
    kitchen.addRecipe({u"Каша"_s, u"200"_s, 200, {{1, 0, 0, u"Крупа"_s}}});
    kitchen.exec(data::DbFile::BlList, u"UPDATE %1 SET l17 = ? WHERE l1 = ? AND l14 IS NOT NULL"_s.arg(table(kBaseTable)),
                 {shell::encodeRecipeText(u"nan"_s, 17), shell::encodeRecipeText(u"Каша"_s, 17)});
    kitchen.addRecipe({u"Кисель"_s, u"200"_s, 200, {{1, 10, 10, u"Крахмал"_s}}});
    kitchen.exec(data::DbFile::BlList, u"UPDATE %1 SET l14 = ? WHERE l1 = ? AND l14 IS NOT NULL"_s.arg(table(kBaseTable)),
                 {shell::encodeRecipeText(u"1e400"_s, 17), shell::encodeRecipeText(u"Кисель"_s, 17)});
    model::Composition c{kVariants};
    for (const QString &name : {u"Каша"_s, u"Кисель"_s}) {
        dialogs.clear();
        double out = 0;
        EXPECT_FALSE(kitchen.menu().addDish(c, name, kBaseTable, out, 1, 2, kDate)) << name.toStdString();
        EXPECT_EQ(dialogs.messages.size(), 1) << messagesOf(dialogs);
        EXPECT_EQ(c.slotCount(), 1);
    }

    // Stored as prices: NaN, infinity and -0 never reach a cost as anything but a number.
    for (const QVariant &price : {QVariant(u"NaN"_s), QVariant(u"Infinity"_s), QVariant(-0.0),
                                  QVariant(std::numeric_limits<double>::infinity())}) {
        kitchen.exec(data::DbFile::Main, u"UPDATE %1 SET Price = ? WHERE KodProd = 1"_s.arg(table(kitchen.tables().price)), {price});
        dialogs.clear();
        double out = 0;
        const std::optional<int> s = kitchen.menu().addDish(c, u"Пюре"_s, kBaseTable, out, 1, 2, kDate);
        ASSERT_TRUE(s.has_value()) << messagesOf(dialogs);
        const double cost = c.dishCost(*s);
        EXPECT_TRUE(std::isfinite(cost)) << price.toString().toStdString();
        EXPECT_EQ(shell::formatAmount(c.dishPrice(c.dishes(1).last())), u"0,00"_s);
    }
}

TEST(ExtremeNumbers, HugeOutputsAndCostsAreSavedAndLoadedExactly)
{
    Kitchen kitchen;
    kitchen.addStandardRecipes();
    platform::ScopedRecordingDialogs dialogs;
    model::Composition c{kVariants};
    double out = 1e300;
    const std::optional<int> s = kitchen.menu().addDish(c, u"Борщ"_s, kBaseTable, out, 1, 2, kDate);
    ASSERT_TRUE(s.has_value()) << messagesOf(dialogs);
    const double cost = c.dishCost(*s);
    ASSERT_TRUE(std::isfinite(cost));
    double tiny = 4.9e-324;
    ASSERT_TRUE(kitchen.menu().addDish(c, u"Пюре"_s, kBaseTable, tiny, 1, 2, kDate)) << messagesOf(dialogs);
    ASSERT_EQ(kitchen.menu().saveVariant(c, kDate, 2, 1), MenuCalls::Saved::Saved);

    model::Composition loaded{kVariants};
    ASSERT_TRUE(kitchen.menu().loadMenu(loaded, kDate, 2));
    ASSERT_EQ(loaded.dishCount(), 2);
    for (const model::MenuDish &d : loaded.dishes(1)) {
        const bool huge = d.name == u"Борщ"_s;
        EXPECT_EQ(loaded.dishCost(d.slot), huge ? cost : c.dishCost(2));
        EXPECT_EQ(shell::parseNumber(d.output), huge ? 1e300 : 4.9e-324);
    }
}

TEST(ExtremeNumbers, OneHundredVariantsAndTheLastSlotsOfAMenu)
{
    Kitchen kitchen;
    kitchen.addStandardRecipes();
    platform::ScopedRecordingDialogs dialogs;
    QStringList names;
    for (int m = 1; m <= 100; ++m)
        names << u"Вариант "_s + QString::number(m);
    model::Composition c{names};

    // Variant 100: a dish goes in and out by its key.
    double out = 0;
    const std::optional<int> s = kitchen.menu().addDish(c, u"Борщ"_s, kBaseTable, out, 100, 2, kDate);
    ASSERT_TRUE(s.has_value()) << messagesOf(dialogs);
    EXPECT_EQ(menu::firstGroupOfKey(menu::variantKey(100)), 100);
    EXPECT_EQ(c.findDishBySlot(100, *s), 1);
    ASSERT_TRUE(menu::removeDish(c, menu::dishKey(100, *s), names[99]).ok());
    EXPECT_EQ(c.slotCount(), 1);

    // 9998 dishes and one added: slot 9999, the last a key can name.
    fillDirectly(c, 1, 9998);
    out = 0;
    const std::optional<int> last = kitchen.menu().addDish(c, u"Пюре"_s, kBaseTable, out, 50, 2, kDate);
    ASSERT_EQ(last, 9999) << messagesOf(dialogs);
    EXPECT_EQ(shell::lastNumberOfKey(menu::dishKey(50, 9999)), 9999);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messagesOf(dialogs);

    // One more would need slot 10000, whose key names slot 1: refused, nothing changes.
    out = 0;
    EXPECT_FALSE(kitchen.menu().addDish(c, u"Борщ"_s, kBaseTable, out, 2, 2, kDate));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(u"9999"_s)) << messagesOf(dialogs);
    EXPECT_EQ(c.slotCount(), 9999);
    EXPECT_EQ(c.dishCount(), 9999);

    // The menu tree of a full menu: every dish key its own, and the last dish removable.
    const menu::MenuTreeLayout tree = menu::buildMenuTree(c);
    QSet<QString> keys;
    for (const menu::TreeNode &n : tree.nodes)
        EXPECT_TRUE(!n.key.isEmpty() && !keys.contains(n.key)) << n.key.toStdString();
    ASSERT_TRUE(menu::removeDish(c, menu::dishKey(50, 9999), names[49]).ok());
    EXPECT_EQ(c.slotCount(), 9998);
    EXPECT_EQ(c.dishes(1)[9997].name, u"Блюдо 9998"_s);
}

TEST(ExtremeNumbers, NineThousandNineHundredNinetyNineRecipesInOneBase)
{
    Kitchen kitchen;
    constexpr int kRecipes = 9999;
    {
        // Written in one transaction: the header row and one product row of every recipe.
        data::Database &db = kitchen.store().recipeDatabase();
        data::Transaction writing(db);
        ASSERT_TRUE(writing.started()) << writing.error().text.toStdString();
        const QString insert = u"INSERT INTO %1 (l1, l2, l13, l14, l15, l17, l18, l20, l21) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s
                                   .arg(table(kBaseTable));
        auto e = [](const QString &t) { return QVariant(shell::encodeRecipeText(t, 17)); };
        for (int r = 1; r <= kRecipes; ++r) {
            const QString name = u"Рецептура "_s + QString::number(r).rightJustified(4, u'0');
            for (const QVariantList &row : {QVariantList{e(name), e(u"200"_s), e(u"0"_s), QVariant(), e(u"bld"_s), QVariant(),
                                                         QVariant(), QVariant(), QVariant()},
                                            QVariantList{e(name), QVariant(), QVariant(), e(u"1"_s), e(u"pro1"_s), e(u"100"_s),
                                                         e(u"80"_s), e(u"Картофель"_s), e(u"Картофель"_s)}})
                ASSERT_TRUE(db.exec(insert, row));
        }
        ASSERT_TRUE(writing.commit());
    }
    platform::ScopedRecordingDialogs dialogs;
    const QList<data::RecipeSummary> recipes = kitchen.store().recipes().recipes(kBaseTable).valueOr({});
    ASSERT_EQ(recipes.size(), kRecipes);
    EXPECT_EQ(recipes.last().name, u"Рецептура 9999"_s);

    // The recipe tree lists them all, each under its own key, without a message.
    QTreeWidget widget;
    QLabel buffer;
    menu::RecipeTree tree(kitchen.store().recipes(), &widget, &buffer);
    tree.prepare();
    tree.nodes().select(tree.nodes().nodeByKey(menu::baseKey(1)));
    EXPECT_EQ(tree.nodes().count(), 1 + 1 + kRecipes);
    QTreeWidgetItem *lastNode = tree.nodes().nodeByKey(menu::recipeKey(1, kRecipes));
    ASSERT_NE(lastNode, nullptr);
    EXPECT_EQ(menu::recipeNameOfNodeText(lastNode->text(0)), u"Рецептура 9999"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messagesOf(dialogs);

    // And the last one goes into the menu.
    model::Composition c{kVariants};
    double out = 0;
    ASSERT_TRUE(kitchen.menu().addDish(c, u"Рецептура 9999"_s, kBaseTable, out, 1, 2, kDate)) << messagesOf(dialogs);
    EXPECT_DOUBLE_EQ(c.dishCost(1), 100 * pricePerGram(1));
}

TEST(ExtremeNumbers, ASavedMenuOfMoreThan9999DishesLoadsOnlyWhatKeysCanName)
{
    // A menu table holding 10,002 dishes for one day: written by hand, since no add makes one.
    Kitchen kitchen;
    {
        data::Database &db = kitchen.store().mainDatabase();
        data::Transaction writing(db);
        ASSERT_TRUE(writing.started()) << writing.error().text.toStdString();
        const QString insert = u"INSERT INTO %1 (KodProd, Out, NameBl, Kol, Price, Brutto, Netto, SN, FN, BaseName, Date, "
                               u"ID_Real, NameMenu, NumBl) VALUES (1, 200, ?, 0, 2, 100, 80, 'К', 'Картофель', ?, ?, 2, ?, ?)"_s
                                   .arg(table(kitchen.tables().menu));
        for (int i = 1; i <= 10002; ++i)
            ASSERT_TRUE(db.exec(insert, {u"Блюдо "_s + QString::number(i).rightJustified(5, u'0'), kBaseName,
                                         menu::menuDateText(kDate), kVariants[0], i}));
        ASSERT_TRUE(writing.commit());
    }
    platform::ScopedRecordingDialogs dialogs;
    model::Composition c{kVariants};
    ASSERT_TRUE(kitchen.menu().loadMenu(c, kDate, 2));
    EXPECT_EQ(c.slotCount(), model::Composition::kMaxSlots);
    EXPECT_EQ(c.dishCount(), model::Composition::kMaxSlots);
    ASSERT_EQ(dialogs.messages.size(), 1) << messagesOf(dialogs);
    EXPECT_TRUE(dialogs.messages[0].text.contains(u"9999"_s)) << messagesOf(dialogs);
    EXPECT_EQ(c.dishes(1)[9998].name, u"Блюдо 09999"_s);
    // The last dish's key is its own: removing it takes it, not the first.
    ASSERT_TRUE(menu::removeDish(c, menu::dishKey(1, 9999), kVariants[0]).ok());
    EXPECT_EQ(c.dishes(1).first().name, u"Блюдо 00001"_s);
    EXPECT_EQ(c.dishes(1)[9997].name, u"Блюдо 09998"_s);
}
