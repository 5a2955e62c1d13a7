#pragma once
// A supplier goes with its deliveries: a delivery row of a supplier that no longer exists prices
// nothing, so it is not left behind.

#include "shell/Result.h"

namespace data {
class DataStore;
}

namespace catalogue {

// Deletes supplier `id` and every delivery row of it in one transaction: whole or not at all.
// False when the supplier was gone already (its rows are deleted all the same).
shell::Result<bool> removeSupplierWithDeliveries(data::DataStore &store, int id);

} // namespace catalogue
