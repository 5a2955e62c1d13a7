// The repositories over a small data root of either engine: stored order and positions,
// first-row rules, the two kinds of price rows kept apart, recipe text decoded, saved menus
// replaced whole, an edit of a row another user changed meanwhile refused.

#include "data/CardNumberRepository.h"
#include "data/DataStore.h"
#include "data/RecipeColumns.h"
#include "fixtures/EngineRoot.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Checks the repositories of one DataStore by writing through them, or with plain SQL where they
// offer no way to store a value, and reading back through them. The base fixture prepares a root
// for the engine under test, SetUp opens the store on it, and TearDown closes them in the opposite
// order. Repositories share the store's databases, so rows written by one are visible to the
// others. Tests that need a second user open a further store on the same root.
class RepositoryTest : public testenv::EngineTest
{
protected:
    // The recipe test expects to read this same 37 back from codeOffset(), so the two change
    // together.
    int codeOffset() const override { return 37; }

    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the fixture would go on and open a store on a root that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        store = root().openStore();
        ASSERT_TRUE(store);
    }
    void TearDown() override
    {
        // The store is closed before the base class takes down the root it was opened on.
        store.reset();
        EngineTest::TearDown();
    }

    // Goes through store on each call, so it follows the new store when a test replaces the
    // pointer.
    data::Database &mainDb() { return store->mainDatabase(); }

    // From now on, storing a menu row of `dish` fails inside the engine.
    void failMenuRowsOf(const QString &dish)
    {
        // The dish name is put into the SQL as a quoted literal in both branches, so it must
        // contain no apostrophe.
        const QString menu = mainDb().table(store->tables().menu);
        if (onServer()) {
            // PostgreSQL triggers call a function, so the comparison sits in the function body.
            // RETURN NEW lets the rows of other dishes through unchanged.
            ASSERT_TRUE(mainDb().run(u"CREATE FUNCTION db101.boom() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                     "IF NEW.\"NameBl\" = '"_s + dish + u"' THEN RAISE EXCEPTION 'сбой записи'; END IF; "
                                     "RETURN NEW; END $$"_s));
            ASSERT_TRUE(mainDb().run(u"CREATE TRIGGER boom BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION db101.boom()"_s
                                         .arg(menu)));
        } else {
            // In SQLite, ABORT undoes the failing statement but leaves an open transaction and its
            // earlier statements in place. Taking back rows inserted before is therefore left to
            // the transaction around them.
            ASSERT_TRUE(mainDb().run(u"CREATE TRIGGER boom BEFORE INSERT ON %1 WHEN NEW.NameBl = '%2' "
                                     "BEGIN SELECT RAISE(ABORT, 'сбой записи'); END"_s.arg(menu, dish)));
        }
    }

    // Null until SetUp has opened it, and still null in TearDown when the test was skipped.
    std::unique_ptr<data::DataStore> store;
};

TEST_P(RepositoryTest, ProductsAreWalkedInStoredOrderOneAtATime)
{
    data::ProductRepository &products = store->products();
    // The codes are added out of numeric order so that stored order and code order differ. With
    // the duplicate below, positions 1 to 4 hold 30, 10, 20, 10.
    for (int code : {30, 10, 20})
        ASSERT_TRUE(products.add(code, u"П"_s + QString::number(code), u"Продукт "_s + QString::number(code)));
    // A code is not unique: a second product with code 10 is accepted and stored last.
    ASSERT_TRUE(products.add(10, u"дубль"_s, u"Второй с кодом 10"_s));

    EXPECT_EQ(*products.count(), 4);
    EXPECT_EQ(products.at(1).value()->code, 30);
    EXPECT_EQ(products.at(3).value()->code, 20);
    // Positions count from 1. One outside the range, here 5 of 4 or 0, is a successful read with
    // no product, not an error.
    EXPECT_FALSE(products.at(5).value().has_value());
    EXPECT_FALSE(products.at(0).value().has_value());
    EXPECT_EQ(*products.positionOf(20), 3);
    // 0 can mean "not found" because no product has that position.
    EXPECT_EQ(*products.positionOf(99), 0);
    // A step from a product's place: 30, 10, 20, 10 (the second 10 is never a starting place).
    auto code = [](const shell::Result<std::optional<data::Product>> &p) { return p && *p ? (*p)->code : -1; };
    EXPECT_EQ(code(products.after(30)), 10);
    // The step starts from the first 10, at position 2, so it reaches 20 and not the end of the
    // list.
    EXPECT_EQ(code(products.after(10)), 20);
    EXPECT_EQ(code(products.before(20)), 10);
    EXPECT_EQ(code(products.before(30)), -1);
    EXPECT_EQ(code(products.after(99)), -1);
    // last() goes by position, so it gives the second 10, while largestCode() below compares codes
    // and gives 30.
    EXPECT_EQ(code(products.last()), 10);
    EXPECT_EQ(products.last().value()->name, u"дубль"_s);
    EXPECT_EQ(products.find(10).value()->name, u"П10"_s) << "the first product of a code in stored order";
    EXPECT_EQ(*products.largestCode(), 30);

    const data::Product fresh = *products.find(20).value();
    // A product just added has a standard value of 100 and is not seasonal, with nothing set by
    // the caller.
    EXPECT_EQ(fresh.losses.standard, 100.0);
    EXPECT_FALSE(fresh.losses.seasonal);

    data::ProductLosses losses;
    losses.standard = 85.5;
    losses.names[0] = u"очистка"_s;
    losses.values[0] = 80.0;
    // Only slots 0 and 11 get a value. Slot 11 holds 0 and slot 5 stays empty, so the read below
    // can tell the two apart.
    losses.values[11] = 0.0;
    ASSERT_TRUE(*products.setLosses(20, losses));
    ASSERT_TRUE(*products.setSeasonal(20, true));
    ASSERT_TRUE(*products.setNames(20, u"Морковь"_s, u"Морковь столовая"_s));
    // Read once after three separate writes, so it also shows that storing the names did not
    // disturb the losses or the flag.
    const data::Product p = *products.find(20).value();
    EXPECT_EQ(p.fullName, u"Морковь столовая"_s);
    EXPECT_TRUE(p.losses.seasonal);
    EXPECT_EQ(p.losses.standard, 85.5);
    EXPECT_EQ(p.losses.names[0], u"очистка"_s);
    EXPECT_EQ(p.losses.values[0], 80.0);
    EXPECT_EQ(p.losses.values[11], 0.0) << "a stored 0 is a value, not an empty one";
    EXPECT_FALSE(p.losses.values[5].has_value());
    // What the seasonal yield of a dish reads: the same flag and values, for the same product.
    const data::ProductLosses yields = *products.seasonalLosses(20).value();
    EXPECT_TRUE(yields.seasonal);
    EXPECT_EQ(yields.values, p.losses.values);
    EXPECT_FALSE(products.seasonalLosses(99).value().has_value());
    // The same for a dish's products at once: one entry per code there is, the first in stored order.
    const QHash<int, data::ProductLosses> many = *products.seasonalLossesOf({20, 99, 20, 10});
    // Of the codes 20, 99, 20, 10 the repeated 20 gives one entry and the unknown 99 gives none,
    // which leaves two.
    EXPECT_EQ(many.size(), 2);
    EXPECT_EQ(many.value(20).values, yields.values);
    EXPECT_TRUE(many.value(20).seasonal);
    EXPECT_EQ(many.value(10).values, products.seasonalLosses(10).value()->values);

    // The result has two layers: the call succeeds, and the false inside says that no row was
    // changed.
    EXPECT_FALSE(*products.setNames(77, u"нет"_s, u"нет"_s)) << "a missing product changes nothing";
    // This takes the 10 at position 2. The product stored last becomes the first with that code,
    // and three of the four rows remain.
    ASSERT_TRUE(*products.remove(10));
    EXPECT_EQ(products.find(10).value()->name, u"дубль"_s) << "only the first one is removed";
    EXPECT_EQ(products.fullNames()->size(), 3);
}

TEST_P(RepositoryTest, PointsOfSaleAreAddressedByTheirPositionInStoredOrder)
{
    data::PointOfSaleRepository &points = store->pointsOfSale();
    const int a = *points.add(u"Столовая"_s);
    const int b = *points.add(u"Буфет"_s);
    const int c = *points.add(u"Кафе"_s);
    // Removing the middle point is what makes id and position differ for the last one.
    ASSERT_TRUE(*points.remove(b));
    EXPECT_EQ(points.at(2).value()->id, c) << "the former third one is position 2 now";
    EXPECT_EQ(points.at(1).value()->id, a);
    // Two points remain, so position 3 is empty even though three were added.
    EXPECT_FALSE(points.at(3).value().has_value());
    EXPECT_EQ(points.idByName(u"Кафе"_s).value(), c);
    EXPECT_FALSE(points.idByName(u"Буфет"_s).value().has_value());

    // Inserted with plain SQL to get a stored NULL name, which is not the same as an empty one.
    ASSERT_TRUE(mainDb().exec(u"INSERT INTO %1 (\"l1\") VALUES (NULL)"_s.arg(mainDb().table(u"dt103"_s))));
    const QList<data::PointOfSale> all = *points.all();
    ASSERT_EQ(all.size(), 3);
    // A NULL name reads as empty text, and only the flag tells it from a name that was stored
    // empty.
    EXPECT_TRUE(all[2].nameIsNull);
    EXPECT_TRUE(all[2].name.isEmpty());
    EXPECT_FALSE(all[0].nameIsNull);
}

TEST_P(RepositoryTest, DeliveryRowsAndMarkupRulesOfOneTableStayApart)
{
    // A supplier is created without a name and named in a second step, using the id the first step
    // returns.
    const int supplier = *store->suppliers().addEmpty();
    ASSERT_TRUE(*store->suppliers().setName(supplier, u"Молокозавод"_s));
    // The unit ids are fixed here because the deliveries below refer to 1 and 2 directly. Unit 2
    // has no factor, for the check of the default.
    ASSERT_TRUE(mainDb().exec(u"INSERT INTO %1 (\"ID\", \"Pref\", \"Koef\") VALUES (1, 'кг', 1000), (2, 'шт', NULL)"_s.arg(
        mainDb().table(u"dt105"_s))));
    const int point = *store->pointsOfSale().add(u"Столовая"_s);
    const int other = *store->pointsOfSale().add(u"Буфет"_s);

    data::DeliveryRepository &deliveries = store->deliveries();
    data::NewDelivery d;
    d.productCode = 5;
    d.supplierId = supplier;
    d.price = 12.345;
    d.quantity = 3;
    d.date = QDate(2026, 3, 5);
    d.unitId = 1;
    const int row = *deliveries.add(d);
    // There is one supplier, so an id 100 higher belongs to none. The delivery is still accepted,
    // which gives the listing a row with a broken reference.
    d.supplierId = supplier + 100; // a supplier that is gone
    ASSERT_TRUE(deliveries.add(d));

    data::MarkupRuleRepository &rules = store->markupRules();
    ASSERT_TRUE(rules.store(5, point, std::nullopt, 20.0, QDate(2026, 3, 6)));
    // The same product and point with a new markup changes the stored rule instead of adding one,
    // so only 25 is found later.
    ASSERT_TRUE(rules.store(5, point, std::nullopt, 25.0, QDate(2026, 3, 7))) << "the same rule, edited";
    ASSERT_TRUE(rules.store(7, point, std::nullopt, 5.0, QDate(2026, 3, 7)));

    EXPECT_EQ(deliveries.ofProduct(5)->size(), 2) << "rules are not delivery rows";
    EXPECT_EQ(deliveries.ofProduct(5, supplier)->size(), 1);
    // The names of the supplier and unit tables are passed in, and the listing takes each row's
    // supplier and unit name from them.
    const QList<data::ListedDelivery> listed = *deliveries.listedOfProduct(5, u"dt101"_s, u"dt105"_s);
    ASSERT_EQ(listed.size(), 2) << "the card lists every delivery row, a gone supplier's too";
    EXPECT_EQ(listed[0].supplierName, u"Молокозавод"_s);
    EXPECT_EQ(listed[0].unitShortName, u"кг"_s);
    EXPECT_TRUE(listed[0].supplierExists && listed[0].unitExists);
    EXPECT_FALSE(listed[1].supplierExists);
    EXPECT_TRUE(listed[1].supplierName.isEmpty());
    EXPECT_EQ(listed[0].row.date.toString(), u"05.03.2026"_s);
    EXPECT_DOUBLE_EQ(listed[0].row.price.toDouble(), 12.345);
    // The deliveries are of product 5 only; 7 comes from the markup rule stored above.
    EXPECT_EQ(*deliveries.largestProductCode(), 7) << "codes of rules count too";
    // Several products in one statement: the same rows in the same order, by product.
    const QHash<int, QList<data::ListedDelivery>> byProduct = *deliveries.listedOfProducts({7, 5, 8}, u"dt101"_s, u"dt105"_s);
    // Products without delivery rows are missing from the hash rather than present with an empty
    // list.
    EXPECT_EQ(byProduct.size(), 1) << "a rule is no delivery row, and 8 has none";
    ASSERT_EQ(byProduct.value(5).size(), 2);
    EXPECT_EQ(byProduct.value(5)[0].row.id, listed[0].row.id);
    EXPECT_FALSE(byProduct.value(5)[1].supplierExists);

    // A price of 0.004 would become 0 if it were rounded to two decimals, so the read below shows
    // that small prices are kept.
    data::DeliveryEdit edit{4, 0.004, 0, u"06.03.2026"_s, 2};
    ASSERT_TRUE(*deliveries.update(row, edit));
    EXPECT_DOUBLE_EQ(deliveries.find(row).value()->price.toDouble(), 0.004);
    // One value alone: the others stay as stored.
    ASSERT_TRUE(*deliveries.setValue(row, data::DeliveryValue::Markup, 12.5));
    const data::Delivery edited = *deliveries.find(row).value();
    EXPECT_DOUBLE_EQ(edited.markup.toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(edited.price.toDouble(), 0.004);
    EXPECT_EQ(edited.unitId.toInt(), 2);
    // No delivery has this id. The call itself succeeds and reports false, as there was nothing to
    // change.
    EXPECT_FALSE(*deliveries.setValue(row + 1000, data::DeliveryValue::Price, 1.0));
    EXPECT_EQ(*store->units().factorOf(1), std::optional<double>(1000));
    EXPECT_EQ(*store->units().factorOf(2), std::optional<double>(1)) << "an empty factor counts as 1";
    // An unknown unit gives no factor at all, unlike unit 2, which exists and gets the default of
    // 1.
    EXPECT_FALSE(store->units().factorOf(3)->has_value());
    const QHash<int, std::optional<double>> factors = *store->units().factors();
    EXPECT_EQ(factors.size(), 2);
    EXPECT_EQ(factors.value(1), std::optional<double>(1000));
    EXPECT_EQ(factors.value(2), std::optional<double>(1));

    const QList<data::MarkupRule> ofFive = *rules.ofProduct(5, u"dt103"_s);
    ASSERT_EQ(ofFive.size(), 1);
    EXPECT_EQ(ofFive[0].markup.toDouble(), 25.0);
    EXPECT_EQ(rules.markupsAt(5, point)->size(), 1);
    const QHash<int, QList<QVariant>> atPoint = *rules.markupsAt(QList<int>{5, 7, 9}, point);
    // Product 9 has no rule at this point and gets no entry, so three codes asked for give two.
    EXPECT_EQ(atPoint.size(), 2);
    EXPECT_EQ(atPoint.value(5), *rules.markupsAt(5, point));
    EXPECT_EQ(atPoint.value(7).size(), 1);
    EXPECT_TRUE(rules.markupsAt(QList<int>{5, 7}, other)->isEmpty());
    // Product 5 has a rule at the first point only, which leaves the other point as the one still
    // free.
    const QList<data::PointOfSale> free = *rules.pointsWithoutRule(5, u"dt103"_s);
    ASSERT_EQ(free.size(), 1);
    EXPECT_EQ(free[0].id, other);

    // The second argument names the point the rule is at now and the third the point it goes to.
    // In the calls above the third was empty, so the rule stayed where it was.
    ASSERT_TRUE(rules.store(5, point, other, std::nullopt, QDate(2026, 3, 8))) << "the rule moves to another point";
    EXPECT_TRUE(rules.markupsAt(5, point)->isEmpty());
    EXPECT_EQ(rules.markupsAt(5, other)->size(), 1);
    EXPECT_TRUE(*rules.remove(5, other));
    // The rule is already gone, so a second removal succeeds but reports that nothing was removed.
    EXPECT_FALSE(*rules.remove(5, other));
    EXPECT_EQ(rules.markupsAt(7, point)->size(), 1) << "another product's rule stays";
}

TEST_P(RepositoryTest, RecipeTextIsSearchedEncodedAndReadDecoded)
{
    root().addRecipeBase(u"Горячий цех"_s, u"bl_hot"_s);
    using R = QMap<int, QString>;
    // Two recipes; the header row of each carries the output and the "0" mark.
    root().addRecipeRow(u"bl_hot"_s, R{{1, u"Щи"_s}, {2, u"250/10"_s}, {13, u"0"_s}, {15, u"bld"_s}});
    // The asserts below show which column feeds which field: 14 is the product code, 17 the gross
    // value and 21 the full name.
    root().addRecipeRow(u"bl_hot"_s, R{{1, u"Щи"_s}, {14, u"12"_s}, {15, u"pro"_s}, {17, u"80.5"_s}, {18, u"60"_s},
                                      {20, u"Капуста"_s}, {21, u"Капуста белокочанная"_s}});
    // This row is marked "pro1" where the one above has "pro"; both are returned as product lines.
    root().addRecipeRow(u"bl_hot"_s, R{{1, u"Щи"_s}, {14, u"3"_s}, {15, u"pro1"_s}, {17, u"10"_s}, {18, u"8"_s},
                                      {20, u"Лук"_s}, {21, u"Лук репчатый"_s}});
    root().addRecipeRow(u"bl_hot"_s, R{{1, u"Борщ"_s}, {2, u"300"_s}, {13, u"0"_s}, {15, u"bld"_s}});
    // The new store is opened before the assignment closes the one from SetUp. The repository
    // reference is taken only afterwards, so that it belongs to the store now in use.
    store = root().openStore();
    ASSERT_TRUE(store);
    data::RecipeRepository &recipes = store->recipes();
    EXPECT_EQ(recipes.codeOffset(), 37);

    ASSERT_EQ(recipes.bases()->size(), 1);
    EXPECT_EQ(*recipes.baseName(u"bl_hot"_s), u"Горячий цех"_s);
    // An unknown table is a successful read with an empty name.
    EXPECT_TRUE(recipes.baseName(u"bl_cold"_s)->isEmpty());
    EXPECT_EQ(recipes.tableOfBase(u"Горячий цех"_s).value(), std::optional<QString>(u"bl_hot"_s));

    const QList<data::RecipeSummary> list = *recipes.recipes(u"bl_hot"_s);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name < list[1].name, recipes.encode(list[0].name) < recipes.encode(list[1].name))
        << "ordered by the stored text";
    // Looked up by name, only the dish rows named, in the same order.
    const QList<data::RecipeSummary> named
        = *recipes.recipesNamed(u"bl_hot"_s, {u"Щи"_s, u"Солянка"_s, u"Борщ"_s, u"Щи"_s});
    // Four names were asked for: one is repeated and one has no recipe, so two rows come back.
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named[0].name, list[0].name);
    EXPECT_EQ(named[1].output, list[1].output);
    EXPECT_EQ(recipes.recipesNamed(u"bl_hot"_s, {u"Солянка"_s})->size(), 0);
    // An empty list of names means no recipes, not a read without a filter.
    EXPECT_EQ(recipes.recipesNamed(u"bl_hot"_s, {})->size(), 0);
    EXPECT_EQ(recipes.output(u"bl_hot"_s, u"Щи"_s).value(), std::optional<QString>(u"250/10"_s));
    EXPECT_FALSE(recipes.output(u"bl_hot"_s, u"Солянка"_s).value().has_value());

    const QList<data::RecipeProductLine> lines = *recipes.productLines(u"bl_hot"_s, u"Щи"_s);
    // The recipe has three rows, but its header row is not a product line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].productCode, u"12"_s);
    EXPECT_EQ(lines[0].gross, u"80.5"_s);
    EXPECT_EQ(lines[1].fullName, u"Лук репчатый"_s);

    // A text that does not decode: the handler decides whether the read goes on.
    data::Database &bl = store->recipeDatabase();
    // The column holds encoded text, so the name has to be encoded for the WHERE to match. The new
    // value is written as it stands, bypassing the encoding.
    ASSERT_TRUE(bl.exec(u"UPDATE %1 SET \"l21\" = 'xx!!' WHERE \"l21\" = ?"_s.arg(bl.table(u"bl_hot"_s)),
                        {recipes.encode(u"Лук репчатый"_s)}));
    EXPECT_FALSE(recipes.productLines(u"bl_hot"_s, u"Щи"_s)) << "without a handler the read stops";
    QList<int> asked;
    // The handler refers to the local list, so reads through this repository must not outlive the
    // test body once it is set. Returning true tells the read to go on.
    recipes.setBadTextHandler([&](int errorNumber) {
        asked << errorNumber;
        return true;
    });
    const auto goOn = recipes.productLines(u"bl_hot"_s, u"Щи"_s);
    ASSERT_TRUE(goOn);
    // The line with the bad text is kept, with that one field empty, so the number and order of
    // lines do not change.
    EXPECT_TRUE(goOn->at(1).fullName.isEmpty());
    // One field fails to decode, so the handler is asked once.
    EXPECT_EQ(asked, QList<int>{13});
}

TEST_P(RepositoryTest, ASavedMenuIsReplacedWholeOrNotAtAll)
{
    data::SavedMenuRepository &menus = store->savedMenus();
    const data::SavedMenuKey key{QDate(2026, 3, 5), 1, u"Основное меню"_s};
    auto line = [](const QString &dish, int number) {
        data::SavedMenuRow r;
        r.recipeBaseName = u"Горячий цех"_s;
        r.dishName = dish;
        r.output = 250;
        r.productCode = 12;
        r.cost = 14.65;
        r.dishNumber = number;
        return r;
    };
    // Both rows are of the same dish and differ only in dish number, and both must be kept.
    ASSERT_TRUE(menus.replace(key, {line(u"Щи"_s, 1), line(u"Щи"_s, 2)}));
    // The three menus from here on differ from key in one part each: the point, the variant name,
    // the date. Replacing or deleting one must leave the others alone.
    ASSERT_TRUE(menus.replace({key.date, 2, key.variantName}, {line(u"Борщ"_s, 1)}));
    ASSERT_TRUE(menus.replace({key.date, 1, u"Диетическое меню"_s}, {line(u"Омлет"_s, 1)}));
    ASSERT_TRUE(menus.replace({QDate(2025, 12, 31), 1, key.variantName}, {line(u"Каша"_s, 1)}));

    // The trigger stays for the rest of the test; later saves pass because none of their dishes
    // has this name.
    failMenuRowsOf(u"сбой"_s);
    // The first row is acceptable and the second fails, so the replacement breaks off after it has
    // begun. The two old rows can be found again only if everything done up to then is undone.
    EXPECT_FALSE(menus.replace(key, {line(u"Суп"_s, 1), line(u"сбой"_s, 2)}));
    const QList<data::SavedMenuRow> kept = *menus.rows(key);
    ASSERT_EQ(kept.size(), 2) << "the menu saved before is whole";
    EXPECT_EQ(kept[1].dishName, u"Щи"_s);
    EXPECT_EQ(kept[1].dishNumber.toInt(), 2);

    EXPECT_EQ(*menus.variantNames(key.date, 1), (QStringList{u"Основное меню"_s, u"Диетическое меню"_s}));
    EXPECT_TRUE(*menus.exists({key.date, 2, key.variantName}));
    // The result is the number of rows deleted, here the single line of that menu.
    EXPECT_EQ(*menus.remove({key.date, 2, key.variantName}), 1);
    EXPECT_FALSE(*menus.exists({key.date, 2, key.variantName}));
    EXPECT_EQ(menus.rows(key)->size(), 2) << "another point's delete leaves this menu alone";

    const QList<data::SavedMenuDate> dates = *menus.dates();
    // The two variants left for 5 March at point 1 share one entry, and 31 December has the other.
    ASSERT_EQ(dates.size(), 2);
    // As text, 05.03.2026 would come before 31.12.2025; by date the December menu is the earlier
    // one.
    EXPECT_EQ(dates[0].date, u"31.12.2025"_s) << "calendar order, not text order";
    EXPECT_EQ(dates[1].date, u"05.03.2026"_s);

    // Every value comes back as written, in the order written, whatever its characters.
    QList<data::SavedMenuRow> odd;
    // The names hold characters that quoting, list or escape syntax could trip over, the word NULL
    // as plain text, a null string, and a tab and a line break.
    for (const QString &name : {u"Салат \"Оливье\", {с} \\ майонезом"_s, u"NULL"_s, QString(), u"Щи\tпо-уральски\n"_s}) {
        data::SavedMenuRow r = line(name, int(odd.size()) + 1);
        r.shortName = name;
        // A third has no finite decimal form, so a cost shortened to a few digits on its way to
        // the database would show.
        r.cost = 1.0 / 3;
        odd << r;
    }
    // Nulls are put in two different rows and columns, so a null that slips to a neighbouring
    // value is noticed.
    odd[1].productCode = QVariant();
    odd[2].dishNumber = QVariant();
    ASSERT_TRUE(menus.replace(key, odd));
    const QList<data::SavedMenuRow> back = *menus.rows(key);
    ASSERT_EQ(back.size(), odd.size());
    for (qsizetype i = 0; i < odd.size(); ++i) {
        // Qt compares a null string and an empty one as equal, so the third name passes whichever
        // of the two comes back.
        EXPECT_EQ(back[i].dishName, odd[i].dishName) << i;
        EXPECT_EQ(back[i].shortName, odd[i].shortName) << i;
        EXPECT_EQ(back[i].productCode.isNull(), odd[i].productCode.isNull()) << i;
        EXPECT_EQ(back[i].dishNumber.isNull(), odd[i].dishNumber.isNull()) << i;
        EXPECT_DOUBLE_EQ(back[i].cost, 1.0 / 3) << i;
    }
}

// The names of every saved menu come in one query, pair by pair in the order of dates(), each
// pair's names in the order first written, with what GROUP BY would give for Null points of
// sale, Null names, Null dates and texts that are not dates, with the menu index and without.
TEST_P(RepositoryTest, TheVariantsOfEverySavedMenuComeWithTheDatesInOneQuery)
{
    // A QVariant made from a type alone is null but still carries that type, so it can be bound as
    // a NULL parameter.
    const QVariant noPoint{QMetaType::fromType<int>()};
    const QVariant noText{QMetaType::fromType<QString>()};
    const struct
    {
        QVariant date, point, name;
    } rows[] = {
        {u"05.03.2026"_s, 1, u"Основное меню"_s},   {u"05.03.2026"_s, 1, u"Основное меню"_s},
        {u"05.03.2026"_s, 1, u"Банкетное меню"_s},  {u"31.12.2025"_s, 1, noText},
        {u"31.12.2025"_s, 1, u"Обед"_s},            {u"05.03.2026"_s, 2, u"Основное меню"_s},
        {u"05.03.2026"_s, 1, u"Диетическое меню"_s}, {u"05.03.2026"_s, noPoint, u"Основное меню"_s},
        {noText, 1, u"Ужин"_s},                     {u"2026-01-01"_s, 3, u"Х"_s},
        {u"31.12.2025"_s, 1, u"Завтрак"_s},         {u"05.03.2026"_s, noPoint, u"Банкетное меню"_s},
    };
    const QString menu = mainDb().table(store->tables().menu);
    // Plain SQL is used because a menu key takes a QDate, which cannot carry a text that is not a
    // date.
    for (const auto &r : rows)
        ASSERT_TRUE(mainDb().exec(u"INSERT INTO %1 (\"Date\", \"ID_Real\", \"NameMenu\", \"NameBl\") VALUES (?, ?, ?, 'Щи')"_s
                                      .arg(menu),
                                  {r.date, r.point, r.name}));
    // A null point is written as a dash, so it cannot be confused with a numbered one in the map.
    auto key = [](const QString &date, const QVariant &point) {
        return date + u'|' + (point.isNull() ? u"-"_s : point.toString());
    };
    // For 5 March at point 1 the table has four rows, two with the same name, which leaves three
    // names in the order first written. A map sorts its keys, so the order of the pairs is checked
    // separately, against dates().
    const QMap<QString, QStringList> expected = {
        {key(u"05.03.2026"_s, 1), {u"Основное меню"_s, u"Банкетное меню"_s, u"Диетическое меню"_s}},
        {key(u"05.03.2026"_s, 2), {u"Основное меню"_s}},
        {key(u"05.03.2026"_s, noPoint), {u"Основное меню"_s, u"Банкетное меню"_s}},
        {key(u"31.12.2025"_s, 1), {QString(), u"Обед"_s, u"Завтрак"_s}},
        {key(QString(), 1), {u"Ужин"_s}},
        {key(u"2026-01-01"_s, 3), {u"Х"_s}},
    };
    data::SavedMenuRepository &menus = store->savedMenus();
    auto check = [&](const char *what) {
        const QList<data::SavedMenuDate> dates = *menus.dates();
        const QList<data::SavedVariants> saved = *menus.variantsByDate();
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(saved.size(), dates.size()) << what;
        QMap<QString, QStringList> found;
        for (qsizetype i = 0; i < saved.size(); ++i) {
            EXPECT_EQ(saved[i].date, dates[i].date) << what << " pair " << i;
            // Null is compared on its own because toString() gives empty text for a null and would
            // hide the difference.
            EXPECT_EQ(saved[i].pointOfSaleId.isNull(), dates[i].pointOfSaleId.isNull()) << what << " pair " << i;
            EXPECT_EQ(saved[i].pointOfSaleId.toString(), dates[i].pointOfSaleId.toString()) << what << " pair " << i;
            found.insert(key(saved[i].date, saved[i].pointOfSaleId), saved[i].variantNames);
        }
        EXPECT_EQ(found, expected) << what;
        // The query for one date and point must give the same names in the same order as the one
        // that reads all menus.
        EXPECT_EQ(found.value(key(u"05.03.2026"_s, 1)), *menus.variantNames(QDate(2026, 3, 5), 1)) << what;
    };
    check("with the menu index");
    // The steps below work on SQLite's own statistics table, so the server runs only the check
    // above.
    if (!onServer()) {
        // The file as opened carries the index statistics (the engine seeks group to group); then
        // a file that could not be given them; then one without the index.
        ASSERT_TRUE(mainDb().scalar(u"SELECT stat FROM sqlite_stat1 WHERE idx = 'ix_Menu_Date_ID_Real_NameMenu'"_s)
                        .valueOr(QVariant())
                        .isValid());
        // Only the statistics go here and the index stays. The steps remove more each time, so
        // their order matters.
        ASSERT_TRUE(mainDb().exec(u"DELETE FROM sqlite_stat1"_s));
        check("with the index, without its statistics");
        ASSERT_TRUE(mainDb().run(u"DROP INDEX \"ix_Menu_Date_ID_Real_NameMenu\""_s));
        check("without it");
    }
}

TEST_P(RepositoryTest, ASaveDecidesAgainstWhatIsStoredWhenItIsCommitted)
{
    data::SavedMenuRepository &menus = store->savedMenus();
    const data::SavedMenuKey key{QDate(2026, 3, 5), 1, u"Основное меню"_s};
    data::SavedMenuRow row;
    row.dishName = u"Щи"_s;
    row.dishNumber = 1;
    // The last argument says whether an existing menu may be replaced. With false, the save goes
    // through because nothing is stored under the key yet.
    ASSERT_EQ(*menus.save(key, {row}, false), data::SavedMenuRepository::SaveOutcome::Saved);
    // Another user saved under the key after this one saw it free: nothing is overwritten.
    row.dishName = u"Борщ"_s;
    // Being refused is an outcome and not an error: the call succeeds and says that the key is
    // taken. Two rows are offered so that an overwrite would show in the count below.
    ASSERT_EQ(*menus.save(key, {row, row}, false), data::SavedMenuRepository::SaveOutcome::AlreadySaved);
    ASSERT_EQ(menus.rows(key)->size(), 1);
    EXPECT_EQ(menus.rows(key)->at(0).dishName, u"Щи"_s);
    // With true, the one stored row gives way to the two new ones.
    ASSERT_EQ(*menus.save(key, {row, row}, true), data::SavedMenuRepository::SaveOutcome::Saved);
    EXPECT_EQ(menus.rows(key)->size(), 2);
}

// Two kitchens save the same (date, point, variant) at the same moment, over and over: whoever
// reads the menu in between finds one of the two menus whole, never a mixture or both.
TEST_P(RepositoryTest, ConcurrentSavesOfOneMenuLeaveOneWholeMenu)
{
    // A copy of the location, from which each thread opens a store of its own; the fixture's store
    // is not used until both have finished.
    const data::DataRoot where = root().dataRoot();
    const data::SavedMenuKey key{QDate(2026, 3, 5), 1, u"Основное меню"_s};
    constexpr int kLines = 120;
    auto menuOf = [](const QString &kitchen) {
        QList<data::SavedMenuRow> rows;
        for (int i = 0; i < kLines; ++i) {
            data::SavedMenuRow r;
            r.dishName = kitchen;
            r.dishNumber = 1 + i / 12;
            r.cost = i;
            rows << r;
        }
        return rows;
    };
    std::atomic<int> ready{0};
    // Each thread writes only its own element and the main thread reads them after the joins, so
    // no lock is needed.
    QString failures[2];
    auto kitchen = [&](int n) {
        auto opened = data::DataStore::open(where);
        // Counted before the result is looked at. A thread that could not open its store would
        // otherwise leave the other waiting forever.
        ++ready;
        if (!opened) {
            failures[n] = opened.error().text;
            return;
        }
        // Both threads wait here until the two stores are open, so that their saves overlap
        // instead of running one after the other.
        while (ready.load() < 2)
            std::this_thread::yield();
        data::SavedMenuRepository &menus = opened.value()->savedMenus();
        const QList<data::SavedMenuRow> mine = menuOf(n == 0 ? u"А"_s : u"Б"_s);
        for (int round = 0; round < 15 && failures[n].isEmpty(); ++round) {
            if (auto s = menus.replace(key, mine); !s) {
                failures[n] = s.error().text;
                break;
            }
            const auto seen = menus.rows(key);
            if (!seen) {
                failures[n] = seen.error().text;
                break;
            }
            for (const data::SavedMenuRow &r : *seen) {
                // Both menus together would give 240 rows, and a mixture would show two dish
                // names. Either is recorded as a failure, and the round loop then stops by its own
                // condition.
                if (seen->size() != kLines || r.dishName != seen->first().dishName) {
                    failures[n] = u"a mixed menu of %1 rows"_s.arg(seen->size());
                    break;
                }
            }
        }
    };
    std::thread a(kitchen, 0);
    std::thread b(kitchen, 1);
    a.join();
    b.join();
    // The threads only record texts, and the assertions are made here on the main thread after
    // both have ended.
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    const QList<data::SavedMenuRow> kept = *store->savedMenus().rows(key);
    ASSERT_EQ(kept.size(), kLines);
    for (const data::SavedMenuRow &r : kept)
        ASSERT_EQ(r.dishName, kept.first().dishName);
}

// Two users edit the same delivery row: the second one's edit, based on what he read before the
// first one stored, is not written over the first one's.
TEST_P(RepositoryTest, AnEditOfARowChangedMeanwhileIsReportedNotStored)
{
    // The second user is a separate store on the same root, with its own reading of the row.
    auto other = root().openStore();
    ASSERT_TRUE(other);
    data::NewDelivery d;
    d.productCode = 5;
    d.supplierId = 1;
    d.price = 10;
    d.quantity = 1;
    d.date = QDate(2026, 3, 5);
    d.unitId = 1;
    const int id = *store->deliveries().add(d);
    // Both users read the row before either writes, so both start from the same stored values.
    const data::Delivery seenHere = *store->deliveries().find(id).value();
    const data::Delivery seenThere = *other->deliveries().find(id).value();

    ASSERT_EQ(*other->deliveries().updateIfUnchanged(seenThere, {2, 11.5, 0, u"06.03.2026"_s, 1}), data::RowEdit::Saved);
    // The row now differs from what this user read, so the edit is turned down and the price of 99
    // is not stored.
    EXPECT_EQ(*store->deliveries().updateIfUnchanged(seenHere, {3, 99, 0, u"07.03.2026"_s, 1}),
              data::RowEdit::ChangedMeanwhile);
    const data::Delivery now = *store->deliveries().find(id).value();
    EXPECT_DOUBLE_EQ(now.price.toDouble(), 11.5) << "the other user's edit stays";
    // The same user succeeds after reading the row again, since the comparison is then with the
    // current values.
    EXPECT_EQ(*store->deliveries().updateIfUnchanged(now, {3, 12.25, 5, u"07.03.2026"_s, 1}), data::RowEdit::Saved);
    ASSERT_TRUE(*other->deliveries().remove(id));
    // A deleted row is reported as gone, not as changed, even though the copy compared with is out
    // of date as well.
    EXPECT_EQ(*store->deliveries().updateIfUnchanged(now, {4, 13, 5, u"08.03.2026"_s, 1}), data::RowEdit::Gone);
}

TEST_P(RepositoryTest, ACardKeepsItsNumberAndANumberGivenInAWorkUndoneIsNotKept)
{
    data::CardNumberRepository numbers(mainDb());
    const QDate day(2008, 3, 5);
    const data::CardNumberKey borsch{u"Борщ"_s, u"250"_s, 1, day};
    const data::CardNumberKey shchi{u"Щи"_s, u"250"_s, 1, day};
    // valueOr(0) turns a failed call into 0, which cannot pass for the expected number. The second
    // call finds the number given by the first and does not give another.
    EXPECT_EQ(numbers.numberOf(borsch).valueOr(0), 1);
    EXPECT_EQ(numbers.numberOf(borsch).valueOr(0), 1);
    {
        // A card that could not be written: its number goes with the work.
        data::Transaction undone(mainDb());
        ASSERT_TRUE(undone.started());
        // Inside the transaction the next number, 2, is given as usual.
        EXPECT_EQ(numbers.numberOf(shchi).valueOr(0), 2);
    }
    // The block ended without a commit, which rolled the transaction back. Only the row of the
    // first card is left.
    EXPECT_EQ(mainDb().scalar(u"SELECT COUNT(*) FROM %1"_s.arg(mainDb().table(data::cardNumbersTable()))).value().toInt(), 1);

    // Every other dish, output, point of sale or date is another card with a number of its own.
    const data::CardNumberKey others[] = {shchi, {u"Борщ"_s, u"300"_s, 1, day}, {u"Борщ"_s, u"250"_s, 2, day},
                                          {u"Борщ"_s, u"250"_s, 1, day.addDays(1)}, {QString(), QString(), 1, day}};
    // Starts with the number of the first card, so the others are compared with it as well as with
    // each other.
    QSet<int> given{1};
    for (const data::CardNumberKey &key : others) {
        const int n = numbers.numberOf(key).valueOr(0);
        EXPECT_FALSE(given.contains(n)) << key.dishName.toStdString() << " " << n;
        given.insert(n);
        // Asking again must give the same number, also for the key with an empty dish and output.
        EXPECT_EQ(numbers.numberOf(key).valueOr(0), n);
    }
    EXPECT_EQ(numbers.numberOf(borsch).valueOr(0), 1);
}

// TEST_P only defines the tests; they run once they are instantiated with parameters, which
// happens here for the engines.
SEBESTOY_INSTANTIATE_FOR_ENGINES(RepositoryTest);

} // namespace
