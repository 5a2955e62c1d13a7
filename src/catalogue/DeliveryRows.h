#pragma once
// The delivery rows of a product as the price grid shows them, and one edited cell stored back
// into its row.

#include "data/DeliveryRepository.h"
#include "data/SupplierRepository.h"
#include "data/UnitRepository.h"
#include "shell/Result.h"

#include <QList>
#include <QString>
#include <optional>

namespace catalogue {

// The supplier a delivery row names when that supplier no longer exists: «(удалён)».
QString deletedSupplierName();

// The texts of one grid line.
struct DeliveryLine
{
    QString supplierName; // deletedSupplierName() when the supplier is gone
    QString quantity;     // as stored
    QString price;        // "0.00", empty when not stored
    QString markup;       // "0.00", empty when not stored
    QString date;         // as stored
    int supplierId = 0;
    int rowId = 0;
    QString unit;         // the unit's short name; empty when the unit is gone
    QString exactPrice;   // the stored price in full, for the editor: 0,004 rather than 0,00
    QString exactMarkup;
    bool prices = false;  // the row the costing takes the product's price from
    data::Delivery seen;  // the row as read: an edit is stored only while the row still holds it
};

// Every delivery row of the product, in stored order.
shell::Result<QList<DeliveryLine>> deliveryLines(data::DeliveryRepository &deliveries,
                                                 const data::SupplierRepository &suppliers,
                                                 const data::UnitRepository &units, int productCode);

// The unit of the product's newest delivery whose unit still exists, for its next delivery.
shell::Result<std::optional<int>> lastDeliveryUnit(data::DeliveryRepository &deliveries,
                                                   const data::SupplierRepository &suppliers,
                                                   const data::UnitRepository &units, int productCode);

enum class DeliveryStored {
    Stored,
    UnitKeyNotFound, // no unit of that short name, or its row is gone
    RowNotFound,
    BadNumber,
    ChangedMeanwhile, // another user changed the row since it was read; nothing was stored
};

// Stores one edited cell into the delivery row `seen` (as it was read) and nothing else of the
// row: a typed price or mark-up (empty text is 0), or a unit by the first unit of its short name.
// The edit is stored only while the row still holds what was read, so that another user's edit
// stored meanwhile is never written over.
shell::Result<DeliveryStored> storeDeliveryCell(data::DeliveryRepository &deliveries, data::UnitRepository &units,
                                                const data::Delivery &seen, data::DeliveryValue cell,
                                                const QString &text);

} // namespace catalogue
