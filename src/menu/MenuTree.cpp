/*
 * Puts a computed node layout into the tree widget and carries the user's open and closed nodes
 * over from one rebuild to the next. Each fill clears the old nodes and adds the new ones with
 * m_rebuilding set, so that expand and collapse signals raised on the way are not remembered as
 * the user's. The remembered states are put back before the flag falls.
 */
#include "menu/MenuTree.h"

#include <QHash>
#include <QTreeWidget>

namespace menu {

MenuTree::MenuTree(QTreeWidget *tree, QObject *parent) : QObject(parent), m_tree(tree), m_nodes(tree)
{
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *i) { remember(i, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *i) { remember(i, false); });
}

void MenuTree::remember(QTreeWidgetItem *item, bool expanded)
{
    if (!m_rebuilding)
        m_expand.set(KeyedTree::keyOf(item), expanded);
}

void MenuTree::apply(const MenuTreeLayout &layout)
{
    QHash<QString, QTreeWidgetItem *> byKey;
    for (const TreeNode &n : layout.nodes) {
        // The layout has to list a parent before its children: a key not met yet gives a null
        // parent here, the same as for a variant.
        QTreeWidgetItem *parent = n.parentKey.isEmpty() ? nullptr : byKey.value(n.parentKey);
        QTreeWidgetItem *item = m_nodes.addNode(parent, n.key, n.text, n.image);
        if (const auto tip = layout.toolTips.constFind(n.key); tip != layout.toolTips.cend())
            item->setToolTip(0, *tip);
        byKey.insert(n.key, item);
    }
}

void MenuTree::prepare(const model::Composition &c)
{
    m_rebuilding = true;
    m_nodes.clear();
    apply(prepareMenuTree(c));
    m_lastSlotKey.clear();
    m_rebuilding = false;
    if (m_nodes.count() > 0)
        m_nodes.select(m_nodes.node(1));
}

void MenuTree::rebuild(const model::Composition &c)
{
    m_rebuilding = true;
    m_nodes.clear();
    const MenuTreeLayout layout = buildMenuTree(c);
    apply(layout);
    // Kept as a key and looked up on request, so that no item pointer is held over a later
    // rebuild.
    m_lastSlotKey = layout.lastSlotDishKey;
    // Expanding here only restores remembered states, so it must not be remembered itself.
    for (QTreeWidgetItem *item : m_nodes.nodes()) {
        if (item->childCount() > 0)
            item->setExpanded(m_expand.isExpanded(KeyedTree::keyOf(item)));
    }
    m_rebuilding = false;
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

// Runs with m_rebuilding off, unlike the restoring in rebuild(), so the nodes it opens are
// remembered and stay open after the next rebuild.
void MenuTree::expandAll()
{
    for (QTreeWidgetItem *item : m_nodes.nodes()) {
        if (item->childCount() > 0)
            item->setExpanded(true);
    }
}

QList<TreeNode> MenuTree::nodeList() const
{
    QList<TreeNode> list;
    list.reserve(m_nodes.count());
    for (QTreeWidgetItem *item : m_nodes.nodes())
        list.append({KeyedTree::keyOf(item), item->text(0), KeyedTree::keyOf(KeyedTree::parentOf(item)), kNoImage});
    return list;
}

QTreeWidgetItem *MenuTree::lastSlotDishNode() const
{
    return m_lastSlotKey.isEmpty() ? nullptr : m_nodes.nodeByKey(m_lastSlotKey);
}

} // namespace menu
