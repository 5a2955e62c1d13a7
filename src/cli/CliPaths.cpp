#include "cli/CliPaths.h"

#include "shell/startup/Startup.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

void applyConfigDirFromEnvironment()
{
    const QString dir = qEnvironmentVariable("SEBESTOY_CONFIG_DIR");
    if (!dir.isEmpty())
        shell::SettingsStore::useFolder(dir);
}

QString absoluteDataRoot(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

data::DataRoot dataRootAt(const shell::SettingsStore &settings, const QString &location)
{
    // Exactly the program's reading: a stored name wins, even an empty one, so that the files
    // land where the program will look for them. The folder is the command line's, so the
    // program folder, which only gives the default folder, does not matter.
    data::DataRoot root = shell::readPaths(settings, QString());
    if (data::isServerLocation(location)) {
        root.folder.clear();
        root.serverUri = location.trimmed();
    } else {
        root.serverUri.clear(); // the settings may name a server; the command line names a folder
        root.folder = absoluteDataRoot(location);
    }
    return root;
}

} // namespace cli
