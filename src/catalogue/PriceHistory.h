#pragma once
// A product's prices over time: every delivery row it has, oldest first, with its supplier, its
// price of one unit and the row the costing prices the product with now. The card's price chart
// and `sebestoy-cli history --product` show the same list.

#include "shell/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class DeliveryRepository;
class SupplierRepository;
class UnitRepository;
} // namespace data

namespace catalogue {

struct PricePoint
{
    int deliveryId = 0;
    QDate date;       // invalid when the row holds no date (or not one of the form dd.MM.yyyy)
    QString dateText; // as stored
    int supplierId = 0;
    QString supplierName; // deletedSupplierName() when the supplier is gone
    std::optional<double> price; // of one unit, as stored; none when the row holds none
    QString unit;     // the unit's short name; empty when the unit is gone
    bool prices = false; // the row the costing takes the product's price from now
};

// The delivery rows of `productCode` by date, oldest first (rows without a date first, as the
// costing counts them older than every dated one; on one date in the order recorded).
shell::Result<QList<PricePoint>> productPriceHistory(data::DeliveryRepository &deliveries,
                                                     const data::SupplierRepository &suppliers,
                                                     const data::UnitRepository &units, int productCode);

// The list as a table, its captions first: date, supplier, price of one unit (in full, decimal
// comma), unit, «да» for the row that prices the product.
QList<QStringList> priceHistoryTable(const QList<PricePoint> &points);

} // namespace catalogue
