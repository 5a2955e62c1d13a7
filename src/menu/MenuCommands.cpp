#include "menu/MenuCommands.h"

#include "menu/TreeKeys.h"

using namespace Qt::StringLiterals;

namespace menu {

void clearMenu(model::Composition &c, const QStringList &variantNames)
{
    c.reset(variantNames);
}

shell::Status removeDish(model::Composition &c, const QString &nodeKey, const QString &variantName)
{
    if (nodeKey.isEmpty() || !isDishKey(nodeKey))
        return shell::Error(u"Удалить можно только блюдо"_s);
    const int m = c.findVariant(variantName);
    const int position = c.findDishBySlot(m, lastGroupOfKey(nodeKey));
    if (position == 0 || !c.removeDish(m, position))
        return shell::Error(u"Не удалось идентифицировать рецептуру"_s);
    return {};
}

} // namespace menu
