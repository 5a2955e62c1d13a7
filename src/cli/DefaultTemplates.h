#pragma once
// The default workbook templates ("calc.xltx", "menucalc.xltx") of a new data root. An
// installed program takes them from its share folder (<prefix>/share/sebestoy/templates beside
// <prefix>/bin), where a site may put its own; a template that is not there, and every one of a
// program run from its build folder, comes from the copy built into the program.

#include "data/ServerSchema.h"

#include <QString>
#include <QStringList>

namespace cli {

// The folder of the installed templates of the program in programFolder.
QString installedTemplatesFolder(const QString &programFolder);

// Writes both templates into `folder` (which exists), each whole or not at all. programFolder
// is the running program's folder unless given. False with a message on failure.
bool writeDefaultTemplates(const QString &folder, QString *error, const QString &programFolder = {});

// The default templates by name, from the same places, for a data root on a server.
bool readDefaultTemplates(data::TemplateFiles *files, QString *error, const QString &programFolder = {});

// Writes into `folder` (created when missing) the default templates it lacks, from the same
// places, each whole or not at all; a template that is there stays as it is. *added: the paths
// written.
bool addMissingTemplates(const QString &folder, QStringList *added, QString *error, const QString &programFolder = {});

} // namespace cli
