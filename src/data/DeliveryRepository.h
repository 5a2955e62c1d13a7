#pragma once
// Delivery rows of the price table (main database): a supplier's price of one unit of a
// product, with the row's own mark-up, the quantity delivered, the date and the unit. The same
// table holds the mark-up rules (MarkupRuleRepository).

#include "data/Database.h"

#include <QHash>

#include <QDate>
#include <QList>
#include <optional>

namespace data {

struct Delivery
{
    int id = 0;
    int productCode = 0;
    int supplierId = 0;
    QVariant quantity; // the values as stored (numbers, texts from old files, or Null)
    QVariant price;
    QVariant markup;
    QVariant unitId;
    QVariant date;
};

// A delivery row as the product card lists it, with its supplier's name and unit's short name
// (empty when the supplier or the unit no longer exists).
struct ListedDelivery
{
    Delivery row;
    QString supplierName;
    QString unitShortName;
    bool supplierExists = true;
    bool unitExists = true;
};

// The delivery rows of one supplier: how many, and of how many products.
struct SupplierDeliveries
{
    int rows = 0;
    int products = 0;
};

// The values of a delivery row that the product card edits one at a time.
enum class DeliveryValue { Price, Markup, Unit };

struct NewDelivery
{
    int productCode = 0;
    int supplierId = 0;
    double quantity = 0;
    double price = 0;
    double markup = 0;
    QDate date;
    int unitId = 0;
};

// What an edit of a delivery row stores.
struct DeliveryEdit
{
    double quantity = 0;
    double price = 0;
    double markup = 0;
    QString date;
    int unitId = 0;
};

class DeliveryRepository
{
public:
    DeliveryRepository(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

    // The delivery rows of a product from `supplierId`, or from any supplier (ID_Sel > 0) when
    // it is 0; in stored order.
    shell::Result<QList<Delivery>> ofProduct(int productCode, int supplierId = 0);
    // Every delivery row of `supplierId`, or of any supplier (ID_Sel > 0) when it is 0; in stored
    // order.
    shell::Result<QList<Delivery>> ofSupplier(int supplierId);
    // Every delivery row of the product, in stored order, with its supplier and unit when they
    // still exist.
    shell::Result<QList<ListedDelivery>> listedOfProduct(int productCode, const QString &suppliersTable,
                                                         const QString &unitsTable);
    // The same for several products in one statement, by product code (a code without rows has
    // none).
    shell::Result<QHash<int, QList<ListedDelivery>>> listedOfProducts(const QList<int> &productCodes,
                                                                      const QString &suppliersTable,
                                                                      const QString &unitsTable);
    shell::Result<std::optional<Delivery>> find(int id);
    shell::Result<int> add(const NewDelivery &d);
    // Adds every row, in the order given, in a few statements (inside the caller's transaction
    // when there is one).
    shell::Status addAll(const QList<NewDelivery> &rows);
    shell::Result<bool> update(int id, const DeliveryEdit &edit);
    // Stores one value of row `id` and leaves the others as they are; false when the row is gone.
    shell::Result<bool> setValue(int id, DeliveryValue what, const QVariant &value);
    shell::Result<SupplierDeliveries> countOfSupplier(int supplierId);
    shell::Result<int> removeOfSupplier(int supplierId);
    // Stores the edit into the row `seen` only while the row still holds the values `seen` was
    // read with (find(), ofProduct(), listedOfProduct()): an edit another user stored meanwhile
    // is reported, not overwritten.
    shell::Result<RowEdit> updateIfUnchanged(const Delivery &seen, const DeliveryEdit &edit);
    // setValue for a row `seen` as it was read: stored only while the row still holds those values.
    shell::Result<RowEdit> setValueIfUnchanged(const Delivery &seen, DeliveryValue what, const QVariant &value);
    shell::Result<bool> remove(int id);
    // The largest product code the table names (delivery rows and mark-up rules); 0 when empty.
    shell::Result<int> largestProductCode();

    const QString &tableName() const { return m_table; }

private:
    QString listedSql(const QString &codeCondition, const QString &suppliersTable, const QString &unitsTable) const;
    QString insertHead() const;

    Database &m_db;
    QString m_table;
};

} // namespace data
