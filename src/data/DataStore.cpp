#include "data/DataStore.h"

#include "data/DatabaseFile.h"

namespace data {

shell::Result<std::unique_ptr<DataStore>> DataStore::open(const DataRoot &root)
{
    const DbFile order[] = {DbFile::Main, DbFile::Products, DbFile::BlList};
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

DataStore::DataStore(const DataRoot &root, std::unique_ptr<Database> main, std::unique_ptr<Database> products,
                     std::unique_ptr<Database> recipes)
    : m_root(root), m_main(std::move(main)), m_products(std::move(products)), m_recipes(std::move(recipes)),
      m_suppliers(*m_main, root.tables.suppliers), m_deliveries(*m_main, root.tables.price),
      m_markupRules(*m_main, root.tables.price), m_units(*m_main, root.tables.edi),
      m_pointsOfSale(*m_main, root.tables.real), m_savedMenus(*m_main, root.tables.menu),
      m_productsRepository(*m_products, root.tables.products),
      m_recipesRepository(*m_recipes, root.tables.blBases, [this] {
          QSqlDatabase db = m_recipes->connection();
          return readCodeOffset(db);
      }())
{
}

DataStore::~DataStore() = default;

} // namespace data
