// The demo as the menu window uses it: every dish goes into a menu through the program's own
// add, in every month (seasonal yields) and at every point of sale, without a single message,
// and comes out with a cost.
#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "cli/DemoContent.h"
#include "catalogue/UnitPriceLookup.h"
#include "data/DataStore.h"
#include "fixtures/TestEnv.h"
#include "menu/AddDish.h"
#include "shell/SettingsStore.h"
#include "shell/TextHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates a demo root, opens it as a data store and puts each demo recipe into a fresh menu
// composition through menu::addDish, once for each of the twelve months. The added dish must
// report the recipe's output, keep its number of lines, give each line and the whole dish a
// positive cost and raise no notices. The expected values come from the demo's own recipe list, so
// a dish lost or changed on the way through the databases is noticed.
TEST(DemoMenu, EveryDishIsAddedAndCostedInEveryMonthWithoutAMessage)
{
    testenv::resetProcess();
    QTemporaryDir tmp;
    const QString root = tmp.path() + u"/demo"_s;
    shell::SettingsStore settings;
    const data::DataRoot where = cli::dataRootAt(settings, root);
    const cli::WriteResult w = cli::createDemoDataRoot(where, cli::demo::kDefaultCodeOffset, QDate(2026, 3, 1));
    ASSERT_TRUE(w.ok) << w.message.toStdString();

    auto opened = data::DataStore::open(where);
    ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
    data::DataStore &store = *opened.value();
    ASSERT_EQ(store.recipes().codeOffset(), cli::demo::kDefaultCodeOffset);
    catalogue::UnitPriceLookup prices(store, settings);
    const menu::DishSources sources = menu::dishSources(store.recipes(), store.products(), prices);

    for (int month = 1; month <= 12; ++month) {
        const QDate day(2026, month, 10);
        // Month 1 gives point 2, month 2 gives 3 and month 3 gives 1, so over the year each dish
        // meets each of the three points four times.
        const int real = month % 3 + 1;
        for (const cli::demo::RecipeBase &base : cli::demo::recipeBases()) {
            for (const cli::demo::Recipe &r : base.recipes) {
                const std::string what = r.name.toStdString() + " in month " + QString::number(month).toStdString();
                model::Composition c({u"Основное меню"_s});
                menu::DishRequest request;
                request.recipeName = r.name;
                request.recipeTable = base.table;
                request.pointOfSaleId = real;
                request.today = day;
                const menu::AddedDish added = menu::addDish(c, sources, request);
                // Picked up before the assertion, so that a refused dish fails with the program's
                // own last message.
                const QString said = added.notices.isEmpty() ? QString() : added.notices.last().text;
                ASSERT_TRUE(added.slot.has_value()) << what << ": " << said.toStdString();
                const int slot = *added.slot;
                // An output that cannot be summed gives -1 as the expected value.
                EXPECT_DOUBLE_EQ(added.output, shell::sumParts(r.output).value_or(-1)) << what;
                ASSERT_EQ(c.lines(slot).size(), r.lines.size()) << what;
                for (int i = 0; i < c.lines(slot).size(); ++i)
                    EXPECT_GT(c.lines(slot)[i].cost, 0.0) << what << " line " << i + 1;
                EXPECT_GT(c.dishCost(slot), 0.0) << what;
                EXPECT_TRUE(added.notices.isEmpty()) << what << ": " << said.toStdString();
            }
        }
    }
}

} // namespace
