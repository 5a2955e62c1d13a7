#pragma once
// The default workbook templates ("calc.xltx", "menucalc.xltx") of a new data root, from the
// ones built into the program.

#include <QString>
#include <QStringList>

namespace cli {

// Writes both templates into `folder` (which exists). False with a message on failure.
bool writeDefaultTemplates(const QString &folder, QString *error);

// Writes into `folder` (created when missing) the default templates it lacks, each whole or not
// at all; a template that is there stays as it is. *added: the paths written.
bool addMissingTemplates(const QString &folder, QStringList *added, QString *error);

} // namespace cli
