/*
 * Reads the points of sale from the repository for lists and lookups: all names, those the user's
 * rights allow, or one ID by position. Read errors are handed back to the caller unchanged.
 */
#include "menu/PointsOfSale.h"

#include "data/PointOfSaleRepository.h"
#include "data/ServerRoles.h"

using namespace Qt::StringLiterals;

namespace menu {

shell::Result<QStringList> pointOfSaleNames(data::PointOfSaleRepository &pointsOfSale)
{
    auto all = pointsOfSale.all();
    if (!all)
        return all.error();
    QStringList names;
    names.reserve(all->size());
    for (const data::PointOfSale &p : std::as_const(*all))
        names.append(p.name);
    return names;
}

shell::Result<QList<OfferedPointOfSale>> offeredPointsOfSale(data::PointOfSaleRepository &pointsOfSale,
                                                             const data::AccessRights &rights)
{
    auto all = pointsOfSale.all();
    if (!all)
        return all.error();
    QList<OfferedPointOfSale> offered;
    for (int p = 0; p < all->size(); ++p) {
        const data::PointOfSale &point = all->at(p);
        // The position is the 1-based place in the full list, not among those offered: if only the
        // second and third are allowed, they keep 2 and 3.
        if (rights.mayUseMenusOf(point.id))
            offered.append({p + 1, point.id, point.name});
    }
    return offered;
}

shell::Result<int> pointOfSaleIdAt(data::PointOfSaleRepository &pointsOfSale, int position)
{
    auto point = pointsOfSale.at(position);
    if (!point)
        return point.error();
    // A successful read may still find no entry at this position, which becomes an error of its
    // own.
    if (!point->has_value())
        return shell::Error(u"Ошибка, точка реализации отсутствует в списке"_s);
    return (*point)->id;
}

} // namespace menu
