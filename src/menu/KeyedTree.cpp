#include "menu/KeyedTree.h"

#include "shell/TreeIcons.h"

#include <QTreeWidget>

namespace menu {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

KeyedTree::KeyedTree(QTreeWidget *tree) : m_tree(tree) {}

QTreeWidgetItem *KeyedTree::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image)
{
    auto *item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    if (image >= 0)
        item->setIcon(0, shell::treeIcon(image));
    if (parent)
        parent->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    m_nodes.append(item);
    return item;
}

void KeyedTree::clear()
{
    m_nodes.clear();
    m_tree->clear();
}

QTreeWidgetItem *KeyedTree::node(int position) const
{
    return position >= 1 && position <= count() ? m_nodes[position - 1] : nullptr;
}

QTreeWidgetItem *KeyedTree::nodeByKey(const QString &key) const
{
    return node(GetIndexByKey(key));
}

int KeyedTree::GetIndexByKey(const QString &key) const
{
    for (int i = 0; i < count(); ++i) {
        if (keyOf(m_nodes[i]) == key)
            return i + 1;
    }
    return -1;
}

QTreeWidgetItem *KeyedTree::selected() const
{
    const QList<QTreeWidgetItem *> sel = m_tree->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

QString KeyedTree::selectedKey() const
{
    return keyOf(selected());
}

void KeyedTree::select(QTreeWidgetItem *item)
{
    if (!item) {
        m_tree->clearSelection();
        return;
    }
    // Selecting must not expand collapsed parents (the view's scrolling would), so the view
    // scrolls only to a node that is already shown.
    const bool autoScroll = m_tree->hasAutoScroll();
    m_tree->setAutoScroll(false);
    m_tree->setCurrentItem(item);
    item->setSelected(true);
    m_tree->setAutoScroll(autoScroll);
    bool shown = true;
    for (const QTreeWidgetItem *p = item->parent(); p && shown; p = p->parent())
        shown = p->isExpanded();
    if (shown)
        m_tree->scrollToItem(item);
}

QString KeyedTree::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem *KeyedTree::parentOf(const QTreeWidgetItem *item)
{
    return item ? item->parent() : nullptr;
}

QList<QTreeWidgetItem *> KeyedTree::siblingsOf(QTreeWidgetItem *item) const
{
    if (!item)
        return {};
    if (item->parent())
        return childrenOf(item->parent());
    QList<QTreeWidgetItem *> top;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        top.append(m_tree->topLevelItem(i));
    return top;
}

QList<QTreeWidgetItem *> KeyedTree::childrenOf(QTreeWidgetItem *item)
{
    QList<QTreeWidgetItem *> out;
    if (!item)
        return out;
    for (int i = 0; i < item->childCount(); ++i)
        out.append(item->child(i));
    return out;
}

} // namespace menu
