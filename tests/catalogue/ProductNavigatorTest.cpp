// Product navigation without the card: moves in stored order from a product found by its code,
// the code a new product gets, the product shown after a delete.

#include "CatalogueFixture.h"

#include "catalogue/ProductNavigator.h"

using namespace Qt::StringLiterals;

namespace {

using catalogue::ProductMove;

class ProductNavigatorTest : public cattest::CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Stored order 30, 10, 20: codes are no positions.
        addProduct(30, u"Первый"_s);
        addProduct(10, u"Второй"_s);
        addProduct(20, u"Третий"_s);
        navigator.emplace(store->products(), store->deliveries());
    }

    // The code found, or -1 for none.
    static int codeOf(const catalogue::ProductNavigator::Found &found)
    {
        EXPECT_TRUE(found) << found.error().text.toStdString();
        return found && *found ? (*found)->code : -1;
    }

    std::optional<catalogue::ProductNavigator> navigator;
};

TEST_F(ProductNavigatorTest, MovesStopAtTheEndsAndStartFromTheFirstWhenTheProductIsGone)
{
    struct Case
    {
        int from;
        ProductMove move;
        int expected;
    };
    const Case cases[] = {
        {30, ProductMove::Previous, 30}, {30, ProductMove::Next, 10},  {10, ProductMove::Next, 20},
        {20, ProductMove::Next, 20},     {20, ProductMove::First, 30}, {30, ProductMove::Last, 20},
        {99, ProductMove::Next, 10},     {99, ProductMove::Previous, 30},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codeOf(navigator->move(c.from, c.move)), c.expected) << c.from << " " << int(c.move);
    EXPECT_EQ(codeOf(navigator->atPosition(0)), 30);
    EXPECT_EQ(codeOf(navigator->atPosition(7)), 20);

    const auto where = navigator->positionOf(10);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->position, 2);
    EXPECT_EQ(where->count, 3);
    EXPECT_EQ(navigator->positionOf(99)->position, 0);
}

TEST_F(ProductNavigatorTest, NewCodeCountsThePriceTableAndDeleteTellsWhatToShow)
{
    const int supplier = addSupplier(u"Рынок"_s);
    addDelivery(40, supplier, 1, 0, QVariant());
    const auto code = navigator->add(u"мука"_s, u"Мука"_s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 41);
    EXPECT_DOUBLE_EQ(*navigator->find(41).value()->losses.standard, 100);

    struct Step
    {
        int code;
        int shownNext; // -1: none
    };
    // 30, 10, 20, 41: the previous product, or the new first one.
    for (const Step &s : {Step{20, 10}, Step{30, 10}, Step{41, 10}, Step{10, -1}}) {
        const auto removal = navigator->remove(s.code);
        ASSERT_TRUE(removal);
        EXPECT_TRUE(removal->removed);
        EXPECT_EQ(removal->shownNext ? removal->shownNext->code : -1, s.shownNext) << s.code;
    }
    EXPECT_FALSE(navigator->remove(10)->removed);
    EXPECT_EQ(codeOf(navigator->atPosition(1)), -1);
    EXPECT_EQ(*navigator->nextCode(), 41); // the delivery row of 40 still counts
}

} // namespace
