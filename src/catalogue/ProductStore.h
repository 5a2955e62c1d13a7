#pragma once
// The products table (connection 2) as the product card and the picker walk it: the products
// record set over the whole table in stored order. Another window may query connection 2 at any
// time, so every operation here that moves or stores first puts the record set back on the
// whole table and on the product it is given.

#include "catalogue/LossVariants.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace catalogue {

struct ProductRow
{
    int code = 0;
    QString name;     // Имя
    QString fullName; // Имя2
    LossData loss;
};

enum class ProductMove { First, Previous, Next, Last };

// Connection 2's record set := the whole products table, first product current. False when the
// engine rejected the query.
bool queryProducts();
// queryProducts, then product `code` current. False when there is no such product.
bool positionOnProduct(int code);

// The products record set's current record (after one of the calls here or a move).
bool hasCurrentProduct();
ProductRow readCurrentProduct();
int productCount();
int currentProductPosition(); // 1-based, 0 when none

// Moves from product `fromCode` (from the first product when it is gone). True when a product is
// current afterwards.
bool moveProducts(int fromCode, ProductMove move);
// queryProducts and the product at position p (1-based) current.
bool moveToProductPosition(int p);

// The code a new product gets: one more than the largest code in use, counting the product codes
// of the price table too, so a new product never inherits rows of a deleted one; 1 for an empty base.
int nextProductCode();
// Appends a product (Out 100) with the next code and the names; the record set is left on it.
std::optional<int> appendProduct(const QString &name, const QString &fullName);

bool storeProductNames(int code, const QString &name, const QString &fullName);
bool storeSeasonal(int code, bool seasonal);
bool storeLoss(int code, const LossData &loss);
bool deleteProduct(int code);

// Full names (Имя2) of every product in stored order; the record set is left on the first product.
QStringList productFullNames();

} // namespace catalogue
