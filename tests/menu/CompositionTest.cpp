/*
 * Exercises the path from a composition to the menu tree and back: dishes go into numbered slots,
 * the layout turns them into nodes with keys, and a removal reads the variant and the slot out of
 * a key. Slots run through all variants and close up after a removal, so a key taken earlier may
 * lead to another dish or to none, and the tree must be built again. Group numbers are likewise
 * given afresh by each build, from the recipe bases of the dishes. The helpers fill the
 * composition in memory, without a database.
 */
#include "menu/MenuCommands.h"
#include "menu/MenuTreeLayout.h"
#include "menu/RecipeTreeLayout.h"
#include "menu/TreeKeys.h"
#include "model/Composition.h"

#include <gtest/gtest.h>

using namespace menu;
using model::Composition;

namespace {

// Variants are numbered from 1 and this list from 0, so kVariants[1] names variant 2.
const QStringList kVariants{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                            QStringLiteral("Банкетное меню")};

// A dish in variant m with one line per cost, from base `base`.
int addDish(Composition &c, int m, const QString &name, const QString &base, std::initializer_list<double> costs,
            double sv = 0, const QString &out = QStringLiteral("200"))
{
    // Only what the tree and the removal tests look at is filled in: the costs add up to the
    // dish's price, and the base decides its group.
    QList<model::DishLine> lines;
    for (double cost : costs) {
        model::DishLine line;
        line.cost = cost;
        line.recipeBaseName = base;
        line.dishName = name;
        lines.append(line);
    }
    // Slots count from 1, so 0 can stand for a refused add.
    return c.addDish(m, {name, out, sv, 0}, lines).value_or(0);
}

// Keeps the order of the nodes, so comparing the result checks the sequence as well as the set of
// keys.
QStringList keys(const MenuTreeLayout &l)
{
    QStringList out;
    for (const TreeNode &n : l.nodes)
        out << n.key;
    return out;
}

// Returns null for an unknown key; otherwise a pointer into the layout's own list. When the layout
// is a temporary, as in nodeOf(buildMenuTree(c), key)->text, the node must be read within that
// same expression and the pointer not kept.
const TreeNode *nodeOf(const MenuTreeLayout &l, const QString &key)
{
    for (const TreeNode &n : l.nodes)
        if (n.key == key)
            return &n;
    return nullptr;
}

} // namespace

// A key is a three-letter prefix followed by groups of four digits: productKey(2, 15, 7) is pro,
// 0002, 0015, 0007. Recipe keys and dish keys share the prefix blu, so isDishKey accepts both and
// cannot tell which tree a key came from.
TEST(TreeKeys, BuildAndReadTheKeyGroups)
{
    EXPECT_EQ(rootKey(), QStringLiteral("mbl0001"));
    EXPECT_EQ(baseKey(3), QStringLiteral("bbl00010003"));
    EXPECT_EQ(recipeKey(2, 15), QStringLiteral("blu00020015"));
    EXPECT_EQ(productKey(2, 15, 7), QStringLiteral("pro000200150007"));
    EXPECT_EQ(variantKey(2), QStringLiteral("mmn0002"));
    EXPECT_EQ(groupKey(1, 2), QStringLiteral("smn00010002"));
    EXPECT_EQ(dishKey(3, 12), QStringLiteral("blu00030012"));
    EXPECT_TRUE(isDishKey(dishKey(1, 1)));
    EXPECT_TRUE(isDishKey(recipeKey(1, 1)));
    EXPECT_TRUE(isGroupKey(groupKey(1, 1)));
    EXPECT_TRUE(isVariantKey(variantKey(1)));
    EXPECT_TRUE(isProductKey(productKey(1, 1, 1)));
    EXPECT_TRUE(isBaseKey(baseKey(1)));
    EXPECT_TRUE(isRootKey(rootKey()));
    EXPECT_FALSE(isDishKey(QString()));
    EXPECT_FALSE(isDishKey(groupKey(1, 1)));
    // In a dish key the first group is the variant and the last the slot, here 3 and 12. An empty
    // key gives 0, which is not a valid number for either.
    EXPECT_EQ(firstGroupOfKey(QStringLiteral("blu00030012")), 3);
    EXPECT_EQ(lastGroupOfKey(QStringLiteral("blu00030012")), 12);
    EXPECT_EQ(lastGroupOfKey(QStringLiteral("mmn0004")), 4);
    EXPECT_EQ(lastGroupOfKey(QString()), 0);
}

// The name ends where five spaces and a bracket begin, and the output is what follows up to the
// closing bracket. Without that separator the whole text is the name and the output is empty.
TEST(TreeKeys, RecipeNameAndOutputComeFromTheNodeText)
{
    const QString sep = QStringLiteral("     [");
    EXPECT_EQ(recipeNameOfNodeText(QStringLiteral("Суп") + sep + QStringLiteral("150/50]")), QStringLiteral("Суп"));
    // A name holding the separator is cut at its first occurrence.
    EXPECT_EQ(recipeNameOfNodeText(QStringLiteral("А") + sep + QStringLiteral("x]") + sep + QStringLiteral("250]")),
              QStringLiteral("А"));
    EXPECT_EQ(recipeNameOfNodeText(QStringLiteral("Без выхода")), QStringLiteral("Без выхода"));
    EXPECT_EQ(outputOfNodeText(QStringLiteral("Суп") + sep + QStringLiteral("150/50]")), QStringLiteral("150/50"));
    EXPECT_EQ(outputOfNodeText(QStringLiteral("Суп")), QString());
}

// The three dishes sit in different variants yet take slots 1, 2 and 3 of one common sequence.
// Removing slot 2 therefore changes a key in variant 3: the variant part stays, and the slot part
// drops from 3 to 2.
TEST(MenuCommands, RemovingADishGivesTheLaterDishesOfEveryVariantTheirNewKeys)
{
    Composition c(kVariants);
    addDish(c, 1, QStringLiteral("d1"), QStringLiteral("B1"), {1});
    addDish(c, 2, QStringLiteral("d2"), QStringLiteral("B1"), {2});
    addDish(c, 3, QStringLiteral("d3"), QStringLiteral("B1"), {3});

    // The dish of slot 2 (variant 2) goes: the dish of slot 3 moves to slot 2 with its lines.
    ASSERT_TRUE(removeDish(c, dishKey(2, 2), kVariants[1]));
    EXPECT_EQ(c.slotCount(), 2);
    EXPECT_DOUBLE_EQ(c.dishCost(2), 3.0);
    const QStringList after = keys(buildMenuTree(c));
    EXPECT_TRUE(after.contains(QStringLiteral("blu00030002")));
    EXPECT_FALSE(after.contains(QStringLiteral("blu00030003")));
    EXPECT_FALSE(removeDish(c, dishKey(3, 3), kVariants[2]).ok()) << "the old key leads nowhere";
}

// The composition never shrinks below one slot here. The next dish fills the empty slot 1; taking
// slot 2 would leave a gap.
TEST(MenuCommands, RemovingTheOnlyDishLeavesOneEmptySlotForTheNext)
{
    Composition c(kVariants);
    addDish(c, 1, QStringLiteral("d1"), QStringLiteral("B1"), {1});
    ASSERT_TRUE(removeDish(c, dishKey(1, 1), kVariants[0]));
    EXPECT_EQ(c.slotCount(), 1);
    EXPECT_TRUE(c.lines(1).isEmpty());
    EXPECT_EQ(addDish(c, 1, QStringLiteral("d2"), QStringLiteral("B1"), {1}), 1);
}

// The dish of variant 2 is added first and holds slot 1, so the dish of variant 1 starts in slot 2
// and moves down. The variant's name is passed in capitals, which shows that case does not matter
// in the comparison.
TEST(MenuCommands, RemovingADishOfVariantTwoInSlotOneMovesVariantOnesDishDown)
{
    Composition c(kVariants);
    addDish(c, 2, QStringLiteral("d2"), QStringLiteral("B1"), {2});
    addDish(c, 1, QStringLiteral("d1"), QStringLiteral("B1"), {1});
    ASSERT_TRUE(removeDish(c, dishKey(2, 1), QStringLiteral("ДИЕТИЧЕСКОЕ МЕНЮ")));
    EXPECT_EQ(c.dishes(1).first().slot, 1);
    EXPECT_EQ(buildMenuTree(c).lastSlotDishKey, QStringLiteral("blu00010001"));
}

// There are two kinds of refusal: a key that is not a dish key at all, and a dish key that leads
// to no dish.
TEST(MenuCommands, RemoveRefusesAnythingButAKnownDish)
{
    Composition c(kVariants);
    addDish(c, 1, QStringLiteral("d1"), QStringLiteral("B1"), {1});
    for (const QString &key : {groupKey(1, 1), variantKey(1), QString()}) {
        const shell::Status removed = removeDish(c, key, kVariants[0]);
        ASSERT_FALSE(removed.ok()) << key.toStdString();
        EXPECT_EQ(removed.error().text, QStringLiteral("Удалить можно только блюдо"));
    }
    // In turn: a slot that does not exist, a variant name that disagrees with the variant in the
    // key, and a name that no variant has.
    for (const auto &[key, variant] : {std::pair{dishKey(1, 7), kVariants[0]}, std::pair{dishKey(1, 1), kVariants[1]},
                                       std::pair{dishKey(1, 1), QStringLiteral("Нет такого")}}) {
        const shell::Status removed = removeDish(c, key, variant);
        ASSERT_FALSE(removed.ok()) << key.toStdString();
        EXPECT_EQ(removed.error().text, QStringLiteral("Не удалось идентифицировать рецептуру"));
    }
    EXPECT_EQ(c.dishCount(), 1);
}

TEST(MenuCommands, ClearBringsBackTheProgramsVariantsEmpty)
{
    Composition c(kVariants);
    addDish(c, 1, QStringLiteral("d1"), QStringLiteral("B1"), {1});
    // Replaces the three variants with a single one, as if another menu had been loaded, so that
    // clearing has to restore the names and not just drop the dishes.
    c.reset({QStringLiteral("Загруженное")});
    addDish(c, 1, QStringLiteral("d1"), QStringLiteral("B1"), {1});

    clearMenu(c, kVariants);
    EXPECT_EQ(c.variantCount(), 3);
    EXPECT_EQ(c.variantName(1), kVariants[0]);
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.slotCount(), 1);
    EXPECT_TRUE(c.lines(1).isEmpty());
}

// Groups are numbered from 1 within each variant, in the order in which their bases first appear.
// A group node is listed just before its first dish.
TEST(MenuTreeLayout, GroupsFollowTheFirstDishOfEachBaseAndDishesKeepListOrder)
{
    Composition c(kVariants);
    addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("Первые"), {1});
    addDish(c, 1, QStringLiteral("Пюре"), QStringLiteral("Вторые"), {2});
    addDish(c, 1, QStringLiteral("Борщ"), QStringLiteral("Первые"), {3});
    addDish(c, 2, QStringLiteral("Каша"), QStringLiteral("Вторые"), {4});

    const MenuTreeLayout l = buildMenuTree(c);
    EXPECT_EQ(keys(l), (QStringList{QStringLiteral("mmn0001"), QStringLiteral("smn00010001"),
                                    QStringLiteral("blu00010001"), QStringLiteral("smn00010002"),
                                    QStringLiteral("blu00010002"), QStringLiteral("blu00010003"),
                                    QStringLiteral("mmn0002"), QStringLiteral("smn00020001"),
                                    QStringLiteral("blu00020004"), QStringLiteral("mmn0003")}));
    EXPECT_EQ(nodeOf(l, QStringLiteral("smn00010001"))->text, QStringLiteral("Первые"));
    // This dish is listed after the second group but belongs to the first, so the parent key
    // decides where a node hangs, not its position in the list.
    EXPECT_EQ(nodeOf(l, QStringLiteral("blu00010003"))->parentKey, QStringLiteral("smn00010001"));
    EXPECT_EQ(nodeOf(l, QStringLiteral("smn00010002"))->image, kImageGroup);
    EXPECT_EQ(nodeOf(l, QStringLiteral("mmn0001"))->image, kImageVariant);
    // The highest slot is 4, in variant 2, although the last node of the tree is variant 3.
    EXPECT_EQ(l.lastSlotDishKey, QStringLiteral("blu00020004"));

    // Removing the only dish of a group removes the group; the other group takes number 1.
    ASSERT_TRUE(removeDish(c, dishKey(1, 1), kVariants[0]));
    ASSERT_TRUE(removeDish(c, dishKey(1, 2), kVariants[0])); // Борщ, now in slot 2
    const MenuTreeLayout after = buildMenuTree(c);
    EXPECT_EQ(keys(after), (QStringList{QStringLiteral("mmn0001"), QStringLiteral("smn00010001"),
                                        QStringLiteral("blu00010001"), QStringLiteral("mmn0002"),
                                        QStringLiteral("smn00020001"), QStringLiteral("blu00020002"),
                                        QStringLiteral("mmn0003")}));
    // The key that stood for one base now stands for the other, so a group key identifies a group
    // only within one build.
    EXPECT_EQ(nodeOf(after, QStringLiteral("smn00010001"))->text, QStringLiteral("Вторые"));
}

// The costs give 10 + 2.5 = 12.5, and the mark-up of 20 % makes it 12.5 x 1.2 = 15.
TEST(MenuTreeLayout, DishTextShowsThePriceWithTheMarkUpAndTheOutput)
{
    Composition c(kVariants);
    addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("Первые"), {10, 2.5}, 20, QStringLiteral("150"));
    EXPECT_EQ(nodeOf(buildMenuTree(c), QStringLiteral("blu00010001"))->text, QStringLiteral("Суп [15,00] [150]"));
}

// The bare tree marks its variants with kNoImage, where the full build gives them kImageVariant.
TEST(MenuTreeLayout, BareTreeHoldsTheVariantsWithoutImages)
{
    const Composition c(kVariants);
    const MenuTreeLayout l = prepareMenuTree(c);
    ASSERT_EQ(l.nodes.size(), 3);
    EXPECT_EQ(l.nodes[2].key, QStringLiteral("mmn0003"));
    EXPECT_EQ(l.nodes[2].text, kVariants[2]);
    EXPECT_EQ(l.nodes[2].image, kNoImage);
}

// A key that was never set reads as collapsed. Setting a key again replaces its flag, so three
// calls leave two entries, and a collapsed key still counts as one.
TEST(ExpandState, RemembersTheLastFlagPerKey)
{
    ExpandState e;
    EXPECT_FALSE(e.isExpanded(QStringLiteral("mmn0001")));
    e.set(QStringLiteral("mmn0001"), true);
    e.set(QStringLiteral("mmn0002"), true);
    e.set(QStringLiteral("mmn0001"), false);
    EXPECT_FALSE(e.isExpanded(QStringLiteral("mmn0001")));
    EXPECT_TRUE(e.isExpanded(QStringLiteral("mmn0002")));
    EXPECT_EQ(e.size(), 2);
}

// The two names differ only in case, so a search by name that ignores case could pick the wrong
// variant. Without a name, the variant comes from the key itself.
TEST(MenuCommands, RemovingByTheKeyAloneTellsVariantsNamedAlikeApart)
{
    Composition c({QStringLiteral("Меню"), QStringLiteral("МЕНЮ")});
    addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("База"), {1});
    addDish(c, 2, QStringLiteral("Каша"), QStringLiteral("База"), {1});
    ASSERT_TRUE(removeDish(c, dishKey(2, 2)).ok());
    EXPECT_EQ(c.dishes(1).size(), 1);
    EXPECT_TRUE(c.dishes(2).isEmpty());
    EXPECT_EQ(removeDish(c, groupKey(1, 1)).error().text, QStringLiteral("Удалить можно только блюдо"));
    // Slot 1 is taken, but by a dish of variant 1; a key that pairs it with variant 2 is refused
    // instead of removing that dish.
    EXPECT_EQ(removeDish(c, dishKey(2, 1)).error().text, QStringLiteral("Не удалось идентифицировать рецептуру"));
}
