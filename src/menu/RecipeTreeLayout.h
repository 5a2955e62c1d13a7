#pragma once
// The nodes of the recipe tree as plain data, read through the recipe repository: the root
// with one node per recipe base, the recipes of a base, the product lines of a recipe. Only
// reads. The window adds the nodes to its tree when their parent is selected.

#include "menu/TreeNode.h"
#include "shell/Result.h"

#include <QList>
#include <QString>
#include <optional>

namespace data {
class RecipeRepository;
struct RecipeSummary;
struct RecipeProductLine;
}

namespace menu {

// Separator between a recipe name and its output in a recipe node: five blanks and "[".
inline constexpr char16_t kOutputSeparator[] = u"     [";

// The root "Основная база МВ" and one node per row of the recipe-base list, in stored order.
shell::Result<QList<TreeNode>> prepareRecipeTree(data::RecipeRepository &recipes);
// The recipe nodes of base b (its 1-based row in the list); none when there is no such row.
shell::Result<QList<TreeNode>> recipeNodes(data::RecipeRepository &recipes, int base);
// The product-line nodes of recipe r of base b whose node reads `recipeText`, the base being
// the first one named `baseName`; none when no base bears that name.
shell::Result<QList<TreeNode>> productLineNodes(data::RecipeRepository &recipes, const QString &baseName, int base,
                                                int recipe, const QString &recipeText);

// Node texts: name + "     [" + output + "]"; full name + "     [" + net quantity "0.000" + "]".
QString recipeNodeText(const data::RecipeSummary &recipe);
QString productLineNodeText(const data::RecipeProductLine &line);

// The recipe name of a recipe node: its text up to the first "     [", or the whole text.
QString recipeNameOfNodeText(const QString &text);
// The output of a recipe node: the text between its first "[" and the next "]" (empty when none).
QString outputOfNodeText(const QString &text);

// A number inside a recipe table (decimal point or comma); nothing when it is not one.
std::optional<double> parseRecipeNumber(const QString &text);

} // namespace menu
