/*
 * Reads the base price of a product and converts between mark-ups and selling prices, with typed
 * text ending up as a mark-up percentage in both entry modes.
 */
#include "catalogue/MarkupPrices.h"

#include "shell/Numbers.h"

using namespace Qt::StringLiterals;

namespace catalogue {

shell::Result<double> markupBasePrice(UnitPriceLookup &lookup, int supplierId, int productCode)
{
    PriceOptions options;
    options.supplierId = supplierId;
    options.withRowMarkup = true;
    options.pointOfSaleId = 0;
    options.withUnitFactor = false;
    return lookup.unitPrice(productCode, options);
}

double sellingPrice(double base, const std::optional<double> &markup)
{
    return markup ? withMarkup(base, *markup) : base;
}

// With a base of 200, a price of 250 gives 25 and a price of 150 gives -25. A base of 0 has to be
// caught before the division.
std::optional<double> markupForPrice(double price, double base)
{
    if (base == 0.0)
        return std::nullopt;
    return (price - base) / base * 100.0;
}

shell::Result<double> typedMarkup(const QString &text, MarkupEntry entry, double base)
{
    double typed = 0.0;
    if (!text.trimmed().isEmpty()) {
        bool ok = false;
        typed = shell::parseNumber(text, &ok);
        if (!ok)
            return shell::Error(u"Введено неверное число"_s);
    }
    if (entry == MarkupEntry::Percent)
        return typed;
    // Empty text means a price of 0 here, which gives -100 for any base other than 0.
    const std::optional<double> markup = markupForPrice(typed, base);
    if (!markup)
        return shell::Error(u"Цена поставки равна 0: продажную цену нельзя пересчитать в наценку. Введите наценку."_s);
    return *markup;
}

} // namespace catalogue
