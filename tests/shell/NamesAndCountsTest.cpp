// Menu variant names told apart ignoring case and surrounding blanks; counts with their nouns.
#include "fixtures/QStringPrinter.h"
#include "shell/CountText.h"
#include "shell/VariantNames.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Pins down which variant names count as the same and which noun form goes with a count, using
// literal inputs and their expected results.
TEST(VariantNames, NamesAlikeIgnoringCaseAndBlanksAreGroupedInTheirOrder)
{
    const QStringList names{u"Меню"_s, u"Диета"_s, u" МЕНЮ "_s, u"Банкет"_s, u"диета"_s, u"меню"_s, u"  "_s, u""_s};
    const QList<QStringList> groups = shell::duplicateVariantNames(names);
    // Only two groups: Банкет occurs once, and the blank and the empty name are not reported
    // although they are alike. Groups follow the first appearance of their name, and members keep
    // their spelling.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0], (QStringList{u"Меню"_s, u" МЕНЮ "_s, u"меню"_s}));
    EXPECT_EQ(groups[1], (QStringList{u"Диета"_s, u"диета"_s}));
    EXPECT_EQ(shell::duplicateVariantNamesText(groups), u"«Меню» и « МЕНЮ » и «меню», «Диета» и «диета»");
    EXPECT_TRUE(shell::duplicateVariantNames({u"Основное меню"_s, u"Основное  меню"_s}).isEmpty())
        << "blanks inside a name count";
    EXPECT_TRUE(shell::sameVariantName(u"Ёлка"_s, u" ёЛКА"_s));
}

TEST(CountText, TheNounFollowsTheNumber)
{
    // The last digit picks the form, so 21 takes the form of 1 and 1002 that of 2, except that 11,
    // 12, 14 and 111 take the form of 5.
    const struct
    {
        qint64 n;
        const char16_t *text;
    } cases[] = {{0, u"0 блюд"}, {1, u"1 блюдо"}, {2, u"2 блюда"}, {4, u"4 блюда"}, {5, u"5 блюд"},
                 {11, u"11 блюд"}, {12, u"12 блюд"}, {14, u"14 блюд"}, {21, u"21 блюдо"}, {22, u"22 блюда"},
                 {42, u"42 блюда"}, {100, u"100 блюд"}, {101, u"101 блюдо"}, {111, u"111 блюд"}, {1002, u"1002 блюда"}};
    for (const auto &c : cases)
        EXPECT_EQ(shell::countText(c.n, u"блюдо"_s, u"блюда"_s, u"блюд"_s), QString::fromUtf16(c.text)) << c.n;
}
