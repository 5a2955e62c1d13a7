#include "costing/PriceCorrection.h"

#include "MenuFixture.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

using namespace costing;
using costingtest::addDish;

namespace {

class PriceCorrectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Variant 1: dish in slot 1 costing 12; variant 2: dish in slot 2 costing 8.
        addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("Супы"), {{QStringLiteral("x"), 0.1, 12}});
        addDish(c, 2, QStringLiteral("Каша"), QStringLiteral("Каши"), {{QStringLiteral("y"), 0.1, 8}});
    }
    MenuTreeView tree(const QString &selected) const
    {
        MenuTreeView t{menu::buildMenuTree(c).nodes, selected};
        return t;
    }
    double sv(int m) const { return c.dishes(m).first().markupPercent; }

    model::Composition c{{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")}};
    platform::ScopedRecordingDialogs dialogs;
};

} // namespace

TEST_F(PriceCorrectionTest, TypedPriceBecomesTheMarkup)
{
    const struct { const char16_t *answer; double sv; } cases[] = {
        {u"15", 25}, {u"9", -25}, {u"12", 0}, {u"15,5", 15.5 / 12 * 100 - 100}, {u" 18 ", 50},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(QString::fromUtf16(k.answer).toStdString());
        c.setMarkupPercent(1, 1, 0);
        dialogs.clear();
        dialogs.inputAnswers << QString::fromUtf16(k.answer);
        EXPECT_TRUE(CorPrice(c, tree(menu::dishKey(1, 1))));
        EXPECT_DOUBLE_EQ(sv(1), k.sv);
        ASSERT_EQ(dialogs.inputs.size(), 1);
        EXPECT_EQ(dialogs.inputs[0].title, u"Корректировка цены");
        EXPECT_EQ(dialogs.inputs[0].prompt, u"Введите стоимость готового изделия:");
        EXPECT_EQ(dialogs.inputs[0].proposed, u"12,00");
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    // The node text of the rebuilt tree shows the new price.
    dialogs.inputAnswers << QStringLiteral("15");
    ASSERT_TRUE(CorPrice(c, tree(menu::dishKey(1, 1))));
    EXPECT_TRUE(menu::dishNodeText(c, c.dishes(1).first()).contains(u"[15,00]"));
}

TEST_F(PriceCorrectionTest, ProposesTheCurrentPrice)
{
    c.setMarkupPercent(1, 1, 25);
    dialogs.inputAnswers << std::nullopt;
    EXPECT_FALSE(CorPrice(c, tree(menu::dishKey(1, 1))));
    EXPECT_EQ(dialogs.inputs.value(0).proposed, u"15,00");
    EXPECT_DOUBLE_EQ(sv(1), 25);
}

TEST_F(PriceCorrectionTest, RefusedAnswersKeepTheMarkup)
{
    c.setMarkupPercent(1, 1, 10);
    const std::optional<QString> answers[] = {std::nullopt, QString(), QStringLiteral("   "), QStringLiteral("abc")};
    for (const auto &a : answers) {
        dialogs.clear();
        dialogs.inputAnswers << a;
        EXPECT_FALSE(CorPrice(c, tree(menu::dishKey(1, 1))));
        EXPECT_DOUBLE_EQ(sv(1), 10);
    }
    ASSERT_EQ(dialogs.messages.size(), 1); // only "abc" has a message
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"Цена может быть указана только числом!"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
}

TEST_F(PriceCorrectionTest, OnlyTheDishOfTheSecondVariantChanges)
{
    dialogs.inputAnswers << QStringLiteral("10");
    EXPECT_TRUE(CorPrice(c, tree(menu::dishKey(2, 2))));
    EXPECT_DOUBLE_EQ(sv(2), 25);
    EXPECT_DOUBLE_EQ(sv(1), 0);
    EXPECT_EQ(dialogs.inputs.value(0).proposed, u"8,00");
}

TEST_F(PriceCorrectionTest, NothingForOtherNodesAndAMessageForAnUnknownDish)
{
    for (const QString &key : {QString(), menu::variantKey(1), menu::groupKey(1, 1)}) {
        EXPECT_FALSE(CorPrice(c, tree(key)));
    }
    EXPECT_TRUE(dialogs.inputs.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A dish node whose slot is not in its variant's list.
    MenuTreeView t = tree(menu::dishKey(1, 1));
    t.nodes.append({menu::dishKey(1, 7), QStringLiteral("?"), menu::groupKey(1, 1), menu::kImageDish});
    t.selectedKey = menu::dishKey(1, 7);
    EXPECT_FALSE(CorPrice(c, t));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"Рецептура не обнаружена в массиве!"));
}

TEST_F(PriceCorrectionTest, ADishThatCostsNothingIsRefused)
{
    addDish(c, 1, QStringLiteral("Вода"), QStringLiteral("Супы"), {{QStringLiteral("вода"), 0.2, 0}}, QStringLiteral("200"), 5);
    dialogs.inputAnswers << QStringLiteral("10");
    EXPECT_FALSE(CorPrice(c, tree(menu::dishKey(1, 3))));
    EXPECT_TRUE(dialogs.inputs.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(u"равна нулю"));
    EXPECT_DOUBLE_EQ(c.dishes(1)[1].markupPercent, 5);
}
