/*
 * Checks the correction of a dish's price, where a typed price is turned into a markup percent
 * over the cost. correctPrice takes the composition, a view of the menu tree whose selected key
 * names the dish, and a callback that asks the user. The tests pass a callback that records the
 * question and returns a prepared answer. They then look at the changed flag, the notices and the
 * markup left in the composition.
 */
#include "costing/PriceCorrection.h"

#include "MenuFixture.h"
#include "menu/MenuTreeLayout.h"
#include "menu/TreeKeys.h"

#include <gtest/gtest.h>

using namespace costing;
using namespace Qt::StringLiterals;
using costingtest::addDish;

namespace {

// The composition is shared by the helpers and lives for one test, so a markup set in one step is
// still there in the next unless it is reset.
class PriceCorrectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Variant 1: dish in slot 1 costing 12; variant 2: dish in slot 2 costing 8.
        addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("Супы"), {{QStringLiteral("x"), 0.1, 12}});
        addDish(c, 2, QStringLiteral("Каша"), QStringLiteral("Каши"), {{QStringLiteral("y"), 0.1, 8}});
    }
    // The nodes are built from the composition at each call, so dishes added by a test are in the
    // view.
    MenuTreeView tree(const QString &selected) const { return MenuTreeView{menu::buildMenuTree(c).nodes, selected}; }
    // Reads the first dish of the variant only; a dish added later has to be reached by its index.
    double sv(int m) const { return c.dishes(m).first().markupPercent; }

    // Corrects the price of the dish selected in `t`, answering `answer` (nothing: cancel).
    PriceCorrection correct(const MenuTreeView &t, const std::optional<QString> &answer)
    {
        // Emptied before each call, so asked holds the questions of the last correction only, and
        // an empty list proves that the user was not asked.
        asked.clear();
        return correctPrice(c, t, CardUnit::grams(), [&](const PriceQuestion &q) {
            asked << q;
            return answer;
        });
    }

    model::Composition c{{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")}};
    QList<PriceQuestion> asked;
};

} // namespace

TEST_F(PriceCorrectionTest, TypedPriceBecomesTheMarkup)
{
    // The markup is price / 12 * 100 - 100: 15 gives 25, 9 gives -25 and 18 gives 50. A price
    // below cost is accepted as a negative markup, a comma is the decimal sign, and spaces around
    // the number are ignored.
    const struct { const char16_t *answer; double sv; } cases[] = {
        {u"15", 25}, {u"9", -25}, {u"12", 0}, {u"15,5", 15.5 / 12 * 100 - 100}, {u" 18 ", 50},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(QString::fromUtf16(k.answer).toStdString());
        // Without the reset the next case would be offered the price left by the previous one and
        // not 12,00.
        c.setMarkupPercent(1, 1, 0);
        const PriceCorrection corrected = correct(tree(menu::dishKey(1, 1)), QString::fromUtf16(k.answer));
        // This holds for the answer 12 as well, though the markup stays 0: changed tells that a
        // price was accepted, not that the value differs.
        EXPECT_TRUE(corrected.changed);
        EXPECT_DOUBLE_EQ(sv(1), k.sv);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, u"Корректировка цены");
        EXPECT_EQ(asked[0].prompt, u"Введите стоимость готового изделия:");
        EXPECT_EQ(asked[0].proposed, u"12,00");
        EXPECT_TRUE(corrected.notices.isEmpty());
    }
    // The node text of the rebuilt tree shows the new price.
    ASSERT_TRUE(correct(tree(menu::dishKey(1, 1)), u"15"_s).changed);
    EXPECT_TRUE(menu::dishNodeText(c, c.dishes(1).first()).contains(u"[15,00]"));
}

TEST_F(PriceCorrectionTest, ProposesTheCurrentPrice)
{
    c.setMarkupPercent(1, 1, 25);
    EXPECT_FALSE(correct(tree(menu::dishKey(1, 1)), std::nullopt).changed);
    // 12 plus 25 percent is 15. The question is asked even though the answer is then a cancel.
    EXPECT_EQ(asked.value(0).proposed, u"15,00");
    EXPECT_DOUBLE_EQ(sv(1), 25);
}

TEST_F(PriceCorrectionTest, RefusedAnswersKeepTheMarkup)
{
    c.setMarkupPercent(1, 1, 10);
    // Cancel, an empty answer and one of blanks are refused silently; a text that is no number is
    // refused with a message.
    const std::optional<QString> answers[] = {std::nullopt, QString(), QStringLiteral("   "), QStringLiteral("abc")};
    menu::Notices said;
    for (const auto &a : answers) {
        const PriceCorrection corrected = correct(tree(menu::dishKey(1, 1)), a);
        EXPECT_FALSE(corrected.changed);
        EXPECT_DOUBLE_EQ(sv(1), 10);
        said += corrected.notices;
    }
    ASSERT_EQ(said.size(), 1); // only "abc" has a message
    EXPECT_EQ(said[0], (menu::Notice{u"Меновар"_s, u"Цена может быть указана только числом!\n\n\nКод: 0"_s, platform::Icon::Error}));
}

TEST_F(PriceCorrectionTest, OnlyTheDishOfTheSecondVariantChanges)
{
    EXPECT_TRUE(correct(tree(menu::dishKey(2, 2)), u"10"_s).changed);
    // The cost is 8 here, so 10 / 8 * 100 - 100 = 25.
    EXPECT_DOUBLE_EQ(sv(2), 25);
    EXPECT_DOUBLE_EQ(sv(1), 0);
    EXPECT_EQ(asked.value(0).proposed, u"8,00");
}

TEST_F(PriceCorrectionTest, NothingForOtherNodesAndAMessageForAnUnknownDish)
{
    // No selection, a variant and a group are passed over without a question or a message.
    for (const QString &key : {QString(), menu::variantKey(1), menu::groupKey(1, 1)}) {
        const PriceCorrection corrected = correct(tree(key), u"10"_s);
        EXPECT_FALSE(corrected.changed);
        EXPECT_TRUE(corrected.notices.isEmpty());
        EXPECT_TRUE(asked.isEmpty());
    }

    // A dish node whose slot is not in its variant's list.
    MenuTreeView t = tree(menu::dishKey(1, 1));
    // The node is added to the view only. Its key has the form of a dish key, but variant 1 has no
    // dish in slot 7, so the lookup fails before a question is asked.
    t.nodes.append({menu::dishKey(1, 7), QStringLiteral("?"), menu::groupKey(1, 1), menu::kImageDish});
    t.selectedKey = menu::dishKey(1, 7);
    const PriceCorrection corrected = correct(t, u"10"_s);
    EXPECT_FALSE(corrected.changed);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(corrected.notices.size(), 1);
    EXPECT_EQ(corrected.notices[0].title, u"Меновар");
    EXPECT_TRUE(corrected.notices[0].text.startsWith(u"Рецептура не обнаружена в массиве!\n"));
}

TEST_F(PriceCorrectionTest, ADishThatCostsNothingIsRefused)
{
    // A cost of 0 leaves no base for a percentage: the typed price would have to be divided by
    // zero. The refusal therefore comes before the question.
    addDish(c, 1, QStringLiteral("Вода"), QStringLiteral("Супы"), {{QStringLiteral("вода"), 0.2, 0}}, QStringLiteral("200"), 5);
    // Slots 1 and 2 are taken by the dishes of the two variants, so this one has slot 3, yet it is
    // second in the list of variant 1, hence index 1 below.
    const PriceCorrection corrected = correct(tree(menu::dishKey(1, 3)), u"10"_s);
    EXPECT_FALSE(corrected.changed);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(corrected.notices.size(), 1);
    EXPECT_EQ(corrected.notices[0].title, u"Корректировка цены");
    EXPECT_TRUE(corrected.notices[0].text.contains(u"равна нулю"));
    EXPECT_DOUBLE_EQ(c.dishes(1)[1].markupPercent, 5);
}
