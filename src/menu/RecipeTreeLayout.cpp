/*
 * Turns repository rows into keyed tree nodes without touching a widget. Positions in the keys
 * count from 1 while the lists count from 0, and a base is looked up again by its position or its
 * name on each call. An error of the repository is passed on, while a base that is not found gives
 * an empty list. The node text doubles as storage: the recipe name and the output are later cut
 * out of it again.
 */
#include "menu/RecipeTreeLayout.h"

#include "data/RecipeRepository.h"
#include "menu/TreeKeys.h"
#include "shell/Numbers.h"

using namespace Qt::StringLiterals;

namespace menu {

shell::Result<QList<TreeNode>> prepareRecipeTree(data::RecipeRepository &recipes)
{
    auto bases = recipes.bases();
    if (!bases)
        return bases.error();
    QList<TreeNode> nodes;
    nodes.reserve(bases->size() + 1);
    nodes.append({rootKey(), u"Основная база МВ"_s, QString(), kImageRoot});
    // Base 3 is element 2 of the list and gets the key "bbl00010003".
    for (int b = 1; b <= bases->size(); ++b)
        nodes.append({baseKey(b), bases->at(b - 1).name, rootKey(), kImageRecipeBase});
    return nodes;
}

shell::Result<QList<TreeNode>> recipeNodes(data::RecipeRepository &recipes, int base)
{
    auto bases = recipes.bases();
    if (!bases)
        return bases.error();
    QList<TreeNode> nodes;
    if (base < 1 || base > bases->size())
        return nodes;
    auto list = recipes.recipes(bases->at(base - 1).table);
    if (!list)
        return list.error();
    nodes.reserve(list->size());
    const QString parent = baseKey(base);
    for (int r = 1; r <= list->size(); ++r)
        nodes.append({recipeKey(base, r), recipeNodeText(list->at(r - 1)), parent, kImageDish});
    return nodes;
}

shell::Result<QList<TreeNode>> productLineNodes(data::RecipeRepository &recipes, const QString &baseName, int base,
                                                int recipe, const QString &recipeText)
{
    auto table = recipes.tableOfBase(baseName);
    if (!table)
        return table.error();
    QList<TreeNode> nodes;
    // Two levels of absence: the Result fails when the read did, the optional inside is empty when
    // no base has the name; hence the double dereference below.
    if (!table->has_value())
        return nodes;
    auto lines = recipes.productLines(**table, recipeNameOfNodeText(recipeText));
    if (!lines)
        return lines.error();
    const QString parent = recipeKey(base, recipe);
    for (int k = 1; k <= lines->size(); ++k)
        nodes.append({productKey(base, recipe, k), productLineNodeText(lines->at(k - 1)), parent, kImageLine});
    return nodes;
}

QString recipeNodeText(const data::RecipeSummary &recipe)
{
    return recipe.name + QString::fromUtf16(kOutputSeparator) + recipe.output + u']';
}

QString productLineNodeText(const data::RecipeProductLine &line)
{
    const std::optional<double> v = parseRecipeNumber(line.net);
    const QString net = v ? shell::ruLocale().toString(*v, 'f', 3) : line.net;
    return line.fullName + QString::fromUtf16(kOutputSeparator) + net + u']';
}

QString recipeNameOfNodeText(const QString &text)
{
    // "Борщ     [250]" gives "Борщ", the name the node text was built from.
    const qsizetype at = text.indexOf(QString::fromUtf16(kOutputSeparator));
    return at < 0 ? text : text.left(at);
}

QString outputOfNodeText(const QString &text)
{
    const qsizetype open = text.indexOf(u'[');
    if (open < 0)
        return QString();
    // "Борщ     [250]" gives "250"; without a closing bracket the rest of the text counts.
    const qsizetype close = text.indexOf(u']', open + 1);
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

std::optional<double> parseRecipeNumber(const QString &text)
{
    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace menu
