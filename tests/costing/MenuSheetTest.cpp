/*
 * Checks the lines of a menu sheet: the dishes of one variant gathered under their groups, with
 * row numbers, prices and a two-part number. menuSheetLines works from a composition built in
 * memory, so no workbook is written. The groups counted by groupTable are checked for exact name
 * comparison.
 */
#include "costing/MenuSheet.h"

#include "MenuFixture.h"

#include <gtest/gtest.h>

using namespace costing;
using costingtest::addDish;

namespace {

// The groups are interleaved on purpose: P, Q, P. The second dish of P must move up beside the
// first, ahead of the dish of Q that was added before it. The second variant stays empty.
model::Composition exampleMenu()
{
    model::Composition c({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
    // Cost 10 with a markup of 20 percent gives the price 12 expected below.
    addDish(c, 1, QStringLiteral("S1"), QStringLiteral("P"), {{QStringLiteral("x"), 0.1, 10}}, QStringLiteral("150/50"), 20);
    addDish(c, 1, QStringLiteral("M1"), QStringLiteral("Q"), {{QStringLiteral("y"), 0.1, 5}}, QStringLiteral("250"));
    addDish(c, 1, QStringLiteral("S2"), QStringLiteral("P"), {{QStringLiteral("z"), 0.1, 7.5}}, QStringLiteral("100"));
    return c;
}

} // namespace

TEST(MenuSheet, GroupsInOrderOfTheirFirstDishWithCountAndPosition)
{
    const model::Composition c = exampleMenu();
    const QList<MenuSheetLine> lines = menuSheetLines(c, 1, shell::MenuLayout());
    // Two group lines and three dish lines.
    ASSERT_EQ(lines.size(), 5);

    // The number is the dish count of the group, a slash, and the dish's place in the variant, not
    // in the group: S2 is second in P but third in the menu, hence 2/3. Rows run on from 10
    // without a gap between groups.
    const struct { bool group; int row; const char16_t *name; const char16_t *number; double price; const char16_t *base; } expected[] = {
        {true, 10, u"P", u"", 0, u""},
        {false, 11, u"S1", u"2/1", 12, u"P"},
        {false, 12, u"S2", u"2/3", 7.5, u"P"},
        {true, 13, u"Q", u"", 0, u""},
        {false, 14, u"M1", u"1/2", 5, u"Q"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].isGroup, expected[i].group);
        EXPECT_EQ(lines[i].row, expected[i].row);
        EXPECT_EQ(lines[i].name, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(lines[i].numberText, QString::fromUtf16(expected[i].number));
        EXPECT_EQ(lines[i].price, expected[i].price);
        EXPECT_EQ(lines[i].group, QString::fromUtf16(expected[i].base));
    }
    EXPECT_EQ(lines[1].output, u"150/50");
}

TEST(MenuSheet, EmptyVariantAndSingleUnnamedGroupGiveNoLines)
{
    model::Composition c = exampleMenu();
    EXPECT_TRUE(menuSheetLines(c, 2, shell::MenuLayout()).isEmpty());
    addDish(c, 2, QStringLiteral("Без базы"), QString(), {{QStringLiteral("x"), 0.1, 1}});
    // A lone group without a name gives no lines at all, not even for its dish.
    EXPECT_TRUE(menuSheetLines(c, 2, shell::MenuLayout()).isEmpty());
    addDish(c, 2, QStringLiteral("С базой"), QStringLiteral("P"), {{QStringLiteral("x"), 0.1, 1}});
    // Once a named group joins it, the unnamed one is listed too: two group lines and two dish
    // lines.
    EXPECT_EQ(menuSheetLines(c, 2, shell::MenuLayout()).size(), 4);
}

TEST(MenuSheet, GroupNamesCompareExactly)
{
    model::Composition c({QStringLiteral("А")});
    addDish(c, 1, QStringLiteral("d1"), QStringLiteral("Супы"), {{QStringLiteral("x"), 0.1, 1}});
    addDish(c, 1, QStringLiteral("d2"), QStringLiteral("супы"), {{QStringLiteral("x"), 0.1, 1}});
    const QList<GroupCount> groups = groupTable(c, 1);
    // The names differ only in the case of the first letter and still make two groups of one dish
    // each.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].count, 1);
    EXPECT_EQ(groups[1].count, 1);
}
