// Transitional: remove with the cursor.
#include "data/CursorStore.h"

#include "data/Cursor.h"
#include "data/DataStore.h"
#include "shell/AppState.h"

namespace data {

// Takes a snapshot: a later change of the app state does not reach a root already returned.
// serverUri is left empty, so the result is a root on disk.
DataRoot appStateDataRoot()
{
    const shell::AppState &st = shell::appState();
    DataRoot root;
    root.folder = st.dataRoot;
    root.dbSubfolder = st.dbSubfolder;
    root.templatesSubfolder = st.templatesFolder;
    root.files.main = st.mainBaseFile;
    root.files.products = st.prodBaseFile;
    root.files.recipeBases = st.blBaseFile;
    root.tables = TableNames::fromAppState(st);
    return root;
}

std::unique_ptr<DataStore> storeOverCursor()
{
    const DataRoot root = appStateDataRoot();
    // Paired by index with the connection numbers below and with the DataStore arguments; a new
    // order has to be made in all three places.
    const DbFile files[] = {DbFile::Main, DbFile::Products, DbFile::BlList};
    const int connections[] = {kConnMain, kConnProducts, kConnBl};
    std::unique_ptr<Database> opened[3];
    for (int i = 0; i < 3; ++i) {
        const QSqlDatabase db = DB_Database(connections[i]);
        // One closed connection is enough to give up, so callers get all three databases or
        // nullptr.
        if (!db.isValid() || !db.isOpen())
            return nullptr;
        opened[i] = Database::adopt(db, root.dbPath(files[i]));
    }
    return std::make_unique<DataStore>(root, std::move(opened[0]), std::move(opened[1]), std::move(opened[2]));
}

} // namespace data
