#pragma once
// The points of sale as the menu window lists them: the points-of-sale table in stored order,
// a list position p (1-based) standing for the point of sale of row p.

#include "shell/Result.h"

#include <QStringList>

namespace data {
class PointOfSaleRepository;
struct AccessRights;
}

namespace menu {

// What an add or a save takes when the list has no point of sale at the chosen position: the
// lines are priced without a point-of-sale rule, a save writes this ID.
inline constexpr int kNoPointOfSale = -1;

// The name of every point of sale in stored order (Null as empty text).
shell::Result<QStringList> pointOfSaleNames(data::PointOfSaleRepository &pointsOfSale);

// A point of sale the menu window offers: its list position, ID and name.
struct OfferedPointOfSale
{
    int position = 0;
    int id = 0;
    QString name;
};
// The points of sale whose menus `rights` lets the user work with (a kitchen on a server: its
// own), in stored order.
shell::Result<QList<OfferedPointOfSale>> offeredPointsOfSale(data::PointOfSaleRepository &pointsOfSale,
                                                             const data::AccessRights &rights);

// The ID of the point of sale at list position `position`; "Ошибка, точка реализации
// отсутствует в списке" when there is none.
shell::Result<int> pointOfSaleIdAt(data::PointOfSaleRepository &pointsOfSale, int position);

} // namespace menu
