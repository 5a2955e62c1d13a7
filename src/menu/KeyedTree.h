#pragma once
// The tree operations the recipe and menu trees need over a QTreeWidget: nodes with a unique
// text key, a text and an image index of the tree image list, the node collection in order of
// addition (1-based), the selected node.

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace menu {

class KeyedTree
{
public:
    explicit KeyedTree(QTreeWidget *tree);

    QTreeWidget *tree() const { return m_tree; }

    // Adds a node at the top level (parent nullptr) or as the last child of `parent`. image -1:
    // none.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image);
    // The same for many nodes below one parent, added to the tree at once (a recipe base has
    // thousands of recipes). keys and texts have the same length.
    void addNodes(QTreeWidgetItem *parent, const QStringList &keys, const QStringList &texts, int image);
    // Removes all nodes.
    void clear();

    // The node collection, in order of addition.
    int count() const { return int(m_nodes.size()); }
    QTreeWidgetItem *node(int position) const; // 1-based; nullptr outside
    const QList<QTreeWidgetItem *> &nodes() const { return m_nodes; }
    QTreeWidgetItem *nodeByKey(const QString &key) const;
    // 1-based position of the first node with `key`; -1 when none.
    int indexOfKey(const QString &key) const;

    // The selected node (nullptr when none) and its key.
    QTreeWidgetItem *selected() const;
    QString selectedKey() const;
    // Makes `item` the selected node (nullptr: none).
    void select(QTreeWidgetItem *item);

    static QString keyOf(const QTreeWidgetItem *item);
    static QTreeWidgetItem *parentOf(const QTreeWidgetItem *item);
    // Children of the node's parent (the top-level nodes for a top-level node).
    QList<QTreeWidgetItem *> siblingsOf(QTreeWidgetItem *item) const;
    static QList<QTreeWidgetItem *> childrenOf(QTreeWidgetItem *item);

private:
    QTreeWidget *m_tree;
    QList<QTreeWidgetItem *> m_nodes;
};

} // namespace menu
