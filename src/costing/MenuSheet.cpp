#include "costing/MenuSheet.h"


#include <algorithm>

namespace costing {

QString groupNameOf(const menu::Composition &c, const model::clsProds &dish)
{
    const int s = menu::slotOf(dish);
    if (!c.hasSlot(s) || c.slot(s).isEmpty())
        return QString();
    return c.slot(s).Item(1).clsProds().ID();
}

QList<GroupCount> groupTable(const menu::Composition &c, int m)
{
    QList<GroupCount> groups;
    if (!c.hasVariant(m))
        return groups;
    for (const model::clsBludo &d : c.dishes(m)) {
        const QString name = groupNameOf(c, d.clsProds());
        auto it = std::find_if(groups.begin(), groups.end(), [&](const GroupCount &g) { return g.name == name; });
        if (it != groups.end())
            ++it->count;
        else
            groups.append({name, 1});
    }
    return groups;
}

QList<MenuSheetLine> menuSheetLines(const menu::Composition &c, int m, const shell::LayoutParams &layout,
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
        for (const model::clsBludo &b : c.dishes(m)) {
            ++j;
            const model::clsProds &dish = b.clsProds();
            if (groupNameOf(c, dish) != g.name)
                continue;
            MenuSheetLine line;
            line.row = row++;
            line.name = dish.FullName();
            line.group = g.name;
            line.numberText = QString::number(g.count) + u'/' + QString::number(j);
            line.out = dish.out();
            const int s = menu::slotOf(dish);
            line.price = c.hasSlot(s) ? cardFigures(c.slot(s), dish.SV(), unit).R : 0;
            lines << line;
        }
    }
    return lines;
}

} // namespace costing
