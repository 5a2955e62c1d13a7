#pragma once
// The points of sale as their window lists them: entry p (1-based) stands for row p in stored
// order, looked up afresh for every change, so that a position always names the current row.

#include "data/PointOfSaleRepository.h"
#include "shell/Result.h"

#include <QStringList>

namespace catalogue {

// The entries: every name in stored order, "(без имени)" for a point of sale without one.
shell::Result<QStringList> pointOfSaleEntries(data::PointOfSaleRepository &pointsOfSale);

// False when no row stands at that position.
shell::Result<bool> renamePointOfSaleAt(data::PointOfSaleRepository &pointsOfSale, int position, const QString &name);
shell::Result<bool> removePointOfSaleAt(data::PointOfSaleRepository &pointsOfSale, int position);

} // namespace catalogue
