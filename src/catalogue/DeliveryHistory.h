#pragma once
// Deliveries are history: a product keeps every delivery row it ever had, and the newest row of a
// supplier (the latest date; on the same date the row recorded last, the highest ID) is the one
// that prices the product. The same order answers "what did the product cost on a date".

#include "data/DeliveryRepository.h"
#include "shell/Result.h"

#include <QDate>
#include <QList>

#include <optional>

namespace catalogue {

// The date of a delivery row (stored as dd.MM.yyyy); invalid when the row holds none or another
// text. A row without a date counts as older than every dated one.
QDate deliveryDate(const data::Delivery &row);

// Whether the row had been delivered by the end of `day`: dated on or before it, or not dated.
bool isDeliveredBy(const data::Delivery &row, const QDate &day);

// Whether row `a` is newer than row `b`: a later date, or the same date and a higher ID.
bool isNewerDelivery(const data::Delivery &a, const data::Delivery &b);

// The row that priced the product at the end of `day`: the newest of `rows` dated on or before
// it. Without a day, the newest of all (the one the costing uses now). Nothing when no row
// qualifies. The rows may be of one supplier or of several.
std::optional<data::Delivery> deliveryAsOf(const QList<data::Delivery> &rows, std::optional<QDate> day = std::nullopt);

// The row of `rows` (one product's, of one supplier or of several) that the costing prices the
// product with now.
std::optional<data::Delivery> currentDelivery(const QList<data::Delivery> &rows);

// The delivery row of product `productCode` from `supplierId` (0: any supplier) that priced it at
// the end of `day` (none: now), read from the repository.
shell::Result<std::optional<data::Delivery>> deliveryAsOf(data::DeliveryRepository &deliveries, int productCode,
                                                          int supplierId, std::optional<QDate> day = std::nullopt);

} // namespace catalogue
