#pragma once
// Taking dishes out of the composition: removing one dish and clearing the whole menu. Neither
// touches the database; the caller rebuilds the menu tree afterwards.

#include "model/Composition.h"

#include <QStringList>

namespace menu {

// Empties the composition: the variants become `variantNames` (the menu-variant names), every
// list empty, one empty slot. With `ask`, asks first; false when the user says No (nothing
// changes).
bool Clear_Menu(model::Composition &c, bool ask, const QStringList &variantNames);

// The remove command for the menu-tree node `nodeKey` whose variant node reads `variantName`:
// refuses anything but a dish node ("Удалить можно только блюдо"), finds the variant's first dish
// of the key's slot ("Не удалось идентифицировать рецептуру" when none), removes it and releases
// its slot. True when a dish was removed.
bool RemoveDish(model::Composition &c, const QString &nodeKey, const QString &variantName);

} // namespace menu
