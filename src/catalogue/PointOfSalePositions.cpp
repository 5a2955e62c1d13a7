#include "catalogue/PointOfSalePositions.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString pointOfSaleEntry(const QString &name)
{
    return name.isEmpty() ? u"(без имени)"_s : name;
}

} // namespace

shell::Result<QStringList> pointOfSaleEntries(data::PointOfSaleRepository &pointsOfSale)
{
    auto all = pointsOfSale.all();
    if (!all)
        return all.error();
    QStringList entries;
    for (const data::PointOfSale &p : std::as_const(*all))
        entries.append(pointOfSaleEntry(p.name));
    return entries;
}

shell::Result<bool> renamePointOfSaleAt(data::PointOfSaleRepository &pointsOfSale, int position, const QString &name)
{
    auto point = pointsOfSale.at(position);
    if (!point)
        return point.error();
    if (!*point)
        return false;
    return pointsOfSale.rename((*point)->id, name);
}

shell::Result<bool> removePointOfSaleAt(data::PointOfSaleRepository &pointsOfSale, int position)
{
    auto point = pointsOfSale.at(position);
    if (!point)
        return point.error();
    if (!*point)
        return false;
    return pointsOfSale.remove((*point)->id);
}

} // namespace catalogue
