/*
 * Wraps a QTreeWidget so that its nodes can be found by a text key, kept as item data in column 0,
 * or by their order of addition. Adding puts a node both into the widget and into m_nodes, which
 * the lookups scan. The widget owns the items and m_nodes only points to them, so removal has to
 * go through clear here, or the list would keep dangling pointers.
 */
#include "menu/KeyedTree.h"

#include "shell/widgets/TreeIcons.h"

#include <QIcon>
#include <QTreeWidget>

namespace menu {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

KeyedTree::KeyedTree(QTreeWidget *tree) : m_tree(tree) {}

namespace {

QTreeWidgetItem *newNode(const QString &key, const QString &text, const QIcon *icon)
{
    auto *item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    if (icon)
        item->setIcon(0, *icon);
    return item;
}

} // namespace

QTreeWidgetItem *KeyedTree::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image)
{
    const QIcon icon = image >= 0 ? widgets::treeIcon(image) : QIcon();
    QTreeWidgetItem *item = newNode(key, text, image >= 0 ? &icon : nullptr);
    if (parent)
        parent->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    m_nodes.append(item);
    return item;
}

void KeyedTree::addNodes(QTreeWidgetItem *parent, const QStringList &keys, const QStringList &texts, int image)
{
    const QIcon icon = image >= 0 ? widgets::treeIcon(image) : QIcon();
    QList<QTreeWidgetItem *> items;
    items.reserve(keys.size());
    // A key without a matching text gets an empty label, as value() tolerates an index past the
    // end.
    for (qsizetype i = 0; i < keys.size(); ++i)
        items.append(newNode(keys[i], texts.value(i), image >= 0 ? &icon : nullptr));
    if (parent)
        parent->addChildren(items);
    else
        m_tree->addTopLevelItems(items);
    m_nodes.append(items);
}

void KeyedTree::clear()
{
    // The pointers go first, because clearing the widget deletes the items they refer to.
    m_nodes.clear();
    m_tree->clear();
}

QTreeWidgetItem *KeyedTree::node(int position) const
{
    return position >= 1 && position <= count() ? m_nodes[position - 1] : nullptr;
}

QTreeWidgetItem *KeyedTree::nodeByKey(const QString &key) const
{
    // A missing key gives -1, which node() turns into nullptr.
    return node(indexOfKey(key));
}

int KeyedTree::indexOfKey(const QString &key) const
{
    // The cost grows with the number of nodes, so avoid calling this once per node of a large
    // tree.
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
    // One collapsed ancestor is enough to hide the node; a top-level node has no ancestors and is
    // always scrolled to.
    for (const QTreeWidgetItem *p = item->parent(); p && shown; p = p->parent())
        shown = p->isExpanded();
    if (shown)
        m_tree->scrollToItem(item);
}

QString KeyedTree::keyOf(const QTreeWidgetItem *item)
{
    // No item gives an empty key, so selectedKey() is empty when nothing is selected.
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
    // The result includes the item itself.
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
