#pragma once
// The default workbook templates ("calc.xltx", "menucalc.xltx") of a new data root, from the
// ones built into the program.

#include <QString>

namespace cli {

// Writes both templates into `folder` (which exists). False with a message on failure.
bool writeDefaultTemplates(const QString &folder, QString *error);

} // namespace cli
