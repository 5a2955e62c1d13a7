/*
 * Answers questions about the menu tree by scanning its flat node list: a node's parent is found
 * by key, a variant's children by their parent key.
 */
#include "costing/MenuTreeView.h"

#include "menu/TreeKeys.h"

#include <algorithm>

namespace costing {

QString MenuTreeView::parentOf(const QString &key) const
{
    if (key.isEmpty())
        return QString();
    for (const menu::TreeNode &n : nodes) {
        if (n.key == key)
            return n.parentKey;
    }
    return QString();
}

bool MenuTreeView::variantHasNodes(int m) const
{
    const QString variant = menu::variantKey(m);
    return std::any_of(nodes.cbegin(), nodes.cend(), [&](const menu::TreeNode &n) { return n.parentKey == variant; });
}

} // namespace costing
