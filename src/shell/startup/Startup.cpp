/*
 * Works out where the data lives and opens it. The location comes from the settings or their
 * default, and a "/DIR:" word replaces it; the database files are then checked, the root is held,
 * and the store, layout and variant names are gathered into one StartupResult. The first step that
 * fails ends the start with its error. The lock against a second copy of the program is separate:
 * startProgram does not take it.
 */
#include "shell/startup/Startup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A folder, or a server data root named by its URI (the folder then stays empty).
void setLocation(data::DataRoot &root, const QString &location)
{
    // Both fields are assigned together, so nothing of an earlier location remains, while the file
    // and table names already in `root` stay.
    const data::DataRoot at = data::DataRoot::at(location);
    root.folder = at.folder;
    root.serverUri = at.serverUri;
}

} // namespace

QString userDataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Меновар/MV_Bases"_s;
}

QString defaultDataRoot(const QString &programFolder)
{
    const QString beside = joinPath(programFolder, u"MV_Bases"_s);
    // The disk is asked on each call, so the answer changes once an MV_Bases folder appears beside
    // the program.
    return QFileInfo(beside).isDir() ? beside : userDataRoot();
}

data::DataRoot readPaths(const SettingsStore &settings, const QString &programFolder)
{
    data::DataRoot root;
    setLocation(root, settings.dataRootFolder(defaultDataRoot(programFolder)));
    root.dbSubfolder = settings.dbSubfolder();
    root.templatesSubfolder = settings.templatesSubfolder();
    root.files.main = settings.mainFile();
    root.files.products = settings.productsFile();
    root.files.recipeBases = settings.recipeBaseListFile();
    data::TableNames &t = root.tables;
    t.suppliers = settings.suppliersTable();
    t.price = settings.pricesTable();
    t.real = settings.pointsOfSaleTable();
    t.nakl = settings.deliveryNotesTable();
    t.edi = settings.unitsTable();
    t.menu = settings.menuTable();
    t.products = settings.productsTable();
    t.blBases = settings.recipeBaseListTable();
    return root;
}

CommandLine parseCommandLine(const QStringList &words, const QString &programFolder)
{
    static const QString prefix = u"/DIR:"_s;
    CommandLine line;
    for (const QString &word : words) {
        // A bare "/DIR:" with nothing after it is ignored. When several words match, the last one
        // wins.
        if (word.size() <= prefix.size() || !word.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        QString path = word.mid(prefix.size());
        // Tested before the path steps below, which would take a URI for a relative path and put
        // the program folder in front of it.
        if (data::isServerLocation(path)) {
            line.dataRoot = path.trimmed();
            continue;
        }
        // A relative path starts from the program folder, not the working directory: on Windows
        // "/DIR:data\" with the program in "C:/app" gives "C:/app/data". The size test below keeps
        // a lone "/" whole.
        path = QDir::fromNativeSeparators(path);
        if (!QDir::isAbsolutePath(path))
            path = joinPath(programFolder, path);
        if (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        line.dataRoot = path;
    }
    return line;
}

DataRootInForce dataRootInForce(const SettingsStore &settings, const QStringList &words, const QString &programFolder)
{
    DataRootInForce here;
    here.root = readPaths(settings, programFolder);
    // The command line outranks the settings. When neither names a root, origin keeps its initial
    // value.
    if (std::optional<QString> location = parseCommandLine(words, programFolder).dataRoot) {
        setLocation(here.root, *location);
        here.origin = DataRootInForce::Origin::CommandLine;
    } else if (settings.hasDataRootFolder()) {
        here.origin = DataRootInForce::Origin::Settings;
    }
    return here;
}

Status checkDatabases(const data::DataRoot &root)
{
    if (root.isServer())
        return {}; // the opening tells whether the server holds the data
    for (data::DbFile f : {data::DbFile::Main, data::DbFile::Products, data::DbFile::BlList}) {
        // isFile() rejects a folder under a database's name, which findDatabases would count as
        // present. The first file missing is the one reported.
        if (!QFileInfo(root.dbPath(f)).isFile())
            return Error(u"Нет полного комплекта баз"_s, root.dbPath(f));
    }
    return {};
}

MenuLayout readLayout(const SettingsStore &settings)
{
    return settings.menuLayout();
}

QStringList readMenuVariants(SettingsStore &settings)
{
    return settings.menuVariantNames();
}

QString defaultLockFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u"/sebestoy.lock"_s;
}

InstanceLock takeInstanceLock(const QString &path)
{
    // QLockFile does not create missing folders, so the parent has to exist before tryLock.
    QDir().mkpath(QFileInfo(path).absolutePath());
    InstanceLock lock;
    auto file = std::make_unique<QLockFile>(path);
    file->setStaleLockTime(0); // only a lock whose process is gone is stale
    // Does not wait. On failure lock.file stays unset, and heldByAnotherCopy is true only when the
    // lock is taken; an error such as a folder without write permission leaves it false.
    if (file->tryLock(0))
        lock.file = std::move(file);
    else
        lock.heldByAnotherCopy = file->error() == QLockFile::LockFailedError;
    return lock;
}

Result<StartupResult> startProgram(std::unique_ptr<SettingsStore> settings, const QStringList &words,
                                   const QString &programFolder)
{
    const data::DataRoot root = dataRootInForce(*settings, words, programFolder).root;
    if (Status present = checkDatabases(root); !present)
        return present.error();
    return openDataRoot(std::move(settings), root);
}

Result<StartupResult> openDataRoot(std::unique_ptr<SettingsStore> settings, const data::DataRoot &root)
{
    StartupResult started;
    // The root is held before the store opens. If the opening fails, `started` is destroyed on
    // return and the hold goes with it.
    auto hold = holdDataRoot(root.folder);
    if (!hold)
        return hold.error();
    started.dataRootLock = std::move(hold.value());
    started.layout = readLayout(*settings);
    auto store = data::DataStore::open(root);
    if (!store)
        return store.error();
    started.store = std::move(store.value());
    started.menuVariantNames = readMenuVariants(*settings);
    // Moved last: the layout and variant names above are still read through this pointer, which is
    // null after the move.
    started.settings = std::move(settings);
    return started;
}

} // namespace shell
