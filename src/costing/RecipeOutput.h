#pragma once
// The output a card prints: the dish at its recipe's own output as the recipe writes it
// («250/10»), at another output as the number the menu keeps («120»).

#include <QString>

namespace data {
class RecipeRepository;
}

namespace costing {

// The output text of the recipe `dishName` of the recipe base shown as `baseName`; empty when
// the base, the recipe or its output is not found or cannot be read (nothing is said: the
// card then prints the menu's output).
QString recipeOutputText(data::RecipeRepository &recipes, const QString &baseName, const QString &dishName);

// `recipeOutput` when its parts add up to the number `menuOutput` stands for, else `menuOutput`.
QString printedOutput(const QString &menuOutput, const QString &recipeOutput);

} // namespace costing
