/*
 * Removes dishes from the composition by the key of their menu-tree node. Both removeDish forms
 * first insist on a dish key and then share removeDishOf, which takes the slot from the key's last
 * group. They differ only in finding the variant: by its name, or from the key's first group.
 */
#include "menu/MenuCommands.h"

#include "menu/TreeKeys.h"

using namespace Qt::StringLiterals;

namespace menu {

namespace {

shell::Status removeDishOf(model::Composition &c, const QString &nodeKey, int m)
{
    const int position = c.findDishBySlot(m, lastGroupOfKey(nodeKey));
    if (position == 0 || !c.removeDish(m, position))
        return shell::Error(u"Не удалось идентифицировать рецептуру"_s);
    return {};
}

bool isDishNode(const QString &nodeKey)
{
    // An empty key, as from an empty selection, is refused before isDishKey sees it.
    return !nodeKey.isEmpty() && isDishKey(nodeKey);
}

const QString kOnlyADish = u"Удалить можно только блюдо"_s;

} // namespace

void clearMenu(model::Composition &c, const QStringList &variantNames)
{
    c.reset(variantNames);
}

shell::Status removeDish(model::Composition &c, const QString &nodeKey, const QString &variantName)
{
    if (!isDishNode(nodeKey))
        return shell::Error(kOnlyADish);
    return removeDishOf(c, nodeKey, c.findVariant(variantName));
}

shell::Status removeDish(model::Composition &c, const QString &nodeKey)
{
    if (!isDishNode(nodeKey))
        return shell::Error(kOnlyADish);
    return removeDishOf(c, nodeKey, firstGroupOfKey(nodeKey));
}

} // namespace menu
