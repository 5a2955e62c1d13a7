/*
 * Opens a data root, either a folder of three files or one server database, and builds the
 * repositories over it. Folder files are probed, then opened one by one; a server gives one
 * connection that its schemas share, each of the three data schemas being migrated before use.
 * Both paths end in the same constructor, where the presence of a program database decides where
 * templates come from and whether table captions are registered.
 */
#include "data/DataStore.h"

#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/ServerSchema.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

shell::Result<std::unique_ptr<DataStore>> openServer(const DataRoot &root)
{
    auto server = lookAtServer(root);
    if (!server)
        return server.error();
    // Anything but All is refused here, ahead of the first migrateSchema call below.
    if (server->contents != ServerContents::All)
        return shell::Error(u"В базе данных «%1» нет данных Себестоя. Создайте их командой\n"
                            "sebestoy-cli init %1\n"
                            "или перенесите на сервер корень данных с диска командой\n"
                            "sebestoy-cli push КОРЕНЬ_ДАННЫХ %1"_s.arg(root.serverUri),
                            root.serverUri);
    // Slots follow `order`, and the constructor call relies on that: 0 is main, 1 products, 2 the
    // recipe-base list. A return from inside the loop destroys those already opened.
    std::unique_ptr<Database> opened[3];
    const DbFile order[] = {DbFile::Main, DbFile::Products, DbFile::BlList};
    QStringList schemas{programSchema()};
    for (int i = 0; i < 3; ++i) {
        opened[i] = serverDatabase(server->connection, root, order[i]);
        if (auto s = migrateSchema(*opened[i], order[i], root.tables); !s)
            return s.error();
        schemas << serverSchema(order[i]);
    }
    // The list now holds four names, the program schema and the three just migrated.
    server->connection->readPrivileges(schemas);
    return std::make_unique<DataStore>(root, std::move(opened[0]), std::move(opened[1]), std::move(opened[2]),
                                       programDatabase(server->connection, root));
}

// What each table holds, for the server's refusals.
void describeTables(Connection &connection, const TableNames &t)
{
    const QString main = serverSchema(DbFile::Main);
    connection.setCaption(main, t.suppliers, u"поставщики"_s);
    // One caption serves deliveries and markup rules alike, since both repositories sit on the
    // price table.
    connection.setCaption(main, t.price, u"цены и наценки"_s);
    connection.setCaption(main, t.real, u"точки реализации"_s);
    connection.setCaption(main, t.nakl, u"накладные"_s);
    connection.setCaption(main, t.edi, u"единицы измерения"_s);
    connection.setCaption(main, t.menu, u"сохранённые меню"_s);
    connection.setCaption(main, cardNumbersTable(), u"номера калькуляционных карточек"_s);
    connection.setCaption(serverSchema(DbFile::Products), t.products, u"продукты и потери"_s);
    connection.setCaption(serverSchema(DbFile::BlList), t.blBases, u"список баз рецептур"_s);
    connection.setCaption(programSchema(), serverTables::kTemplates, u"шаблоны документов"_s);
}

} // namespace

shell::Result<std::unique_ptr<DataStore>> DataStore::open(const DataRoot &root)
{
    if (root.isServer())
        return openServer(root);
    const DbFile order[] = {DbFile::Main, DbFile::Products, DbFile::BlList};
    // All three files are probed before the first is opened, because openFile also migrates: when
    // the third file fails its probe, the first two have not been migrated.
    for (DbFile f : order) {
        const QString path = root.dbPath(f);
        const ProbeResult probe = probeDatabaseFile(path);
        if (!probe.ok)
            return shell::Error(openFailureText(path, probe, root.folder), path);
    }
    std::unique_ptr<Database> opened[3];
    for (int i = 0; i < 3; ++i) {
        auto db = Database::openFile(root.dbPath(order[i]), order[i], root.tables);
        if (!db)
            return db.error();
        opened[i] = std::move(db.value());
    }
    return std::make_unique<DataStore>(root, std::move(opened[0]), std::move(opened[1]), std::move(opened[2]));
}

// Members are initialised in the order the class declares them, so the databases must stay
// declared above the repositories built on them. The first three pointers must not be null.
DataStore::DataStore(const DataRoot &root, std::unique_ptr<Database> main, std::unique_ptr<Database> products,
                     std::unique_ptr<Database> recipes, std::unique_ptr<Database> program)
    : m_root(root), m_main(std::move(main)), m_products(std::move(products)), m_recipes(std::move(recipes)),
      m_program(std::move(program)),
      m_suppliers(*m_main, root.tables.suppliers), m_deliveries(*m_main, root.tables.price),
      m_markupRules(*m_main, root.tables.price), m_units(*m_main, root.tables.edi),
      m_pointsOfSale(*m_main, root.tables.real), m_savedMenus(*m_main, root.tables.menu),
      m_productsRepository(*m_products, root.tables.products),
      m_recipesRepository(*m_recipes, root.tables.blBases, readCodeOffset(*m_recipes)),
      m_templates(m_program ? TemplateRepository(*m_program) : TemplateRepository(root.templatesPath()))
{
    if (m_program)
        describeTables(*m_main->sharedConnection(), root.tables);
}

DataStore::~DataStore() = default;

} // namespace data
