#include "shell/startup/Startup.h"

#include "data/Cursor.h"
#include "data/DataStore.h"
#include "data/DatabaseFile.h"
#include "data/Schema.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/ErrorBox.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QStandardPaths>

#include <memory>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

const QString kModule = u"Start_UP"_s;
const QString kProcedure = u"Main"_s;

std::unique_ptr<QLockFile> g_instanceLock;

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// False when another copy holds the lock and the user does not want a second one.
bool takeInstanceLock(const QString &path)
{
    releaseInstanceLock();
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    if (lock->tryLock(0)) {
        g_instanceLock = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true; // the runtime folder cannot hold a lock: nothing tells of another copy
    return platform::dialogs().message(u"Ошибка"_s,
                                       u"Программа уже запущена! Продолжить загрузку дополнительнй копии?"_s,
                                       platform::Icon::Error, platform::Buttons::YesNo)
           == platform::Answer::Yes;
}

int layoutInt(const QString &key, int defaultValue)
{
    bool ok = false;
    const int v = Param_Get(SectionLayout, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool layoutBool(const QString &key, bool defaultValue)
{
    const QString v = Param_Get(SectionLayout, key, defaultValue ? u"True"_s : u"False"_s).trimmed();
    if (v.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

} // namespace

QString userDataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Меновар/MV_Bases"_s;
}

QString defaultDataRoot(const QString &programFolder)
{
    const QString beside = joinPath(programFolder, u"MV_Bases"_s);
    return QFileInfo(beside).isDir() ? beside : userDataRoot();
}

void ReadPaths()
{
    AppState &s = appState();
    s.dataRoot = Param_Get(SectionData, u"Dir_book"_s, defaultDataRoot(s.programFolder));
    s.dbSubfolder = Param_Get(SectionData, u"Dir_of_Base"_s, u"DB"_s);
    s.blBaseFile = Param_Get(SectionBl, u"NameBlBase"_s, u"bl_base.sqlite"_s);
    s.templatesFolder = Param_Get(SectionDocuments, u"Shablon_Folder"_s, u"Шаблоны"_s);
    s.blBasesTable = Param_Get(SectionBl, u"Table_Bl_Bases"_s, u"Base_ID"_s);
    s.mainBaseFile = Param_Get(SectionCalc, u"NameBase"_s, u"db101.sqlite"_s);
    s.suppliersTable = Param_Get(SectionCalc, u"Table_Client"_s, u"dt101"_s);
    s.prodBaseFile = Param_Get(SectionProd, u"dbProd"_s, u"db011.sqlite"_s);
    s.productsTable = Param_Get(SectionProd, u"tbProd"_s, u"dt010"_s);
    s.priceTable = Param_Get(SectionProd, u"tbProdCalc"_s, u"dt102"_s);
    // A key of its own: read under tbProdCalc it would be the price table as soon as a user
    // renamed that one.
    s.realTable = Param_Get(SectionProd, u"tbReal"_s, u"dt103"_s);
    s.naklTable = Param_Get(SectionProd, u"tbNakl"_s, u"dt104"_s);
    s.menuTable = Param_Get(SectionProd, u"tbMenu"_s, u"Menu"_s);
    s.ediTable = Param_Get(SectionProd, u"tbEDI"_s, u"dt105"_s);
}

std::optional<QString> dataRootFromWords(const QStringList &words, const QString &programFolder)
{
    static const QString prefix = u"/DIR:"_s;
    std::optional<QString> root;
    for (const QString &word : words) {
        if (word.size() <= prefix.size() || !word.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        QString path = QDir::fromNativeSeparators(word.mid(prefix.size()));
        if (!QDir::isAbsolutePath(path))
            path = joinPath(programFolder, path);
        if (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        root = path;
    }
    return root;
}

void ParseCommandLine(const QStringList &words)
{
    if (std::optional<QString> root = dataRootFromWords(words, appState().programFolder))
        appState().dataRoot = *root;
}

bool CheckBases()
{
    const AppState &s = appState();
    for (const QString &path : {s.mainBasePath(), s.prodBasePath(), s.blBasePath()}) {
        if (!QFileInfo(path).isFile())
            return false;
    }
    return true;
}

void ReadLayoutParams()
{
    LayoutParams &l = appState().layout;
    const LayoutParams defaults;
    l.firstRow = layoutInt(u"ПерваяСтрока"_s, defaults.firstRow);
    l.firstColumn = layoutInt(u"ПерваяКолонка"_s, defaults.firstColumn);
    l.nameColumn = layoutInt(u"КолонкаИмя"_s, defaults.nameColumn);
    l.outColumn = layoutInt(u"КолонкаВыход"_s, defaults.outColumn);
    l.priceColumn = layoutInt(u"КолонкаЦена"_s, defaults.priceColumn);
    l.boldGroups = layoutBool(u"ВыделятьЖГруппы"_s, defaults.boldGroups);
}

bool openDatabases()
{
    AppState &s = appState();
    struct File
    {
        QString name;
        QString source;
    };
    const File files[] = {
        {s.mainBaseFile, s.naklTable},
        {s.prodBaseFile, s.productsTable},
        {s.blBaseFile, s.blBasesTable},
    };
    for (const File &f : files) {
        const data::ProbeResult probe = data::probeDatabaseFile(s.dbPath(f.name));
        if (!probe.ok) {
            ShowErr(data::openFailureText(s.dbPath(f.name), probe), kModule, kProcedure, 0);
            return false;
        }
    }

    data::DB_Init();
    for (const File &f : files) {
        if (!data::DB_Open(f.name, f.source))
            return false; // DB_Open has said why
    }
    QSqlDatabase bl = data::DB_Database(data::kConnBl);
    s.codeOffset = data::readCodeOffset(bl);
    return true;
}

QString defaultLockFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u"/sebestoy.lock"_s;
}

bool runStartup(const QStringList &arguments, const StartupOptions &options)
{
    AppState &s = appState();
    s.programFolder = options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                      : options.programFolder;

    if (!takeInstanceLock(options.lockFilePath.isEmpty() ? defaultLockFilePath() : options.lockFilePath))
        return false;

    ReadPaths();
    ParseCommandLine(arguments.mid(1));
    if (!CheckBases()) {
        ShowErr(u"Нет полного комплекта баз"_s, kModule, kProcedure, 0);
        return false;
    }
    ReadLayoutParams();
    if (!openDatabases())
        return false;
    ReadMenuVariants();
    return true;
}

data::DataRoot currentDataRoot()
{
    const AppState &s = appState();
    data::DataRoot root;
    root.folder = s.dataRoot;
    root.dbSubfolder = s.dbSubfolder;
    root.templatesSubfolder = s.templatesFolder;
    root.files.main = s.mainBaseFile;
    root.files.products = s.prodBaseFile;
    root.files.recipeBases = s.blBaseFile;
    root.tables = data::TableNames::fromAppState(s);
    return root;
}

std::unique_ptr<data::DataStore> openDataStore()
{
    auto store = data::DataStore::open(currentDataRoot());
    if (!store) {
        ShowErr(store.error().text, kModule, kProcedure, 0);
        return nullptr;
    }
    return std::move(store.value());
}

void releaseInstanceLock()
{
    g_instanceLock.reset();
}

} // namespace shell
