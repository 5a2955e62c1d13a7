#pragma once
// The points-of-sale table (main database, connection 1) addressed by position: the list shows
// the rows in stored order, and position p (1-based) is record p of Activate_Base's record set.

#include <QString>
#include <QStringList>
#include <optional>

namespace catalogue {

// Activate_Base: connection 1's record set := every point of sale in stored order. Its count.
int Activate_Base();
// Names (l1) in stored order; Null as an empty text.
QStringList realNames();
// The ID of the point of sale at position p; nothing when out of range.
std::optional<int> realIdAt(int p);
bool renameRealAt(int p, const QString &name);
// Appends a point of sale; its ID.
std::optional<int> addReal(const QString &name);
bool deleteRealAt(int p);

} // namespace catalogue
