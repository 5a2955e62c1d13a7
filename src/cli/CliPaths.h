#pragma once
// The data root the command line works with: the folder or the server URI named on the command
// line, with the folder, file and table names the settings give, read with the same keys and
// defaults as the program's start-up. Nothing is written back.

#include "data/DataRoot.h"
#include "shell/SettingsStore.h"

#include <QString>

namespace cli {

// Points the settings store at $SEBESTOY_CONFIG_DIR when it is set (as the program does).
void applyConfigDirFromEnvironment();

// `path` made absolute against the current folder and cleaned (one trailing "/" goes).
QString absoluteDataRoot(const QString &path);

// The data root `location` with the settings' folders and file and table names: a server data
// root when it is a URI (postgresql://...), else the folder (made absolute).
data::DataRoot dataRootAt(const shell::SettingsStore &settings, const QString &location);

} // namespace cli
