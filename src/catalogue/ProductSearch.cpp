#include "catalogue/ProductSearch.h"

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
