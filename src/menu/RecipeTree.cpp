#include "menu/RecipeTree.h"

#include "menu/RecipeSource.h"
#include "menu/TreeKeys.h"
#include "menu/TypeAhead.h"
#include "shell/Helpers.h"
#include "shell/TreeIcons.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>

namespace menu {

RecipeTree::RecipeTree(QTreeWidget *trvBl, QLabel *lblBuff, QObject *parent)
    : QObject(parent), m_tree(trvBl), m_lblBuff(lblBuff), m_nodes(trvBl)
{
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &RecipeTree::onSelectionChanged);
    m_tree->installEventFilter(this);
}

void RecipeTree::Prepare_Tree_Bl()
{
    const QList<RecipeBaseRow> bases = readRecipeBases();
    const QSignalBlocker block(m_tree);
    m_nodes.clear();
    QTreeWidgetItem *root = m_nodes.addNode(nullptr, rootKey(), QStringLiteral("Основная база МВ"), shell::TreeImageRoot);
    for (int b = 1; b <= bases.size(); ++b)
        m_nodes.addNode(root, baseKey(b), bases[b - 1].name, shell::TreeImageRecipeBase);
    if (root->childCount() > 0) {
        m_nodes.select(root);
        root->setExpanded(true);
    }
}

void RecipeTree::onSelectionChanged()
{
    QTreeWidgetItem *node = m_nodes.selected();
    if (!node)
        return;
    if (isBB(KeyedTree::keyOf(node)))
        loadRecipes(node);
    else
        Show_Spis_Prod();
}

void RecipeTree::loadRecipes(QTreeWidgetItem *baseNode)
{
    if (baseNode->childCount() > 0)
        return;
    const int b = shell::LastNumOfKey(KeyedTree::keyOf(baseNode));
    const std::optional<QString> table = baseTableAt(b);
    if (!table)
        return;
    const QList<RecipeEntry> recipes = readRecipes(*table);
    QStringList keys, texts;
    keys.reserve(recipes.size());
    texts.reserve(recipes.size());
    for (int r = 1; r <= recipes.size(); ++r) {
        keys.append(recipeKey(b, r));
        texts.append(recipeNodeText(recipes[r - 1]));
    }
    m_nodes.addNodes(baseNode, keys, texts, shell::TreeImageDish);
}

void RecipeTree::Show_Spis_Prod()
{
    QTreeWidgetItem *node = m_nodes.selected();
    if (!node || node->childCount() > 0)
        return;
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return;
    const QString recipeName = recipeNameOfNodeText(node->text(0));
    const std::optional<QString> table = findBaseTable(parent->text(0));
    if (!table)
        return;
    const QList<ProductLineEntry> lines = readProductLines(*table, recipeName);
    const int b = shell::LastNumOfKey(KeyedTree::keyOf(parent));
    const int r = shell::LastNumOfKey(KeyedTree::keyOf(node));
    for (int k = 1; k <= lines.size(); ++k)
        m_nodes.addNode(node, productKey(b, r, k), productLineNodeText(lines[k - 1]), shell::TreeImageLine);
}

QTreeWidgetItem *RecipeTree::selectedRecipe() const
{
    QTreeWidgetItem *node = m_nodes.selected();
    if (node && isPro(KeyedTree::keyOf(node)))
        node = node->parent();
    return node && isBl(KeyedTree::keyOf(node)) ? node : nullptr;
}

void RecipeTree::clearSearch()
{
    m_searchText.clear();
    showSearchText();
}

void RecipeTree::showSearchText()
{
    if (m_lblBuff)
        m_lblBuff->setText(m_searchText);
}

void RecipeTree::typeAhead(QChar typed)
{
    m_searchText = updateSearchText(m_searchText, typed);
    showSearchText();

    QTreeWidgetItem *s = m_nodes.selected();
    if (!s)
        return;
    QList<QTreeWidgetItem *> candidates;
    int start = 0;
    const QString key = KeyedTree::keyOf(s);
    if (isMBase(key)) {
        candidates = KeyedTree::childrenOf(s);
    } else if ((isBB(key) || isBl(key)) && s->childCount() > 0 && s->isExpanded()) {
        candidates = KeyedTree::childrenOf(s);
    } else {
        candidates = m_nodes.siblingsOf(s);
        start = int(candidates.indexOf(s));
    }
    QStringList texts;
    for (const QTreeWidgetItem *c : std::as_const(candidates))
        texts.append(c->text(0));
    const int found = findForward(texts, start, m_searchText);
    if (found < 0)
        return;
    QTreeWidgetItem *match = candidates[found];
    m_nodes.select(match);
    match->setExpanded(false);
}

bool RecipeTree::stepToMatch(bool forward)
{
    QTreeWidgetItem *s = m_nodes.selected();
    if (!s || m_searchText.isEmpty())
        return false;
    const QList<QTreeWidgetItem *> siblings = m_nodes.siblingsOf(s);
    QStringList texts;
    for (const QTreeWidgetItem *c : siblings)
        texts.append(c->text(0));
    const int at = int(siblings.indexOf(s));
    const int found = forward ? findForward(texts, at + 1, m_searchText) : findBackward(texts, at - 1, m_searchText);
    if (found < 0)
        return false;
    m_nodes.select(siblings[found]);
    return true;
}

bool RecipeTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tree)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        clearSearch();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterPressed();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        clearSearch();
        return false;
    case Qt::Key_Up:
        return stepToMatch(false);
    case Qt::Key_Down:
        return stepToMatch(true);
    case Qt::Key_Backspace:
        typeAhead(QChar(8));
        return true;
    case Qt::Key_Escape:
        typeAhead(QChar(27));
        return true;
    default:
        break;
    }
    // Every printable character feeds the search (the tree's own keyboard search is not used).
    const QString text = ke->text();
    if (!text.isEmpty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.at(0).isPrint()) {
        for (QChar ch : text)
            typeAhead(ch);
        return true;
    }
    return false;
}

} // namespace menu
