#include "menu/MenuTreeLayout.h"

#include "menu/TreeKeys.h"
#include "shell/Numbers.h"

namespace menu {

MenuTreeLayout bareMenuTree(const Composition &c)
{
    MenuTreeLayout layout;
    for (const MenuVariant &v : c.MenuVariants)
        layout.nodes.append({variantKey(v.number), v.name, QString(), kNoImage});
    return layout;
}

QString dishNodeText(const Composition &c, const model::clsProds &dish)
{
    return dish.FullName() + QStringLiteral(" [") + shell::formatAmount(c.dishPrice(dish))
        + QStringLiteral("]") + QStringLiteral(" [") + dish.out() + QStringLiteral("]");
}

MenuTreeLayout buildMenuTree(const Composition &c)
{
    MenuTreeLayout layout;
    for (const MenuVariant &v : c.MenuVariants) {
        const int m = v.number;
        const QString vKey = variantKey(m);
        layout.nodes.append({vKey, v.name, QString(), kImageVariant});

        // Groups of this variant: (base name, key) in order of creation.
        QList<QPair<QString, QString>> groups;
        for (const model::clsBludo &d : c.dishes(m)) {
            const model::clsProds &dish = d.clsProds();
            const int s = slotOf(dish);
            QString base;
            if (c.hasSlot(s) && !c.slot(s).isEmpty())
                base = c.slot(s).Item(1).clsProds().ID();

            QString gKey;
            for (const auto &g : std::as_const(groups)) {
                if (g.first == base) {
                    gKey = g.second;
                    break;
                }
            }
            if (gKey.isEmpty()) {
                gKey = groupKey(m, int(groups.size()) + 1);
                groups.append({base, gKey});
                layout.nodes.append({gKey, base, vKey, kImageGroup});
            }
            const QString key = dishKey(m, s);
            layout.nodes.append({key, dishNodeText(c, dish), gKey, kImageDish});
            if (s == c.K())
                layout.lastSlotDishKey = key;
        }
    }
    return layout;
}

void ExpandState::set(const QString &key, bool expanded)
{
    for (auto &p : m_pairs) {
        if (p.first == key) {
            p.second = expanded;
            return;
        }
    }
    m_pairs.append({key, expanded});
}

bool ExpandState::ShowExpandByKey(const QString &key) const
{
    for (const auto &p : m_pairs) {
        if (p.first == key)
            return p.second;
    }
    return false;
}

} // namespace menu
