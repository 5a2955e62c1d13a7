/*
 * Translates 1-based list positions into stored points of sale and checks names before they are
 * given. A position is resolved against the repository at the moment of the change, so the
 * caller's list must keep the repository's order.
 */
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

shell::Result<NameCheck> checkPointOfSaleName(data::PointOfSaleRepository &pointsOfSale, const QString &name,
                                              int position)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return NameCheck::Empty;
    auto all = pointsOfSale.all();
    if (!all)
        return all.error();
    for (qsizetype i = 0; i < all->size(); ++i) {
        // The index counts from 0 and the position from 1: position 2 skips index 1, so a point of
        // sale can be renamed to its own name in other letter case. Position 0 skips none.
        if (i + 1 != position && all->at(i).name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return NameCheck::Taken;
    }
    return NameCheck::Free;
}

shell::Result<bool> renamePointOfSaleAt(data::PointOfSaleRepository &pointsOfSale, int position, const QString &name)
{
    // Two outcomes are kept apart: a failed lookup returns its error, while an empty result means
    // no such row and returns false.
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
