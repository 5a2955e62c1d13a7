#pragma once
// The points of sale as their window lists them: entry p (1-based) stands for row p in stored
// order, looked up afresh for every change, so that a position always names the current row.

#include "data/PointOfSaleRepository.h"
#include "shell/Result.h"

#include <QStringList>

namespace catalogue {

// The entries: every name in stored order, "(без имени)" for a point of sale without one.
shell::Result<QStringList> pointOfSaleEntries(data::PointOfSaleRepository &pointsOfSale);

enum class NameCheck { Free, Empty, Taken };

// Whether `name` may name a point of sale: not empty, and no other point of sale (than the one
// at list position `position`; 0 for a new one) of that name, ignoring letter case and blanks
// around it. Two of one name could not be told apart by the menus and the mark-up rules.
shell::Result<NameCheck> checkPointOfSaleName(data::PointOfSaleRepository &pointsOfSale, const QString &name,
                                              int position = 0);

// False when no row stands at that position.
shell::Result<bool> renamePointOfSaleAt(data::PointOfSaleRepository &pointsOfSale, int position, const QString &name);
shell::Result<bool> removePointOfSaleAt(data::PointOfSaleRepository &pointsOfSale, int position);

} // namespace catalogue
