/*
 * Deletes a supplier's delivery rows and then the supplier in one transaction on the main
 * database, passing an error from either step out as the transaction's status.
 */
#include "catalogue/SupplierRemoval.h"

#include "data/DataStore.h"

namespace catalogue {

shell::Result<bool> removeSupplierWithDeliveries(data::DataStore &store, int id)
{
    bool removed = false;
    const shell::Status done = data::inTransaction(store.mainDatabase(), [&]() -> shell::Status {
        if (auto rows = store.deliveries().removeOfSupplier(id); !rows)
            return rows.error();
        auto supplier = store.suppliers().remove(id);
        if (!supplier)
            return supplier.error();
        removed = *supplier;
        return {};
    });
    if (!done)
        return done.error();
    // False means that the transaction succeeded but no supplier was removed.
    return removed;
}

} // namespace catalogue
