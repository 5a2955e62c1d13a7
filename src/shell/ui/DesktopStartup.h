#pragma once
// The desktop program's start-up up to the main window: one copy unless the user insists, then
// shell::startProgram, with the error box when it cannot go on.

#include "shell/startup/Startup.h"

#include <optional>

namespace shell {

struct StartupOptions
{
    QString programFolder; // empty: the folder of the executable
    QString lockFilePath;  // empty: defaultLockFilePath()
};

// `arguments` is the whole command line, the program name first. Nothing when the program must
// end: the user declined a second copy (asked "Программа уже запущена! ..."), or the database
// files are incomplete or cannot be opened (the error box of module "Start_UP", procedure
// "Main", code 0, was shown). The settings are those of the location in force.
std::optional<StartupResult> runStartup(const QStringList &arguments, const StartupOptions &options = {});

} // namespace shell
