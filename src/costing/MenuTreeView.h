#pragma once
// What the costing commands need of the menu tree as the window shows it: its nodes in the order
// of the node collection, with their parents, and the selected node.

#include "menu/TreeNode.h"

#include <QList>
#include <QString>

namespace costing {

struct MenuTreeView
{
    QList<menu::TreeNode> nodes; // in the order of addition
    QString selectedKey;         // empty: no node selected

    // The parent key of `key`; empty at the top level or for a key not in the tree.
    QString parentOf(const QString &key) const;
    // The parent of the parent; empty when there is none.
    QString grandparentOf(const QString &key) const { return parentOf(parentOf(key)); }
    // True when the node of variant m has nodes under it.
    bool variantHasNodes(int m) const;
};

} // namespace costing
