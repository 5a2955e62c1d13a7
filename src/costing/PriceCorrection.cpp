#include "costing/PriceCorrection.h"

#include "costing/CardSettings.h"
#include "costing/CostFigures.h"
#include "data/Cursor.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "shell/ErrorBox.h"
#include "shell/Helpers.h"
#include "shell/Numbers.h"

namespace costing {

std::optional<double> markupForPrice(double price, double cost)
{
    if (cost == 0)
        return std::nullopt;
    return price / cost * 100 - 100;
}

bool CorPrice(model::Composition &c, const MenuTreeView &tree)
{
    return CorPrice(c, tree, readCardUnit(data::DB_Database(data::kConnMain)));
}

bool CorPrice(model::Composition &c, const MenuTreeView &tree, const CardUnit &unit)
{
    const QString key = tree.selectedKey;
    if (key.isEmpty() || !menu::isBl(key))
        return false;

    const QString variantKey = tree.grandparentOf(key);
    const int m = menu::FIndex(variantKey);
    const int v = shell::LastNumOfKey(variantKey);
    const QList<model::MenuDish> &dishes = c.dishes(m);
    int position = 0;
    for (int p = 1; p <= dishes.size() && position == 0; ++p) {
        if (menu::dishKey(v, dishes[p - 1].slot) == key)
            position = p;
    }
    if (position == 0) {
        shell::ShowErr(QStringLiteral("Рецептура не обнаружена в массиве!"), QString(), QString(), 0);
        return false;
    }

    // The card's own figures: the price proposed is the one it prints, and the mark-up found
    // makes it print the typed price.
    const model::MenuDish &dish = dishes[position - 1];
    const CardFigures f = cardFigures(c.lines(dish.slot), dish.markupPercent, unit);
    const double cost = f.T / 100;
    if (cost == 0) {
        platform::showMessage(QStringLiteral("Корректировка цены"),
                              QStringLiteral("Стоимость сырья блюда «%1» равна нулю: цену нельзя задать наценкой.")
                                  .arg(dish.name),
                              platform::Icon::Information);
        return false;
    }
    const std::optional<QString> answer =
        platform::dialogs().input(QStringLiteral("Корректировка цены"),
                                  QStringLiteral("Введите стоимость готового изделия:"), formatPrice(f.R));
    if (!answer || answer->trimmed().isEmpty())
        return false;
    bool ok = false;
    const double price = shell::parseNumber(*answer, &ok);
    if (!ok) {
        shell::ShowErr(QStringLiteral("Цена может быть указана только числом!"), QString(), QString(), 0);
        return false;
    }
    return c.setMarkupPercent(m, position, *markupForPrice(price, cost));
}

} // namespace costing
