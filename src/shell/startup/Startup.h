#pragma once
// The start-up of the program up to its main window, as results: where the data lives (the
// settings and "/DIR:" of the command line), the check and the opening of the three database
// files, the layout of the menu workbook and the menu-variant names. The desktop program asks
// its second-copy question and shows its error box around it (shell/ui/DesktopStartup.h).

#include "data/DataRoot.h"
#include "data/DataStore.h"
#include "shell/MenuLayout.h"
#include "shell/DataRootLock.h"
#include "shell/Result.h"
#include "shell/SettingsStore.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace shell {

// The user's own data folder: the application data folder + "/Меновар/MV_Bases".
QString userDataRoot();
// The data root when the settings name none: programFolder + "/MV_Bases" when that folder
// exists, else userDataRoot().
QString defaultDataRoot(const QString &programFolder);

// The data root, its folders and the file and table names the settings give (Data/Dir_book
// with defaultDataRoot() as its default, and the other names of SettingsStore). Data/Dir_book
// may hold a server URI instead of a folder. Writes nothing.
data::DataRoot readPaths(const SettingsStore &settings, const QString &programFolder);

// What the desktop program's command line asks for. The data root is that of the last word that
// begins with "/DIR:" in any case and has more after it: a server URI (postgresql://...) is kept
// as it is; of a folder, an absolute path is kept, a relative one is taken from the program
// folder, one trailing "/" is removed. Every other word has no effect. Nothing is stored.
struct CommandLine
{
    std::optional<QString> dataRoot;
};
CommandLine parseCommandLine(const QStringList &words, const QString &programFolder);

// The data root the start-up looks in (readPaths, then "/DIR:" of `words`), and where its
// folder came from.
struct DataRootInForce
{
    enum class Origin { CommandLine, Settings, Default };
    data::DataRoot root;
    Origin origin = Origin::Default;
};
DataRootInForce dataRootInForce(const SettingsStore &settings, const QStringList &words, const QString &programFolder);

// Ok when the three database files exist in the database folder; else "Нет полного комплекта
// баз", about the first file that is missing. A server root is checked when it is opened.
Status checkDatabases(const data::DataRoot &root);

// The six layout keys of section ШаблонМеню; a value that is not a number (or not "True" or
// "False") keeps its default.
MenuLayout readLayout(const SettingsStore &settings);
// The menu-variant names (never empty); the three defaults are written when Menu1 is empty.
QStringList readMenuVariants(SettingsStore &settings);

// The lock of a running copy, a file in the user's runtime folder.
QString defaultLockFilePath();
struct InstanceLock
{
    std::unique_ptr<QLockFile> file; // held while it lives; nullptr when not taken
    bool heldByAnotherCopy = false;  // false as well when the folder cannot hold a lock at all
};
InstanceLock takeInstanceLock(const QString &path);

// What the program works on for the whole run: main owns it and passes its parts down.
struct StartupResult
{
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<data::DataStore> store;
    MenuLayout layout;
    QStringList menuVariantNames;
    std::unique_ptr<QLockFile> instanceLock; // nullptr when a second copy was asked for
    std::unique_ptr<DataRootLock> dataRootLock; // shared: no import replaces the databases meanwhile

    const data::DataRoot &dataRoot() const { return store->root(); }
};

// The start-up after the second-copy question: dataRootInForce (`words` without the program
// name), checkDatabases, readLayout, the opening of the three files in the order main,
// products, recipe-base list (a damaged, locked or foreign file, an old Access file among them,
// gives the error naming it; nothing stays open; an import running on the data root stops the
// start), readMenuVariants.
Result<StartupResult> startProgram(std::unique_ptr<SettingsStore> settings, const QStringList &words,
                                   const QString &programFolder);

// startProgram once it knows the root: the hold on the data root, readLayout, the opening of the
// three files (each checked first, the message naming the file), readMenuVariants. sebestoy-cli
// starts here with the root its command line names.
Result<StartupResult> openDataRoot(std::unique_ptr<SettingsStore> settings, const data::DataRoot &root);

} // namespace shell
