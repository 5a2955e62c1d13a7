// Saving and loading menus over the saved-menu repository.
#include "menu/MenuStore.h"
#include "MenuTestData.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace menu;
using model::Composition;
using menutest::MenuData;

namespace {

// Builds menu compositions in memory, writes them to the Menu table of a temporary database and
// checks what is stored and what comes back. The fixture owns the data root, a composition with
// three named variants, and the questions and notices that the save calls raise through callbacks.
// A typical test fills the composition with addDish, saves one variant or the whole menu for a
// date and point of sale, then counts rows by SQL or loads into a second composition. Some tests
// insert rows or alter the table by SQL first, to show how loading and saving treat data in other
// shapes.
const QString kMain = QStringLiteral("Основное меню");
const QString kDiet = QStringLiteral("Диетическое меню");
const QString kBanquet = QStringLiteral("Банкетное меню");

// Filled by position in braces, so the member order matters: {3, 10.5, 9, 0.21} is code 3, gross
// 10.5, net 9, cost 0.21.
struct LineSpec
{
    int kod;
    double brutto, netto, en;
};

// Adds a dish to variant m, counted from 1, with product names derived from the code: code 7 gives
// "Продукт 7" and "П7". The result is 0 when the composition returns no value; the tests here
// ignore it and check the dishes instead.
int addDish(Composition &c, int m, const QString &name, const QString &base, const QList<LineSpec> &lines,
            const QString &out = QStringLiteral("200"), double sv = 0)
{
    QList<model::DishLine> dishLines;
    for (const LineSpec &l : lines) {
        model::DishLine line;
        line.productCode = QString::number(l.kod);
        line.fullName = QStringLiteral("Продукт ") + QString::number(l.kod);
        line.shortName = QStringLiteral("П") + QString::number(l.kod);
        line.gross = l.brutto;
        line.net = l.netto;
        line.cost = l.en;
        // Dish name, output and recipe base are repeated on each line, as each row of the Menu
        // table repeats them. The round-trip test compares these fields line by line.
        line.dishName = name;
        line.output = out;
        line.recipeBaseName = base;
        dishLines.append(line);
    }
    return c.addDish(m, {name, out, sv, 0}, dishLines).value_or(0);
}

// The shift moves only the gross weight of the first line: threeLines(5) starts with 105 instead
// of 100, so two dishes with the same products still differ in their data.
QList<LineSpec> threeLines(double shift = 0)
{
    return {{1, 100 + shift, 80, 5}, {2, 40, 30, 4}, {3, 10.5, 9, 0.21}};
}

class MenuStoreTest : public ::testing::Test
{
protected:
    // Variants are numbered from 1 in this order: 1 is kMain, 2 is kDiet, 3 is kBanquet.
    MenuStoreTest() : comp({kMain, kDiet, kBanquet}) {}

    data::SavedMenuRepository &menus() { return data.store->savedMenus(); }

    // Saves variant m, answering the overwrite question with `replace` and keeping the question.
    shell::Result<SaveOutcome> save(const Composition &c, const QDate &date, int real, int m, bool replace = true)
    {
        // Questions pile up over all saves of a test, so a test that counts them after a second
        // save clears the list first.
        return saveVariant(menus(), c, date, real, m, [&](const QString &question) {
            questions << question;
            return replace;
        });
    }
    // Both parts are needed: a declined overwrite is also an ok result, only with another outcome.
    bool saved(const shell::Result<SaveOutcome> &r) { return r.ok() && *r == SaveOutcome::Saved; }

    int saveAll(const Composition &c, const QDate &date, int real)
    {
        // Agrees to each overwrite, so a repeated call replaces what was saved. Returns the number
        // of variants saved, not dishes or rows.
        return saveMenu(menus(), c, date, real, [](const QString &) { return true; },
                        [&](const Notice &n) { notices << n; });
    }

    shell::Result<LoadedMenu> load(Composition &c, const QDate &date, int real)
    {
        return loadMenu(menus(), c, date, real);
    }

    int rows(const QString &where = QString(), const QVariantList &binds = {})
    {
        QSqlQuery q(data.store->mainDatabase().connection());
        // The condition is pasted into the SQL as it stands, while values go through the ? marks
        // in the order of binds. Without a condition the whole table is counted.
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM Menu") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        for (const QVariant &b : binds)
            q.addBindValue(b);
        // A mistyped condition fails the test here instead of passing unnoticed as a count of 0.
        EXPECT_TRUE(q.exec());
        q.next();
        return q.value(0).toInt();
    }

    Composition loaded(const QDate &date, int real)
    {
        // Starts with the three default names, so a test that finds other variants afterwards
        // knows that the load replaced them.
        Composition c(menutest::kVariants);
        const auto l = load(c, date, real);
        // An ok result can still be false, which means nothing was saved for that date and point
        // of sale. The error text is read only when the load failed. The check is not fatal, so
        // the composition is returned either way.
        EXPECT_TRUE(l.ok() && *l) << (l.ok() ? std::string() : l.error().text.toStdString());
        return c;
    }

    // The test framework builds a new fixture for each test, so the Menu table starts empty and
    // rows() counts only what the test itself has written.
    MenuData data;
    Composition comp;
    QStringList questions;
    Notices notices;
    // Stored in the Date column as the text 05.03.2024, which the SQL conditions below spell out.
    const QDate day{2024, 3, 5};
};

} // namespace

TEST_F(MenuStoreTest, SavingTwoDishesOfThreeLinesWritesSixRowsThatLoadBackAsTheyWere)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines(), QStringLiteral("250"), 0);
    // The output is text with a decimal comma. It has to become the number 12.5 in the Out column
    // and return as "12,5" on loading.
    addDish(comp, 1, QStringLiteral("Пюре"), menutest::kHotBase, threeLines(5), QStringLiteral("12,5"), 10);
    EXPECT_TRUE(saved(save(comp, day, 2, 1)));
    // Nothing was saved for this day and point of sale before, so there is nothing to ask about.
    EXPECT_TRUE(questions.isEmpty());

    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(rows(QStringLiteral("Date = '05.03.2024' AND ID_Real = 2 AND NameMenu = ?"), {kMain}), 6);
    // Kol holds the dish's mark-up percent, repeated on each of its three rows.
    EXPECT_EQ(rows(QStringLiteral("NameBl = ? AND Out = 12.5 AND Kol = 10"), {QStringLiteral("Пюре")}), 3);
    EXPECT_EQ(rows(QStringLiteral("NameBl = ? AND Out = 250 AND Kol = 0 AND BaseName = ?"),
                   {QStringLiteral("Суп"), menutest::kSoupBase}),
              3);

    const Composition back = loaded(day, 2);
    // Three variants went into the composition but only the first was saved, and the load does not
    // keep the other two.
    ASSERT_EQ(back.variantCount(), 1);
    EXPECT_EQ(back.variantName(1), kMain);
    ASSERT_EQ(back.dishes(1).size(), 2);
    EXPECT_EQ(back.slotCount(), 2);
    for (int d = 0; d < 2; ++d) {
        const model::MenuDish &orig = comp.dishes(1)[d];
        const model::MenuDish &got = back.dishes(1)[d];
        EXPECT_EQ(got.name, orig.name);
        EXPECT_EQ(got.output, orig.output);
        EXPECT_EQ(got.markupPercent, orig.markupPercent);
        // Lines are found through the slot of the dish, not its position in the variant, so each
        // composition is asked with its own slot number.
        const QList<model::DishLine> &a = comp.lines(orig.slot);
        const QList<model::DishLine> &b = back.lines(got.slot);
        ASSERT_EQ(b.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const model::DishLine &x = a[k];
            const model::DishLine &y = b[k];
            EXPECT_EQ(y.productCode, x.productCode);
            EXPECT_EQ(y.fullName, x.fullName);
            EXPECT_EQ(y.shortName, x.shortName);
            EXPECT_DOUBLE_EQ(y.gross, x.gross);
            EXPECT_DOUBLE_EQ(y.net, x.net);
            EXPECT_DOUBLE_EQ(y.cost, x.cost);
            EXPECT_EQ(y.dishName, x.dishName);
            EXPECT_EQ(y.output, x.output);
            EXPECT_EQ(y.recipeBaseName, x.recipeBaseName);
        }
    }
    EXPECT_DOUBLE_EQ(back.dishCost(2), comp.dishCost(2));
}

TEST_F(MenuStoreTest, SavingAgainAsksAndNoKeepsTheOldRowsWhileYesReplacesThem)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    ASSERT_TRUE(saved(save(comp, day, 1, 1)));
    // Changes the first dish of the first variant in memory only. The stored rows keep Kol = 0,
    // which lets the counts below tell old rows from new ones.
    comp.setMarkupPercent(1, 1, 15);

    questions.clear();
    const auto declined = save(comp, day, 1, 1, false);
    // Answering no is a normal outcome, not an error.
    ASSERT_TRUE(declined.ok());
    EXPECT_EQ(*declined, SaveOutcome::Declined);
    EXPECT_EQ(questions, QStringList{kMain + QStringLiteral(" на 05.03.2024\n уже существует в базе.\n Удалить его?")});
    EXPECT_EQ(rows(QStringLiteral("Kol = 0")), 3);

    EXPECT_TRUE(saved(save(comp, day, 1, 1, true)));
    // Three rows and not six: the old rows were deleted before the new ones were written.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(rows(QStringLiteral("Kol = 15")), 3);
    // The corrected mark-up comes back.
    EXPECT_EQ(loaded(day, 1).dishes(1).first().markupPercent, 15.0);
}

TEST_F(MenuStoreTest, TwoIdenticalDishesStayTwoWithTheirOwnLines)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    // Name, output, base and mark-up all equal those of the first dish, so only the dish number
    // saved with the rows can keep the two apart.
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{7, 1, 1, 1}});
    // The same name at another output: its own dish too, never sharing lines.
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{8, 2, 2, 2}}, QStringLiteral("100"));
    ASSERT_TRUE(saved(save(comp, day, 1, 1)));

    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.dishes(1).size(), 3);
    EXPECT_EQ(back.lines(1).size(), 3);
    EXPECT_EQ(back.lines(2).size(), 1);
    EXPECT_EQ(back.lines(2).first().productCode, QStringLiteral("7"));
    EXPECT_EQ(back.lines(3).size(), 1);
    EXPECT_EQ(back.dishes(1)[2].output, QStringLiteral("100"));
}

TEST_F(MenuStoreTest, RowsWithoutDishNumberAreToldApartByNameOutputAndMarkUp)
{
    // Rows written before the dish number existed.
    auto row = [&](const QString &name, double out, double kol, int kod) {
        data.main(u"INSERT INTO Menu (KodProd, Out, NameBl, Kol, Price, Brutto, Netto, SN, FN, BaseName, Date, ID_Real, NameMenu)"
                  u" VALUES (?, ?, ?, ?, 1, 1, 1, 'с', 'п', 'База', '05.03.2024', 1, ?)",
                  {kod, out, name, kol, kMain});
    };
    row(QStringLiteral("Суп"), 250, 0, 1);
    row(QStringLiteral("Суп"), 250, 0, 2);
    row(QStringLiteral("Суп"), 300, 0, 3);
    row(QStringLiteral("Каша"), 200, 5, 4);
    const Composition back = loaded(day, 1);
    // The first two rows agree in name, output and mark-up and form one dish with two lines.
    // Output 300 starts a second dish, and the other name a third.
    ASSERT_EQ(back.dishes(1).size(), 3);
    EXPECT_EQ(back.lines(1).size(), 2);
    EXPECT_EQ(back.lines(2).size(), 1);
    EXPECT_EQ(back.dishes(1)[2].markupPercent, 5.0);
}

TEST_F(MenuStoreTest, ProductCodesAreSavedAgainAsTheyWereStored)
{
    // Codes as a recipe gives them and as older or imported files hold them: a number, a text
    // that reads as one, a text that does not, none.
    const QVariantList stored = {12, QStringLiteral("007"), QStringLiteral("к-12"), QVariant()};
    // All four rows carry dish number 1, so they load as four lines of one dish, in the order
    // inserted.
    for (int i = 0; i < stored.size(); ++i) {
        data.main(u"INSERT INTO Menu (KodProd, Out, NameBl, Kol, Price, Brutto, Netto, SN, FN, BaseName, Date, ID_Real,"
                  u" NameMenu, NumBl) VALUES (?, 200, 'Суп', 0, 1, 1, 1, 'с', 'п', 'База', '05.03.2024', 1, ?, 1)",
                  {stored[i], kMain});
    }
    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.lines(1).size(), stored.size());
    // A missing code has to stay null and not turn into an empty text, or the next save would
    // store something other than NULL.
    EXPECT_TRUE(back.lines(1)[3].productCode.isNull());
    // Saving under the next day leaves the inserted rows in place, so both sets can be read from
    // one table and compared.
    ASSERT_TRUE(saved(save(back, day.addDays(1), 1, 1)));

    QSqlQuery q(data.store->mainDatabase().connection());
    // typeof and quote show how SQLite stores the value, which a plain read would hide: the number
    // 12 and the text '12' would look alike.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Date, typeof(KodProd), quote(KodProd) FROM Menu ORDER BY ID")));
    QStringList first, again;
    while (q.next())
        (q.value(0).toString() == QStringLiteral("05.03.2024") ? first : again)
            << q.value(1).toString() + u' ' + q.value(2).toString();
    // The inserted "007" is already the integer 7 here, because an integer column converts text
    // that reads as a number. "к-12" does not read as one and stays text.
    EXPECT_EQ(first, (QStringList{QStringLiteral("integer 12"), QStringLiteral("integer 7"),
                                  QStringLiteral("text 'к-12'"), QStringLiteral("null NULL")}));
    EXPECT_EQ(again, first);
}

TEST_F(MenuStoreTest, MenuTableWithoutTheDishNumberColumnIsSavedAndRead)
{
    // The table is replaced while the store is already open. The new one has the columns the tests
    // use except NumBl.
    data.main(u"DROP TABLE Menu");
    data.main(u"CREATE TABLE Menu (ID INTEGER PRIMARY KEY AUTOINCREMENT, Date TEXT, ID_Real INTEGER, NameMenu TEXT,"
              u" BaseName TEXT, NameBl TEXT, Out REAL, Kol REAL, KodProd INTEGER, Price REAL, Brutto REAL, Netto REAL,"
              u" SN TEXT, FN TEXT)");
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    // The dishes have different names, so they can be told apart on loading although no dish
    // number is stored.
    addDish(comp, 1, QStringLiteral("Каша"), menutest::kHotBase, threeLines());
    ASSERT_TRUE(saved(save(comp, day, 1, 1)));
    EXPECT_EQ(rows(), 6);
    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.dishes(1).size(), 2);
    EXPECT_EQ(back.lines(2).size(), 3);
}

TEST_F(MenuStoreTest, AFailureWhileWritingLeavesTheOldMenuWhole)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    ASSERT_TRUE(saved(save(comp, day, 1, 1)));

    // The engine refuses the third row of the new save, after the old rows were deleted.
    data.main(u"CREATE TRIGGER refuse BEFORE INSERT ON Menu WHEN NEW.KodProd = 99"
              u" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Starts the composition afresh under the same variant name, so that the next save meets the
    // rows already stored.
    comp.reset({kMain});
    // Codes 1 and 2 pass the trigger and 99 is refused, so undoing the save must remove the new
    // rows as well as bring back the deleted ones. Mark-up 30 would show up in any new row left
    // behind.
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{1, 100, 80, 5}, {2, 40, 30, 4}, {99, 10.5, 9, 0.21}},
            QStringLiteral("200"), 30);
    questions.clear();
    const auto failed = save(comp, day, 1, 1, true);
    ASSERT_FALSE(failed.ok());
    // The overwrite was asked about and agreed to, so the failure comes from the writing that
    // follows.
    EXPECT_EQ(questions.size(), 1);
    // The message opens by telling the user that the earlier menu is unchanged. The engine's own
    // reason is looked for separately, wherever it stands in the text.
    EXPECT_TRUE(failed.error().text.startsWith(
        QStringLiteral("Меню ") + kMain + QStringLiteral(" на 05.03.2024 не сохранено, сохраненное ранее меню не изменено.")));
    EXPECT_TRUE(failed.error().text.contains(QStringLiteral("disk full"))) << failed.error().text.toStdString();
    EXPECT_EQ(rows(), 3);
    // Code 3 was in the old menu only, so finding it with Kol = 0 proves that the old rows
    // survived.
    EXPECT_EQ(rows(QStringLiteral("Kol = 0 AND KodProd = 3")), 1);
    EXPECT_EQ(loaded(day, 1).lines(1).size(), 3);
}

TEST_F(MenuStoreTest, SaveAllSavesEveryVariantWithDishesAndReportsTheEmptyOnes)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    addDish(comp, 3, QStringLiteral("Торт"), menutest::kHotBase, {{5, 1, 1, 1}});
    // The second variant has no dishes. It is left out of the count and gives a notice, without
    // stopping the save of the third.
    EXPECT_EQ(saveAll(comp, day, 1), 2);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Меню"));
    EXPECT_EQ(notices[0].text, QStringLiteral("В меню: ") + kDiet + QStringLiteral("\nнет рецептур"));
    EXPECT_EQ(notices[0].icon, platform::Icon::Information);

    // Loading gives exactly the saved variants, numbered from 1, dishes in slots 1 and 2.
    Composition back({QStringLiteral("Другое")});
    // The target starts with one unrelated name, which must be gone afterwards. The banquet menu
    // was variant 3 when saved and becomes variant 2, because the empty one left no rows.
    ASSERT_TRUE(load(back, day, 1).ok());
    ASSERT_EQ(back.variantCount(), 2);
    EXPECT_EQ(back.variantName(1), kMain);
    EXPECT_EQ(back.variantName(2), kBanquet);
    EXPECT_EQ(back.dishes(1).first().slot, 1);
    EXPECT_EQ(back.dishes(2).first().slot, 2);
    Composition again;
    EXPECT_EQ(load(again, day, 1)->savedVariantNames, (QStringList{kMain, kBanquet}));
}

TEST_F(MenuStoreTest, ADishNameInTwoBasesLoadsAsTwoDishesWithTheirOwnLines)
{
    addDish(comp, 1, QStringLiteral("Салат"), menutest::kSoupBase, {{1, 1, 1, 1}});
    // Name, output and mark-up match the first salad; the recipe base differs. The line counts,
    // one and two, show that no line went to the wrong dish.
    addDish(comp, 1, QStringLiteral("Салат"), menutest::kHotBase, {{2, 1, 1, 1}, {3, 1, 1, 1}});
    ASSERT_TRUE(saved(save(comp, day, 1, 1)));
    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.dishes(1).size(), 2);
    EXPECT_EQ(back.lines(1).first().recipeBaseName, menutest::kSoupBase);
    EXPECT_EQ(back.lines(1).size(), 1);
    EXPECT_EQ(back.lines(2).first().recipeBaseName, menutest::kHotBase);
    EXPECT_EQ(back.lines(2).size(), 2);
}

TEST_F(MenuStoreTest, LoadingADateWithoutAMenuChangesNothing)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    ASSERT_TRUE(saved(save(comp, day, 1, 1)));
    Composition c(menutest::kVariants);
    // A dish of the composition's own, in a variant the saved menu does not fill, so that any
    // clearing by the load would be noticed.
    addDish(c, 2, QStringLiteral("Свой"), menutest::kSoupBase, threeLines());
    const auto other = load(c, day, 2); // another point of sale
    ASSERT_TRUE(other.ok());
    // Finding no menu is an ok result that converts to false; a failed read would not be ok.
    EXPECT_FALSE(*other);
    // The list holds one empty name; it is not an empty list.
    EXPECT_EQ(other->savedVariantNames, QStringList{QString()});
    EXPECT_TRUE(other->warnings.isEmpty());
    EXPECT_FALSE(*load(c, day.addDays(1), 1));
    EXPECT_EQ(c.dishes(2).size(), 1);
}

TEST_F(MenuStoreTest, SavedDatesAreListedInCalendarOrderOncePerPointOfSale)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{1, 1, 1, 1}});
    // Saved out of order on purpose. Sorted as text, 31.12.2023 would come last; by calendar it
    // comes first.
    for (const QDate &d : {QDate(2024, 1, 5), QDate(2023, 12, 31), QDate(2024, 2, 10), QDate(2024, 1, 1)})
        ASSERT_TRUE(saved(save(comp, d, 1, 1)));
    // The same date for a second point of sale, so 05.01.2024 is expected twice in the list.
    ASSERT_TRUE(saved(save(comp, QDate(2024, 1, 5), 3, 1)));
    EXPECT_EQ(savedMenuDates(menus()).valueOr({}), (QStringList{QStringLiteral("31.12.2023"), QStringLiteral("01.01.2024"),
                                              QStringLiteral("05.01.2024"), QStringLiteral("05.01.2024"),
                                              QStringLiteral("10.02.2024")}));
}

// Rows an older program or an import may have left: a Null point of sale is a pair of its own,
// rows without a date come first.
TEST_F(MenuStoreTest, SavedDatesListRowsWithoutPointOfSaleOrDate)
{
    const QString insert = QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu) VALUES (?, ?, 'Основное меню')");
    // Five rows but four pairs of date and point of sale: the two rows of 02.01.2024 without a
    // point of sale count once, and separately from the row with point of sale 2.
    for (const QVariantList &row : QList<QVariantList>{{QStringLiteral("02.01.2024"), 2},
                                                        {QStringLiteral("02.01.2024"), QVariant()},
                                                        {QStringLiteral("02.01.2024"), QVariant()},
                                                        {QVariant(), 1},
                                                        {QStringLiteral("01.01.2024"), 1}})
        ASSERT_EQ(data.store->mainDatabase().exec(insert, row).valueOr(0), 1);
    const QStringList expected{QString(), QStringLiteral("01.01.2024"), QStringLiteral("02.01.2024"),
                               QStringLiteral("02.01.2024")};
    // As the file was opened, with the statistics that make the engine seek from pair to pair;
    // then as a file that could not be given them, and one without the menu index.
    data::Database &db = data.store->mainDatabase();
    const QString stat = QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'ix_Menu_Date_ID_Real_NameMenu'");
    EXPECT_TRUE(db.scalar(stat).valueOr(QVariant()).isValid()) << "the opened file has the menu index statistics";
    // The same list is expected three times while the statistics and then the index are taken
    // away, so the answer must not depend on which way the engine can read the table.
    EXPECT_EQ(savedMenuDates(menus()).valueOr({}), expected) << "distinct pairs";
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM sqlite_stat1")));
    EXPECT_EQ(savedMenuDates(menus()).valueOr({}), expected) << "the recursive seeks";
    // The index goes last, since the read before it is meant to have the index but no statistics.
    ASSERT_TRUE(db.run(QStringLiteral("DROP INDEX ix_Menu_Date_ID_Real_NameMenu")));
    EXPECT_EQ(savedMenuDates(menus()).valueOr({}), expected) << "every row grouped";
}

TEST_F(MenuStoreTest, ALoadedMenuKeepsTheCompositionsPriceRule)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    ASSERT_TRUE(saved(save(comp, day, 1, 1)));
    Composition c(menutest::kVariants);
    // Set before loading, so the load has to replace the dishes and leave the rule alone. At 100
    // per line the three saved lines give 300.
    c.setPriceRule([](const QList<model::DishLine> &lines, double) { return 100.0 * lines.size(); });
    const auto l = load(c, day, 1);
    ASSERT_TRUE(l.ok() && *l);
    EXPECT_DOUBLE_EQ(c.dishPrice(c.dishes(1).first()), 300.0);
}

TEST_F(MenuStoreTest, VariantNamesAlikeOrBlankAreRefusedBeforeAnythingIsWritten)
{
    // In the first case the third name equals the first once outer spaces are dropped and case is
    // ignored. In the second case the name of variant 2 is only spaces. The message quotes names
    // as typed, spaces included.
    const struct
    {
        QStringList names;
        const char16_t *refusal;
    } cases[] = {
        {{kMain, kDiet, QStringLiteral(" основное МЕНЮ ")},
         u"Названия вариантов меню повторяются (без учета регистра букв и пробелов по краям): «Основное меню» и "
         u"« основное МЕНЮ ».\nМеню не сохранено."},
        {{kMain, QStringLiteral("  ")}, u"У варианта меню 2 нет названия.\nМеню не сохранено."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(u'|').toStdString());
        Composition named(c.names);
        // Each variant gets a dish, so the refusal can only come from the names and not from an
        // empty variant.
        for (int m = 1; m <= named.variantCount(); ++m)
            addDish(named, m, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
        EXPECT_EQ(checkVariantNames(named).error().text, QString::fromUtf16(c.refusal));
        // The notices outlive one round of the loop, and exactly one is expected for this save.
        notices.clear();
        const SaveReport report = saveMenuVariants(menus(), named, day, 1, [](const QString &) { return true; },
                                                   [&](const Notice &n) { notices << n; });
        EXPECT_TRUE(report.refused);
        EXPECT_EQ(report.savedVariants, 0);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].title, QStringLiteral("Меню"));
        EXPECT_EQ(notices[0].text, QString::fromUtf16(c.refusal));
        EXPECT_EQ(notices[0].icon, platform::Icon::Error);
        EXPECT_EQ(saveAll(named, day, 1), 0);
        // In the first case variant 1 has a proper name of its own, yet it is not written either:
        // the names are checked for the whole menu before the first row.
        EXPECT_EQ(rows(), 0);
    }
    // These three names differ, and the check passes although no variant has dishes.
    EXPECT_TRUE(checkVariantNames(comp).ok());
}

TEST_F(MenuStoreTest, SavedVariantsNamedAlikeIgnoringCaseLoadApart)
{
    // Saved by hand-edited settings or an older program: two names that differ in case only.
    const QString upper = kMain.toUpper();
    // Two compositions with one variant each, because a single one holding both names would be
    // refused by the whole-menu save.
    Composition first({kMain});
    addDish(first, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    Composition second({upper});
    addDish(second, 1, QStringLiteral("Каша"), menutest::kHotBase, {{5, 1, 1, 1}});
    ASSERT_TRUE(saved(save(first, day, 1, 1)));
    // The helper agrees to overwriting, so if names were matched without regard to case, this save
    // would delete the first menu.
    ASSERT_TRUE(saved(save(second, day, 1, 1)));

    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.variantCount(), 2);
    EXPECT_EQ(back.variantName(1), kMain);
    EXPECT_EQ(back.variantName(2), upper);
    ASSERT_EQ(back.dishes(1).size(), 1);
    EXPECT_EQ(back.dishes(1).first().name, QStringLiteral("Суп"));
    ASSERT_EQ(back.dishes(2).size(), 1);
    EXPECT_EQ(back.dishes(2).first().name, QStringLiteral("Каша"));
    // Read by name, the variant spelt so gets it.
    Composition byName({kMain, upper});
    Notices warnings;
    // The name picks both the rows to read and the variant to fill: variant 2 is spelt in capitals
    // and gets the cake-free single dish, while variant 1 stays empty.
    ASSERT_TRUE(loadVariant(menus(), byName, day, 1, upper, warnings).ok());
    EXPECT_TRUE(byName.dishes(1).isEmpty());
    EXPECT_EQ(byName.dishes(2).size(), 1);
    // Such a menu is seen, but not saved again until the names differ.
    EXPECT_FALSE(checkVariantNames(back).ok());
}

TEST_F(MenuStoreTest, TheSaveReportCountsVariantsAndDishesAndSaysSo)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    addDish(comp, 1, QStringLiteral("Каша"), menutest::kHotBase, threeLines());
    addDish(comp, 3, QStringLiteral("Торт"), menutest::kHotBase, {{5, 1, 1, 1}});
    // Saves the same menu again with another answer, so the second call finds the rows of the
    // first and has to ask.
    auto saveWith = [&](bool replace) {
        return saveMenuVariants(menus(), comp, day, 1, [replace](const QString &) { return replace; },
                                [&](const Notice &n) { notices << n; });
    };
    const SaveReport first = saveWith(true);
    EXPECT_EQ(first.savedVariants, 2);
    // Two dishes in the first variant and one in the third. The empty second variant adds to
    // neither count.
    EXPECT_EQ(first.savedDishes, 3);
    EXPECT_EQ(saveStatusText(first), QStringLiteral("Сохранено: 2 варианта, 3 блюда"));
    const SaveReport kept = saveWith(false);
    EXPECT_EQ(kept.savedVariants, 0);
    // Only the two variants with saved rows raise a question, so only they can be declined.
    EXPECT_EQ(kept.declinedVariants, 2);
    EXPECT_EQ(saveStatusText(kept), QStringLiteral("Меню не сохранено"));

    const Composition back = loaded(day, 1);
    // The counts come from the loaded composition; the date and the name of the point of sale are
    // handed in by the caller.
    EXPECT_EQ(loadStatusText(back, day, QStringLiteral("Столовая № 1")),
              QStringLiteral("Загружено меню на 05.03.2024, Столовая № 1: 2 варианта, 3 блюда"));
    EXPECT_EQ(nothingSavedText(day, QStringLiteral("Кафе")), QStringLiteral("На 05.03.2024 для «Кафе» меню не сохранено"));
}

TEST_F(MenuStoreTest, AMenuDiffersFromWhatIsSavedUntilSavingWouldChangeNothing)
{
    auto differs = [&](const Composition &c, const QDate &date, int real) {
        const auto d = differsFromSaved(menus(), c, date, real);
        EXPECT_TRUE(d.ok());
        // A failed comparison has already failed the test on the line above; the fallback only
        // supplies a value to return.
        return d.valueOr(true);
    };
    EXPECT_FALSE(differs(comp, day, 1)) << "an empty menu has nothing to save";
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines(0.125));
    // One third has no exact decimal or binary form, so saving and comparing must keep the number
    // unrounded, or the menu would seem changed right after a save. The dish also repeats the name
    // and output of the first.
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{7, 1.0 / 3, 1, 0.1}});
    EXPECT_TRUE(differs(comp, day, 1));
    ASSERT_EQ(saveAll(comp, day, 1), 1);
    EXPECT_FALSE(differs(comp, day, 1));
    // The loaded menu has one variant and the original three, yet neither differs from the saved
    // rows: variants without dishes do not count.
    EXPECT_FALSE(differs(loaded(day, 1), day, 1)) << "what a load gives is what is saved";
    EXPECT_TRUE(differs(comp, day.addDays(1), 1)) << "another date";
    EXPECT_TRUE(differs(comp, day, 2)) << "another point of sale";

    // Works on a copy and starts again from the original before each change, so each difference is
    // tested alone.
    Composition changed = comp;
    changed.setMarkupPercent(1, 2, 15);
    EXPECT_TRUE(differs(changed, day, 1));
    changed = comp;
    ASSERT_TRUE(changed.removeDish(1, 2));
    EXPECT_TRUE(differs(changed, day, 1));
    changed = comp;
    addDish(changed, 2, QStringLiteral("Каша"), menutest::kHotBase, threeLines());
    EXPECT_TRUE(differs(changed, day, 1)) << "a variant never saved";
}

TEST_F(MenuStoreTest, SavedMenuEntriesCarryTheirPointOfSale)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{1, 1, 1, 1}});
    ASSERT_TRUE(saved(save(comp, QDate(2024, 1, 5), 3, 1)));
    ASSERT_TRUE(saved(save(comp, QDate(2024, 1, 5), 1, 1)));
    ASSERT_TRUE(saved(save(comp, QDate(2023, 12, 31), 2, 1)));
    // The saves ran with the latest date and highest point of sale first. The entries are expected
    // by date, then by point of sale, so 2024-01-05 lists 1 before 3.
    const auto entries = savedMenuEntries(menus());
    ASSERT_TRUE(entries.ok());
    QStringList seen;
    for (const SavedMenuEntry &e : *entries)
        seen << e.date.toString(u"yyyy-MM-dd") + u'/' + QString::number(e.pointOfSaleId);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2023-12-31/2"), QStringLiteral("2024-01-05/1"),
                                 QStringLiteral("2024-01-05/3")}));
}
