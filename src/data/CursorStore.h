#pragma once
// Transitional: the data root the app state describes, as a store over the old cursor's three
// open connections, for code that takes repositories while its callers still open the cursor
// (the command line, tests): the cursor's own connections, not a second set. Remove with the cursor.

#include "data/DataRoot.h"

#include <memory>

namespace data {

class DataStore;

// The folder, subfolders, file and table names of the app state.
DataRoot appStateDataRoot();
// Over the cursor's connections; nullptr when they are not open.
std::unique_ptr<DataStore> storeOverCursor();

} // namespace data
