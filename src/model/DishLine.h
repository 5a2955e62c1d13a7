#pragma once
// A product line of a dish: one product of its recipe with the masses scaled to the dish's
// output and the cost for the menu's point of sale.

#include <QString>

namespace model {

struct DishLine
{
    // The product's code as text: the decoded recipe text when the dish was added, the text of
    // the stored value when it was read from a saved menu (null when the row has none). It is
    // not parsed into a number so that a saved menu gets back exactly what it was given: the
    // integer column of the menu table turns a numeric text into that number, and anything else
    // is kept as written.
    QString productCode;
    QString fullName;
    QString shortName;
    double gross = 0; // gross mass for the dish's output
    double net = 0;   // net mass for the dish's output
    double cost = 0;  // the product's unit price for the point of sale x gross
    // Why the product has no unit price, so that the line costs 0 ("нет поставки"); empty when
    // it is priced. Never stored: a saved menu gets it again from the prices when it is read.
    QString noPriceReason;
    QString dishName; // the dish the line belongs to
    QString output;   // the dish's output, as the dish holds it
    // Display name of the recipe base the dish came from: the menu tree and the menu workbook
    // group dishes by it.
    QString recipeBaseName;

    friend bool operator==(const DishLine &, const DishLine &) = default;
};

} // namespace model
