// A data root on a PostgreSQL server: its address (a URI without a password), its schemas made
// once, its templates, the rights of economist and kitchen roles as the server enforces them,
// and a whole data root copied to the server and back.

#include "data/DataRootCopy.h"
#include "data/DataStore.h"
#include "data/RecipeColumns.h"
#include "data/ServerRoles.h"
#include "data/ServerSchema.h"
#include "fixtures/EngineRoot.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/WorkbookTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ServerAddress, AUriIsReadByLibpqAndAPasswordInItIsRefused)
{
    const struct
    {
        QString uri;
        QString host;
        int port;
        QString database;
        QString user;
    } readable[] = {
        {u"postgresql://kitchen@db.example/menu"_s, u"db.example"_s, -1, u"menu"_s, u"kitchen"_s},
        {u"postgres://db.example:5433/menu?sslmode=require"_s, u"db.example"_s, 5433, u"menu"_s, QString()},
        {u"postgresql:///menu?host=/var/run/postgresql"_s, u"/var/run/postgresql"_s, -1, u"menu"_s, QString()},
        {u"postgresql://%D0%BA%D1%83%D1%85%D0%BD%D1%8F@%2Ftmp%2Fpg/%D0%BC%D0%B5%D0%BD%D1%8E"_s, u"/tmp/pg"_s, -1,
         u"меню"_s, u"кухня"_s},
    };
    for (const auto &c : readable) {
        const auto a = data::parseServerAddress(c.uri);
        ASSERT_TRUE(a) << c.uri.toStdString() << ": " << a.error().text.toStdString();
        EXPECT_EQ(a->host, c.host) << c.uri.toStdString();
        EXPECT_EQ(a->port, c.port) << c.uri.toStdString();
        EXPECT_EQ(a->database, c.database) << c.uri.toStdString();
        EXPECT_EQ(a->user, c.user) << c.uri.toStdString();
    }
    EXPECT_TRUE(data::parseServerAddress(u"postgres://db.example:5433/menu?sslmode=require"_s)
                    ->driverOptions()
                    .contains(u"sslmode='require'"_s));

    for (const QString &uri : {u"postgresql://kitchen:s3cr3t@db.example/menu"_s,
                               u"postgresql://db.example/menu?password=s3cr3t"_s}) {
        const auto refused = data::parseServerAddress(uri);
        ASSERT_FALSE(refused) << uri.toStdString();
        EXPECT_TRUE(refused.error().text.contains(u"~/.pgpass"_s));
        EXPECT_TRUE(refused.error().text.contains(u"PGPASSFILE"_s));
        EXPECT_FALSE(refused.error().text.contains(u"s3cr3t"_s)) << "a password is never shown";
        EXPECT_FALSE(refused.error().subject.contains(u"s3cr3t"_s));
    }
    EXPECT_FALSE(data::parseServerAddress(u"postgresql://db.example/menu?no_such_option=1"_s));

    for (const QString &location : {u"postgresql://db/menu"_s, u"postgres://db/menu"_s, u"  PostgreSQL://db/menu"_s})
        EXPECT_TRUE(data::isServerLocation(location)) << location.toStdString();
    for (const QString &location : {u"/home/повар/MV_Bases"_s, u"MV_Bases"_s, u"postgresql:"_s, u"C:/MV_Bases"_s})
        EXPECT_FALSE(data::isServerLocation(location)) << location.toStdString();
}

class ServerRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        SEBESTOY_SKIP_WITHOUT_SERVER();
        server = std::make_unique<testenv::TempServerDatabase>();
        ASSERT_TRUE(server->isValid());
        root = data::DataRoot::at(server->uri());
    }

    static data::TemplateFiles defaultTemplates()
    {
        data::TemplateFiles files;
        for (const QString &name : platform::defaultTemplateNames())
            files.insert(name, platform::defaultTemplate(name));
        return files;
    }

    void create(int codeOffset = 0)
    {
        const auto made = data::createServerDataRoot(root, defaultTemplates(), codeOffset);
        ASSERT_TRUE(made) << made.error().text.toStdString();
    }

    std::unique_ptr<data::DataStore> open(const QString &role = QString())
    {
        data::DataRoot as = root;
        as.serverUri = server->uri(role);
        auto store = data::DataStore::open(as);
        EXPECT_TRUE(store) << store.error().text.toStdString();
        return store ? std::move(store.value()) : nullptr;
    }

    static data::SavedMenuRow line(const QString &dish)
    {
        data::SavedMenuRow r;
        r.dishName = dish;
        r.dishNumber = 1;
        r.cost = 12.5;
        return r;
    }

    std::unique_ptr<testenv::TempServerDatabase> server;
    data::DataRoot root;
};

TEST_F(ServerRootTest, ANewRootHoldsTheTablesOfTheFilesAndTheTemplatesAndIsMadeOnce)
{
    {
        auto none = data::DataStore::open(root);
        ASSERT_FALSE(none);
        EXPECT_TRUE(none.error().text.contains(u"sebestoy-cli init "_s + root.serverUri)) << none.error().text.toStdString();
    }
    create(17);
    const auto again = data::createServerDataRoot(root, defaultTemplates(), 0);
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().text.contains(u"уже есть данные"_s)) << again.error().text.toStdString();

    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->recipes().codeOffset(), 17);
    for (data::DbFile file : {data::DbFile::Main, data::DbFile::Products, data::DbFile::BlList}) {
        data::Database &db = file == data::DbFile::Main       ? store->mainDatabase()
                             : file == data::DbFile::Products ? store->productsDatabase()
                                                              : store->recipeDatabase();
        EXPECT_EQ(data::schemaVersionOf(db), data::schemaVersion());
        for (const data::TableDef &t : data::schemaTables(file, store->tables())) {
            QStringList expected;
            for (const data::ColumnDef &c : t.columns)
                expected << c.name;
            EXPECT_EQ(db.columns(t.name), expected) << t.name.toStdString();
            for (const data::IndexDef &ix : t.indexes)
                EXPECT_TRUE(db.indexes(t.name).contains(ix.columns)) << t.name.toStdString();
        }
    }

    data::TemplateRepository &templates = store->templates();
    ASSERT_TRUE(templates.onServer());
    EXPECT_EQ(*templates.names(), (QStringList{u"calc.xltx"_s, u"menucalc.xltx"_s}));
    EXPECT_EQ(*templates.read(u"calc.xltx"_s), platform::defaultTemplate(u"calc.xltx"_s));
    ASSERT_TRUE(templates.write(u"calc.xltx"_s, "свой бланк"));
    EXPECT_FALSE(templates.write(u"../calc.xltx"_s, "x")) << "a template is a file name, not a path";
    const QString folder = *templates.localFolder();
    QFile copy(folder + u"/calc.xltx"_s);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("свой бланк")) << "the workbook writers read the server's templates";
    EXPECT_TRUE(QFile::exists(folder + u"/menucalc.xltx"_s));
}

TEST_F(ServerRootTest, AnOlderServerRootIsBroughtUpToDateWhenOpened)
{
    create();
    // The menu table as a first version left it: no dish number, no index, version 0.
    ASSERT_TRUE(server->exec(u"ALTER TABLE db101.\"Menu\" DROP COLUMN \"NumBl\""_s));
    ASSERT_TRUE(server->exec(u"UPDATE sebestoy.schema_version SET version = 0 WHERE schema_name = 'db101'"_s));
    ASSERT_TRUE(server->exec(u"INSERT INTO db101.\"Menu\" (\"Date\", \"ID_Real\", \"NameMenu\", \"NameBl\")"
                             " VALUES ('01.02.2024', 1, 'Основное меню', 'Борщ')"_s));
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->mainDatabase().columns(u"Menu"_s).contains(u"NumBl"_s));
    EXPECT_EQ(data::schemaVersionOf(store->mainDatabase()), data::schemaVersion());
    const QList<data::SavedMenuRow> rows = *store->savedMenus().rows({QDate(2024, 2, 1), 1, u"Основное меню"_s});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].dishNumber.isNull());
}

TEST_F(ServerRootTest, TheServerKeepsEachRoleToItsRights)
{
    create();
    auto owner = open();
    ASSERT_TRUE(owner);
    const int canteen = *owner->pointsOfSale().add(u"Столовая"_s);
    const int buffet = *owner->pointsOfSale().add(u"Буфет"_s);
    data::NewDelivery d;
    d.productCode = 5;
    d.supplierId = *owner->suppliers().addEmpty();
    d.price = 10;
    d.quantity = 1;
    d.date = QDate(2026, 3, 5);
    d.unitId = 1;
    const int row = *owner->deliveries().add(d);
    const data::SavedMenuKey buffetMenu{QDate(2026, 3, 5), buffet, u"Основное меню"_s};
    ASSERT_TRUE(owner->savedMenus().replace(buffetMenu, {line(u"Борщ"_s)}));

    const QString kitchen = server->role(u"kitchen"_s);
    const QString economist = server->role(u"economist"_s);
    ASSERT_TRUE(data::grantRole(*owner, kitchen, {data::RoleGrant::Kind::Kitchen, {u"Столовая"_s}}));
    ASSERT_TRUE(data::grantRole(*owner, economist, {data::RoleGrant::Kind::Economist, {}}));
    const auto unknown = data::grantRole(*owner, kitchen, {data::RoleGrant::Kind::Kitchen, {u"Кафе"_s}});
    ASSERT_FALSE(unknown);
    EXPECT_TRUE(unknown.error().text.contains(u"«Кафе»"_s));
    EXPECT_TRUE(data::accessRights(*owner)->editCatalogue);
    EXPECT_TRUE(data::accessRights(*owner)->everyPointOfSale) << "the owner is bound by no policy";

    auto k = open(kitchen);
    ASSERT_TRUE(k);
    const data::AccessRights kr = *data::accessRights(*k);
    EXPECT_EQ(kr.role, kitchen);
    EXPECT_FALSE(kr.editCatalogue);
    EXPECT_TRUE(kr.saveMenus);
    EXPECT_FALSE(kr.everyPointOfSale);
    EXPECT_EQ(kr.pointsOfSale, QList<int>{canteen});

    const data::SavedMenuKey canteenMenu{QDate(2026, 3, 5), canteen, u"Основное меню"_s};
    ASSERT_TRUE(k->savedMenus().replace(canteenMenu, {line(u"Щи"_s), line(u"Каша"_s)}));
    EXPECT_EQ(k->savedMenus().rows(canteenMenu)->size(), 2);
    EXPECT_TRUE(k->savedMenus().rows(buffetMenu)->isEmpty()) << "another point's menus are not the kitchen's to load";
    EXPECT_EQ(k->savedMenus().dates()->size(), 1);
    const auto foreign = k->savedMenus().replace(buffetMenu, {line(u"Суп"_s)});
    ASSERT_FALSE(foreign);
    EXPECT_TRUE(foreign.error().text.contains(u"только меню своих точек реализации"_s)) << foreign.error().text.toStdString();
    const auto price = k->deliveries().update(row, {1, 0.01, 0, u"06.03.2026"_s, 1});
    ASSERT_FALSE(price);
    EXPECT_TRUE(price.error().text.contains(u"нет права изменять таблицу «dt102» (цены и наценки)"_s))
        << price.error().text.toStdString();
    EXPECT_TRUE(price.error().text.contains(kitchen));
    EXPECT_EQ(k->deliveries().ofProduct(5)->size(), 1) << "a kitchen reads the prices";
    data::Database &kitchenMain = k->mainDatabase();
    EXPECT_TRUE(kitchenMain.exec(u"INSERT INTO %1 (\"Date\", \"ID_Real\", \"NameBl\", \"Out\") VALUES (?, ?, ?, ?)"
                                 " ON CONFLICT DO NOTHING"_s.arg(kitchenMain.table(data::cardNumbersTable())),
                                 {u"05.03.2026"_s, canteen, u"Щи"_s, u"250"_s}))
        << "a kitchen numbers the costing cards it writes";
    EXPECT_FALSE(k->pointsOfSale().add(u"Кафе"_s));

    auto e = open(economist);
    ASSERT_TRUE(e);
    EXPECT_TRUE(data::accessRights(*e)->editCatalogue);
    EXPECT_FALSE(data::accessRights(*e)->saveMenus);
    EXPECT_TRUE(*e->deliveries().update(row, {1, 11, 0, u"06.03.2026"_s, 1}));
    EXPECT_TRUE(*e->products().setNames(5, u"Сметана"_s, u"Сметана 20 %"_s) == false) << "no product 5, no error";
    EXPECT_EQ(e->savedMenus().rows(buffetMenu)->size(), 1) << "the economist reads every menu";
    const auto menu = e->savedMenus().replace(canteenMenu, {line(u"Омлет"_s)});
    ASSERT_FALSE(menu);
    EXPECT_TRUE(menu.error().text.contains(u"нет права"_s)) << menu.error().text.toStdString();

    // Nothing a refusal touched has changed.
    EXPECT_EQ(owner->savedMenus().rows(buffetMenu)->at(0).dishName, u"Борщ"_s);
    EXPECT_EQ(owner->savedMenus().rows(canteenMenu)->size(), 2);
    EXPECT_DOUBLE_EQ(owner->deliveries().find(row).value()->price.toDouble(), 11);
}

// A data root on disk as years of use leave it: a deleted supplier, a number kept as text with a
// decimal comma, a column and a table the program does not know, its own templates.
class CopyTest : public ServerRootTest
{
protected:
    void SetUp() override
    {
        ServerRootTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        local = std::make_unique<testenv::TempDataRoot>(23);
        auto store = local->openStore();
        ASSERT_TRUE(store);
        for (const QString &name : {u"Молокозавод"_s, u"Хлебозавод\t№1 \\ цех\nвторой"_s, u"Овощебаза"_s})
            ASSERT_TRUE(*store->suppliers().setName(*store->suppliers().addEmpty(), name));
        ASSERT_TRUE(*store->suppliers().remove(3));
        for (int code : {30, 10, 20})
            ASSERT_TRUE(store->products().add(code, u"П"_s + QString::number(code), u"Продукт "_s + QString::number(code)));
        data::Database &products = store->productsDatabase();
        ASSERT_TRUE(products.exec(u"UPDATE %1 SET %2 = '85,5' WHERE %3 = 10"_s.arg(
            products.table(u"dt010"_s), data::quoteIdent(u"Потери1"_s), data::quoteIdent(u"Код"_s))));
        data::Database &main = store->mainDatabase();
        ASSERT_TRUE(main.run(u"ALTER TABLE \"dt101\" ADD COLUMN \"Телефон\" TEXT"_s));
        ASSERT_TRUE(main.exec(u"UPDATE \"dt101\" SET \"Телефон\" = '+7 900' WHERE \"ID\" = 1"_s));
        ASSERT_TRUE(main.run(u"CREATE TABLE \"Заметки\" (\"Текст\" TEXT, \"Число\" INTEGER, \"Данные\" BLOB)"_s));
        ASSERT_TRUE(main.exec(u"INSERT INTO \"Заметки\" VALUES ('первая', 1, x'005cff'), ('вторая', NULL, NULL)"_s));
        ASSERT_TRUE(store->savedMenus().replace({QDate(2026, 3, 5), 1, u"Основное меню"_s},
                                                {line(u"Щи"_s), line(u"Щи"_s), line(u"Каша"_s)}));
        store.reset();
        local->addRecipeBase(u"Супы"_s, u"bl_soup"_s);
        local->addRecipeRow(u"bl_soup"_s, {{1, u"Щи"_s}, {2, u"250"_s}, {13, u"0"_s}, {15, u"bld"_s}});
        local->addRecipeRow(u"bl_soup"_s, {{1, u"Щи"_s}, {14, u"12"_s}, {15, u"pro"_s}, {17, u"80"_s}, {18, u"60"_s},
                                           {20, u"Капуста"_s}, {21, u"Капуста белокочанная"_s}});
        QDir().mkpath(local->dataRoot().templatesPath());
        QFile form(local->dataRoot().templatesPath() + u"/calc.xltx"_s);
        ASSERT_TRUE(form.open(QIODevice::WriteOnly));
        form.write("бланк столовой");
    }

    // What a data root holds, read through the repositories.
    static QStringList contents(data::DataStore &store)
    {
        QStringList out;
        const QList<data::Supplier> suppliers = *store.suppliers().all();
        for (const data::Supplier &s : suppliers)
            out << u"поставщик %1 %2"_s.arg(s.id).arg(s.name);
        for (int p = 1; p <= *store.products().count(); ++p) {
            const data::Product product = *store.products().at(p).value();
            out << u"продукт %1 %2 %3"_s.arg(product.code).arg(product.name).arg(product.losses.values[0].value_or(-1));
        }
        const QList<data::SavedMenuRow> menu = *store.savedMenus().rows({QDate(2026, 3, 5), 1, u"Основное меню"_s});
        for (const data::SavedMenuRow &r : menu)
            out << u"меню %1 %2 %3"_s.arg(r.dishName).arg(r.dishNumber.toInt()).arg(r.cost);
        const QList<data::RecipeProductLine> lines = *store.recipes().productLines(u"bl_soup"_s, u"Щи"_s);
        for (const data::RecipeProductLine &l : lines)
            out << u"рецептура %1 %2"_s.arg(l.productCode, l.fullName);
        out << u"смещение %1"_s.arg(store.recipes().codeOffset());
        out << u"шаблон "_s + QString::fromUtf8(*store.templates().read(u"calc.xltx"_s));
        data::Database &main = store.mainDatabase();
        EXPECT_TRUE(main.select(u"SELECT \"Текст\", \"Число\", \"Данные\" FROM %1 ORDER BY %2"_s.arg(
                                    main.table(u"Заметки"_s), main.storedOrder()),
                                {}, [&](const data::Database::Row &r) {
                                    out << u"заметка %1 %2 %3"_s.arg(r.text(0), r.isNull(1) ? u"-"_s : r.text(1),
                                                                   QString::fromLatin1(r.value(2).toByteArray().toHex()));
                                }));
        out << u"телефон "_s
                + main.scalar(u"SELECT \"Телефон\" FROM %1 WHERE \"ID\" = 1"_s.arg(main.table(u"dt101"_s)))->toString();
        return out;
    }

    std::unique_ptr<testenv::TempDataRoot> local;
};

TEST_F(CopyTest, ARootGoesToTheServerAndBackWithEveryRowAndItsCounters)
{
    QStringList before;
    {
        auto store = local->openStore();
        ASSERT_TRUE(store);
        before = contents(*store);
        QStringList tables;
        const auto pushed = data::pushDataRoot(*store, root, {}, [&](const QString &table, qint64, int done, int total) {
            tables << table;
            EXPECT_LE(done, total);
        });
        ASSERT_TRUE(pushed) << pushed.error().text.toStdString();
        EXPECT_TRUE(tables.contains(u"Заметки"_s) && tables.contains(u"bl_soup"_s)) << tables.join(u' ').toStdString();
        const auto again = data::pushDataRoot(*store, root);
        ASSERT_FALSE(again);
        EXPECT_TRUE(again.error().text.contains(u"уже есть данные"_s)) << again.error().text.toStdString();
    }
    ASSERT_TRUE(before.contains(u"продукт 10 П10 85.5"_s)) << before.join(u'\n').toStdString();

    auto onServer = open();
    ASSERT_TRUE(onServer);
    EXPECT_EQ(contents(*onServer), before);
    EXPECT_EQ(*onServer->suppliers().addEmpty(), 4) << "the key of the deleted supplier is not given again";

    const QString copy = local->path() + u"/копия"_s;
    data::DataRoot pulled = local->dataRoot();
    pulled.folder = copy;
    const auto written = data::pullDataRoot(*onServer, pulled);
    ASSERT_TRUE(written) << written.error().text.toStdString();
    auto back = data::DataStore::open(pulled);
    ASSERT_TRUE(back) << back.error().text.toStdString();
    QStringList after = contents(**back);
    after.removeAll(u"поставщик 4 "_s);
    EXPECT_EQ(after, before);
    EXPECT_EQ(*(*back)->suppliers().addEmpty(), 5);
    EXPECT_FALSE(data::pullDataRoot(*onServer, pulled)) << "a copy goes only into a new folder";
}

TEST_F(CopyTest, APushIntoAPreparedRootFillsItAndAValueTheServerCannotTakeLeavesNothing)
{
    auto store = local->openStore();
    ASSERT_TRUE(store);
    data::Database &main = store->mainDatabase();
    ASSERT_TRUE(main.exec(u"INSERT INTO \"dt102\" (\"KodProd\", \"ID_Sel\", \"Price\") VALUES (10, 1, 'дорого')"_s));
    const auto refused = data::pushDataRoot(*store, root);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().text.contains(u"«dt102»"_s) && refused.error().text.contains(u"«Price»"_s)
                && refused.error().text.contains(u"«дорого»"_s))
        << refused.error().text.toStdString();
    EXPECT_FALSE(data::DataStore::open(root)) << "nothing of the copy stays on the server";

    ASSERT_TRUE(main.exec(u"DELETE FROM \"dt102\" WHERE \"Price\" = 'дорого'"_s));
    create();
    const auto pushed = data::pushDataRoot(*store, root);
    ASSERT_TRUE(pushed) << pushed.error().text.toStdString();
    auto onServer = open();
    ASSERT_TRUE(onServer);
    EXPECT_EQ(contents(*onServer), contents(*store));
}

} // namespace
