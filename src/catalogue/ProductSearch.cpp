#include "catalogue/ProductSearch.h"

using namespace Qt::StringLiterals;

namespace catalogue {

QStringList pickerEntries(const QList<data::ProductName> &products)
{
    QStringList entries;
    entries.reserve(products.size());
    for (const data::ProductName &p : products)
        entries.append(p.fullName.isEmpty() ? u"[без имени]"_s : p.fullName);
    return entries;
}

int findEntry(const QStringList &entries, const QString &text, int from, int step)
{
    const QString needle = text.toLower();
    for (int i = from; i >= 0 && i < entries.size(); i += step) {
        if (entries.at(i).toLower().contains(needle))
            return i;
    }
    return -1;
}

} // namespace catalogue
