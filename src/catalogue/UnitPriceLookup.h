#pragma once
// The price of one unit of a product as the costing uses it, and the factor of a unit of
// measure. Only reads.

#include "data/DeliveryRepository.h"
#include "data/MarkupRuleRepository.h"
#include "data/UnitRepository.h"
#include "shell/Result.h"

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
};

class UnitPriceLookup
{
public:
    UnitPriceLookup(data::DeliveryRepository &deliveries, data::MarkupRuleRepository &rules,
                    data::UnitRepository &units, const shell::SettingsStore &settings)
        : m_deliveries(deliveries), m_rules(rules), m_units(units), m_settings(settings)
    {
    }

    // The price of one unit of `productCode` (0 means product 1) from its only delivery row: no
    // row or several rows give 0. Then the row's own mark-up, the rule of the point of sale when
    // the product has exactly one rule there, the unit's factor, and always the global mark-up.
    shell::Result<double> unitPrice(int productCode, const PriceOptions &options = {});
    // The factor of unit `unitId`: its Koef when exactly one unit row has that ID, else 1.
    shell::Result<double> unitFactor(int unitId);

private:
    data::DeliveryRepository &m_deliveries;
    data::MarkupRuleRepository &m_rules;
    data::UnitRepository &m_units;
    const shell::SettingsStore &m_settings;
};

// A price p raised by a mark-up of `percent`: p × (100 + percent) / 100.
inline double withMarkup(double price, double percent)
{
    return price * (100.0 + percent) / 100.0;
}

} // namespace catalogue
