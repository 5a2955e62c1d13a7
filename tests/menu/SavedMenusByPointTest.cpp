// Menus of different points of sale saved on one date under one variant name: each point's menu
// is loaded, saved over and deleted on its own, and the other points' menus stay whole. What is
// stored is read past the repository, straight from the menu table.
#include "data/SavedMenuRepository.h"
#include "menu/MenuStore.h"
#include "MenuTestData.h"
#include "fixtures/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace menu;
using namespace Qt::StringLiterals;
using model::Composition;

namespace {

// Each test builds a `TwoPointsSaved`, which composes menus from dish lists, saves them through
// saveMenu and keeps every point's stored rows in `before`. A test then loads, saves over or
// removes one point's menu, and where it writes, it compares the rows read by SQL with that
// snapshot. Questions raised by a save gather in `questions`, emptied once the setup is done, so a
// test counts only its own. The loading test instead turns the loaded composition into short texts
// and compares those.
const QDate kDay(2024, 3, 5);
const QString kMain = menutest::kVariants[0];
const QString kDiet = menutest::kVariants[1];
constexpr int kBuffet = 1;
constexpr int kCanteen = 2;
constexpr int kCafe = 3; // no menu saved
// The cafe is in the list so that a row landing on a point without a menu shows up too.
constexpr int kPoints[] = {kBuffet, kCanteen, kCafe};

struct DishSpec
{
    QString recipe;
    QString table;
    double output; // 0: the recipe's own
    // Counted from 1: 1 is saved as kMain, 2 as kDiet.
    int variant;
};

// The buffet and the canteen both have a main menu on the day, with other dishes; the canteen a
// diet menu too.
const QList<DishSpec> kBuffetDishes = {{menutest::kSoup, menutest::kSoupTable, 0, 1}};
// Five rows in all: one for the purée, two for Борщ and two for the soup. The soup is the buffet's
// dish too, but with output 100 in another variant, so a mix-up of the points shows.
const QList<DishSpec> kCanteenDishes = {{u"Картофельное пюре"_s, menutest::kHotTable, 150, 1},
                                        {u"Борщ"_s, menutest::kSoupTable, 0, 1},
                                        {menutest::kSoup, menutest::kSoupTable, 100, 2}};

class TwoPointsSaved
{
public:
    TwoPointsSaved()
    {
        // The result is the number of variants stored. The buffet's empty variants are not
        // counted, hence 1; the canteen fills two.
        EXPECT_EQ(save(kBuffet, compose(kBuffetDishes, kBuffet)), 1);
        EXPECT_EQ(save(kCanteen, compose(kCanteenDishes, kCanteen)), 2);
        EXPECT_TRUE(questions.isEmpty()) << "saving the canteen's menu asked about the buffet's";
        // Taken only after both saves, since later comparisons need the state in which the two
        // menus stand side by side.
        for (int point : kPoints)
            before[point] = storedRows(point);
        EXPECT_EQ(before[kBuffet].size(), 2) << "saving the canteen's menu took the buffet's rows";
        EXPECT_EQ(before[kCanteen].size(), 5);
        questions.clear();
    }

    data::SavedMenuRepository &menus() { return data.store->savedMenus(); }

    // The day of the menu plays no part here: dishes are added as of one fixed day, and kDay comes
    // in only at the save.
    Composition compose(const QList<DishSpec> &dishes, int point)
    {
        Composition c(menutest::kVariants);
        for (const DishSpec &d : dishes) {
            DishRequest request;
            request.recipeName = d.recipe;
            request.recipeTable = d.table;
            request.output = d.output;
            request.variant = d.variant;
            request.pointOfSaleId = point;
            request.today = menutest::aJuneDay();
            const AddedDish added = addDish(c, data.sources(), request);
            EXPECT_TRUE(added) << d.recipe.toStdString();
        }
        return c;
    }

    // Saves every variant holding dishes, answering the overwrite question with `answer`.
    int save(int point, const Composition &c, bool answer = true)
    {
        return saveMenu(
            menus(), c, kDay, point,
            [&](const QString &question) {
                // Noted before answering, so a refused question counts as well.
                questions << question;
                return answer;
            },
            [](const Notice &) {});
    }

    // The point's rows of the day (of one variant, when named), every column, in stored order.
    QStringList storedRows(int point, const QString &variant = QString())
    {
        QStringList rows;
        // The order matters: tests match the beginning of the joined row, variant name first. ID
        // only sorts and is not compared.
        QString sql = u"SELECT NameMenu, BaseName, NameBl, Out, Kol, KodProd, Price, Brutto, Netto, SN, FN, NumBl"
                      " FROM Menu WHERE Date = ? AND ID_Real = ?"_s;
        // The date is bound as text and must follow kDay; with another day the query would find no
        // rows.
        QVariantList binds{u"05.03.2024"_s, point};
        if (!variant.isEmpty()) {
            sql += u" AND NameMenu = ?"_s;
            binds << variant;
        }
        // The ordering is appended last because the variant condition may still be added to the
        // query before it.
        const auto read = data.store->mainDatabase().select(sql + u" ORDER BY ID"_s, binds, [&](const data::Database::Row &r) {
            QStringList cells;
            // The bound is the number of columns in the SELECT; change them together.
            for (int i = 0; i < 12; ++i)
                cells << r.text(i);
            rows << cells.join(u'|');
        });
        EXPECT_TRUE(read.ok()) << read.error().text.toStdString();
        return rows;
    }

    // Every point but `acted` holds what it held before.
    void expectOthersWhole(int acted)
    {
        // For the cafe this means still no rows, as its snapshot is empty.
        for (int point : kPoints) {
            if (point != acted) {
                EXPECT_EQ(storedRows(point), before[point]) << "point " << point << " changed";
            }
        }
    }

    menutest::MenuData data;
    QMap<int, QStringList> before;
    QStringList questions;
};

// "name output (lines)" of every dish, variant by variant.
QList<QStringList> dishesOf(const Composition &c)
{
    QList<QStringList> variants;
    // A variant without dishes still gives an empty list, so positions match those of
    // variantNamesOf.
    for (int m = 1; m <= c.variantCount(); ++m) {
        QStringList dishes;
        for (const model::MenuDish &d : c.dishes(m))
            dishes << u"%1 %2 (%3)"_s.arg(d.name, d.output).arg(c.lines(d.slot).size());
        variants << dishes;
    }
    return variants;
}

QStringList variantNamesOf(const Composition &c)
{
    QStringList names;
    for (int m = 1; m <= c.variantCount(); ++m)
        names << c.variantName(m);
    return names;
}

} // namespace

TEST(SavedMenusByPoint, EachPointLoadsItsOwnMenuOnly)
{
    TwoPointsSaved saved;
    const struct
    {
        int point;
        QStringList variants;
        QList<QStringList> dishes;
    } cases[] = {
        {kBuffet, {kMain}, {{u"Суп картофельный 200 (2)"_s}}},
        {kCanteen,
         {kMain, kDiet},
         {{u"Картофельное пюре 150 (1)"_s, u"Борщ 250 (2)"_s}, {u"Суп картофельный 100 (2)"_s}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.point);
        // Starts with the full list of variants; after the load only the stored ones may be left,
        // for the buffet kMain alone.
        Composition c(menutest::kVariants);
        const auto loaded = loadMenu(saved.menus(), c, kDay, k.point);
        ASSERT_TRUE(loaded.ok()) << loaded.error().text.toStdString();
        EXPECT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->savedVariantNames, k.variants);
        EXPECT_EQ(variantNamesOf(c), k.variants);
        EXPECT_EQ(dishesOf(c), k.dishes);
    }

    // The cafe has nothing on the day, whatever the others have.
    Composition c(menutest::kVariants);
    // A day without a menu is a successful read with `loaded` false, not an error.
    const auto loaded = loadMenu(saved.menus(), c, kDay, kCafe);
    ASSERT_TRUE(loaded.ok());
    EXPECT_FALSE(loaded->loaded);
    EXPECT_EQ(c.dishCount(), 0);
    EXPECT_EQ(saved.storedRows(kCafe), QStringList());
}

TEST(SavedMenusByPoint, SavingOverOnePointsMenuAsksForItAloneAndReplacesItsRowsAlone)
{
    const struct
    {
        const char *what;
        int point;
        bool answer;
        // One where the point already has a main menu, none for the cafe, whose `answer` is
        // therefore never used.
        int questions;
        bool replaced;
    } cases[] = {
        {"the buffet's menu replaced", kBuffet, true, 1, true},
        {"the buffet's menu kept", kBuffet, false, 1, false},
        {"the canteen's menu replaced", kCanteen, true, 1, true},
        {"a first menu for the cafe", kCafe, true, 0, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        TwoPointsSaved saved;
        // Output 300 sets this dish apart from the canteen's stored Борщ of 250, so old rows
        // cannot pass for new ones.
        const Composition borscht = saved.compose({{u"Борщ"_s, menutest::kSoupTable, 300, 1}}, k.point);
        EXPECT_EQ(saved.save(k.point, borscht, k.answer), k.replaced ? 1 : 0);
        // The list holds the same text `questions` times, so 0 means an empty list.
        EXPECT_EQ(saved.questions, QStringList(k.questions, replaceQuestionText(kMain, kDay)));

        const QStringList main = saved.storedRows(k.point, kMain);
        if (k.replaced) {
            // Checked before the loop, which would pass on an empty list. For the canteen, three
            // main rows have become two.
            ASSERT_EQ(main.size(), 2);
            for (const QString &row : main)
                EXPECT_TRUE(row.startsWith(kMain + u"|Первые блюда|Борщ|300|"_s)) << row.toStdString();
        } else {
            EXPECT_EQ(saved.storedRows(k.point), saved.before[k.point]);
        }
        // The point's other variants are not the save's business.
        EXPECT_EQ(saved.storedRows(k.point, kDiet), saved.before[k.point].filter(kDiet + u'|'));
        saved.expectOthersWhole(k.point);
    }
}

TEST(SavedMenusByPoint, DeletingOnePointsMenuLeavesTheOthersWhole)
{
    for (int point : {kBuffet, kCanteen}) {
        SCOPED_TRACE(point);
        TwoPointsSaved saved;
        // Counted before the removal, which reports the number of rows it deleted: 2 for the
        // buffet, 3 for the canteen, whose diet rows are not in the key.
        const qsizetype rows = saved.storedRows(point, kMain).size();
        const auto removed = saved.menus().remove({kDay, point, kMain});
        ASSERT_TRUE(removed.ok()) << removed.error().text.toStdString();
        EXPECT_EQ(*removed, rows);
        EXPECT_EQ(saved.storedRows(point, kMain), QStringList());
        saved.expectOthersWhole(point);
    }
}
