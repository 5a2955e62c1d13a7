#pragma once
// What the costing commands need of the menu tree as the window shows it: the keys of its nodes
// in the order of the node collection, with their parents, and the selected node. A key is a
// prefix and four-digit groups: "mmn" + variant, "smn" + variant + group, "blu" + variant +
// product slot.

#include <QList>
#include <QString>

namespace costing {

enum class MenuNodeKind { Variant, Group, Dish, Other };

// The kind a menu-tree key names, by its prefix.
MenuNodeKind menuNodeKind(const QString &key);
// The variant a variant, group or dish key names (its first group), and the product slot of a
// dish key (its last group).
int variantOfKey(const QString &key);
int slotOfKey(const QString &key);
// True when `key` is the key of the dish in product slot `slot` shown under variant `variant`.
bool isDishKey(const QString &key, int variant, int slot);

struct MenuTreeView
{
    struct Node
    {
        QString key;
        QString parentKey; // empty at the top level
    };
    QList<Node> nodes;   // in the order of addition
    QString selectedKey; // empty: no node selected

    // The view of any list of nodes that carry a key and a parent key (the window's tree, the
    // nodes the menu computes for a composition).
    template <class TreeNodes>
    static MenuTreeView of(const TreeNodes &treeNodes, const QString &selectedKey = QString())
    {
        MenuTreeView view;
        for (const auto &n : treeNodes)
            view.nodes.append({n.key, n.parentKey});
        view.selectedKey = selectedKey;
        return view;
    }

    // The parent key of `key`; empty at the top level or for a key not in the tree.
    QString parentOf(const QString &key) const;
    // The parent of the parent; empty when there is none.
    QString grandparentOf(const QString &key) const { return parentOf(parentOf(key)); }
    // True when some node stands under `key`.
    bool hasChildren(const QString &key) const;
    // True when the node of variant m is in the tree and has nodes under it.
    bool variantHasNodes(int m) const;
};

} // namespace costing
