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
    explicit MenuTree(QTreeWidget *trvMenu, QObject *parent = nullptr);

    void Prepare_Tree_Menu(const model::Composition &c);
    // Rebuilds every node; leaves no node selected. lastSlotDishNode() is then the dish in the
    // last slot (the dish just added), or nullptr.
    void Generate_Tree_Menu(const model::Composition &c);

    KeyedTree &nodes() { return m_nodes; }
    int GetIndexByKey(const QString &strKey) const { return m_nodes.GetIndexByKey(strKey); }
    bool ShowExpandByKey(const QString &strKey) const { return m_expand.ShowExpandByKey(strKey); }
    ExpandState &expandState() { return m_expand; }
    QTreeWidgetItem *lastSlotDishNode() const;
    // True when the first node (variant 1) has children: cboReal is then locked.
    bool firstVariantHasDishes() const;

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
