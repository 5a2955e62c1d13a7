#pragma once
// The product picker's entries, kept by the product card from one opening of the picker to the
// next: the names are read again only when the products database changed, and sorted again only
// when they differ from the ones sorted last.

#include "data/Database.h"
#include "shell/Result.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace data {
class ProductRepository;
}

namespace catalogue {

class PickerEntries
{
public:
    // Brings the entries up to what the products hold now; none when they cannot be read.
    shell::Status refresh(data::ProductRepository &products);

    // One entry per product in stored order (pickerEntries).
    const QStringList &entries() const { return m_entries; }
    // The indexes of entries() in name order (nameOrder).
    const QList<int> &byName() const { return m_byName; }

private:
    std::optional<data::ChangeMark> m_mark; // of the products database when the names were read
    QStringList m_names;
    QStringList m_entries;
    QList<int> m_byName;
};

} // namespace catalogue
