#pragma once
// A dish of a menu variant. Its product lines are kept by the composition in the dish's slot.

#include <QString>

namespace model {

struct MenuDish
{
    QString name;             // the recipe's name
    QString output;           // output of one portion: a number in the user's format, as text
    double markupPercent = 0; // the dish's own mark-up; 0 = none
    int slot = 0;             // its product slot; given by Composition::addDish

    friend bool operator==(const MenuDish &, const MenuDish &) = default;
};

} // namespace model
