#pragma once
// Which delivery row prices a product. Deliveries are history: every delivery recorded stays a
// row, and the newest one gives the price.

#include "data/DeliveryRepository.h"

#include <QDate>
#include <QList>
#include <optional>

namespace catalogue {

// The date of a delivery row as stored: "dd.MM.yyyy" (a time after it is ignored), or a date
// value; invalid when it cannot be read.
QDate deliveryDate(const QVariant &stored);

// True when delivery `a` is newer than `b`: a later date, or on the same date the row added
// later (the higher ID). A row without a readable date is older than any dated one.
bool isNewerDelivery(const data::Delivery &a, const data::Delivery &b);

// The row among `rows` that prices the product: the newest row of `supplierId` (any supplier
// when 0) whose supplier still exists. -1 when there is none.
qsizetype pricingDeliveryIndex(const QList<data::ListedDelivery> &rows, int supplierId = 0);

// The unit of the product's newest delivery whose unit still exists, for a new delivery.
std::optional<int> lastDeliveryUnit(const QList<data::ListedDelivery> &rows);

} // namespace catalogue
