#pragma once
// Where a data root keeps its files and what they are called: the database folder with the
// three database files, the templates folder, and the table names. Read from the settings by
// the start-up (or given by the command line and the tests) and passed down; never global.

#include "data/Schema.h"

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
    QString folder;
    QString dbSubfolder = QStringLiteral("DB");
    QString templatesSubfolder = QStringLiteral("Шаблоны");
    DatabaseFileNames files;
    TableNames tables;

    QString dbFolderPath() const { return folder + u'/' + dbSubfolder; }
    QString dbPath(DbFile file) const { return dbFolderPath() + u'/' + files.of(file); }
    QString templatesPath() const { return folder + u'/' + templatesSubfolder; }
    // True when the three database files exist.
    bool hasAllDatabases() const;
};

} // namespace data
