#pragma once
// The file and table names the command line works with: read from the settings store with the
// same keys and defaults as the program's start-up, with the data root given on the command
// line in place of the stored one. Nothing is written back.

#include "data/DataRoot.h"

#include <QString>

namespace cli {

// Points the settings store at $SEBESTOY_CONFIG_DIR when it is set (as the program does).
void applyConfigDirFromEnvironment();

// Fills shell::appState(): data root = `dataRoot` made absolute (relative to the current
// folder, one trailing "/" removed); folders, file and table names from the settings store.
void readPathsForCli(const QString &dataRoot);

// The data root shell::appState() names (as readPathsForCli filled it), as the repositories
// take it.
data::DataRoot dataRootOfAppState();

// `path` made absolute against the current folder and cleaned.
QString absoluteDataRoot(const QString &path);

} // namespace cli
