#include "costing/MenuTreeView.h"

#include "shell/TextHelpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace costing {

MenuNodeKind menuNodeKind(const QString &key)
{
    if (key.startsWith(u"mmn"_s))
        return MenuNodeKind::Variant;
    if (key.startsWith(u"smn"_s))
        return MenuNodeKind::Group;
    if (key.startsWith(u"blu"_s))
        return MenuNodeKind::Dish;
    return MenuNodeKind::Other;
}

int variantOfKey(const QString &key)
{
    return shell::firstNumberOfKey(key);
}

int slotOfKey(const QString &key)
{
    return shell::lastNumberOfKey(key);
}

bool isDishKey(const QString &key, int variant, int slot)
{
    return menuNodeKind(key) == MenuNodeKind::Dish && variantOfKey(key) == variant && slotOfKey(key) == slot;
}

QString MenuTreeView::parentOf(const QString &key) const
{
    if (key.isEmpty())
        return QString();
    for (const Node &n : nodes) {
        if (n.key == key)
            return n.parentKey;
    }
    return QString();
}

bool MenuTreeView::hasChildren(const QString &key) const
{
    return std::any_of(nodes.cbegin(), nodes.cend(), [&](const Node &n) { return n.parentKey == key; });
}

bool MenuTreeView::variantHasNodes(int m) const
{
    return std::any_of(nodes.cbegin(), nodes.cend(), [&](const Node &n) {
        return menuNodeKind(n.key) == MenuNodeKind::Variant && variantOfKey(n.key) == m && hasChildren(n.key);
    });
}

} // namespace costing
