#pragma once
// The price of one unit of a product as the costing uses it, and the factor of a unit of
// measure. Only reads.

#include "data/DeliveryRepository.h"
#include "data/MarkupRuleRepository.h"
#include "data/UnitRepository.h"
#include "shell/Result.h"

#include <QDate>
#include <QHash>
#include <optional>

namespace data {
class DataStore;
class ProductRepository;
class SupplierRepository;
} // namespace data

namespace shell {
class SettingsStore;
}

namespace catalogue {

struct PriceOptions
{
    int supplierId = 0;          // 0: a delivery row of any supplier
    bool withRowMarkup = true;   // the delivery row's own mark-up
    int pointOfSaleId = 0;       // 0: no point-of-sale rule
    bool withUnitFactor = true;  // the unit's factor
    // The price at the end of that day: from the newest delivery dated on or before it. None:
    // the price now, from the newest delivery of all.
    std::optional<QDate> asOf;
};

// Why a product has no price (its unit price is 0).
enum class PriceGap {
    None,            // priced
    NoDelivery,      // no delivery row (of the supplier named; delivered by the day asked for)
    SupplierDeleted, // delivery rows only of a supplier that no longer exists
    ZeroPrice,       // the delivery that prices it holds no price, or 0
    ProductMissing,  // no such product in the product base (and no delivery to price it)
};

// The reason as a user reads it in a line of a card, a tree or a warning: "нет поставки".
QString priceGapText(PriceGap gap);

struct UnitPrice
{
    double value = 0;              // 0 whenever gap is not None
    PriceGap gap = PriceGap::None;
    int deliveryId = 0;            // the delivery row that gave the price; 0 when none
};

class UnitPriceLookup
{
public:
    // Over the data root's repositories.
    UnitPriceLookup(data::DataStore &store, const shell::SettingsStore &settings);
    // Over repositories given one by one; without `products` a missing product reads as one
    // without deliveries.
    UnitPriceLookup(data::DeliveryRepository &deliveries, data::MarkupRuleRepository &rules,
                    data::UnitRepository &units, const data::SupplierRepository &suppliers,
                    data::ProductRepository *products, const shell::SettingsStore &settings);

    // The price of one unit of `productCode` (0 means product 1) with the reason when there is
    // none. The newest delivery row (by date, then by ID) of the supplier named, or of any
    // supplier, whose supplier still exists gives the price (with `asOf`, the newest delivered by
    // the end of that day); then the row's own mark-up, the
    // rule of the point of sale when the product has exactly one rule there, the unit's factor,
    // and always the global mark-up.
    shell::Result<UnitPrice> price(int productCode, const PriceOptions &options = {});
    // The same price without its reason.
    shell::Result<double> unitPrice(int productCode, const PriceOptions &options = {});
    // The factor of unit `unitId`: its Koef when exactly one unit row has that ID, else 1.
    shell::Result<double> unitFactor(int unitId);

    // Reads at once what price() needs for the products `productCodes` at the point of sale
    // `pointOfSaleId` (their delivery rows, their rules there, the units): a few statements in
    // all, where pricing them one by one costs some for each. price() answers from that for
    // those products and that point until forgetReadAhead(), so the caller holds it only for
    // the one piece of work (a dish being added), and a price changed later is seen.
    shell::Status readAhead(const QList<int> &productCodes, int pointOfSaleId);
    void forgetReadAhead();

private:
    shell::Result<PriceGap> gapWithoutDelivery(int productCode, bool orphansOnly);
    shell::Result<QList<data::ListedDelivery>> deliveriesOf(int productCode);
    shell::Result<QList<QVariant>> markupsOf(int productCode, int pointOfSaleId);

    struct ReadAhead
    {
        int pointOfSaleId = 0;
        QHash<int, QList<data::ListedDelivery>> deliveries; // every code read, rows or not
        QHash<int, QList<QVariant>> markups;                // at pointOfSaleId
        QHash<int, std::optional<double>> factors;          // every unit
    };
    std::optional<ReadAhead> m_readAhead;

    data::DeliveryRepository &m_deliveries;
    data::MarkupRuleRepository &m_rules;
    data::UnitRepository &m_units;
    const shell::SettingsStore &m_settings;
    QString m_suppliersTable;
    data::ProductRepository *m_products = nullptr;
};

// A price p raised by a mark-up of `percent`: p × (100 + percent) / 100.
inline double withMarkup(double price, double percent)
{
    return price * (100.0 + percent) / 100.0;
}

} // namespace catalogue
