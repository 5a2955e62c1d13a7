/*
 * Finds the product lines of a composed menu that cost 0 and words the reasons for the user.
 * markNoPriceLines stores reasons in the composition; the noPriceLines overloads only read them
 * back, so a composition without reasons has to be marked first. The tooltip and warning texts are
 * built from the collected lines.
 */
#include "menu/NoPriceLines.h"

#include "menu/RecipeTreeLayout.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace menu {

shell::Status markNoPriceLines(model::Composition &c, const UnitPriceSource &unitPrice, int pointOfSaleId)
{
    const catalogue::PriceOptions options = dishLinePriceOptions(pointOfSaleId);
    // Slots count from 1, lines within a slot from 0. A failed price lookup stops the walk, and
    // reasons already set stay.
    for (int s = 1; s <= c.slotCount(); ++s) {
        const QList<model::DishLine> &lines = c.lines(s);
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].cost != 0)
                continue;
            const std::optional<double> code = parseRecipeNumber(lines[i].productCode);
            // The range and whole-number tests must precede the int cast: 12.5 differs from its
            // floor 12 and is skipped.
            if (!code || *code < 0 || *code > 2147483647.0 || *code != std::floor(*code))
                continue; // no product to ask about
            auto price = unitPrice(int(*code), options);
            if (!price)
                return price.error();
            c.setNoPriceReason(s, i, catalogue::priceGapText(price->gap));
        }
    }
    return {};
}

QList<NoPriceLine> noPriceLines(const model::Composition &c, const model::MenuDish &dish)
{
    QList<NoPriceLine> found;
    for (const model::DishLine &line : c.lines(dish.slot)) {
        if (!line.noPriceReason.isEmpty())
            found.append({dish.name, line.fullName.isEmpty() ? line.shortName : line.fullName, line.noPriceReason});
    }
    return found;
}

QList<NoPriceLine> noPriceLines(const model::Composition &c)
{
    QList<NoPriceLine> found;
    for (int m = 1; m <= c.variantCount(); ++m) {
        for (const model::MenuDish &dish : c.dishes(m))
            found += noPriceLines(c, dish);
    }
    return found;
}

QString noPriceToolTip(const QList<NoPriceLine> &lines)
{
    if (lines.isEmpty())
        return QString();
    QString tip = u"Нет цены:"_s;
    for (const NoPriceLine &line : lines)
        tip += u"\n«"_s + line.product + u"» — "_s + line.reason;
    return tip;
}

QString noPriceWarning(const NoPriceLine &line)
{
    // The three-argument arg() substitutes in one pass, so a "%1" inside a dish name stays
    // literal.
    return u"«%1»: нет цены продукта «%2» — %3"_s.arg(line.dish, line.product, line.reason);
}

} // namespace menu
