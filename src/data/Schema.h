#pragma once
// The one description of the stored data: tables and columns of the three database files,
// their indexes and migrations. Used by everything that creates or opens a file: the program,
// sebestoy-cli init/demo/import and the test fixtures.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/Result.h"

namespace data {

class Database;

enum class DbFile { Main, Products, BlList };

struct TableNames
{
    QString suppliers = QStringLiteral("dt101");
    QString price = QStringLiteral("dt102");
    QString real = QStringLiteral("dt103");
    QString nakl = QStringLiteral("dt104");
    QString edi = QStringLiteral("dt105");
    QString menu = QStringLiteral("Menu");
    QString products = QStringLiteral("dt010");
    QString blBases = QStringLiteral("Base_ID");
};

// Columns of a recipe table: l1 .. l28.
QStringList recipeColumns();

// Name of the one-row table with the installation offset (recipe-base list file).
QString installTable();
// Name of the table of costing-card numbers (main file; ID, Date, ID_Real, NameBl, Out).
QString cardNumbersTable();

// The definition the files are created from.
struct ColumnDef
{
    QString name;
    QString type; // SQL type with constraints, e.g. "INTEGER PRIMARY KEY AUTOINCREMENT"
};
struct IndexDef
{
    QString name;
    QStringList columns;
};
struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
};
// Every table of `file` (recipe tables, which the recipe-base list names, excluded).
QList<TableDef> schemaTables(DbFile file, const TableNames &names);
// The columns of a recipe table, and its index on the dish name (l1, with l15 and l2).
TableDef recipeTableDef(const QString &table);
// The saved menus' index on (Date, ID_Real, NameMenu).
IndexDef savedMenuIndex(const QString &menuTable);

// Creates every table and index of `file` in an open, empty database (one transaction). On a
// server, in the schema of `db` (which must not exist yet), every table with its hidden stored-order
// column.
shell::Status createSchema(Database &db, DbFile file, const TableNames &names);
// One table of a definition with its indexes (and, on a server, its stored-order column).
shell::Status createTable(Database &db, const TableDef &table);
// Creates an empty recipe table (text columns l1..l28, indexed by dish name) in the recipe-base
// list file.
shell::Status createRecipeTable(Database &db, const QString &table);
// Brings an existing file (or server schema) up to the current schema version (PRAGMA
// user_version; on a server, the version table of the program's own schema), inside one
// transaction: columns and indexes the program added over time. Indexes a file lacks are added
// on every call, those of the recipe tables the recipe-base list names included, as far as the
// file can be written.
shell::Status migrateSchema(Database &db, DbFile file, const TableNames &names);
int schemaVersion();
// The version `db` carries (0 for a file the program never marked).
int schemaVersionOf(Database &db);

// The installation offset of the recipe-text encoding, from table Install of the recipe-base
// list file (0 when the table or its row is absent).
int readCodeOffset(Database &db);
shell::Status writeCodeOffset(Database &db, int offset);

// The same on an SQLite connection opened elsewhere (the importer, the command line's writers,
// the fixtures); the engine's reason goes to *error.
bool createSchema(QSqlDatabase &db, DbFile file, const TableNames &names, QString *error);
bool createRecipeTable(QSqlDatabase &db, const QString &table, QString *error);
bool migrateSchema(QSqlDatabase &db, DbFile file, const TableNames &names, QString *error);
int readCodeOffset(QSqlDatabase &db);
bool writeCodeOffset(QSqlDatabase &db, int offset, QString *error);

// The schemas of a server data root: one for each of the three files, and the program's own
// (schema versions, templates, the points of sale of kitchen roles).
QString serverSchema(DbFile file);
QString programSchema();

} // namespace data
