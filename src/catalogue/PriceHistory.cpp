/*
 * Turns a product's delivery rows into a dated list of prices and that list into a table of texts.
 * productPriceHistory reads the rows, marks the one that sets today's price and sorts them;
 * priceHistoryTable only formats the result, keeping its order. A failed read is returned as the
 * error, while a product without deliveries gives an empty list and a table with captions alone.
 */
#include "catalogue/PriceHistory.h"

#include "catalogue/DeliveryHistory.h"
#include "catalogue/DeliveryRows.h"
#include "catalogue/PricingDelivery.h"
#include "data/DeliveryRepository.h"
#include "data/StoredValue.h"
#include "data/SupplierRepository.h"
#include "data/UnitRepository.h"
#include "shell/Numbers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

shell::Result<QList<PricePoint>> productPriceHistory(data::DeliveryRepository &deliveries,
                                                     const data::SupplierRepository &suppliers,
                                                     const data::UnitRepository &units, int productCode)
{
    auto rows = deliveries.listedOfProduct(productCode, suppliers.tableName(), units.tableName());
    if (!rows)
        return rows.error();
    // The index refers to the rows as they were read, so the mark is copied to its point in the
    // loop below, before sorting changes the positions.
    const qsizetype pricing = pricingDeliveryIndex(*rows);
    QList<PricePoint> points;
    points.reserve(rows->size());
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const data::ListedDelivery &r = rows->at(i);
        PricePoint p;
        p.deliveryId = r.row.id;
        p.date = deliveryDate(r.row);
        // A date that cannot be read is shown as its stored text, so the user still sees what the
        // row holds.
        p.dateText = p.date.isValid() ? p.date.toString(u"dd.MM.yyyy"_s) : data::storedText(r.row.date);
        p.supplierId = r.row.supplierId;
        p.supplierName = r.supplierExists ? r.supplierName : deletedSupplierName();
        p.price = data::storedNumber(r.row.price);
        p.unit = r.unitShortName;
        p.prices = i == pricing;
        points.append(p);
    }
    // Oldest first: the reverse of the order in which the costing prefers rows.
    std::stable_sort(points.begin(), points.end(), [](const PricePoint &a, const PricePoint &b) {
        // Two undated rows compare equal by date and fall through to the id. For example, undated
        // row 9, row 7 of 01.02.2024 and row 3 of the same day come out as 9, 3, 7.
        if (a.date.isValid() != b.date.isValid())
            return !a.date.isValid();
        if (a.date != b.date)
            return a.date < b.date;
        return a.deliveryId < b.deliveryId;
    });
    return points;
}

QList<QStringList> priceHistoryTable(const QList<PricePoint> &points)
{
    QList<QStringList> table{
        {u"Дата поступления"_s, u"Поставщик"_s, u"Цена за 1 ед."_s, u"Ед.изм."_s, u"Определяет цену"_s}};
    // A row without a price gives an empty cell, which keeps it apart from a stored price of 0.
    for (const PricePoint &p : points)
        table.append({p.dateText, p.supplierName, p.price ? shell::formatNumber(*p.price) : QString(), p.unit,
                      p.prices ? u"да"_s : QString()});
    return table;
}

} // namespace catalogue
