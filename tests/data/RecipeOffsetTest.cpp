// Recipe text read through the repository of data roots installed with different offsets: each
// root's own offset (table Install) decodes what it stores, and another offset does not.
#include "data/DataStore.h"
#include "data/RecipeColumns.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "fixtures/QStringPrinter.h"
#include "shell/RecipeText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Builds a temporary root for each case, opens it as a store and looks at the same recipe three
// ways: the offset the repository reports, the values it returns decoded, and the raw column text
// decoded directly with each offset of the pair. Every pass resets the process state and makes its
// own root, so a case does not read the data of the one before. A failed ASSERT leaves the whole
// test, so later cases then do not run.
TEST(RecipeOffset, EachRootIsReadWithTheOffsetItWasInstalledWith)
{
    const struct
    {
        int installed;
        int other; // an offset the root was not installed with
    } cases[] = {{37, 0}, {0, 37}, {500, 17}, {999, 998}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.installed);
        testenv::resetProcess();
        testenv::TempDataRoot root(k.installed);
        root.addRecipeBase(u"Горячий цех"_s, u"bl_hot"_s);
        root.addRecipeRow(u"bl_hot"_s, {{1, u"Щи"_s}, {2, u"250"_s}, {13, u"0"_s}, {15, u"bld"_s}});
        // The first row, with "0" in column 13, is what recipes() lists; this one comes back from
        // productLines(), with code 12, gross 80.5 and the full name from column 21.
        root.addRecipeRow(u"bl_hot"_s, {{1, u"Щи"_s}, {14, u"12"_s}, {15, u"pro"_s}, {17, u"80.5"_s}, {18, u"60"_s},
                                       {20, u"Капуста"_s}, {21, u"Капуста белокочанная"_s}});
        const std::unique_ptr<data::DataStore> store = root.openStore();
        ASSERT_TRUE(store);
        data::RecipeRepository &recipes = store->recipes();
        EXPECT_EQ(recipes.codeOffset(), k.installed);

        const auto list = recipes.recipes(u"bl_hot"_s);
        ASSERT_TRUE(list.ok()) << list.error().text.toStdString();
        ASSERT_EQ(list->size(), 1);
        EXPECT_EQ(list->first().name, u"Щи"_s);
        EXPECT_EQ(list->first().output, u"250"_s);
        const auto lines = recipes.productLines(u"bl_hot"_s, u"Щи"_s);
        ASSERT_TRUE(lines.ok()) << lines.error().text.toStdString();
        ASSERT_EQ(lines->size(), 1);
        EXPECT_EQ(lines->first().productCode, u"12"_s);
        EXPECT_EQ(lines->first().gross, u"80.5"_s);
        EXPECT_EQ(lines->first().fullName, u"Капуста белокочанная"_s);

        // What the file holds is the text only for its own offset.
        QStringList stored;
        // Selecting from the database directly skips the repository's decoding. Only the product
        // row fills l21, so one row yields two texts.
        ASSERT_TRUE(store->recipeDatabase().select(u"SELECT l1, l21 FROM bl_hot WHERE l21 IS NOT NULL"_s, {},
                                                   [&](const data::Database::Row &r) { stored << r.text(0) << r.text(1); }));
        ASSERT_EQ(stored.size(), 2);
        EXPECT_EQ(shell::decodeRecipeText(stored[0], k.installed), u"Щи"_s);
        EXPECT_EQ(shell::decodeRecipeText(stored[1], k.installed), u"Капуста белокочанная"_s);
        for (const QString &text : std::as_const(stored)) {
            const std::optional<QString> elsewhere = shell::decodeRecipeText(text, k.other);
            // A wrong offset may either fail to decode or give some other text; both are accepted.
            EXPECT_TRUE(!elsewhere || (*elsewhere != u"Щи"_s && *elsewhere != u"Капуста белокочанная"_s))
                << text.toStdString();
        }
    }
}
