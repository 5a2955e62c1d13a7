#pragma once
// A whole data root copied between a folder and a server, in either direction: every table of
// the three databases with every row in stored order (tables and columns the program does not
// know included), the installation offset, the templates, and the auto-number counters
// continued, so that no key given out before is given out again.

#include "data/DataRoot.h"
#include "data/ServerSchema.h"
#include "shell/Result.h"

#include <functional>

namespace data {

class DataStore;

// Called as the copy goes: the table being copied, its rows copied so far, and how many tables
// of how many are done (`done` grows when a table is finished).
using CopyProgress = std::function<void(const QString &table, qint64 rows, int done, int total)>;

// Copies the data root on disk opened as `source` onto the server data root `target`, in one
// transaction: into a database that holds none of the program's schemas, or into one whose
// schemas hold no rows yet (made by createServerDataRoot, its roles granted). A database that
// already holds data, and a value the server's column cannot take (a text in a number column
// of an old file), refuse the copy; nothing stays on the server then. The source's templates
// go to the server; one the source lacks is taken from `defaultTemplates`.
shell::Status pushDataRoot(DataStore &source, const DataRoot &target, const TemplateFiles &defaultTemplates = {},
                           const CopyProgress &progress = {});

// Copies the server data root opened as `source`, as it is at one moment, into the data root on
// disk `target`: a folder that does not exist yet or is empty. It is written beside the target
// and put in place only when whole.
shell::Status pullDataRoot(DataStore &source, const DataRoot &target, const CopyProgress &progress = {});

} // namespace data
