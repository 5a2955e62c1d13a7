/*
 * Turns one variant of the composition into rows for a sheet in two passes. groupTable first
 * counts the dishes per recipe base; menuSheetLines then writes a head line for each group,
 * followed by that group's dishes, numbering the rows without gaps from the layout's first row.
 */
#include "costing/MenuSheet.h"

#include <algorithm>

namespace costing {

QList<GroupCount> groupTable(const model::Composition &c, int m)
{
    QList<GroupCount> groups;
    for (const model::MenuDish &dish : c.dishes(m)) {
        const QString name = c.recipeBaseName(dish);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const GroupCount &g) { return g.name == name; });
        if (it != groups.end())
            ++it->count;
        else
            groups.append({name, 1});
    }
    return groups;
}

QList<MenuSheetLine> menuSheetLines(const model::Composition &c, int m, const shell::MenuLayout &layout,
                                    const CardUnit &unit)
{
    QList<MenuSheetLine> lines;
    const QList<GroupCount> groups = groupTable(c, m);
    if (groups.isEmpty() || (groups.size() == 1 && groups.first().name.isEmpty()))
        return lines;

    int row = layout.firstRow;
    for (const GroupCount &g : groups) {
        MenuSheetLine head;
        head.isGroup = true;
        head.row = row++;
        head.name = g.name;
        lines << head;

        int j = 0;
        for (const model::MenuDish &dish : c.dishes(m)) {
            // Counts through all dishes of the variant, also those of other groups, so j is the
            // dish's place in the menu and not in its group. With bases A, B, A the group A gets
            // 2/1 and 2/3, and B gets 1/2.
            ++j;
            if (c.recipeBaseName(dish) != g.name)
                continue;
            MenuSheetLine line;
            line.row = row++;
            line.name = dish.name;
            line.group = g.name;
            line.numberText = QString::number(g.count) + u'/' + QString::number(j);
            line.output = dish.output;
            line.price = cardFigures(c.lines(dish.slot), dish.markupPercent, unit).sellingPrice;
            lines << line;
        }
    }
    return lines;
}

} // namespace costing
