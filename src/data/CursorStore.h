#pragma once
// Transitional: the data root the app state describes, as a store over the old cursor's three
// open connections, for code that takes repositories while its callers still open the cursor
// (the command line, tests). Not a second set of connections: a file checked again while this
// process has it open would lose the engine's locks on it. Remove with the cursor.

#include "data/DataRoot.h"

#include <memory>

namespace data {

class DataStore;

// The folder, subfolders, file and table names of the app state.
DataRoot appStateDataRoot();
// Over the cursor's connections; nullptr when they are not open.
std::unique_ptr<DataStore> storeOverCursor();

} // namespace data
