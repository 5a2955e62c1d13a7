#pragma once
// The delivery rows of a product as the price grid shows them, and the cells of an edited row
// stored back into its row.

#include "data/DeliveryRepository.h"
#include "data/SupplierRepository.h"
#include "data/UnitRepository.h"
#include "shell/Result.h"

#include <QList>
#include <QString>

namespace catalogue {

// The texts of one grid line.
struct DeliveryLine
{
    QString supplierName;
    QString quantity;    // as stored
    QString price;       // "0.00", empty when not stored
    QString markup;      // "0.00", empty when not stored
    QString date;        // as stored
    int supplierId = 0;
    int rowId = 0;
    QString unit;        // the unit's short name
};

// The product's delivery rows whose supplier and unit exist, in stored order.
shell::Result<QList<DeliveryLine>> deliveryLines(data::DeliveryRepository &deliveries,
                                                 const data::SupplierRepository &suppliers,
                                                 const data::UnitRepository &units, int productCode);

// The cells of an edited line, as the grid holds them.
struct DeliveryCells
{
    QString quantity;
    QString price;
    QString markup;
    QString date;
    QString unit; // short name
};

enum class DeliveryStored {
    Stored,
    UnitKeyNotFound, // no unit of that short name, or the row is gone
    RowNotFound,
    BadNumber,
};

// Stores the cells into delivery row `rowId`: empty numbers as 0, the unit by the first unit of
// its short name.
shell::Result<DeliveryStored> storeDeliveryCells(data::DeliveryRepository &deliveries, data::UnitRepository &units,
                                                 int rowId, const DeliveryCells &cells);

} // namespace catalogue
