#include "catalogue/PickerEntries.h"

#include "catalogue/ProductSearch.h"
#include "data/ProductRepository.h"

namespace catalogue {

shell::Status PickerEntries::refresh(data::ProductRepository &products)
{
    auto mark = products.changeMark();
    if (mark && *mark && m_mark == *mark)
        return {};
    auto names = mark ? products.fullNames() : shell::Result<QStringList>(mark.error());
    if (!names) {
        *this = PickerEntries();
        return names.error();
    }
    m_mark = *mark;
    // A change elsewhere in the file (a loss, the seasonal flag) leaves the names as they were:
    // sorting twenty thousand of them again would give the same order.
    if (*names == m_names)
        return {};
    m_names = std::move(*names);
    m_entries = pickerEntries(m_names);
    m_byName = nameOrder(m_entries);
    return {};
}

} // namespace catalogue
