/*
 * Prices one unit of a product step by step: price() fetches the deliveries, has
 * pricingDeliveryIndex pick one, and applies mark-ups and the unit factor to its price, each to
 * the result of the step before. A product that nothing prices gives 0 with a reason, while a
 * failed read is returned as an error. Deliveries and mark-ups come from the copy made by
 * readAhead() when it covers the request, and from the repositories otherwise.
 */
#include "catalogue/UnitPriceLookup.h"

#include "catalogue/DeliveryHistory.h"
#include "catalogue/PricingDelivery.h"
#include "data/DataStore.h"
#include "data/StoredValue.h"
#include "shell/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace catalogue {

QString priceGapText(PriceGap gap)
{
    switch (gap) {
    case PriceGap::None:
        return QString();
    case PriceGap::NoDelivery:
        return u"нет поставки"_s;
    case PriceGap::SupplierDeleted:
        return u"поставки только от удалённого поставщика"_s;
    case PriceGap::ZeroPrice:
        return u"в поставке не указана цена"_s;
    case PriceGap::ProductMissing:
        return u"продукта нет в базе"_s;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // about a reason added without a text.
    return QString();
}

UnitPriceLookup::UnitPriceLookup(data::DataStore &store, const shell::SettingsStore &settings)
    : UnitPriceLookup(store.deliveries(), store.markupRules(), store.units(), store.suppliers(), &store.products(),
                      settings)
{
}

UnitPriceLookup::UnitPriceLookup(data::DeliveryRepository &deliveries, data::MarkupRuleRepository &rules,
                                 data::UnitRepository &units, const data::SupplierRepository &suppliers,
                                 data::ProductRepository *products, const shell::SettingsStore &settings)
    : m_deliveries(deliveries), m_rules(rules), m_units(units), m_settings(settings),
      m_suppliersTable(suppliers.tableName()), m_products(products)
{
}

shell::Result<UnitPrice> UnitPriceLookup::price(int productCode, const PriceOptions &options)
{
    if (productCode == 0)
        productCode = 1;

    auto rows = deliveriesOf(productCode);
    if (!rows)
        return rows.error();
    const qsizetype chosen = pricingDeliveryIndex(*rows, options.supplierId, options.asOf);
    if (chosen < 0) {
        // No row could be chosen, so a row that does match the supplier and the day asked for
        // belongs to a supplier that no longer exists.
        const bool orphans = std::any_of(rows->cbegin(), rows->cend(), [&](const data::ListedDelivery &r) {
            return (options.supplierId == 0 || r.row.supplierId == options.supplierId)
                   && (!options.asOf || isDeliveredBy(r.row, *options.asOf));
        });
        auto gap = gapWithoutDelivery(productCode, orphans);
        if (!gap)
            return gap.error();
        return UnitPrice{0.0, *gap, 0};
    }
    const data::Delivery &row = rows->at(chosen).row;

    // For example, price 100, row mark-up 10, point-of-sale rule 20, unit factor 0.5 and global
    // mark-up 50 give 110, then 132, 66 and finally 99.
    double price = data::storedNumber(row.price).value_or(0.0);
    // A price that cannot be read as a number counts as 0 as well. No mark-up or factor could
    // raise it, so the steps below are skipped; the delivery's ID is still returned, to show which
    // row lacks the price.
    if (price == 0.0)
        return UnitPrice{0.0, PriceGap::ZeroPrice, row.id};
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
        auto markups = markupsOf(productCode, options.pointOfSaleId);
        if (!markups)
            return markups.error();
        // With several rules there is no telling which applies, so none does, just as when there
        // is no rule.
        if (markups->size() == 1) {
            if (const auto markup = data::storedNumber(markups->first()))
                price = withMarkup(price, *markup);
        }
    }
    if (options.withUnitFactor)
        price *= factor;
    return UnitPrice{withMarkup(price, m_settings.globalMarkup()), PriceGap::None, row.id};
}

shell::Result<double> UnitPriceLookup::unitPrice(int productCode, const PriceOptions &options)
{
    auto p = price(productCode, options);
    if (!p)
        return p.error();
    return p->value;
}

shell::Result<PriceGap> UnitPriceLookup::gapWithoutDelivery(int productCode, bool orphansOnly)
{
    // Checked first, so a missing product is reported as such even when it still has delivery rows
    // of a deleted supplier.
    if (m_products) {
        auto product = m_products->find(productCode);
        if (!product)
            return product.error();
        if (!*product)
            return PriceGap::ProductMissing;
    }
    return orphansOnly ? PriceGap::SupplierDeleted : PriceGap::NoDelivery;
}

shell::Result<double> UnitPriceLookup::unitFactor(int unitId)
{
    // The copy holds the factors of all units, so an ID absent from it gets 1 without another
    // query.
    if (m_readAhead)
        return m_readAhead->factors.value(unitId).value_or(1.0);
    auto f = m_units.factorOf(unitId);
    if (!f)
        return f.error();
    return f->value_or(1.0);
}

shell::Status UnitPriceLookup::readAhead(const QList<int> &productCodes, int pointOfSaleId)
{
    // Dropped before anything is read, and set again only when every part has arrived: after a
    // failure price() goes back to the repositories instead of using old or partial data.
    m_readAhead.reset();
    QList<int> codes;
    for (int code : productCodes)
        codes << (code == 0 ? 1 : code); // as price() reads them
    ReadAhead read;
    read.pointOfSaleId = pointOfSaleId;
    auto deliveries = m_deliveries.listedOfProducts(codes, m_suppliersTable, m_units.tableName());
    if (!deliveries)
        return deliveries.error();
    read.deliveries = std::move(*deliveries);
    // operator[] inserts an empty list for a code that has no rows. deliveriesOf() then finds the
    // code and does not query for it again.
    for (int code : std::as_const(codes))
        read.deliveries[code]; // a code without rows has none
    if (pointOfSaleId != 0) {
        auto markups = m_rules.markupsAt(codes, pointOfSaleId);
        if (!markups)
            return markups.error();
        read.markups = std::move(*markups);
        for (int code : std::as_const(codes))
            read.markups[code];
    }
    auto factors = m_units.factors();
    if (!factors)
        return factors.error();
    read.factors = std::move(*factors);
    m_readAhead = std::move(read);
    return {};
}

void UnitPriceLookup::forgetReadAhead()
{
    m_readAhead.reset();
}

shell::Result<QList<data::ListedDelivery>> UnitPriceLookup::deliveriesOf(int productCode)
{
    if (m_readAhead) {
        const auto it = m_readAhead->deliveries.constFind(productCode);
        if (it != m_readAhead->deliveries.cend())
            return *it;
    }
    return m_deliveries.listedOfProduct(productCode, m_suppliersTable, m_units.tableName());
}

shell::Result<QList<QVariant>> UnitPriceLookup::markupsOf(int productCode, int pointOfSaleId)
{
    // The copy holds the mark-ups of one point of sale only; a request for another goes to the
    // repository.
    if (m_readAhead && m_readAhead->pointOfSaleId == pointOfSaleId) {
        const auto it = m_readAhead->markups.constFind(productCode);
        if (it != m_readAhead->markups.cend())
            return *it;
    }
    return m_rules.markupsAt(productCode, pointOfSaleId);
}

} // namespace catalogue
