/*
 * Looks up the output a recipe states and decides whether a card may print it in place of the
 * menu's number.
 */
#include "costing/RecipeOutput.h"

#include "data/RecipeRepository.h"
#include "shell/Numbers.h"
#include "shell/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace costing {

QString recipeOutputText(data::RecipeRepository &recipes, const QString &baseName, const QString &dishName)
{
    const shell::Result<std::optional<QString>> table = recipes.tableOfBase(baseName);
    if (!table || !table->has_value() || (*table)->isEmpty())
        return QString();
    // A text that does not decode is no output: the card keeps the menu's.
    const shell::Result<std::optional<QString>> output = recipes.output(**table, dishName);
    if (!output || !output->has_value())
        return QString();
    return (*output)->trimmed();
}

QString printedOutput(const QString &menuOutput, const QString &recipeOutput)
{
    if (recipeOutput.isEmpty())
        return menuOutput;
    bool ok = false;
    const double menu = shell::parseNumber(menuOutput, &ok);
    const std::optional<double> recipe = shell::sumParts(recipeOutput);
    // The tolerance is relative, but never below 1e-9, to absorb rounding in the sum. Menu 260
    // with recipe 250/10 prints 250/10; menu 120 keeps 120, and text that does not parse on either
    // side also keeps the menu's output.
    if (!ok || !recipe || std::fabs(menu - *recipe) > 1e-9 * std::max(1.0, std::fabs(menu)))
        return menuOutput;
    return recipeOutput;
}

} // namespace costing
