#pragma once
// What the menu workbook of one variant holds, computed from the composition without any
// workbook: the group lines and the dish lines with their cells.

#include "costing/CardFigures.h"
#include "model/Composition.h"
#include "shell/MenuLayout.h"

#include <QList>
#include <QString>

namespace costing {

struct GroupCount
{
    QString name;
    int count = 0;
};
// The groups of variant m (one per recipe base) in the order of their first dish, with their
// dish counts.
QList<GroupCount> groupTable(const model::Composition &c, int m);

struct MenuSheetLine
{
    bool isGroup = false;
    int row = 0;
    QString name;       // group name or dish name, in the name column
    // Dish lines only:
    QString group;      // the group's name (the recipe base)
    QString numberText; // count/j, shown by a text formula in the first column
    QString output;     // the output as the menu keeps it
    double price = 0;   // selling price of one dish as its card prints it in `unit`
};
// The lines of variant m from layout.firstRow on; none when the variant's only group has an
// empty name.
QList<MenuSheetLine> menuSheetLines(const model::Composition &c, int m, const shell::MenuLayout &layout,
                                    const CardUnit &unit = CardUnit::grams());

} // namespace costing
