#pragma once
// The start-up sequence of the desktop program (module Start_UP): one copy unless the user
// insists, the data root and file names from the settings and the command line, the check and
// the opening of the three database files, and the menu-variant names.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace data {
struct DataRoot;
class DataStore;
}

namespace shell {

// The user's own data folder: the application data folder + "/Меновар/MV_Bases".
QString userDataRoot();
// The data root when the settings name none: programFolder + "/MV_Bases" when that folder
// exists, else userDataRoot().
QString defaultDataRoot(const QString &programFolder);

// Fills the data root, folders and file and table names of appState() from the settings store
// (appState().programFolder must be set). Writes nothing back.
void ReadPaths();

// The data root named by the last "/DIR:" word (case-insensitive prefix), or nothing. An
// absolute path is kept, a relative one is taken from programFolder, one trailing "/" is
// removed; "/DIR:" alone is ignored.
std::optional<QString> dataRootFromWords(const QStringList &words, const QString &programFolder);
// Applies "/DIR:" of the command-line words (without the program name) to appState(); nothing
// is stored.
void ParseCommandLine(const QStringList &words);

// True when the three database files exist in the database folder.
bool CheckBases();

// The six menu-workbook layout keys of section ШаблонМеню into appState().layout; a value
// that is not a number (or not "True"/"False") keeps its default.
void ReadLayoutParams();

// Each of the three files is first checked (a damaged, locked or foreign file ends the start
// with the error box naming the file and the reason), then DB_Init and the three opens in
// their fixed order (main with the delivery-notes table, products with the products table,
// recipe-base list with its table), then the installation offset of the encoding.
// Reports a failure and returns false.
bool openDatabases();

// Where the lock file of a running copy lives: the user's runtime folder.
QString defaultLockFilePath();

struct StartupOptions
{
    QString programFolder; // empty: the folder of the executable
    QString lockFilePath;  // empty: defaultLockFilePath()
};

// `Main` up to the main window: returns false when the program must end (the user declined a
// second copy, the database files are incomplete or cannot be opened; the message was shown).
// `arguments` is the whole command line, the program name first.
bool runStartup(const QStringList &arguments, const StartupOptions &options = {});

// The data root the start-up settled on (folders, file and table names), as the repositories
// take it.
data::DataRoot currentDataRoot();
// The data root opened for the windows: its databases and repositories. Nothing (after the error
// box) when a file cannot be opened.
std::unique_ptr<data::DataStore> openDataStore();

// Lets go of the running-copy lock (the end of a test; the program keeps it until it exits).
void releaseInstanceLock();

} // namespace shell
