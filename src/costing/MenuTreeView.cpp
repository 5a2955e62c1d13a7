#include "costing/MenuTreeView.h"

namespace costing {

QString MenuTreeView::parentOf(const QString &key) const
{
    if (key.isEmpty())
        return QString();
    for (const menu::MenuTreeNode &n : nodes) {
        if (n.key == key)
            return n.parentKey;
    }
    return QString();
}

} // namespace costing
