/*
 * Checks that a menu composition keeps its dishes and its numbered slots in step while dishes are
 * added, removed and refused. The tests fill a composition through add(), which makes one line per
 * cost, then compare the name@slot texts of dishesOf() and run expectSlotsWhole() over the result.
 * Slots are numbered across all variants, while a position counts within one variant, so several
 * cases mix variants to tell the two apart. Both numberings start at 1.
 */
#include "model/Composition.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

const QStringList kVariants{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                            QStringLiteral("Банкетное меню")};

// Each line carries the name of its dish, so expectSlotsWhole() can tell from a slot's lines which
// dish they belong to.
QList<DishLine> linesOf(const QString &dish, std::initializer_list<double> costs)
{
    QList<DishLine> lines;
    for (double cost : costs) {
        DishLine line;
        line.cost = cost;
        line.dishName = dish;
        // CostAndPriceOfADish expects this same name back from recipeBaseName().
        line.recipeBaseName = QStringLiteral("Супы");
        lines.append(line);
    }
    return lines;
}

// Adds a dish named `name` to variant m with one line per cost; returns its slot (0 if refused).
int add(Composition &c, int m, const QString &name, std::initializer_list<double> costs = {1}, double markup = 0)
{
    MenuDish dish;
    dish.name = name;
    dish.output = QStringLiteral("200");
    dish.markupPercent = markup;
    // 0 cannot be mistaken for a slot, because slots are numbered from 1.
    return c.addDish(m, dish, linesOf(name, costs)).value_or(0);
}

// The names of the dishes of variant m with their slots, "name@slot".
QStringList dishesOf(const Composition &c, int m)
{
    QStringList out;
    for (const MenuDish &d : c.dishes(m))
        out << d.name + u'@' + QString::number(d.slot);
    return out;
}

// Every slot from 1 to K belongs to exactly one dish and holds that dish's lines; an empty
// menu has one empty slot.
void expectSlotsWhole(const Composition &c)
{
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_GE(c.slotCount(), 1);
    if (c.isEmpty()) {
        EXPECT_EQ(c.slotCount(), 1);
        EXPECT_TRUE(c.lines(1).isEmpty());
        return;
    }
    EXPECT_EQ(c.slotCount(), c.dishCount());
    // Index 0 stays unused so that the slot number is the index: three slots need four counters.
    QList<int> owners(c.slotCount() + 1, 0);
    for (int m = 1; m <= c.variantCount(); ++m) {
        for (const MenuDish &d : c.dishes(m)) {
            // Has to hold before the slot is used as an index into owners.
            ASSERT_TRUE(c.hasSlot(d.slot)) << d.name.toStdString();
            ++owners[d.slot];
            ASSERT_FALSE(c.lines(d.slot).isEmpty());
            EXPECT_EQ(c.lines(d.slot).first().dishName, d.name);
        }
    }
    // A count of 0 means a slot without a dish, 2 a slot shared by two dishes.
    for (int s = 1; s <= c.slotCount(); ++s)
        EXPECT_EQ(owners[s], 1) << "slot " << s;
}

} // namespace

TEST(Composition, ResetGivesNumberedVariantsAndOneEmptySlot)
{
    Composition c(kVariants);
    // Gives reset() a dish to clear away.
    add(c, 1, QStringLiteral("Суп"));
    c.reset(kVariants);
    ASSERT_EQ(c.variantCount(), 3);
    EXPECT_EQ(c.variantName(2), kVariants[1]);
    // 0 and 4 lie just outside the variants 1 to 3 and give empty results.
    EXPECT_TRUE(c.variantName(0).isEmpty());
    EXPECT_TRUE(c.variantName(4).isEmpty());
    EXPECT_TRUE(c.dishes(4).isEmpty());
    EXPECT_EQ(c.slotCount(), 1);
    EXPECT_TRUE(c.lines(1).isEmpty());
    EXPECT_TRUE(c.isEmpty());
}

TEST(Composition, FirstDishTakesSlotOneAndLaterDishesNewLastSlots)
{
    Composition c(kVariants);
    EXPECT_EQ(add(c, 1, QStringLiteral("a"), {1, 2}), 1);
    EXPECT_EQ(add(c, 1, QStringLiteral("b")), 2);
    // The first dish of variant 2 still gets slot 3, since slots 1 and 2 are taken in variant 1.
    EXPECT_EQ(add(c, 2, QStringLiteral("c")), 3);
    EXPECT_EQ(dishesOf(c, 1), (QStringList{QStringLiteral("a@1"), QStringLiteral("b@2")}));
    EXPECT_EQ(dishesOf(c, 2), QStringList{QStringLiteral("c@3")});
    EXPECT_EQ(c.lines(1).size(), 2);
    expectSlotsWhole(c);
}

TEST(Composition, RemovingADishMovesTheLaterSlotsDownWithTheirDishes)
{
    Composition c(kVariants);
    add(c, 1, QStringLiteral("d1"), {1});
    add(c, 2, QStringLiteral("d2"), {2});
    add(c, 3, QStringLiteral("d3"), {3});
    // Each dish now costs as much as its slot number, so a cost read later shows whose lines have
    // moved there.
    add(c, 1, QStringLiteral("d4"), {4});

    // The dish of slot 2 (variant 2) goes: slots 3 and 4 move down with their lines and their
    // dishes, whatever their variant.
    ASSERT_TRUE(c.removeDish(2, 1));
    EXPECT_EQ(c.slotCount(), 3);
    EXPECT_EQ(dishesOf(c, 1), (QStringList{QStringLiteral("d1@1"), QStringLiteral("d4@3")}));
    EXPECT_EQ(dishesOf(c, 3), QStringList{QStringLiteral("d3@2")});
    EXPECT_DOUBLE_EQ(c.dishCost(2), 3.0);
    EXPECT_DOUBLE_EQ(c.dishCost(3), 4.0);
    expectSlotsWhole(c);

    // The last slot: only it goes.
    ASSERT_TRUE(c.removeDish(1, 2));
    EXPECT_EQ(c.slotCount(), 2);
    expectSlotsWhole(c);

    // Slot 1 of variant 1 while variant 3 holds slot 2.
    ASSERT_TRUE(c.removeDish(1, 1));
    EXPECT_EQ(dishesOf(c, 3), QStringList{QStringLiteral("d3@1")});
    expectSlotsWhole(c);

    // The only dish: one empty slot again, which the next dish takes.
    ASSERT_TRUE(c.removeDish(3, 1));
    expectSlotsWhole(c);
    EXPECT_EQ(add(c, 2, QStringLiteral("d5")), 1);
    expectSlotsWhole(c);
}

TEST(Composition, RefusedChangesLeaveTheCompositionAsItWas)
{
    Composition c(kVariants);
    add(c, 1, QStringLiteral("d1"), {1}, 10);

    // A dish without lines would leave its slot empty for the next dish to share.
    EXPECT_FALSE(c.addDish(1, MenuDish{QStringLiteral("пустое"), {}, 0, 0}, {}).has_value());
    // These calls pass a real line, so the missing lines of the case above cannot be the reason
    // for the refusal.
    EXPECT_FALSE(c.addDish(0, MenuDish{}, linesOf(QStringLiteral("x"), {1})).has_value());
    EXPECT_FALSE(c.addDish(4, MenuDish{}, linesOf(QStringLiteral("x"), {1})).has_value());
    // Positions on both sides of the one dish, a variant without dishes, and variant numbers on
    // both sides of the range.
    for (const auto &[m, position] : {std::pair{1, 0}, {1, 2}, {2, 1}, {0, 1}, {4, 1}}) {
        EXPECT_FALSE(c.removeDish(m, position)) << m << " " << position;
        EXPECT_FALSE(c.setMarkupPercent(m, position, 50)) << m << " " << position;
    }
    EXPECT_EQ(dishesOf(c, 1), QStringList{QStringLiteral("d1@1")});
    EXPECT_EQ(c.dishes(1).first().markupPercent, 10.0);
    expectSlotsWhole(c);
}

TEST(Composition, AFullMenuTakesNoFurtherDish)
{
    Composition c({QStringLiteral("Банкет")});
    // Stops one dish short of the limit, so that isFull() is seen to change with the last one.
    for (int i = 1; i < Composition::kMaxSlots; ++i)
        ASSERT_EQ(add(c, 1, QStringLiteral("d")), i);
    EXPECT_FALSE(c.isFull());
    EXPECT_EQ(add(c, 1, QStringLiteral("d")), Composition::kMaxSlots);
    EXPECT_TRUE(c.isFull());
    EXPECT_EQ(add(c, 1, QStringLiteral("d")), 0);
    EXPECT_EQ(c.slotCount(), Composition::kMaxSlots);
    ASSERT_TRUE(c.removeDish(1, 1));
    // The removal moved the later dishes down, so the free slot is the last one and not slot 1.
    EXPECT_EQ(add(c, 1, QStringLiteral("d")), Composition::kMaxSlots);
}

TEST(Composition, VariantsAreFoundByNameIgnoringCase)
{
    const Composition c(kVariants);
    // The case is folded for Cyrillic letters too. A miss gives -1 here, while findDishBySlot()
    // gives 0.
    EXPECT_EQ(c.findVariant(QStringLiteral("оСНОВНОЕ Меню")), 1);
    EXPECT_EQ(c.findVariant(QStringLiteral("Банкетное меню")), 3);
    EXPECT_EQ(c.findVariant(QStringLiteral("Нет такого")), -1);
}

TEST(Composition, DishesAreFoundBySlotWithinTheirVariant)
{
    Composition c(kVariants);
    add(c, 1, QStringLiteral("d1"));
    add(c, 2, QStringLiteral("d2"));
    add(c, 1, QStringLiteral("d3"));
    // Slot 3 holds d3, the second dish of variant 1, so the result is the position 2.
    EXPECT_EQ(c.findDishBySlot(1, 3), 2);
    EXPECT_EQ(c.findDishBySlot(2, 2), 1);
    // Slot 3 exists, but its dish belongs to variant 1.
    EXPECT_EQ(c.findDishBySlot(2, 3), 0);
    EXPECT_EQ(c.findDishBySlot(4, 1), 0);
}

TEST(Composition, CostAndPriceOfADish)
{
    Composition c(kVariants);
    add(c, 1, QStringLiteral("Суп"), {10, 2.5}, 20);
    EXPECT_DOUBLE_EQ(c.dishCost(1), 12.5);
    // 12.5 with 20 percent on top is 12.5 * 1.2 = 15.
    EXPECT_DOUBLE_EQ(c.dishPrice(c.dishes(1).first()), 15.0);
    EXPECT_EQ(c.dishCost(2), 0.0);
    EXPECT_EQ(c.dishCost(0), 0.0);
    EXPECT_EQ(c.recipeBaseName(c.dishes(1).first()), QStringLiteral("Супы"));

    ASSERT_TRUE(c.setMarkupPercent(1, 1, -20));
    // A negative mark-up takes off: 12.5 * 0.8 = 10. The cost itself stays 12.5.
    EXPECT_DOUBLE_EQ(c.dishPrice(c.dishes(1).first()), 10.0);
    EXPECT_EQ(c.dishCost(1), 12.5);
}
