/*
 * Turns a data root into concrete locations: a location text becomes a server URI or a folder, and
 * each of the three databases gets its file path or, on a server, a label for messages.
 */
#include "data/DataRoot.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace data {

const QString &DatabaseFileNames::of(DbFile file) const
{
    switch (file) {
    case DbFile::Main: return main;
    case DbFile::Products: return products;
    case DbFile::BlList: break;
    }
    return recipeBases;
}

DataRoot DataRoot::at(const QString &location)
{
    DataRoot root;
    if (isServerLocation(location))
        root.serverUri = location.trimmed();
    else
        root.folder = location;
    return root;
}

QString DataRoot::dbPath(DbFile file) const
{
    if (isServer())
        return serverUri + u", схема "_s + serverSchema(file);
    return dbFolderPath() + u'/' + files.of(file);
}

bool DataRoot::hasAllDatabases() const
{
    // Looks at the disk only: on a server root dbPath gives a label, not a path.
    for (DbFile f : {DbFile::Main, DbFile::Products, DbFile::BlList}) {
        if (!QFileInfo(dbPath(f)).isFile())
            return false;
    }
    return true;
}

} // namespace data
