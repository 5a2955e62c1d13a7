// The process killed while a menu is being saved. A child process (this executable again)
// saves a new menu over an old one and is stopped with SIGKILL after the old rows have been
// deleted inside the saving transaction, or at a random moment of many saves; afterwards the
// menu table holds exactly one whole menu, never a mix or nothing.

#include "ChildRun.h"
#include "Kitchen.h"

#include "menu/MenuStore.h"
#include "model/Composition.h"
#include "platform/Dialogs.h"

#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <unistd.h>

using namespace reliability;

namespace {

const QDate kDate(2024, 6, 14);
constexpr int kPointOfSale = 2;
constexpr char kRootVar[] = "SEBESTOY_KILL_ROOT";
constexpr char kModeVar[] = "SEBESTOY_KILL_MODE";

// A variant of `dishes` dishes, each of `lines` product lines; names and costs carry `tag`.
model::Composition menuOf(const QString &tag, int dishes, int lines)
{
    model::Composition c{kVariants};
    for (int d = 1; d <= dishes; ++d) {
        QList<model::DishLine> dishLines;
        for (int l = 1; l <= lines; ++l) {
            model::DishLine line;
            line.productCode = QString::number(l);
            line.fullName = tag + QStringLiteral(" продукт ") + QString::number(l);
            line.gross = 10 * l;
            line.net = 8 * l;
            line.cost = d + l / 10.0;
            line.recipeBaseName = kBaseName;
            dishLines.append(line);
        }
        c.addDish(1, {tag + QStringLiteral(" блюдо ") + QString::number(d), QStringLiteral("200"), 0, 0}, dishLines);
    }
    return c;
}

// Every row of the menu table, without the key, in the order written: what "the menu" is.
QStringList menuRows(QSqlDatabase db)
{
    QStringList rows;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral(
        "SELECT KodProd, Out, NameBl, Kol, Price, Brutto, Netto, SN, FN, BaseName, Date, ID_Real, NameMenu, NumBl "
        "FROM Menu ORDER BY ID")));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 14; ++i)
            cells << q.value(i).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The menu table as a fresh process would see it: its own connection, opened now.
QStringList rowsOnDisk(const QString &mainPath)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kill-check"));
        db.setDatabaseName(mainPath);
        EXPECT_TRUE(db.open());
        QSqlQuery integrity(db);
        EXPECT_TRUE(integrity.exec(QStringLiteral("PRAGMA integrity_check")) && integrity.next());
        EXPECT_EQ(integrity.value(0).toString(), QStringLiteral("ok"));
        rows = menuRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kill-check"));
    return rows;
}

// --- the child's side ---------------------------------------------------------------------

int g_insertsBeforeStop = 0;

// Called by a trigger on every inserted menu row: after the given number of rows it tells
// the parent and waits to be killed, inside the open transaction.
void pauseAfterInserts(sqlite3_context *ctx, int, sqlite3_value **)
{
    if (--g_insertsBeforeStop == 0) {
        std::fputs("old rows deleted\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    sqlite3_result_null(ctx);
}

sqlite3 *handleOf(QSqlDatabase db)
{
    const QVariant v = db.driver()->handle();
    return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(v.data()) : nullptr;
}

} // namespace

// Not a test of its own: the child process of the tests below (skipped without its variable).
TEST(MenuSaveKill, ChildSaves)
{
    const QString root = qEnvironmentVariable(kRootVar);
    if (root.isEmpty())
        GTEST_SKIP() << "runs only as the child of the kill tests";
    auto opened = data::DataStore::open(data::DataRoot::at(root));
    ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
    data::DataStore &store = *opened.value();
    auto save = [&](const model::Composition &c) {
        return menu::saveVariant(store.savedMenus(), c, kDate, kPointOfSale, 1, [](const QString &) { return true; });
    };

    if (qEnvironmentVariable(kModeVar) == QStringLiteral("after-delete")) {
        sqlite3 *h = handleOf(store.mainDatabase().connection());
        ASSERT_NE(h, nullptr);
        g_insertsBeforeStop = 3;
        ASSERT_EQ(sqlite3_create_function(h, "pause_after_inserts", 0, SQLITE_UTF8, nullptr, &pauseAfterInserts,
                                          nullptr, nullptr),
                  SQLITE_OK);
        QSqlQuery trigger(store.mainDatabase().connection());
        ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TEMP TRIGGER stop_saving AFTER INSERT ON main.Menu "
                                                "BEGIN SELECT pause_after_inserts(); END")));
        (void)save(menuOf(QStringLiteral("Новое"), 4, 3));
        FAIL() << "the trigger never stopped the save";
    }
    // Saves two menus in turn until killed.
    const model::Composition a = menuOf(QStringLiteral("Старое"), 3, 2);
    const model::Composition b = menuOf(QStringLiteral("Новое"), 5, 4);
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        const auto saved = save(i % 2 ? b : a);
        ASSERT_TRUE(saved.ok() && *saved == menu::SaveOutcome::Saved);
    }
}

class MenuSaveKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(kitchen.menu().saveVariant(menuOf(QStringLiteral("Старое"), 3, 2), kDate, kPointOfSale, 1),
                  MenuCalls::Saved::Saved);
        oldRows = menuRows(kitchen.store().mainDatabase().connection());
        ASSERT_EQ(oldRows.size(), 6);
        kitchen.closeStore(); // the child is the only writer
    }

    QString mainPath() const { return kitchen.root->dbPath(data::DbFile::Main); }

    Kitchen kitchen;
    platform::ScopedRecordingDialogs dialogs;
    QStringList oldRows;
};

TEST_F(MenuSaveKillTest, KilledAfterTheOldRowsAreDeletedTheOldMenuIsWhole)
{
    QProcessEnvironment vars;
    vars.insert(QString::fromLatin1(kRootVar), kitchen.root->path());
    vars.insert(QString::fromLatin1(kModeVar), QStringLiteral("after-delete"));
    std::unique_ptr<QProcess> child = startChildTest(QStringLiteral("MenuSaveKill.ChildSaves"), vars);
    QByteArray out;
    ASSERT_TRUE(waitForOutput(*child, "old rows deleted", 30000, &out))
        << out.constData() << child->readAllStandardError().constData();
    // Inside the child's transaction the old rows are gone and new ones written; a reader
    // still sees the old menu.
    EXPECT_EQ(rowsOnDisk(mainPath()), oldRows);
    child->kill(); // SIGKILL
    ASSERT_TRUE(child->waitForFinished(10000));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(rowsOnDisk(mainPath()), oldRows);
    // The program opens the file as usual and loads the old menu.
    model::Composition loaded{kVariants};
    ASSERT_TRUE(kitchen.menu().loadMenu(loaded, kDate, kPointOfSale));
    ASSERT_EQ(loaded.dishCount(), 3);
    EXPECT_EQ(loaded.dishes(1).first().name, QStringLiteral("Старое блюдо 1"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messagesOf(dialogs);
}

TEST_F(MenuSaveKillTest, KilledAtAnyMomentOfSavingOneWholeMenuRemains)
{
    const model::Composition b = menuOf(QStringLiteral("Новое"), 5, 4);
    QStringList newRows;
    {
        // The rows the other menu makes, written once in a scratch copy of the table.
        ASSERT_EQ(kitchen.menu().saveVariant(b, kDate, kPointOfSale, 1), MenuCalls::Saved::Saved);
        newRows = menuRows(kitchen.store().mainDatabase().connection());
        ASSERT_EQ(kitchen.menu().saveVariant(menuOf(QStringLiteral("Старое"), 3, 2), kDate, kPointOfSale, 1),
                  MenuCalls::Saved::Saved);
        kitchen.closeStore();
    }
    auto withoutOrder = [](QStringList rows) {
        rows.sort();
        return rows;
    };
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        QProcessEnvironment vars;
        vars.insert(QString::fromLatin1(kRootVar), kitchen.root->path());
        std::unique_ptr<QProcess> child = startChildTest(QStringLiteral("MenuSaveKill.ChildSaves"), vars);
        QByteArray out;
        ASSERT_TRUE(waitForOutput(*child, "saving", 30000, &out)) << child->readAllStandardError().constData();
        QThread::msleep(20 + rng() % 200);
        child->kill();
        ASSERT_TRUE(child->waitForFinished(10000));
        ASSERT_EQ(child->exitStatus(), QProcess::CrashExit) << "the child must still have been saving";
        const QStringList rows = withoutOrder(rowsOnDisk(mainPath()));
        EXPECT_TRUE(rows == withoutOrder(oldRows) || rows == withoutOrder(newRows))
            << "round " << round << ": " << rows.size() << " rows, neither menu";
    }
}
