/*
 * Prepares the texts and index orders behind the picker's list. The names themselves stay in
 * stored order; sorting and filtering only produce indexes into them, so a listed line can be
 * traced back to its product.
 */
#include "catalogue/ProductSearch.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace catalogue {

QStringList pickerEntries(const QStringList &fullNames)
{
    QStringList entries;
    entries.reserve(fullNames.size());
    for (const QString &name : fullNames)
        entries.append(name.isEmpty() ? u"[без имени]"_s : name);
    return entries;
}

QList<int> nameOrder(const QStringList &entries)
{
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare by value, so "Сорт 2" comes before "Сорт 10".
    collator.setNumericMode(true);
    // One sort key per name: twenty thousand names are compared as bytes, not collated anew.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(entries.size()));
    for (const QString &e : entries)
        keys.push_back(collator.sortKey(e));
    QList<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts the indexes 0, 1, 2… by the keys they point at, so б, а, в gives 1, 0, 2. The sort
    // must be stable to keep equal names in stored order.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    return order;
}

QList<int> matchingEntries(const QStringList &lowerCaseEntries, const QList<int> &order, const QString &text)
{
    if (text.isEmpty())
        return order;
    const QString needle = text.toLower();
    QList<int> kept;
    for (int i : order) {
        // Only the typed text is lowered here; the entries must come in lower case already, with
        // each index in `order` inside the list.
        if (lowerCaseEntries.at(i).contains(needle))
            kept.append(i);
    }
    return kept;
}

} // namespace catalogue
