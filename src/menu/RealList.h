#pragma once
// The points of sale as the menu window lists them: the points-of-sale table of the main
// database in stored order, a list position p (1-based) standing for the ID of row p.

#include <QStringList>

namespace menu {

// The l1 of every point of sale in stored order (Null as empty text).
QStringList readRealNames();

// The ID of the point of sale at position lngNumber; -1 after "Ошибка, точка реализации
// отсутствует в списке" when there is none.
int ShowKodReal(int lngNumber);

} // namespace menu
