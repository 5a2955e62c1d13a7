#pragma once
// Taking dishes out of the composition: removing one dish and clearing the whole menu. Neither
// touches the database; the caller rebuilds the menu tree afterwards.

#include "model/Composition.h"
#include "shell/Result.h"

#include <QStringList>

namespace menu {

// Empties the composition: the variants become `variantNames` (the menu-variant names), every
// list empty, one empty slot. The window asks before it clears a composed menu.
void clearMenu(model::Composition &c, const QStringList &variantNames);

// Removes the dish of the menu-tree node `nodeKey` whose variant node reads `variantName`: the
// variant's first dish of the key's slot, its slot released. Refuses anything but a dish node
// ("Удалить можно только блюдо") and a key no dish of the variant has ("Не удалось
// идентифицировать рецептуру"); the composition is then unchanged.
shell::Status removeDish(model::Composition &c, const QString &nodeKey, const QString &variantName);
// The same for the variant the key itself names (its first group): variants named alike ignoring
// case cannot be taken for one another.
shell::Status removeDish(model::Composition &c, const QString &nodeKey);

} // namespace menu
