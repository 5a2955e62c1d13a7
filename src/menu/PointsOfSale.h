#pragma once
// The points of sale as the menu window lists them: the points-of-sale table in stored order,
// a list position p (1-based) standing for the point of sale of row p.

#include "shell/Result.h"

#include <QStringList>

namespace data {
class PointOfSaleRepository;
}

namespace menu {

// What an add or a save takes when the list has no point of sale at the chosen position: the
// lines are priced without a point-of-sale rule, a save writes this ID.
inline constexpr int kNoPointOfSale = -1;

// The name of every point of sale in stored order (Null as empty text).
shell::Result<QStringList> pointOfSaleNames(data::PointOfSaleRepository &pointsOfSale);

// The ID of the point of sale at list position `position`; "Ошибка, точка реализации
// отсутствует в списке" when there is none.
shell::Result<int> pointOfSaleIdAt(data::PointOfSaleRepository &pointsOfSale, int position);

} // namespace menu
