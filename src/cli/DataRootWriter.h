#pragma once
// Creates a data root: the three database files with their tables, the installation offset and
// the default templates, built in a temporary folder beside the target and moved into place
// only when everything was written. Existing database files are never overwritten; existing
// templates are kept as they are.

#include "data/Schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

// The three open files of a data root being built, with the table names in force.
struct StageDatabases
{
    QSqlDatabase main;     // connection 1
    QSqlDatabase products; // connection 2
    QSqlDatabase blList;   // connection 3
    data::TableNames names;
    int codeOffset = 0;
};

// Fills the freshly created files; returns false with a message to stop everything.
using FillFn = std::function<bool(StageDatabases &dbs, QString *error)>;

struct WriteResult
{
    bool ok = false;
    // A refusal found before anything was written (a database file exists, the root is a file).
    bool refused = false;
    QString message;
    QStringList keptTemplates;  // templates that were already there and were left alone
    QStringList addedTemplates; // templates added to a data root that had its databases
};

// Builds the data root `dataRoot` (absolute) with the folder, file and table names of
// shell::appState(). `fill` may be empty (an empty data root).
WriteResult writeDataRoot(const QString &dataRoot, int codeOffset, const FillFn &fill);

// The full paths of the three database files under `dataRoot`, in connection order.
QStringList databasePaths(const QString &dataRoot);

// A data root whose three database files are all there (an import, or an older init, made it)
// gets the default templates it lacks; nothing else is touched. Refused when none is missing.
WriteResult addMissingTemplatesToDataRoot(const QString &dataRoot);

} // namespace cli
