// The unit price on a small base: one product per case of the lookup, and the mark-up figures
// the product card derives from it.

#include "CatalogueFixture.h"

#include "catalogue/MarkupPrices.h"
#include "catalogue/UnitPriceLookup.h"
#include "data/DataStore.h"
#include "shell/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {

// Builds one small base for the tests below. Each product code stands for its own situation, so a
// row added for one leaves the expected prices of the others alone. A delivery takes the product,
// the supplier, the price, the row mark-up and the unit in that order, and an empty QVariant
// leaves the field empty.
class PriceLookupTest : public cattest::CatalogueTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the calls below write to the database it sets up.
        CatalogueTest::SetUp();
        s1 = addSupplier(u"Молокозавод"_s);
        s2 = addSupplier(u"Хлебозавод"_s);
        s3 = addSupplier(u"Рынок"_s);
        r1 = addPointOfSale(u"Столовая"_s);
        r2 = addPointOfSale(u"Буфет"_s);
        // The coefficient multiplies the price: 66 becomes 0.066.
        addUnit(1, u"г"_s, 0.001);
        addUnit(2, u"шт"_s, QVariant());
        // 10: the worked example; point of sale 2 has two rules, so none applies there.
        addDelivery(10, s1, 50, 10, 1);
        addRule(10, r1, 20);
        addRule(10, r2, 10);
        addRule(10, r2, 30);
        // 11: two suppliers, 12: two rows of one supplier, both on one day; 13: nothing.
        addDelivery(11, s1, 40, QVariant(), QVariant());
        addDelivery(11, s2, 60, QVariant(), QVariant());
        addDelivery(12, s1, 40, QVariant(), QVariant());
        addDelivery(12, s1, 45, QVariant(), QVariant());
        // 19: the later date wins over the later row; 20: dates compare as dates, not as texts.
        addDelivery(19, s1, 30, QVariant(), QVariant(), 1, u"05.03.2024"_s);
        addDelivery(19, s2, 35, QVariant(), QVariant(), 1, u"01.03.2024"_s);
        addDelivery(20, s1, 11, QVariant(), QVariant(), 1, u"01.01.2024"_s);
        // As text 31.12.2023 would sort after 01.01.2024. As a date it is older, so the lookup
        // must give 11 and not 22, although this row is added later.
        addDelivery(20, s1, 22, QVariant(), QVariant(), 1, u"31.12.2023"_s);
        // 21: the newest row is of a supplier that is gone; 22: only such rows.
        addDelivery(21, s1, 50, QVariant(), QVariant(), 1, u"01.01.2024"_s);
        // kGone is never passed to addSupplier, so no supplier has this ID. The newer row must be
        // passed over and the price stays 50.
        addDelivery(21, kGone, 70, QVariant(), QVariant(), 1, u"01.06.2024"_s);
        addDelivery(22, kGone, 70, QVariant(), QVariant());
        // 14: no row mark-up, no unit; 15: a unit that is missing; 16: a unit without Koef.
        addDelivery(14, s1, 80, QVariant(), QVariant());
        addDelivery(15, s1, 30, 0, 99);
        addDelivery(16, s1, 20, QVariant(), 2);
        // 17: no price; 18: a rule without mark-up; 1: what product code 0 means.
        addDelivery(17, s1, QVariant(), 10, QVariant());
        addDelivery(18, s1, 10, QVariant(), QVariant());
        addRule(18, r1, QVariant());
        addDelivery(1, s3, 7, QVariant(), QVariant());
    }

    static constexpr int kGone = 999; // a supplier that no longer exists
    int s1 = 0, s2 = 0, s3 = 0, r1 = 0, r2 = 0;
};

// The table is written without knowing the IDs that SetUp receives, so supplier and point of sale
// are positions in the arrays of the test that runs it, with 0 for none named.
struct Case
{
    const char *what;
    int supplier; // 1..3: s1..s3, 4: a supplier that is gone
    int product;
    bool rowNac;
    int real; // 1..2: r1..r2, 3: a point of sale without rows
    bool koef;
    // A nullptr case runs with "0" set, while an empty text is set as it stands.
    const char16_t *globalNac; // nullptr: not stored
    double expected;
};

// Each factor works on the result of the one before: 50 with a row mark-up of 10 % is 55, the
// rule's 20 % makes 66, the coefficient 0.001 makes 0.066 and a global 5 % makes 0.0693. Without
// the row mark-up the rule starts from 50 and gives 60. The list is built on the first call and
// kept.
const QList<Case> &lookupCases()
{
    static const QList<Case> cases = {
        {"worked example 50 -> 55 -> 66 -> 0.066 -> 0.0693", 0, 10, true, 1, true, u"5", 0.0693},
        {"the same with the supplier named", 1, 10, true, 1, true, u"5", 0.0693},
        {"bare price", 0, 10, false, 0, false, nullptr, 50},
        {"row mark-up", 0, 10, true, 0, false, nullptr, 55},
        {"row mark-up and rule", 0, 10, true, 1, false, nullptr, 66},
        {"rule without row mark-up", 0, 10, false, 1, false, nullptr, 60},
        {"two rules at one point of sale add nothing", 0, 10, true, 2, false, nullptr, 55},
        {"point of sale without a rule adds nothing", 0, 10, true, 3, false, nullptr, 55},
        {"unit coefficient", 0, 10, true, 0, true, nullptr, 0.055},
        {"named supplier without a row gives 0", 2, 10, true, 0, false, nullptr, 0},
        {"two suppliers on one day, none named: the later row", 0, 11, true, 0, false, nullptr, 60},
        {"first of two suppliers named", 1, 11, true, 0, false, nullptr, 40},
        {"second of two suppliers named", 2, 11, true, 0, false, nullptr, 60},
        {"two rows of the named supplier: the later one", 1, 12, true, 0, false, nullptr, 45},
        {"two rows of one supplier, none named: the later one", 0, 12, true, 0, false, nullptr, 45},
        {"the later delivery date wins over the later row", 0, 19, true, 0, false, nullptr, 30},
        {"a new year is later than December", 0, 20, true, 0, false, nullptr, 11},
        {"a gone supplier's newer row prices nothing", 0, 21, true, 0, false, nullptr, 50},
        {"only a gone supplier's rows give 0", 0, 22, true, 0, false, nullptr, 0},
        {"a gone supplier named gives 0", 4, 21, true, 0, false, nullptr, 0},
        {"no delivery rows give 0", 0, 13, true, 1, true, nullptr, 0},
        {"empty row mark-up and no unit", 0, 14, true, 0, true, nullptr, 80},
        {"missing unit counts as 1", 0, 15, true, 0, true, nullptr, 30},
        {"unit with empty Koef counts as 1", 0, 16, true, 0, true, nullptr, 20},
        {"empty price is 0", 0, 17, true, 0, false, nullptr, 0},
        {"rule with empty mark-up adds nothing", 0, 18, true, 1, false, nullptr, 10},
        {"product code 0 is product 1", 0, 0, true, 0, true, nullptr, 7},
        {"empty global mark-up is 0", 0, 14, true, 0, false, u"", 80},
        {"global mark-up of 10", 0, 14, true, 0, false, u"10", 88},
        {"global mark-up with a decimal comma", 0, 14, true, 0, false, u"12,5", 90},
        {"global mark-up applies with a rule", 0, 10, true, 1, false, u"10", 72.6},
    };
    return cases;
}

TEST_F(PriceLookupTest, UnitPriceFollowsEveryRuleOfTheLookup)
{
    // One lookup serves all the cases while the global mark-up changes under it, so it has to read
    // the setting at each call and not keep an earlier value.
    catalogue::UnitPriceLookup lookup(*store, *settings);
    const int suppliers[] = {0, s1, s2, s3, kGone};
    const int reals[] = {0, r1, r2, r2 + 100};
    for (const Case &c : lookupCases()) {
        SCOPED_TRACE(c.what);
        // Set on each pass, otherwise the mark-up of one case would carry over into the next.
        settings->setGlobalMarkup(c.globalNac ? QString::fromUtf16(c.globalNac) : u"0"_s);
        catalogue::PriceOptions options;
        options.supplierId = suppliers[c.supplier];
        options.withRowMarkup = c.rowNac;
        options.pointOfSaleId = reals[c.real];
        options.withUnitFactor = c.koef;
        const auto price = lookup.unitPrice(c.product, options);
        ASSERT_TRUE(price) << price.error().text.toStdString();
        EXPECT_NEAR(*price, c.expected, 1e-9);
    }
    EXPECT_DOUBLE_EQ(*lookup.unitFactor(1), 0.001);
    // An empty Koef and an unknown unit both give 1, which leaves the price as it is; 0 would wipe
    // it out.
    EXPECT_DOUBLE_EQ(*lookup.unitFactor(2), 1.0);
    EXPECT_DOUBLE_EQ(*lookup.unitFactor(99), 1.0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PriceLookupTest, RejectedQueryIsAnErrorNamingTheFileNotAZeroPrice)
{
    // A repository on a table that does not exist makes its queries fail while the rest of the
    // lookup works on real data. Product 10 normally has a price, so a 0 here would hide the
    // failure.
    data::DeliveryRepository missingPrices(store->mainDatabase(), u"нет_такой_таблицы"_s);
    catalogue::UnitPriceLookup prices(missingPrices, store->markupRules(), store->units(), store->suppliers(),
                                      &store->products(), *settings);
    const auto price = prices.unitPrice(10);
    ASSERT_FALSE(price);
    EXPECT_TRUE(price.error().text.contains(store->mainDatabase().path())) << price.error().text.toStdString();

    data::UnitRepository missingUnits(store->mainDatabase(), u"нет_такой_таблицы"_s);
    // Now the deliveries can be read and the units cannot. Product 14 has no unit and fails all
    // the same.
    catalogue::UnitPriceLookup factors(store->deliveries(), store->markupRules(), missingUnits, store->suppliers(),
                                       &store->products(), *settings);
    EXPECT_FALSE(factors.unitPrice(10));
    EXPECT_FALSE(factors.unitFactor(1));
    EXPECT_FALSE(factors.unitPrice(14)) << "the rows are read with their units";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PriceLookupTest, AMissingPriceComesWithItsReason)
{
    // These codes have to be in the product base to get past ProductMissing; 99 is left out for
    // that very case.
    for (int code : {10, 13, 17, 22})
        addProduct(code, u"Продукт "_s + QString::number(code));
    catalogue::UnitPriceLookup lookup(*store, *settings);
    // The database gives out the IDs, so the expected ones are queried. Product 10 has a single
    // delivery, which makes the result unambiguous.
    const int tenRow = count(Main, u"SELECT ID FROM dt102 WHERE KodProd = 10 AND ID_Sel > 0"_s);
    const int seventeenRow = count(Main, u"SELECT ID FROM dt102 WHERE KodProd = 17"_s);
    using catalogue::PriceGap;
    // deliveryId names the row the answer rests on. Product 17 has a row without a price, so it
    // reports a gap and the row together; the other gaps come with 0.
    struct
    {
        int product;
        int supplier;
        PriceGap gap;
        int deliveryId;
        const char16_t *text;
    } const cases[] = {
        {10, 0, PriceGap::None, tenRow, u""},
        {13, 0, PriceGap::NoDelivery, 0, u"нет поставки"},
        {10, s2, PriceGap::NoDelivery, 0, u"нет поставки"},
        {22, 0, PriceGap::SupplierDeleted, 0, u"поставки только от удалённого поставщика"},
        {17, 0, PriceGap::ZeroPrice, seventeenRow, u"в поставке не указана цена"},
        {99, 0, PriceGap::ProductMissing, 0, u"продукта нет в базе"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.product);
        catalogue::PriceOptions options;
        options.supplierId = c.supplier;
        const auto price = lookup.price(c.product, options);
        ASSERT_TRUE(price) << price.error().text.toStdString();
        EXPECT_EQ(price->gap, c.gap);
        EXPECT_EQ(price->deliveryId, c.deliveryId);
        // A zero price and a gap go together: whoever gets 0 also gets a reason for it, and a real
        // price comes without one.
        EXPECT_EQ(price->value == 0.0, c.gap != PriceGap::None);
        EXPECT_EQ(catalogue::priceGapText(price->gap), QString::fromUtf16(c.text));
    }
    // Without the product base at hand a missing product reads as one without deliveries.
    catalogue::UnitPriceLookup bare(store->deliveries(), store->markupRules(), store->units(), store->suppliers(),
                                    nullptr, *settings);
    // Without the products an unknown code cannot be told from one that was never delivered.
    // SupplierDeleted still works, as it rests on the delivery and supplier rows.
    EXPECT_EQ(bare.price(99)->gap, PriceGap::NoDelivery);
    EXPECT_EQ(bare.price(22)->gap, PriceGap::SupplierDeleted);
}

TEST_F(PriceLookupTest, MarkupFiguresOfTheCard)
{
    catalogue::UnitPriceLookup lookup(*store, *settings);
    settings->setGlobalMarkup(u"10"_s);
    // Row mark-up and global mark-up, no rule and no unit factor: 50 -> 55 -> 60.5.
    EXPECT_NEAR(*catalogue::markupBasePrice(lookup, 0, 10), 60.5, 1e-9);
    EXPECT_NEAR(*catalogue::markupBasePrice(lookup, s1, 10), 60.5, 1e-9);
    // The second supplier has no delivery of product 10, which gives 0 and not an error.
    EXPECT_EQ(*catalogue::markupBasePrice(lookup, s2, 10), 0.0);

    EXPECT_DOUBLE_EQ(catalogue::sellingPrice(100, 20.0), 120);
    EXPECT_DOUBLE_EQ(catalogue::sellingPrice(100, std::nullopt), 100);

    using catalogue::MarkupEntry;
    // The entry is either a percentage or a selling price turned into one: 110 over a base of 100
    // is 10 %. An empty text counts as 0, which as a selling price gives -100 %. The base matters
    // for the second kind alone: with a base of 0 the percentage 12,5 is taken, but a selling
    // price of 50 is refused, as there is nothing to relate it to.
    struct Case
    {
        const char16_t *typed;
        MarkupEntry entry;
        double base;
        std::optional<double> markup; // nothing: refused
    };
    const Case cases[] = {
        {u"15", MarkupEntry::Percent, 100, 15},        {u"-5,5", MarkupEntry::Percent, 100, -5.5},
        {u"", MarkupEntry::Percent, 100, 0},           {u"12,5", MarkupEntry::Percent, 0, 12.5},
        {u"abc", MarkupEntry::Percent, 100, {}},       {u"110", MarkupEntry::SellingPrice, 100, 10},
        {u"90", MarkupEntry::SellingPrice, 100, -10},  {u"", MarkupEntry::SellingPrice, 100, -100},
        {u"50", MarkupEntry::SellingPrice, 0, {}},
    };
    for (const Case &c : cases) {
        const auto markup = catalogue::typedMarkup(QString::fromUtf16(c.typed), c.entry, c.base);
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // Acceptance is checked first, because the value can be read only after success and the
        // error only after a refusal.
        ASSERT_EQ(markup.ok(), c.markup.has_value());
        if (c.markup)
            EXPECT_NEAR(*markup, *c.markup, 1e-9);
        else
            EXPECT_FALSE(markup.error().text.isEmpty());
    }
}

} // namespace
