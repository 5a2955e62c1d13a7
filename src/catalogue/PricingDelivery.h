#pragma once
// Which of a product's listed delivery rows prices it: the newest (DeliveryHistory.h) of those
// whose supplier still exists, since a deleted supplier's row prices nothing.

#include "data/DeliveryRepository.h"

#include <QDate>
#include <QList>
#include <optional>

namespace catalogue {

// The row among `rows` that prices the product: the newest row of `supplierId` (any supplier
// when 0) whose supplier still exists; with `day`, the newest of those dated on or before it (the
// row that priced the product at the end of that day; a row without a date counts as older than
// every dated one). -1 when there is none.
qsizetype pricingDeliveryIndex(const QList<data::ListedDelivery> &rows, int supplierId = 0,
                               std::optional<QDate> day = std::nullopt);

// The unit of the product's newest delivery whose unit still exists, for a new delivery.
std::optional<int> lastDeliveryUnit(const QList<data::ListedDelivery> &rows);

} // namespace catalogue
