/*
 * Computes the menu tree as plain data, walking the variants and their dishes once and listing a
 * parent ahead of its children. Dishes are gathered into groups by the name of their recipe base,
 * separately in each variant. The expanded flags are held by node key, apart from the nodes, and
 * so outlast them.
 */
#include "menu/MenuTreeLayout.h"

#include "menu/NoPriceLines.h"
#include "menu/TreeKeys.h"
#include "shell/Numbers.h"

using namespace Qt::StringLiterals;

namespace menu {

MenuTreeLayout prepareMenuTree(const model::Composition &c)
{
    MenuTreeLayout layout;
    for (int m = 1; m <= c.variantCount(); ++m)
        layout.nodes.append({variantKey(m), c.variantName(m), QString(), kNoImage});
    return layout;
}

QString dishNodeText(const model::Composition &c, const model::MenuDish &dish)
{
    QString text = dish.name + u" ["_s + shell::formatAmount(c.dishPrice(dish)) + u"]"_s + u" ["_s + dish.output
        + u"]"_s;
    if (!noPriceLines(c, dish).isEmpty())
        text += u" [нет цены]"_s;
    return text;
}

MenuTreeLayout buildMenuTree(const model::Composition &c)
{
    MenuTreeLayout layout;
    for (int m = 1; m <= c.variantCount(); ++m) {
        const QString vKey = variantKey(m);
        layout.nodes.append({vKey, c.variantName(m), QString(), kImageVariant});

        // Groups of this variant: (base name, key) in order of creation.
        QList<QPair<QString, QString>> groups;
        // Dishes of bases A, B, A make group 1 for A and group 2 for B; the third dish finds A in
        // the list and joins group 1, although its node is appended after those of group 2.
        for (const model::MenuDish &dish : c.dishes(m)) {
            const int s = dish.slot;
            const QString base = c.recipeBaseName(dish);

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
            if (const QString tip = noPriceToolTip(noPriceLines(c, dish)); !tip.isEmpty())
                layout.toolTips.insert(key, tip);
            // Stays empty when no dish holds the last slot of the composition.
            if (s == c.slotCount())
                layout.lastSlotDishKey = key;
        }
    }
    return layout;
}

// Changing the flag in place keeps one pair for a key, so the first match that isExpanded() meets
// is the current one.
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

bool ExpandState::isExpanded(const QString &key) const
{
    for (const auto &p : m_pairs) {
        if (p.first == key)
            return p.second;
    }
    return false;
}

} // namespace menu
