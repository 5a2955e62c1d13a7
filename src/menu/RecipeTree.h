#pragma once
// The recipe tree trvBl: one root, the recipe bases, their recipes and the product lines of a
// recipe, loaded when their parent is selected, never twice; the type-ahead search shown in
// LblBuff and the tree's keys.

#include "menu/KeyedTree.h"
#include "menu/TreeNode.h"

#include <QObject>
#include <QString>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace data {
class RecipeRepository;
}

namespace menu {

class RecipeTree : public QObject
{
    Q_OBJECT

public:
    RecipeTree(data::RecipeRepository &recipes, QTreeWidget *tree, QLabel *searchLabel, QObject *parent = nullptr);

    // The root "Основная база МВ" and one node per recipe base.
    void prepare();
    // Adds the product-line nodes below the selected recipe node.
    void showProductLines();

    // The type-ahead search for one typed character (Backspace 8, Esc 27).
    void typeAhead(QChar typed);

    KeyedTree &nodes() { return m_nodes; }
    const QString &searchText() const { return m_searchText; }
    void clearSearch();

    // The recipe node to add: the selected recipe, or the recipe of a selected product line;
    // nullptr when the selection is neither.
    QTreeWidgetItem *selectedRecipe() const;

signals:
    // Enter on the tree: the focus goes to the output box.
    void enterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSelectionChanged();
    void loadRecipes(QTreeWidgetItem *baseNode);
    void addNodes(QTreeWidgetItem *parent, const QList<TreeNode> &nodes);
    // Up/Down with a search text: the nearest sibling before/after the selection that matches.
    bool stepToMatch(bool forward);
    void showSearchText();

    data::RecipeRepository &m_recipes;
    QTreeWidget *m_tree;
    QLabel *m_searchLabel;
    KeyedTree m_nodes;
    QString m_searchText;
};

} // namespace menu
