#pragma once
// Transitional: the old cursor's connections and the process-wide app state, for the code that
// still reads them (data/Cursor.h, shell/AppState.h). Remove, with AppState and the cursor, when
// every area takes the StartupResult's store, settings, layout and variant names instead.

#include "shell/startup/Startup.h"

#include <QStringList>

namespace shell {

// Fills appState() from what the start-up settled on (data root, folders, file and table
// names, layout, installation offset, menu-variant names) and opens the cursor's three
// connections in their fixed order. False after the cursor's own message.
bool openLegacyConnections(const StartupResult &started);

// Keeps appState().menuVariantNames in step with the names the menu variants window saved.
void updateLegacyMenuVariantNames(const QStringList &names);

// For sebestoy-cli, which fills appState() itself: each of the three files of appState() is
// first checked (a damaged, locked or foreign file gives the error box naming the file and the
// reason), then the cursor's connections are opened and the installation offset read. The data
// root is held shared until the process ends (or releaseDataRoot); an import running on it stops
// the opening with the error box.
bool openDatabases();
// Lets go of the data root that openDatabases holds (a test that imports into a root it opened).
void releaseDataRoot();
// The six menu-workbook layout keys into appState().layout.
void ReadLayoutParams();

} // namespace shell
