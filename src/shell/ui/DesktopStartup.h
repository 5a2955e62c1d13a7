#pragma once
// The desktop program's start-up up to the main window: one copy unless the user insists, the
// offer of a first start when the data root has no databases, then shell::startProgram, with the
// error box when it cannot go on.

#include "shell/startup/FirstStart.h"
#include "shell/startup/Startup.h"

#include <functional>
#include <optional>

class QWidget;

namespace shell {

struct StartupOptions
{
    QString programFolder; // empty: the folder of the executable
    QString lockFilePath;  // empty: defaultLockFilePath()
    // The folder dialog of the import of old files (an empty text: cancelled); empty: the desktop's.
    std::function<QString(QWidget *parent, const QString &startFolder)> chooseOldFilesFolder;
    // The import of old files; empty: importOldFiles.
    OldFilesImporter importOldFiles;
};

// `arguments` is the whole command line, the program name first. When the data root has none of
// its database files, the user is first offered to create it (FirstStartDialog); a root made so is
// stored in the settings unless it is the default one. Nothing when the program must end: the user
// declined a second copy (asked "Программа уже запущена! ..."), quit the offer, or the database
// files are incomplete or cannot be opened (the error box of module "Start_UP", procedure "Main",
// code 0, was shown). The settings are those of the location in force.
std::optional<StartupResult> runStartup(const QStringList &arguments, const StartupOptions &options = {});

} // namespace shell
