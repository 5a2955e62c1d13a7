/*
 * Picks one delivery out of a product's list by scanning for the newest row that passes a filter.
 * Both public functions supply just the filter and share the scan, so they agree on what "newest"
 * means.
 */
#include "catalogue/PricingDelivery.h"

#include "catalogue/DeliveryHistory.h"
#include "data/StoredValue.h"

#include <functional>

namespace catalogue {

namespace {

// Returns an index into `rows`, or -1 when no row passes. The best < 0 test comes first so that
// rows.at(best) is not reached with -1.
qsizetype newestIndex(const QList<data::ListedDelivery> &rows,
                      const std::function<bool(const data::ListedDelivery &)> &counts)
{
    qsizetype best = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (counts(rows.at(i)) && (best < 0 || isNewerDelivery(rows.at(i).row, rows.at(best).row)))
            best = i;
    }
    return best;
}

} // namespace

qsizetype pricingDeliveryIndex(const QList<data::ListedDelivery> &rows, int supplierId, std::optional<QDate> day)
{
    return newestIndex(rows, [supplierId, day](const data::ListedDelivery &r) {
        return r.supplierExists && (supplierId == 0 || r.row.supplierId == supplierId)
               && (!day || isDeliveredBy(r.row, *day));
    });
}

std::optional<int> lastDeliveryUnit(const QList<data::ListedDelivery> &rows)
{
    const qsizetype i = newestIndex(rows, [](const data::ListedDelivery &r) { return r.unitExists; });
    // Without a row whose unit exists there is no index to read from.
    if (i < 0)
        return std::nullopt;
    return data::storedInt(rows.at(i).row.unitId);
}

} // namespace catalogue
