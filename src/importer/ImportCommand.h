#pragma once
// `sebestoy-cli import DIR_WITH_MDB DATA_ROOT`: the old Access files of DIR_WITH_MDB become the
// program's database files in DATA_ROOT/DB, or the data of a server data root.

#include "cli/CliCommand.h"
#include "data/DataRoot.h"
#include "data/Schema.h"
#include "importer/Importer.h"
#include "importer/MdbSource.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace importer {

// `args` are the words after "import". Results go to `out`, progress and errors to `err`.
// Exit codes: 0 done, 1 refused or failed (nothing changed), 2 wrong command line.
int runImportCommand(const QStringList &args, QTextStream &out, QTextStream &err);

// The entry of the command in sebestoy-cli's list.
cli::Command importCommand();

// The command line as users type it, for messages that send them here.
QString importCommandSyntax();

// Where the import writes the files of `root` when they go into `folder`.
ImportTarget importTargetAt(const data::DataRoot &root, const QString &folder);

// The import into the server data root `root`: written into a folder of its own first and, when
// whole, copied onto the server in one transaction as push copies a data root (the copy's lines
// and messages on io.err). False with *error; nothing is left on the server then.
bool importIntoServer(TableSource &main, TableSource &products, TableSource &blList, const data::DataRoot &root,
                      const ImportOptions &options, ImportReport *report, QString *error, cli::Io &io);

// How the command reads each of the three files: `common` with the tables whose text decides the
// code page of a Jet 3 file (the program's tables; for the recipe-base list, the list and the
// recipe tables it names).
MdbReadOptions sourceReadOptions(data::DbFile file, const data::TableNames &names, const MdbReadOptions &common);

} // namespace importer
