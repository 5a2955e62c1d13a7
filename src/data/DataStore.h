#pragma once
// The open data of one data root: its three databases and a repository for every stored table.
// The start-up (and every command, and every test) makes one and passes down what each part
// needs; there is no other way to reach the data.

#include "data/DataRoot.h"
#include "data/Database.h"
#include "data/DeliveryRepository.h"
#include "data/MarkupRuleRepository.h"
#include "data/PointOfSaleRepository.h"
#include "data/ProductRepository.h"
#include "data/RecipeRepository.h"
#include "data/SavedMenuRepository.h"
#include "data/SupplierRepository.h"
#include "data/TemplateRepository.h"
#include "data/UnitRepository.h"

#include <memory>

namespace data {

class DataStore
{
public:
    // Checks and opens the three files of the root in the order main, products, recipe-base
    // list: a missing, damaged, locked or foreign file (an old Access file among them) gives the
    // message naming it, and nothing stays open. A server root is connected to (one connection
    // for its three schemas), refused with a message when it holds no data of the program, and
    // brought up to the current schema version.
    static shell::Result<std::unique_ptr<DataStore>> open(const DataRoot &root);
    // Over databases opened elsewhere; `program` is the program schema of a server root.
    DataStore(const DataRoot &root, std::unique_ptr<Database> main, std::unique_ptr<Database> products,
              std::unique_ptr<Database> recipes, std::unique_ptr<Database> program = nullptr);
    ~DataStore();
    DataStore(const DataStore &) = delete;
    DataStore &operator=(const DataStore &) = delete;

    const DataRoot &root() const { return m_root; }
    const TableNames &tables() const { return m_root.tables; }

    Database &mainDatabase() { return *m_main; }
    Database &productsDatabase() { return *m_products; }
    Database &recipeDatabase() { return *m_recipes; }
    bool isServer() const { return m_program != nullptr; }
    // The program's own schema of a server root; nullptr for a folder.
    Database *programDatabase() { return m_program.get(); }

    SupplierRepository &suppliers() { return m_suppliers; }
    DeliveryRepository &deliveries() { return m_deliveries; }
    MarkupRuleRepository &markupRules() { return m_markupRules; }
    UnitRepository &units() { return m_units; }
    PointOfSaleRepository &pointsOfSale() { return m_pointsOfSale; }
    SavedMenuRepository &savedMenus() { return m_savedMenus; }
    ProductRepository &products() { return m_productsRepository; }
    RecipeRepository &recipes() { return m_recipesRepository; }
    TemplateRepository &templates() { return m_templates; }

private:
    DataRoot m_root;
    std::unique_ptr<Database> m_main;
    std::unique_ptr<Database> m_products;
    std::unique_ptr<Database> m_recipes;
    std::unique_ptr<Database> m_program;
    SupplierRepository m_suppliers;
    DeliveryRepository m_deliveries;
    MarkupRuleRepository m_markupRules;
    UnitRepository m_units;
    PointOfSaleRepository m_pointsOfSale;
    SavedMenuRepository m_savedMenus;
    ProductRepository m_productsRepository;
    RecipeRepository m_recipesRepository;
    TemplateRepository m_templates;
};

} // namespace data
