#pragma once
// A data root that has no database files yet: what the start-up found there, and the three ways
// to fill it that sebestoy-cli offers too (init, demo, import), by the same code. No widgets: the
// desktop start-up asks the user (shell/ui/FirstStartDialog.h) and calls these.

#include "data/DataRoot.h"
#include "shell/Result.h"
#include "shell/SettingsStore.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace shell {

// How many of the three database files a data root has. Anything at a file's path (even a
// folder) counts as there: such a root is not empty, and nothing offered could be written over it.
enum class DatabaseSet { Complete, None, Incomplete };
DatabaseSet findDatabases(const data::DataRoot &root);

// Only a root with none of its files is offered to be created. A root with some of them is left
// to the user to mend (the error box of the start-up): every offer would refuse to write there,
// and a fresh root beside a file that went missing would hide the loss. A root without a folder
// (Data/Dir_book stored empty) is a setting to mend as well.
bool offersFirstStart(const data::DataRoot &root);

// `sebestoy-cli init`: the three files with their tables and the default templates. The folder,
// file and table names are those of the settings, as the start-up reads them. Nothing is changed
// on failure.
Status createEmptyRoot(const data::DataRoot &root);
// `sebestoy-cli demo` with its default installation offset; dates are counted back from `today`.
Status createDemoRoot(const data::DataRoot &root, const QDate &today);

struct OldFilesImport
{
    QString sourceFolder;           // holds db101.mdb, db011.MDB and bl_base.mdb in any letter case
    std::optional<int> codeOffset;  // the installation offset, when the recipe rows cannot tell it
    // Each line of progress, called on the thread that runs the import.
    std::function<void(const QString &line)> progress;
};

// `sebestoy-cli import sourceFolder root` (which adds the default templates the root lacks). The
// report of the import on success; the importer's reason on failure, with the root as it was.
// Blocks until done; it cannot be stopped half-way.
Result<QString> importOldFiles(const data::DataRoot &root, const OldFilesImport &import);
// importOldFiles, or another import in its place.
using OldFilesImporter = std::function<Result<QString>(const data::DataRoot &root, const OldFilesImport &import)>;

// `folder` is the root the program takes when neither the settings nor "/DIR:" name one.
bool isDefaultDataRoot(const QString &folder, const QString &programFolder);

// After a root was created: stores its folder as Data/Dir_book, so that the next start finds it
// without "/DIR:", unless it is the default root (which the next start finds anyway) or is stored
// already. True when it stored it.
bool rememberDataRoot(SettingsStore &settings, const QString &folder, const QString &programFolder);

} // namespace shell
