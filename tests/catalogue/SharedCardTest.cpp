// The product card on a data root that several users work on: an edit of a delivery row that
// another user changed meanwhile (both engines), and on a server what the user's role may do.

#include "CardHarness.h"

#include "catalogue/DeliveryPriceGrid.h"
#include "catalogue/SuppliersWindow.h"
#include "data/ServerRoles.h"
#include "fixtures/EngineRoot.h"
#include "shell/widgets/PopupMenu.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {

// Two products, the first with one delivery row, on a data root of the engine of the test. The
// card works on `store`; `owner` is another user of the same root, who may do anything.
class SharedCardTest : public cattest::CardTest, public ::testing::WithParamInterface<data::Engine>
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (GetParam() == data::Engine::Postgres) {
            SEBESTOY_SKIP_WITHOUT_SERVER();
            server = testenv::EngineRoot::make(data::Engine::Postgres);
            ASSERT_TRUE(server);
            store = server->openStore();
            owner = server->openStore();
        } else {
            owner = root->openStore();
        }
        ASSERT_TRUE(store && owner);
        supplier = *owner->suppliers().add(u"Молокозавод"_s);
        ASSERT_TRUE(owner->products().add(1, u"Молоко"_s, u"Молоко 3,2 %"_s));
        ASSERT_TRUE(owner->products().add(2, u"Кефир"_s, u"Кефир 2,5 %"_s));
        delivery = *owner->deliveries().add({1, supplier, 1, 42.5, 10, QDate(2026, 3, 5), 1});
    }
    void TearDown() override
    {
        CardTest::TearDown();
        owner.reset();
        server.reset();
    }

    // The data root as `role` opens it.
    std::unique_ptr<data::DataStore> openAs(const QString &role) const
    {
        data::DataRoot as = server->dataRoot();
        as.serverUri = server->server()->uri(role);
        auto opened = data::DataStore::open(as);
        EXPECT_TRUE(opened) << opened.error().text.toStdString();
        return opened ? std::move(opened.value()) : nullptr;
    }

    widgets::EditGrid *prices() const { return grid(u"sgrPrice"_s); }
    data::Delivery stored() const { return owner->deliveries().find(delivery).value().value(); }

    std::unique_ptr<testenv::EngineRoot> server;
    std::unique_ptr<data::DataStore> owner;
    int supplier = 0;
    int delivery = 0;
};

TEST_P(SharedCardTest, AnEditOfADeliveryAnotherUserChangedMeanwhileIsReportedAndTheRowShownAsStored)
{
    openCard();
    widgets::EditGrid *g = prices();
    ASSERT_EQ(g->cellText(1, 3), u"42,50"_s);
    ASSERT_TRUE(*owner->deliveries().setValue(delivery, data::DeliveryValue::Price, 50.0));

    typeIntoCell(g, 1, 3, u"45"_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastText().contains(u"изменил другой пользователь"_s)) << dialogs.lastText().toStdString();
    EXPECT_DOUBLE_EQ(stored().price.toDouble(), 50) << "the other user's price is not written over";
    EXPECT_EQ(g->cellText(1, 3), u"50,00"_s) << "the row is shown as it is stored now";

    // What the card shows now is what the next edits build on, one after the other.
    dialogs.clear();
    typeIntoCell(g, 1, 3, u"45"_s);
    typeIntoCell(g, 1, 4, u"12"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_DOUBLE_EQ(stored().price.toDouble(), 45);
    EXPECT_DOUBLE_EQ(stored().markup.toDouble(), 12);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedCardTest, ::testing::Values(data::Engine::Sqlite, data::Engine::Postgres),
                         testenv::EngineParamName());

// Roles belong to a server data root.
class RoleCardTest : public SharedCardTest
{
protected:
    void SetUp() override
    {
        SharedCardTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(owner->pointsOfSale().add(u"Столовая"_s));
        kitchen = server->server()->role(u"kitchen"_s);
        economist = server->server()->role(u"economist"_s);
        ASSERT_TRUE(data::grantRole(*owner, kitchen, {data::RoleGrant::Kind::Kitchen, {u"Столовая"_s}}));
        ASSERT_TRUE(data::grantRole(*owner, economist, {data::RoleGrant::Kind::Economist, {}}));
    }

    QString kitchen;
    QString economist;
};

TEST_P(RoleCardTest, AKitchenReadsTheCatalogueWithNoWayToChangeItAndAnEconomistChangesIt)
{
    for (const QString &role : {kitchen, economist}) {
        SCOPED_TRACE(role.toStdString());
        const bool edits = role == economist;
        card.reset();
        store = openAs(role);
        ASSERT_TRUE(store);
        openCard();

        EXPECT_EQ(card->windowTitle().endsWith(u"(только просмотр)"_s), !edits) << card->windowTitle().toStdString();
        EXPECT_EQ(buttonStates(), edits ? u"> >> -"_s : u"> >>"_s) << "moving between products stays";
        EXPECT_EQ(button(u"cmdAdd"_s)->isEnabled(), edits);
        EXPECT_EQ(box(u"txtFullName"_s)->isReadOnly(), !edits);
        EXPECT_EQ(box(u"txtShortName"_s)->isReadOnly(), !edits);
        EXPECT_EQ(child<QCheckBox>(u"chkSeason"_s)->isEnabled(), edits);
        EXPECT_EQ(prices()->cellText(1, 3), u"42,50"_s) << "a kitchen reads the prices";
        EXPECT_EQ(startEdit(prices(), 1, 3) != nullptr, edits);
        prices()->cancelEdit();
        for (widgets::EditGrid *g : {prices(), grid(u"sgrNac"_s), grid(u"sgrMeh"_s)})
            EXPECT_EQ(g->isEditable(), edits) << g->objectName().toStdString();
        // «Добавить» and «Удалить» of the delivery rows, and their keys.
        EXPECT_EQ(card->deliveryGrid()->popup()->isItemEnabled(1), edits);
        EXPECT_EQ(card->deliveryGrid()->popup()->isItemEnabled(2), edits);

        catalogue::SuppliersWindow suppliers(*store, *settings);
        EXPECT_EQ(suppliers.findChild<widgets::EditGrid *>(u"sgrPostav"_s)->isEditable(), edits);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
}

// The role lost the right to change prices while the card was open.
TEST_P(RoleCardTest, APriceTheServerRefusesIsReportedNamingTheMissingRightAndNothingChanges)
{
    store = openAs(economist);
    ASSERT_TRUE(store);
    openCard();
    ASSERT_TRUE(data::grantRole(*owner, economist, {data::RoleGrant::Kind::Kitchen, {u"Столовая"_s}}));

    typeIntoCell(prices(), 1, 3, u"45"_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.lastText();
    EXPECT_TRUE(text.contains(u"нет права изменять таблицу «dt102» (цены и наценки)"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(economist)) << text.toStdString();
    EXPECT_DOUBLE_EQ(stored().price.toDouble(), 42.5);
    EXPECT_EQ(prices()->cellText(1, 3), u"42,50"_s) << "the card shows what is stored";
}

INSTANTIATE_TEST_SUITE_P(Server, RoleCardTest, ::testing::Values(data::Engine::Postgres), testenv::EngineParamName());

} // namespace
