#pragma once
// Creates a data root: the three database files with their tables, the installation offset and
// the default templates, built in a temporary folder beside the target and moved into place
// only when everything was written. Existing database files are never overwritten; existing
// templates are kept as they are.

#include "data/DataRoot.h"
#include "data/Database.h"
#include "shell/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

// The three open files of a data root being built, with the table names in force. Their
// messages name the files as the user will find them, not the temporary folder.
struct StageDatabases
{
    data::Database &main;
    data::Database &products;
    data::Database &recipes; // the recipe-base list with its recipe tables
    data::TableNames names;
    int codeOffset = 0;
};

// Fills the freshly created files; an error stops everything.
using FillFn = std::function<shell::Status(StageDatabases &dbs)>;

struct WriteResult
{
    bool ok = false;
    // A refusal found before anything was written (a database file exists, the root is a file).
    bool refused = false;
    QString message;
    QStringList keptTemplates;  // templates that were already there and were left alone
    QStringList addedTemplates; // templates added to a data root that had its databases
};

// Builds the data root `root` (its folder absolute) with its folder, file and table names.
// `fill` may be empty (an empty data root).
WriteResult writeDataRoot(const data::DataRoot &root, int codeOffset, const FillFn &fill);

// The full paths of the three database files of `root`, in the order main, products,
// recipe-base list.
QStringList databasePaths(const data::DataRoot &root);

// A data root whose three database files are all there (an import, or an older init, made it)
// gets the default templates it lacks; nothing else is touched. Refused when none is missing.
WriteResult addMissingTemplatesToDataRoot(const data::DataRoot &root);

} // namespace cli
