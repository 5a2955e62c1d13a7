// The demo as the menu window uses it: every dish goes into a menu through the program's own
// add, in every month (seasonal yields) and at every point of sale, without a single message,
// and comes out with a cost.
#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "cli/DemoContent.h"
#include "data/Cursor.h"
#include "fixtures/TestEnv.h"
#include "menu/AddDish.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Helpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DemoMenu, EveryDishIsAddedAndCostedInEveryMonthWithoutAMessage)
{
    testenv::resetProcess();
    QTemporaryDir tmp;
    const QString root = tmp.path() + u"/demo"_s;
    cli::readPathsForCli(root);
    const cli::WriteResult w = cli::createDemoDataRoot(root, cli::demo::kDefaultCodeOffset, QDate(2026, 3, 1));
    ASSERT_TRUE(w.ok) << w.message.toStdString();

    shell::AppState &st = shell::appState();
    data::DB_Init();
    ASSERT_TRUE(data::DB_Open(st.mainBaseFile, st.naklTable));
    ASSERT_TRUE(data::DB_Open(st.prodBaseFile, st.productsTable));
    ASSERT_TRUE(data::DB_Open(st.blBaseFile, st.blBasesTable));
    {
        QSqlDatabase bl = data::DB_Database(data::kConnBl);
        st.codeOffset = data::readCodeOffset(bl);
    }
    ASSERT_EQ(st.codeOffset, cli::demo::kDefaultCodeOffset);

    platform::ScopedRecordingDialogs dialogs;
    for (int month = 1; month <= 12; ++month) {
        const QDate day(2026, month, 10);
        const int real = month % 3 + 1;
        for (const cli::demo::RecipeBase &base : cli::demo::recipeBases()) {
            for (const cli::demo::Recipe &r : base.recipes) {
                const std::string what = r.name.toStdString() + " in month " + QString::number(month).toStdString();
                model::Composition c({u"Основное меню"_s});
                double out = 0;
                const std::optional<int> slot = menu::Add_Bludo_To_Menu(c, r.name, base.table, out, 1, real, day);
                ASSERT_TRUE(slot.has_value()) << what << ": " << dialogs.lastText().toStdString();
                EXPECT_DOUBLE_EQ(out, shell::SumParts(r.output)) << what;
                ASSERT_EQ(c.lines(*slot).size(), r.lines.size()) << what;
                for (int i = 0; i < c.lines(*slot).size(); ++i)
                    EXPECT_GT(c.lines(*slot)[i].cost, 0.0) << what << " line " << i + 1;
                EXPECT_GT(c.dishCost(*slot), 0.0) << what;
                EXPECT_TRUE(dialogs.messages.isEmpty()) << what << ": " << dialogs.lastText().toStdString();
                dialogs.clear();
            }
        }
    }
    data::DB_Init();
}

} // namespace
