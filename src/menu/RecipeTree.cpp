/*
 * Fills the recipe tree level by level and lets the keyboard search it. Selecting a base loads its
 * recipes and selecting a recipe loads its product lines; children already present stop a second
 * load. Typed characters build a search text that moves the selection among the nodes already in
 * the tree. The event filter decides which keys feed the search, which step between matches and
 * which are left to the tree or the window.
 */
#include "menu/RecipeTree.h"

#include "menu/NoticeBox.h"
#include "menu/RecipeTreeLayout.h"
#include "menu/TreeKeys.h"
#include "menu/TypeAhead.h"
#include "shell/TextHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>

namespace menu {

RecipeTree::RecipeTree(data::RecipeRepository &recipes, QTreeWidget *tree, QLabel *searchLabel, QObject *parent)
    : QObject(parent), m_recipes(recipes), m_tree(tree), m_searchLabel(searchLabel), m_nodes(tree)
{
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &RecipeTree::onSelectionChanged);
    m_tree->installEventFilter(this);
}

void RecipeTree::addNodes(QTreeWidgetItem *parent, const QList<TreeNode> &nodes)
{
    if (nodes.isEmpty())
        return;
    QStringList keys, texts;
    keys.reserve(nodes.size());
    texts.reserve(nodes.size());
    for (const TreeNode &n : nodes) {
        keys.append(n.key);
        texts.append(n.text);
    }
    // One image serves the whole batch, so the nodes passed in must share it; the empty check
    // above keeps first() valid.
    m_nodes.addNodes(parent, keys, texts, nodes.first().image);
}

void RecipeTree::prepare()
{
    const auto nodes = prepareRecipeTree(m_recipes);
    // The tree's signals are held back so that clearing and selecting the root do not run
    // onSelectionChanged on a half-built tree.
    const QSignalBlocker block(m_tree);
    m_nodes.clear();
    if (!nodes) {
        showNotice(dataNotice(nodes.error()));
        return;
    }
    // The root first, then the bases below it.
    const TreeNode &rootNode = nodes->first();
    QTreeWidgetItem *root = m_nodes.addNode(nullptr, rootNode.key, rootNode.text, rootNode.image);
    addNodes(root, nodes->mid(1));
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
    if (isBaseKey(KeyedTree::keyOf(node)))
        loadRecipes(node);
    else
        showProductLines();
}

void RecipeTree::loadRecipes(QTreeWidgetItem *baseNode)
{
    // A base that turned out empty has no children and is therefore read again at its next
    // selection.
    if (baseNode->childCount() > 0)
        return;
    // The key carries the position: "bbl00010003" gives base 3.
    const auto nodes = recipeNodes(m_recipes, lastGroupOfKey(KeyedTree::keyOf(baseNode)));
    if (!nodes) {
        showNotice(dataNotice(nodes.error()));
        return;
    }
    addNodes(baseNode, *nodes);
    // A recipe beyond the four digits of a key cannot be told from the first ones.
    if (const auto padded = shell::pad4(int(nodes->size())); !padded)
        showNotice(programNotice(padded.error().text, platform::Icon::Error));
}

void RecipeTree::showProductLines()
{
    QTreeWidgetItem *node = m_nodes.selected();
    if (!node || node->childCount() > 0)
        return;
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return;
    // For a recipe the parent is its base. For a product line the parent is a recipe, whose text
    // is looked up as a base name and normally finds none, so nothing is added.
    const auto nodes = productLineNodes(m_recipes, parent->text(0), lastGroupOfKey(KeyedTree::keyOf(parent)),
                                        lastGroupOfKey(KeyedTree::keyOf(node)), node->text(0));
    if (!nodes) {
        showNotice(dataNotice(nodes.error()));
        return;
    }
    addNodes(node, *nodes);
}

QTreeWidgetItem *RecipeTree::selectedRecipe() const
{
    QTreeWidgetItem *node = m_nodes.selected();
    if (node && isProductKey(KeyedTree::keyOf(node)))
        node = node->parent();
    // A product line has been replaced by its recipe above; a base, the root or no selection ends
    // as nullptr.
    return node && isDishKey(KeyedTree::keyOf(node)) ? node : nullptr;
}

void RecipeTree::clearSearch()
{
    m_searchText.clear();
    showSearchText();
}

void RecipeTree::showSearchText()
{
    if (m_searchLabel)
        m_searchLabel->setText(m_searchText);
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
    // Below the root or an expanded node the search looks at the children from the first one;
    // otherwise it looks at the siblings from the selection itself, so a longer text keeps the
    // current node as long as it still matches.
    if (isRootKey(key)) {
        candidates = KeyedTree::childrenOf(s);
    } else if ((isBaseKey(key) || isDishKey(key)) && s->childCount() > 0 && s->isExpanded()) {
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
    // Left collapsed, the match makes the next character search its siblings again instead of its
    // children.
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
    // The selection itself is skipped: at index 4, Down starts at 5 and Up at 3. Past either end
    // nothing is found and the key goes on to the tree.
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
    // Coming back to the tree starts a new search; false still lets the tree handle the focus.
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
        // Without a search text Esc is the window's: it closes it.
        if (m_searchText.isEmpty())
            return false;
        typeAhead(QChar(27));
        return true;
    default:
        break;
    }
    // Every printable character feeds the search (the tree's own keyboard search is not used).
    const QString text = ke->text();
    // Ctrl and Alt combinations are left alone so that shortcuts and label mnemonics keep working.
    if (!text.isEmpty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.at(0).isPrint()) {
        for (QChar ch : text)
            typeAhead(ch);
        return true;
    }
    return false;
}

} // namespace menu
