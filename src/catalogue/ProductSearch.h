#pragma once
// What the product picker lists, in which order, and which entries a typed text keeps.

#include <QList>
#include <QStringList>

namespace catalogue {

// One entry per product in stored order: its full name, "[без имени]" when it has none.
QStringList pickerEntries(const QStringList &fullNames);

// The indexes of `entries` in the order a person looks a name up in: Russian alphabetical, letter
// case aside, numbers by value; equal names in stored order.
QList<int> nameOrder(const QStringList &entries);

// Of `order` (indexes into `lowerCaseEntries`), those whose entry contains `text` anywhere, in
// any letter case; all of them for an empty text.
QList<int> matchingEntries(const QStringList &lowerCaseEntries, const QList<int> &order, const QString &text);

} // namespace catalogue
