#pragma once
// Where a data root keeps its files and what they are called: the database folder with the
// three database files, the templates folder, and the table names. Read from the settings by
// the start-up (or given by the command line and the tests) and passed down; never global.
//
// A data root may also be a database on a PostgreSQL server, named by its URI: the three files
// are then three schemas of that database and the templates are stored on the server.

#include "data/Schema.h"
#include "data/ServerAddress.h"

#include <QString>

namespace data {

struct DatabaseFileNames
{
    QString main = QStringLiteral("db101.sqlite");          // suppliers, prices, points of sale, units, menus
    QString products = QStringLiteral("db011.sqlite");
    QString recipeBases = QStringLiteral("bl_base.sqlite");  // the recipe-base list and the recipe tables

    const QString &of(DbFile file) const;
};

struct DataRoot
{
    QString folder;    // a data root on disk
    QString serverUri; // or one on a server (then the folder and file names are not used)
    QString dbSubfolder = QStringLiteral("DB");
    QString templatesSubfolder = QStringLiteral("Шаблоны");
    DatabaseFileNames files;
    TableNames tables;

    // A data root at `location`: a server URI (isServerLocation) or a folder.
    static DataRoot at(const QString &location);
    bool isServer() const { return !serverUri.isEmpty(); }
    // The folder or the URI, for messages.
    const QString &location() const { return isServer() ? serverUri : folder; }

    QString dbFolderPath() const { return folder + u'/' + dbSubfolder; }
    // The file of `file`; on a server, the URI and the schema, for messages.
    QString dbPath(DbFile file) const;
    QString templatesPath() const { return folder + u'/' + templatesSubfolder; }
    // True when the three database files exist.
    bool hasAllDatabases() const;
};

} // namespace data
