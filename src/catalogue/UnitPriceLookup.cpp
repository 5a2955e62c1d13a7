#include "catalogue/UnitPriceLookup.h"

#include "data/StoredValue.h"
#include "shell/SettingsStore.h"

namespace catalogue {

shell::Result<double> UnitPriceLookup::unitPrice(int productCode, const PriceOptions &options)
{
    if (productCode == 0)
        productCode = 1;

    auto rows = m_deliveries.ofProduct(productCode, options.supplierId);
    if (!rows)
        return rows.error();
    if (rows->size() != 1)
        return 0.0;
    const data::Delivery &row = rows->first();

    double price = data::storedNumber(row.price).value_or(0.0);
    if (options.withRowMarkup) {
        if (const auto markup = data::storedNumber(row.markup))
            price = withMarkup(price, *markup);
    }
    double factor = 1.0;
    if (const std::optional<int> unit = data::storedInt(row.unitId)) {
        auto f = unitFactor(*unit);
        if (!f)
            return f.error();
        factor = *f;
    }
    if (options.pointOfSaleId != 0) {
        auto markups = m_rules.markupsAt(productCode, options.pointOfSaleId);
        if (!markups)
            return markups.error();
        if (markups->size() == 1) {
            if (const auto markup = data::storedNumber(markups->first()))
                price = withMarkup(price, *markup);
        }
    }
    if (options.withUnitFactor)
        price *= factor;
    return withMarkup(price, m_settings.globalMarkup());
}

shell::Result<double> UnitPriceLookup::unitFactor(int unitId)
{
    auto f = m_units.factorOf(unitId);
    if (!f)
        return f.error();
    return f->value_or(1.0);
}

} // namespace catalogue
