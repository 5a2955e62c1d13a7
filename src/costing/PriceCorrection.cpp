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

bool CorPrice(menu::Composition &c, const MenuTreeView &tree)
{
    return CorPrice(c, tree, readCardUnit(data::DB_Database(data::kConnMain)));
}

bool CorPrice(menu::Composition &c, const MenuTreeView &tree, const CardUnit &unit)
{
    const QString key = tree.selectedKey;
    if (key.isEmpty() || !menu::isBl(key))
        return false;

    const QString variantKey = tree.grandparentOf(key);
    const int m = menu::FIndex(variantKey);
    const int v = shell::LastNumOfKey(variantKey);
    model::clsProds *dish = nullptr;
    if (c.hasVariant(m)) {
        for (model::clsBludo &d : c.dishes(m)) {
            if (menu::dishKey(v, menu::slotOf(d.clsProds())) == key) {
                dish = &d.clsProds();
                break;
            }
        }
    }
    if (!dish) {
        shell::ShowErr(QStringLiteral("Рецептура не обнаружена в массиве!"), QString(), QString(), 0);
        return false;
    }

    // The card's own figures: the price proposed is the one it prints, and the mark-up found
    // makes it print the typed price.
    const int s = menu::slotOf(*dish);
    const CardFigures f = c.hasSlot(s) ? cardFigures(c.slot(s), dish->SV(), unit) : CardFigures{};
    const double cost = f.T / 100;
    if (cost == 0) {
        platform::showMessage(QStringLiteral("Корректировка цены"),
                              QStringLiteral("Стоимость сырья блюда «%1» равна нулю: цену нельзя задать наценкой.")
                                  .arg(dish->FullName()),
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
    dish->setSV(*markupForPrice(price, cost));
    return true;
}

} // namespace costing
