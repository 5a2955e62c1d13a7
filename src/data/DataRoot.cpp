#include "data/DataRoot.h"

#include <QFileInfo>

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

bool DataRoot::hasAllDatabases() const
{
    for (DbFile f : {DbFile::Main, DbFile::Products, DbFile::BlList}) {
        if (!QFileInfo(dbPath(f)).isFile())
            return false;
    }
    return true;
}

} // namespace data
