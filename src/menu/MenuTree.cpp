#include "menu/MenuTree.h"

#include <QHash>
#include <QTreeWidget>

namespace menu {

MenuTree::MenuTree(QTreeWidget *trvMenu, QObject *parent) : QObject(parent), m_tree(trvMenu), m_nodes(trvMenu)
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
    for (const MenuTreeNode &n : layout.nodes) {
        QTreeWidgetItem *parent = n.parentKey.isEmpty() ? nullptr : byKey.value(n.parentKey);
        byKey.insert(n.key, m_nodes.addNode(parent, n.key, n.text, n.image));
    }
}

void MenuTree::Prepare_Tree_Menu(const model::Composition &c)
{
    m_rebuilding = true;
    m_nodes.clear();
    apply(bareMenuTree(c));
    m_lastSlotKey.clear();
    m_rebuilding = false;
    if (m_nodes.count() > 0)
        m_nodes.select(m_nodes.node(1));
}

void MenuTree::Generate_Tree_Menu(const model::Composition &c)
{
    m_rebuilding = true;
    m_nodes.clear();
    const MenuTreeLayout layout = buildMenuTree(c);
    apply(layout);
    m_lastSlotKey = layout.lastSlotDishKey;
    // Expanding here only restores remembered states, so it must not be remembered itself.
    for (QTreeWidgetItem *item : m_nodes.nodes()) {
        if (item->childCount() > 0)
            item->setExpanded(m_expand.ShowExpandByKey(KeyedTree::keyOf(item)));
    }
    m_rebuilding = false;
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

QTreeWidgetItem *MenuTree::lastSlotDishNode() const
{
    return m_lastSlotKey.isEmpty() ? nullptr : m_nodes.nodeByKey(m_lastSlotKey);
}

bool MenuTree::firstVariantHasDishes() const
{
    const QTreeWidgetItem *first = m_nodes.node(1);
    return first && first->childCount() > 0;
}

} // namespace menu
