#include "model/DishCost.h"
#include "model/colRation.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

colBludo linesWithCosts(std::initializer_list<double> costs)
{
    colBludo c;
    for (double en : costs)
        c.Add().clsProds().setEn(en);
    return c;
}

} // namespace

TEST(DishCost, SumsLineCostsAndIsZeroOutsideOrOnEmptySlots)
{
    const SlotList productSlots{linesWithCosts({1.5, 2.25, 0}), colBludo(), linesWithCosts({10})};
    EXPECT_DOUBLE_EQ(DishCost(productSlots, 1), 3.75);
    EXPECT_EQ(DishCost(productSlots, 2), 0.0);
    EXPECT_DOUBLE_EQ(DishCost(productSlots, 3), 10.0);
    EXPECT_EQ(DishCost(productSlots, 4), 0.0);
    EXPECT_EQ(DishCost(productSlots, 0), 0.0);
    EXPECT_EQ(DishCost(SlotList(), 1), 0.0);
}

TEST(DishCost, SellingPriceAppliesTheDishMarkUp)
{
    EXPECT_DOUBLE_EQ(SellingPrice(12.5, 20), 15.0);
    EXPECT_DOUBLE_EQ(SellingPrice(12, 0), 12.0);
    EXPECT_DOUBLE_EQ(SellingPrice(12, -25), 9.0);
}

TEST(clsBludo, ReadingTheRecordOfANewHolderTwiceGivesTheSameRecord)
{
    clsBludo b;
    EXPECT_FALSE(b.hasClsProds());
    clsProds &first = b.clsProds();
    first.setFullName(QStringLiteral("Борщ"));
    EXPECT_EQ(&first, &b.clsProds());
    EXPECT_EQ(b.clsProds().FullName(), QStringLiteral("Борщ"));

    clsProds other;
    other.setSV(15);
    b.setClsProds(other);
    EXPECT_EQ(b.clsProds().SV(), 15.0);
    EXPECT_TRUE(b.clsProds().FullName().isEmpty());
}

TEST(clsProds, StartsEmpty)
{
    const clsProds p;
    EXPECT_EQ(p.Form_Num(), 0);
    EXPECT_TRUE(p.FullName().isEmpty());
    EXPECT_TRUE(p.out().isEmpty());
    EXPECT_EQ(p.En(), 0.0);
    EXPECT_TRUE(p.Kod().isNull());
}

TEST(colBludo, RemovingMovesLaterItemsUp)
{
    colBludo c;
    for (const char *name : {"a", "b", "c"})
        c.Add().clsProds().setFullName(QString::fromLatin1(name));
    ASSERT_EQ(c.Count(), 3);
    c.Remove(1);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1).clsProds().FullName(), QStringLiteral("b"));
    EXPECT_EQ(c.Item(2).clsProds().FullName(), QStringLiteral("c"));
    c.Remove(7); // out of range: ignored
    EXPECT_EQ(c.Count(), 2);

    QStringList order;
    for (const clsBludo &b : std::as_const(c))
        order << b.clsProds().FullName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(colBludo, ItemsCanBeAddressedByKey)
{
    colBludo c;
    c.Add(QStringLiteral("k1")).clsProds().setID(QStringLiteral("1"));
    c.Add().clsProds().setID(QStringLiteral("2"));
    ASSERT_NE(c.Item(QStringLiteral("k1")), nullptr);
    EXPECT_EQ(c.Item(QStringLiteral("k1"))->clsProds().ID(), QStringLiteral("1"));
    EXPECT_EQ(c.Item(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(c.Item(QString()), nullptr);
    c.Remove(QStringLiteral("k1"));
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(1).clsProds().ID(), QStringLiteral("2"));
}

TEST(colRation, HoldsOneDishListCreatedEmpty)
{
    colRation r;
    EXPECT_EQ(r.colBludo().Count(), 0);
    r.colBludo().Add();
    EXPECT_EQ(r.colBludo().Count(), 1);
}
