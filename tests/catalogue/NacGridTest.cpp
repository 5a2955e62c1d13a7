// The mark-up rules grid: rules with their selling prices, a mark-up typed as a percentage or
// as a price, points of sale chosen for new lines, rules deleted.

#include "CardHarness.h"

#include "catalogue/MarkupRulesGrid.h"
#include "fixtures/Today.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {


// Product 1 has deliveries at 100 and 200 and two rules, one of 20 % and one without a mark-up.
// Product 2 has a delivery priced 0 and one rule of 10 %. The point of sale "Кафе" is left without
// a rule, so it is the free one when lines are added or changed.
class NacGridTest : public cattest::CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        const int milk = addSupplier(u"Молокозавод"_s);
        const int market = addSupplier(u"Рынок"_s);
        addUnit(1, u"кг"_s, 0.001); // the card's prices ignore the coefficient
        canteen = addPointOfSale(u"Столовая"_s);
        buffet = addPointOfSale(u"Буфет"_s);
        cafe = addPointOfSale(u"Кафе"_s);
        addProduct(1, u"Молоко"_s);
        addProduct(2, u"Без цены"_s);
        addDelivery(1, milk, 100, 0, 1);
        addDelivery(1, market, 200, 0, 1);
        canteenRule = addRule(1, canteen, 20);
        // A NULL mark-up is kept apart from 0: its cell is blank, though the line still sells at
        // the base price.
        addRule(1, buffet, QVariant());
        addDelivery(2, milk, 0, 0, 1);
        addRule(2, canteen, 10);
    }

    widgets::EditGrid *rules() const { return grid(u"sgrNac"_s); }
    QVariantMap rule(int product, int real) const
    {
        // Deliveries have ID_Real 0, so asking for a real point of sale finds rules alone. The map
        // is empty when there is no such rule, which the tests use to check deletions.
        return row(Main, u"SELECT * FROM dt102 WHERE KodProd = ? AND ID_Real = ?"_s, {product, real});
    }

    int canteen = 0, buffet = 0, cafe = 0, canteenRule = 0;
};

TEST_F(NacGridTest, SellingPricesFollowTheSelectedPriceRow)
{
    openCard();
    widgets::EditGrid *g = rules();
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cellText(1, 1), u"Столовая"_s);
    EXPECT_EQ(g->cellText(1, 2), u"20,00"_s);
    // The first price row is selected at the start, so the base is 100 and 20 % makes it 120.
    EXPECT_EQ(g->cellText(1, 3), u"120,00"_s);
    EXPECT_EQ(g->cellText(2, 1), u"Буфет"_s);
    EXPECT_TRUE(g->cellText(2, 2).isEmpty());
    EXPECT_EQ(g->cellText(2, 3), u"100,00"_s);

    widgets::EditGrid *prices = grid(u"sgrPrice"_s);
    // Selecting the second delivery changes the base to 200: 200 * 1.2 = 240 for the first rule
    // and plain 200 for the second. The mark-ups stay the same.
    QTest::mouseClick(prices->viewport(), Qt::LeftButton, {}, cellCenter(prices, 2, 1));
    EXPECT_EQ(g->cellText(1, 2), u"20,00"_s);
    EXPECT_EQ(g->cellText(1, 3), u"240,00"_s);
    EXPECT_EQ(g->cellText(2, 3), u"200,00"_s);
}

TEST_F(NacGridTest, MarkupTypedAsPercentageOrAsPrice)
{
    struct Case
    {
        const char *what;
        int col;
        const char16_t *typed;
        double stored;
    };
    // Column 2 takes the percentage itself. Column 3 takes a selling price, which is turned into a
    // percentage of the base 100: 112,5 is stored as 12.5, and 90 as -10. The database holds a
    // percentage in both cases.
    const Case cases[] = {
        {"a percentage", 2, u"15", 15},
        {"a negative percentage", 2, u"-5,5", -5.5},
        {"a percentage typed with a point", 2, u"12.5", 12.5},
        {"an empty mark-up is 0", 2, u"", 0},
        {"a price above the base", 3, u"110", 10},
        {"a price below the base", 3, u"90", -10},
        {"a price with a fraction", 3, u"112,5", 12.5},
        {"a price typed with a point", 3, u"107.5", 7.5},
    };
    const testenv::Today today;
    openCard();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an old date. Otherwise today's date left by the case before would
        // hide an edit that failed to write its own.
        exec(Main, u"UPDATE dt102 SET \"Date\" = '01.01.2000' WHERE ID = ?"_s, {canteenRule});
        typeIntoCell(rules(), 1, c.col, QString::fromUtf16(c.typed));
        const QVariantMap r = rule(1, canteen);
        // The same ID shows that the rule was updated in place, not deleted and inserted anew.
        EXPECT_EQ(r.value(u"ID"_s).toInt(), canteenRule);
        // A percentage worked out from a price carries floating-point error, so it is compared
        // with a tolerance.
        EXPECT_NEAR(r.value(u"Nac"_s).toDouble(), c.stored, 1e-9);
        EXPECT_TRUE(today.includes(QDate::fromString(r.value(u"Date"_s).toString(), u"dd.MM.yyyy"_s)))
            << r.value(u"Date"_s).toString().toStdString();
        // Whichever column was typed into, the price follows from the stored mark-up: 15 gives 100
        // * 115 / 100 = 115.
        EXPECT_EQ(rules()->cellText(1, 3), shell::formatAmount(100 * (100 + c.stored) / 100));
    }
    // Two rules of product 1 and one of product 2: the eight edits have added none.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID_Real > 0"_s), 3);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(NacGridTest, PriceTypedAgainstAZeroBaseIsRefused)
{
    openCard();
    card->chooseProductPosition(2);
    ASSERT_EQ(rules()->rows(), 1);
    // The base is 0, so no percentage can turn it into 50. The entry is refused, and the untouched
    // date below shows that nothing was written.
    typeIntoCell(rules(), 1, 3, u"50"_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().title, u"Себестой"_s);
    EXPECT_DOUBLE_EQ(rule(2, canteen).value(u"Nac"_s).toDouble(), 10);
    EXPECT_EQ(rule(2, canteen).value(u"Date"_s).toString(), u"01.01.2024"_s);
    // A percentage still goes in.
    typeIntoCell(rules(), 1, 2, u"12"_s);
    EXPECT_DOUBLE_EQ(rule(2, canteen).value(u"Nac"_s).toDouble(), 12);
}

TEST_F(NacGridTest, NewLineTakesAFreePointOfSaleUntilAllAreUsed)
{
    openCard();
    rightClick(rules(), 0, 0);
    widgets::PopupMenu *popup = card->markupRulesGrid()->popup();
    ASSERT_TRUE(popup->choose(1));
    // The new line exists in the grid alone. Until a point of sale is chosen there is no row in
    // dt102, which is why the count further down is still 2.
    ASSERT_EQ(rules()->rows(), 3);
    EXPECT_EQ(rules()->selRow(), 3);

    // A mark-up on a line without its point of sale has nowhere to go.
    typeIntoCell(rules(), 3, 2, u"5"_s);
    EXPECT_EQ(dialogs.lastText(), u"Ошибка определения точки реализации"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID_Real > 0 AND KodProd = 1"_s), 2);

    ASSERT_EQ(rules()->rows(), 3); // the line waits for its point of sale
    auto *list = qobject_cast<QComboBox *>(startEdit(rules(), 3, 1));
    ASSERT_NE(list, nullptr);
    // "Столовая" and "Буфет" already have rules for this product, which leaves one entry.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), u"Кафе"_s);
    // No entry is preselected, so Return cannot store a point of sale that nobody picked.
    EXPECT_EQ(list->currentIndex(), -1);
    QTest::keyClick(list, Qt::Key_Return); // nothing chosen: nothing happens
    EXPECT_TRUE(rules()->isEditing());
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(rules()->isEditing());
    const QVariantMap created = rule(1, cafe);
    ASSERT_FALSE(created.isEmpty());
    // Choosing the point of sale creates the rule without a mark-up. It therefore sells at the
    // base price, 100,00.
    EXPECT_TRUE(created.value(u"Nac"_s).isNull());
    // toInt() turns NULL into 0, so both a NULL and a 0 supplier pass here.
    EXPECT_LE(created.value(u"ID_Sel"_s).toInt(), 0);
    ASSERT_EQ(rules()->rows(), 3);
    EXPECT_EQ(rules()->cellText(3, 1), u"Кафе"_s);
    EXPECT_EQ(rules()->cellText(3, 3), u"100,00"_s);

    dialogs.clear();
    ASSERT_TRUE(popup->choose(1));
    EXPECT_EQ(dialogs.lastText(), u"Все точки реализации уже использованы"_s);
    EXPECT_EQ(rules()->rows(), 3);
    // Every point of sale used: the list would be empty, so no edit starts.
    EXPECT_EQ(startEdit(rules(), 1, 1), nullptr);
}

TEST_F(NacGridTest, ListOffersFreePointsAndTheLinesOwnLast)
{
    openCard();
    auto *list = qobject_cast<QComboBox *>(startEdit(rules(), 1, 1));
    ASSERT_NE(list, nullptr);
    // Two points are used, but the line's own must be offered as well, or opening the list would
    // lose the current choice. It comes after the free ones and is preselected.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), u"Кафе"_s);
    EXPECT_EQ(list->itemText(1), u"Столовая"_s);
    EXPECT_EQ(list->currentIndex(), 1);
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Return);
    // The same rule row now belongs to the other point of sale.
    EXPECT_EQ(rule(1, cafe).value(u"ID"_s).toInt(), canteenRule);
    EXPECT_TRUE(rule(1, canteen).isEmpty());
    EXPECT_EQ(rules()->cellText(1, 1), u"Кафе"_s);
}

TEST_F(NacGridTest, DeleteKeyRemovesAtOncePopupAsksFirst)
{
    openCard();
    widgets::EditGrid *g = rules();
    rightClick(g, 2, 1);
    widgets::PopupMenu *popup = card->markupRulesGrid()->popup();
    EXPECT_TRUE(popup->isItemEnabled(2));
    // The first question is answered No and the rule stays. The second time the deletion goes
    // through.
    dialogs.answers = {platform::Answer::No};
    ASSERT_TRUE(popup->choose(2));
    EXPECT_EQ(dialogs.lastText(), u"Удалить правило реализации для 'Буфет' ?"_s);
    // No is the default button, so a hasty Enter at the question keeps the rule.
    EXPECT_EQ(dialogs.messages.last().defaultButton, platform::Answer::No);
    EXPECT_FALSE(rule(1, buffet).isEmpty());
    ASSERT_TRUE(popup->choose(2));
    EXPECT_TRUE(rule(1, buffet).isEmpty());
    ASSERT_EQ(g->rows(), 1);

    dialogs.clear();
    g->setFocus();
    g->selectCell(1, 2);
    // The key deletes the selected line without a question, unlike the popup item above.
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(rule(1, canteen).isEmpty());
    EXPECT_EQ(g->rows(), 0);
    // Delivery rows stay.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE KodProd = 1"_s), 2);
}

TEST_F(NacGridTest, RuleOfADeletedPointOfSaleIsNotShown)
{
    // Removing the point of sale directly leaves its rule behind in dt102, with no name to show
    // for it.
    exec(Main, u"DELETE FROM dt103 WHERE ID = ?"_s, {buffet});
    openCard();
    ASSERT_EQ(rules()->rows(), 1);
    EXPECT_EQ(rules()->cellText(1, 1), u"Столовая"_s);
}

TEST_F(NacGridTest, ColumnWidthsAndOrderAreKept)
{
    openCard();
    QHeaderView *h = rules()->horizontalHeader();
    // The new width is in the settings right after the resize, without closing the card.
    h->resizeSection(0, 170);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"ncl1"_s, QString()), u"170"_s);
    h->moveSection(2, 0);
    // Saved orders are positions counted from 1. Moving the third column to the front puts it at 1
    // and pushes the first to 2.
    EXPECT_EQ(settings->text(u"Продукты"_s, u"sgrNacCol1Order"_s, QString()), u"2"_s);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"sgrNacCol3Order"_s, QString()), u"1"_s);
}

} // namespace
