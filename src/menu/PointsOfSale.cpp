#include "menu/PointsOfSale.h"

#include "data/PointOfSaleRepository.h"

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

shell::Result<int> pointOfSaleIdAt(data::PointOfSaleRepository &pointsOfSale, int position)
{
    auto point = pointsOfSale.at(position);
    if (!point)
        return point.error();
    if (!point->has_value())
        return shell::Error(u"Ошибка, точка реализации отсутствует в списке"_s);
    return (*point)->id;
}

} // namespace menu
