#pragma once
// The output a card prints: the dish at its recipe's own output as the recipe writes it
// («250/10»), at another output as the number the menu keeps («120»). The recipe is read from
// the recipe-base list file (plain queries with bound values; nothing is written, no message).

#include <QSqlDatabase>
#include <QString>

namespace costing {

// The output text of the recipe `dishName` of the recipe base shown as `baseName`, decoded;
// empty when the base, the recipe or its output is not found.
QString recipeOutputText(QSqlDatabase recipeList, const QString &baseName, const QString &dishName);

// `recipeOutput` when its parts add up to the number `menuOutput` stands for, else `menuOutput`.
QString printedOutput(const QString &menuOutput, const QString &recipeOutput);

} // namespace costing
