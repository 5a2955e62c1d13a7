#pragma once
// What the product picker lists and how it finds an entry by a part of its text.

#include <QStringList>

namespace catalogue {

// One entry per product in stored order: its full name, "[без имени]" when it has none.
QStringList pickerEntries(const QStringList &fullNames);

// The first entry from `from` (0-based) in direction `step` (+1 or -1) whose text contains
// `text` in any letter case; -1 when none.
int findEntry(const QStringList &entries, const QString &text, int from, int step);

} // namespace catalogue
