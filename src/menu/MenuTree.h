#pragma once
// The menu tree trvMenu built from a composition: the bare tree of variants, the full rebuild
// with groups and priced dishes, the remembered expanded states.

#include "menu/KeyedTree.h"
#include "menu/MenuTreeLayout.h"
#include "model/Composition.h"

#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;

namespace menu {

class MenuTree : public QObject
{
    Q_OBJECT

public:
    explicit MenuTree(QTreeWidget *tree, QObject *parent = nullptr);

    // The bare tree of the variants, the first selected.
    void prepare(const model::Composition &c);
    // Rebuilds every node; leaves no node selected. lastSlotDishNode() is then the dish in the
    // last slot (the dish just added), or nullptr.
    void rebuild(const model::Composition &c);

    KeyedTree &nodes() { return m_nodes; }
    const KeyedTree &nodes() const { return m_nodes; }
    // Every node in the order of addition, with its parent, as plain data.
    QList<TreeNode> nodeList() const;
    bool isExpanded(const QString &key) const { return m_expand.isExpanded(key); }
    QTreeWidgetItem *lastSlotDishNode() const;
    // Every variant and group opened (and remembered so): the whole menu in sight.
    void expandAll();

private:
    void apply(const MenuTreeLayout &layout);
    void remember(QTreeWidgetItem *item, bool expanded);

    QTreeWidget *m_tree;
    KeyedTree m_nodes;
    ExpandState m_expand;
    QString m_lastSlotKey;
    bool m_rebuilding = false;
};

} // namespace menu
