// Transitional: remove with LegacyStartup.h.
#include "shell/startup/LegacyStartup.h"

#include "data/Cursor.h"
#include "data/DatabaseFile.h"
#include "shell/AppState.h"
#include "shell/ErrorBox.h"

#include <QSqlDatabase>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// DB_Init, then the three files in their fixed order: main with the delivery-notes table,
// products with the products table, the recipe-base list with its table; then the offset.
// The record sets start empty: every caller queries before it reads, and a record set of the
// whole products table would read every product at each start.
bool openCursorConnections()
{
    AppState &s = appState();
    data::DB_Init();
    const std::pair<QString, QString> files[] = {
        {s.mainBaseFile, s.naklTable}, {s.prodBaseFile, s.productsTable}, {s.blBaseFile, s.blBasesTable}};
    for (const auto &[name, table] : files) {
        if (!data::DB_OpenEmpty(name, table))
            return false; // DB_OpenEmpty has said why
    }
    QSqlDatabase bl = data::DB_Database(data::kConnBl);
    s.codeOffset = data::readCodeOffset(bl);
    return true;
}

} // namespace

bool openLegacyConnections(const StartupResult &started)
{
    AppState &s = appState();
    const data::DataRoot &root = started.dataRoot();
    s.dataRoot = root.folder;
    s.dbSubfolder = root.dbSubfolder;
    s.templatesFolder = root.templatesSubfolder;
    s.mainBaseFile = root.files.main;
    s.prodBaseFile = root.files.products;
    s.blBaseFile = root.files.recipeBases;
    s.suppliersTable = root.tables.suppliers;
    s.priceTable = root.tables.price;
    s.realTable = root.tables.real;
    s.naklTable = root.tables.nakl;
    s.ediTable = root.tables.edi;
    s.menuTable = root.tables.menu;
    s.productsTable = root.tables.products;
    s.blBasesTable = root.tables.blBases;
    s.layout = started.layout;
    s.menuVariantNames = started.menuVariantNames;
    return openCursorConnections();
}

void updateLegacyMenuVariantNames(const QStringList &names)
{
    appState().menuVariantNames = names;
}

namespace {
std::unique_ptr<DataRootLock> g_dataRootHold;
}

void releaseDataRoot()
{
    g_dataRootHold.reset();
}

bool openDatabases()
{
    const AppState &s = appState();
    g_dataRootHold.reset();
    auto hold = holdDataRoot(s.dataRoot);
    if (!hold) {
        ShowErr(hold.error().text, u"Start_UP"_s, u"Main"_s, 0);
        return false;
    }
    g_dataRootHold = std::move(hold.value());
    for (const QString &path : {s.mainBasePath(), s.prodBasePath(), s.blBasePath()}) {
        const data::ProbeResult probe = data::probeDatabaseFile(path);
        if (!probe.ok) {
            ShowErr(data::openFailureText(path, probe), u"Start_UP"_s, u"Main"_s, 0);
            return false;
        }
    }
    return openCursorConnections();
}

void ReadLayoutParams()
{
    appState().layout = SettingsStore().menuLayout();
}

} // namespace shell
