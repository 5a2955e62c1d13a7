#pragma once
// The default workbook templates ("calc.xltx", "menucalc.xltx") of a new data root.

#include <QString>
#include <QStringList>

namespace cli {

// Writes both templates into `folder` (which exists). False with a message on failure.
bool writeDefaultTemplates(const QString &folder, QString *error);

// The file names of the default templates.
QStringList defaultTemplateNames();

} // namespace cli
