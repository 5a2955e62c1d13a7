// The menu window on a data root that several users work on: a save decided against what is
// stored when it commits (both engines), and on a server the role's points of sale, a save the
// server refuses and a link lost in the middle of a save.

#include "data/DataStore.h"
#include "data/ServerRoles.h"
#include "fixtures/EngineRoot.h"
#include "fixtures/TestEnv.h"
#include "menu/MenuWindow.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QDate kDay(2026, 3, 5);
const QString kVariant = u"Основное меню"_s;

data::SavedMenuRow line(const QString &dish)
{
    data::SavedMenuRow r;
    r.dishName = dish;
    r.productCode = 1;
    r.dishNumber = 1;
    r.gross = 100;
    r.net = 90;
    r.cost = 12.5;
    return r;
}

QStringList dishesOf(const QList<data::SavedMenuRow> &rows)
{
    QStringList names;
    for (const data::SavedMenuRow &r : rows)
        names << r.dishName;
    return names;
}

// Two points of sale on a data root of the engine of the test; `owner` is a user who may do
// anything, the windows are opened on a store of their own.
class SharedMenuWindowTest : public ::testing::TestWithParam<data::Engine>
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        if (GetParam() == data::Engine::Postgres)
            SEBESTOY_SKIP_WITHOUT_SERVER();
        root = testenv::EngineRoot::make(GetParam());
        ASSERT_TRUE(root);
        owner = root->openStore();
        ASSERT_TRUE(owner);
        canteen = *owner->pointsOfSale().add(u"Столовая"_s);
        buffet = *owner->pointsOfSale().add(u"Буфет"_s);
        settings = std::make_unique<shell::SettingsStore>();
        settings->setMenuVariantNames({kVariant}); // one variant: no notice of empty ones
    }
    void TearDown() override
    {
        window.reset();
        store.reset();
        owner.reset();
        root.reset();
        testenv::resetProcess();
    }

    // The data root as `role` opens it (the owner's role when empty).
    std::unique_ptr<data::DataStore> openAs(const QString &role = QString()) const
    {
        data::DataRoot as = root->dataRoot();
        if (!role.isEmpty())
            as.serverUri = root->server()->uri(role);
        auto opened = data::DataStore::open(as);
        EXPECT_TRUE(opened) << opened.error().text.toStdString();
        return opened ? std::move(opened.value()) : nullptr;
    }

    void openWindow(const QString &role = QString())
    {
        window.reset();
        store = openAs(role);
        ASSERT_TRUE(store);
        window = std::make_unique<menu::MenuWindow>(*store, *settings);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A dish composed in the first variant, for the date of the test.
    void compose(const QString &dish)
    {
        model::DishLine l;
        l.productCode = u"1"_s;
        l.fullName = l.shortName = u"Картофель"_s;
        l.gross = 100;
        l.net = 90;
        l.cost = 3;
        l.dishName = dish;
        l.output = u"250"_s;
        l.recipeBaseName = u"Супы"_s;
        ASSERT_TRUE(window->composition().addDish(1, {dish, u"250"_s, 0, 0}, {l}));
        window->rebuildMenuTree();
        window->findChild<QDateEdit *>(u"dtpDate"_s)->setDate(kDay);
    }

    QStringList pointsOffered() const
    {
        auto *box = window->findChild<QComboBox *>(u"cboReal"_s);
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    }

    // Another user saves the canteen's menu as Борщ and Каша in a transaction that is still open
    // when `holding` is set; then `whileHeld` runs, and the transaction is committed or not.
    std::thread saveByAnother(std::promise<void> &holding, std::function<void(data::DataStore &)> whileHeld,
                              bool commit)
    {
        return std::thread([this, &holding, whileHeld = std::move(whileHeld), commit] {
            auto them = root->openStore();
            ASSERT_TRUE(them);
            data::Transaction t(them->mainDatabase(), data::Transaction::Write);
            EXPECT_TRUE(them->savedMenus().save({kDay, canteen, kVariant}, {line(u"Борщ"_s), line(u"Каша"_s)}, true));
            holding.set_value();
            whileHeld(*them);
            if (commit) {
                EXPECT_TRUE(t.commit());
            }
        });
    }

    QStringList savedDishes(int point) const
    {
        return dishesOf(owner->savedMenus().rows({kDay, point, kVariant}).valueOr({}));
    }

    std::unique_ptr<testenv::EngineRoot> root;
    std::unique_ptr<data::DataStore> owner;
    std::unique_ptr<data::DataStore> store;
    std::unique_ptr<shell::SettingsStore> settings;
    std::unique_ptr<menu::MenuWindow> window;
    platform::ScopedRecordingDialogs dialogs;
    int canteen = 0;
    int buffet = 0;
};

// Another user holds the save of the same menu in his transaction while the window's save looks
// and waits: once his menu is stored, the window asks again, and one whole menu remains.
TEST_P(SharedMenuWindowTest, AMenuAnotherUserSavedWhileTheSaveWaitedIsAskedAboutAgainAndOneWholeMenuRemains)
{
    struct Case
    {
        platform::Answer answer;
        QStringList kept;
    };
    const Case cases[] = {{platform::Answer::Yes, {u"Щи"_s}}, {platform::Answer::No, {u"Борщ"_s, u"Каша"_s}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer == platform::Answer::Yes ? "replaced" : "kept");
        ASSERT_TRUE(owner->savedMenus().remove({kDay, canteen, kVariant}));
        openWindow();
        compose(u"Щи"_s);
        dialogs.clear();
        dialogs.answers = {c.answer};

        std::promise<void> holding;
        std::thread other = saveByAnother(
            holding,
            // Time for the window's save to find no menu and to wait for this one.
            [](data::DataStore &) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }, true);
        holding.get_future().wait();
        window->saveMenu();
        other.join();

        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.lastText().toStdString();
        EXPECT_TRUE(dialogs.messages.first().text.contains(u"уже существует в базе"_s))
            << dialogs.messages.first().text.toStdString();
        EXPECT_EQ(savedDishes(canteen), c.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedMenuWindowTest, ::testing::Values(data::Engine::Sqlite, data::Engine::Postgres),
                         testenv::EngineParamName());

class MenuRolesTest : public SharedMenuWindowTest
{
protected:
    void SetUp() override
    {
        SharedMenuWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        kitchen = root->server()->role(u"kitchen"_s);
        economist = root->server()->role(u"economist"_s);
        ASSERT_TRUE(data::grantRole(*owner, kitchen, {data::RoleGrant::Kind::Kitchen, {u"Столовая"_s}}));
        ASSERT_TRUE(data::grantRole(*owner, economist, {data::RoleGrant::Kind::Economist, {}}));
        ASSERT_TRUE(owner->savedMenus().replace({kDay, canteen, kVariant}, {line(u"Борщ"_s), line(u"Каша"_s)}));
        ASSERT_TRUE(owner->savedMenus().replace({kDay, buffet, kVariant}, {line(u"Пирожок"_s)}));
    }

    bool mayClickSave() const { return window->popup()->isItemEnabled(menu::MenuWindow::SaveItem); }
    int savedEntries() const { return window->findChild<QComboBox *>(u"cboMenu"_s)->count(); }

    QString kitchen;
    QString economist;
};

TEST_P(MenuRolesTest, AKitchenWorksWithTheMenusOfItsPointsAndAnEconomistReadsEveryMenuWithoutSaving)
{
    openWindow(kitchen);
    EXPECT_EQ(pointsOffered(), QStringList{u"Столовая"_s});
    EXPECT_EQ(window->pointOfSaleId(), canteen);
    EXPECT_EQ(savedEntries(), 1) << "another point's menus are not listed";
    EXPECT_TRUE(mayClickSave());

    openWindow(economist);
    EXPECT_EQ(pointsOffered(), (QStringList{u"Столовая"_s, u"Буфет"_s}));
    EXPECT_EQ(savedEntries(), 2);
    EXPECT_FALSE(mayClickSave());
    // Nothing to be saved by this role: leaving a composed menu asks nothing.
    compose(u"Щи"_s);
    EXPECT_TRUE(window->settleUnsavedMenu());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
}

// The kitchen was moved to another point of sale while its window was open.
TEST_P(MenuRolesTest, ASaveTheServerRefusesIsReportedAndTheMenuSavedBeforeStaysWhole)
{
    openWindow(kitchen);
    ASSERT_TRUE(data::grantRole(*owner, kitchen, {data::RoleGrant::Kind::Kitchen, {u"Буфет"_s}}));
    compose(u"Щи"_s);
    window->saveMenu();

    // The menu saved before is no longer the kitchen's to see: no question, only the refusal.
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.lastText().toStdString();
    const QString text = dialogs.lastText();
    EXPECT_TRUE(text.contains(u"не сохранено, сохраненное ранее меню не изменено"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"только меню своих точек реализации"_s)) << text.toStdString();
    EXPECT_EQ(savedDishes(canteen), (QStringList{u"Борщ"_s, u"Каша"_s}));
}

// The link to the server goes while the save waits for another user's save of the same menu.
TEST_P(MenuRolesTest, ALinkLostInTheMiddleOfASaveLeavesTheOldMenuWholeAndTheNextSaveConnectsAgain)
{
    openWindow(kitchen);
    compose(u"Щи"_s);
    std::promise<void> holding;
    std::thread other = saveByAnother(holding, [this](data::DataStore &them) {
        // The kitchen's save is waiting now; its connection goes.
        for (int tries = 0; tries < 50; ++tries) {
            const auto waiting = them.mainDatabase().scalar(
                u"SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE usename = ? AND wait_event_type = 'Lock'"_s,
                {kitchen});
            if (waiting && waiting->toInt() > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(them.mainDatabase().scalar(
            u"SELECT count(pg_catalog.pg_terminate_backend(pid)) FROM pg_catalog.pg_stat_activity WHERE usename = ?"_s,
            {kitchen}));
    }, false);
    holding.get_future().wait();
    window->saveMenu();
    other.join();

    ASSERT_FALSE(dialogs.messages.isEmpty());
    const QString text = dialogs.lastText();
    EXPECT_TRUE(text.contains(u"Связь с сервером базы данных прервана"_s)) << text.toStdString();
    EXPECT_EQ(savedDishes(canteen), (QStringList{u"Борщ"_s, u"Каша"_s}));

    dialogs.clear();
    window->saveMenu();
    EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.lastText().toStdString(); // the question only
    EXPECT_EQ(savedDishes(canteen), QStringList{u"Щи"_s});
}

INSTANTIATE_TEST_SUITE_P(Server, MenuRolesTest, ::testing::Values(data::Engine::Postgres), testenv::EngineParamName());

} // namespace
