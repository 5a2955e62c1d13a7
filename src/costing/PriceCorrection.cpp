/*
 * Turns a typed selling price into a dish's mark-up. correctPrice finds the dish behind the
 * selected tree node, works out its card figures, asks for a price and stores the percentage from
 * markupForPrice. Each early return before that leaves the composition untouched; refusals with a
 * reason go into the notices.
 */
#include "costing/PriceCorrection.h"

#include "costing/CostFigures.h"
#include "menu/TreeKeys.h"
#include "shell/Numbers.h"

using namespace Qt::StringLiterals;

namespace costing {

std::optional<double> markupForPrice(double price, double cost)
{
    if (cost == 0)
        return std::nullopt;
    // A cost of 80 and a price of 100 give 25; a price below the cost gives a negative mark-up, 60
    // giving -25.
    return price / cost * 100 - 100;
}

PriceCorrection correctPrice(model::Composition &c, const MenuTreeView &tree, const CardUnit &unit,
                             const PriceAnswer &ask)
{
    PriceCorrection result;
    const QString key = tree.selectedKey;
    if (!menu::isDishKey(key))
        return result;

    // The dish of the variant the node stands under whose key the node carries.
    const QString variant = tree.grandparentOf(key);
    const int m = menu::firstGroupOfKey(variant);
    const QList<model::MenuDish> &dishes = c.dishes(m);
    // Positions count from 1, so 0 can mean not found; the loop stops at the first match.
    int position = 0;
    for (int p = 1; p <= dishes.size() && position == 0; ++p) {
        if (menu::dishKey(menu::lastGroupOfKey(variant), dishes[p - 1].slot) == key)
            position = p;
    }
    if (position == 0) {
        result.notices << menu::errorBoxNotice(u"Рецептура не обнаружена в массиве!"_s, QString(), QString());
        return result;
    }

    // The card's own figures: the price proposed is the one it prints, and the mark-up found
    // makes it print the typed price.
    const model::MenuDish &dish = dishes[position - 1];
    const CardFigures f = cardFigures(c.lines(dish.slot), dish.markupPercent, unit);
    const double cost = f.totalFor100 / 100;
    const QString title = u"Корректировка цены"_s;
    if (cost == 0) {
        result.notices << menu::Notice{title,
                                        u"Стоимость сырья блюда «%1» равна нулю: цену нельзя задать наценкой."_s.arg(dish.name),
                                        platform::Icon::Information};
        return result;
    }
    const std::optional<QString> answer =
        ask ? ask({title, u"Введите стоимость готового изделия:"_s, formatPrice(f.sellingPrice)}) : std::nullopt;
    // Cancel, a blank answer and an empty ask all end here without a notice.
    if (!answer || answer->trimmed().isEmpty())
        return result;
    bool ok = false;
    const double price = shell::parseNumber(*answer, &ok);
    if (!ok) {
        result.notices << menu::errorBoxNotice(u"Цена может быть указана только числом!"_s, QString(), QString());
        return result;
    }
    // The optional holds a value here, since a cost of 0 has returned above.
    result.changed = c.setMarkupPercent(m, position, *markupForPrice(price, cost));
    return result;
}

} // namespace costing
