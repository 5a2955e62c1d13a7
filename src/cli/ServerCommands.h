#pragma once
// The commands that move a data root between a folder and a PostgreSQL server and set up who
// may work on it there:
//   push ROOT URI            — a data root on disk copied onto an empty server data root;
//   pull URI ROOT            — a server data root copied into a new folder (a backup that opens
//                              offline);
//   grant URI ROLE --economist | --kitchen ТОЧКА...
//                            — what a server role may do with the data root.
// init, demo and import take a URI as well (DataRootCommands.h, the import command).

#include "cli/CliCommand.h"
#include "data/DataRoot.h"

#include <QString>

namespace data {
class DataStore;
}

namespace cli {

Command pushCommand();
Command pullCommand();
Command grantCommand();

int runPush(const QStringList &args, Io &io);
int runPull(const QStringList &args, Io &io);
int runGrant(const QStringList &args, Io &io);

// Refuses a URI that cannot name a server data root (a password in it among the reasons)
// before any work is done: false after the message on io.err.
bool checkServerUri(const data::DataRoot &root, Io &io);

// Copies the data root on disk opened as `source` onto the server data root `target`, the
// default templates filling in those the source lacks, with a line on io.err for every table
// copied. False after the message on io.err; nothing is left on the server then.
bool copyToServer(data::DataStore &source, const data::DataRoot &target, Io &io);

// The lines that say where a server data root is and how the program starts on it.
QString serverRootSummary(const QString &title, const data::DataRoot &root);

} // namespace cli
