#pragma once
// Reading the recipe bases (connection 3): the base list in stored order, the recipes of a base
// and the product lines of a recipe, decoded. Only reads; every searched value is bound.

#include <QList>
#include <QString>
#include <optional>

namespace menu {

struct RecipeBaseRow
{
    QString name;  // BD_Name
    QString table; // BD_Table
};

struct RecipeEntry
{
    QString name;   // decoded l1
    QString output; // decoded l2
};

struct ProductLineEntry
{
    QString fullName; // decoded l21
    QString netto;    // decoded l18
};

// All rows of the recipe-base list, in stored order (base b is element b - 1).
QList<RecipeBaseRow> readRecipeBases();
// BD_Table of base row b (1-based); nothing when there is no such row.
std::optional<QString> baseTableAt(int b);
// BD_Table of the first base whose BD_Name equals `baseName`; nothing when none.
std::optional<QString> findBaseTable(const QString &baseName);

// Recipe rows (l15 contains the encoded "bld") of `table`, in ascending order of the stored l1.
QList<RecipeEntry> readRecipes(const QString &table);
// Product-line rows (l15 begins with the encoded "pro") of the recipe named `recipeName`, in
// stored order.
QList<ProductLineEntry> readProductLines(const QString &table, const QString &recipeName);

// Node texts of the recipe tree: name + "     [" + output + "]"; full name + "     [" + net
// quantity "0.000" + "]".
QString recipeNodeText(const RecipeEntry &e);
QString productLineNodeText(const ProductLineEntry &e);

// A number inside a recipe table (decimal point or comma); nothing when it is not one.
std::optional<double> parseRecipeNumber(const QString &text);

} // namespace menu
