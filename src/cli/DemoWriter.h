#pragma once
// Writes the demo content (DemoContent.h) into the freshly created files of a data root.

#include "cli/DataRootWriter.h"

#include <QDate>

namespace cli {

// Fills `dbs` with the demo content; delivery and rule dates are counted back from `today`.
// Recipe text is encoded with dbs.codeOffset. One transaction per file.
shell::Status writeDemoContent(StageDatabases &dbs, const QDate &today);

} // namespace cli
