#pragma once
// `sebestoy-cli init DIR` (an empty data root) and `sebestoy-cli demo DIR` (a demo data root
// a new user can work with at once).

#include "cli/CliCommand.h"
#include "cli/DataRootWriter.h"

#include <QDate>

namespace cli {

Command initCommand();
Command demoCommand();

int runInit(const QStringList &args, Io &io);
int runDemo(const QStringList &args, Io &io);

// The same work without the command line, with the folder (absolute), file and table names of
// `root`.
WriteResult createEmptyDataRoot(const data::DataRoot &root);
WriteResult createDemoDataRoot(const data::DataRoot &root, int codeOffset, const QDate &today);

} // namespace cli
