#pragma once
// The nodes of the menu tree computed from a composition, without any widget: the window
// applies them to its tree, the costing and the tests read them directly.

#include "menu/TreeNode.h"
#include "model/Composition.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace menu {

struct MenuTreeLayout
{
    QList<TreeNode> nodes;      // in order of addition
    QString lastSlotDishKey;    // node of the dish in the last slot; empty when none
    QHash<QString, QString> toolTips; // by node key: the dishes with lines without a price
};

// The bare tree shown when the window opens: one node per variant, without image.
MenuTreeLayout prepareMenuTree(const model::Composition &c);
// The full tree: variant, a group per recipe base in the order its first dish comes, the dishes
// with "name [price] [output]" (marked when a line has no price).
MenuTreeLayout buildMenuTree(const model::Composition &c);

// The text of a dish node: name + " [" + price "0.00" + "]" + " [" + output + "]", and
// " [нет цены]" after it when a line of the dish has no price (its tooltip names them).
QString dishNodeText(const model::Composition &c, const model::MenuDish &dish);

// Which menu-tree nodes the user expanded or collapsed, by node key.
class ExpandState
{
public:
    // Finds the pair of `key` (or appends one) and sets its flag.
    void set(const QString &key, bool expanded);
    // The remembered flag; false for a key never seen.
    bool isExpanded(const QString &key) const;
    int size() const { return int(m_pairs.size()); }
    void clear() { m_pairs.clear(); }

private:
    QList<QPair<QString, bool>> m_pairs;
};

} // namespace menu
