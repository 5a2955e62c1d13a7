#include "data/Schema.h"

#include "data/Connection.h"
#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

using namespace Qt::StringLiterals;

namespace data {

namespace {

// Version 1: the tables as first created, plus the dish number of the menu table.
// Version 2: the numbers of the costing cards (main file).
constexpr int kSchemaVersion = 2;

const QString kAutoKey = u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
const QString kInteger = u"INTEGER"_s;
const QString kReal = u"REAL"_s;
const QString kText = u"TEXT"_s;

// The server keeps the schema versions in the program's own schema.
const QString kVersionTable = u"schema_version"_s;

IndexDef indexOn(const QString &table, const QStringList &columns)
{
    return {u"ix_"_s + table + u'_' + columns.join(u'_'), columns};
}

bool exec(Database &db, const QString &sql, QString *error, const QVariantList &binds = {})
{
    QSqlQuery q(db.connection());
    // The server prepares only queries and row changes; DDL takes no values anyway.
    if (binds.isEmpty()) {
        if (q.exec(sql))
            return true;
        if (error)
            *error = db.sharedConnection()->reason(q.lastError(), sql);
        return false;
    }
    if (!q.prepare(sql)) {
        if (error)
            *error = db.sharedConnection()->reason(q.lastError(), sql);
        return false;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = db.sharedConnection()->reason(q.lastError(), sql);
        return false;
    }
    return true;
}

QString createTableSql(Database &db, const TableDef &t)
{
    QStringList cols;
    cols.reserve(t.columns.size() + 1);
    for (const ColumnDef &c : t.columns)
        cols << quoteIdent(c.name) + u' ' + db.dialect().columnType(c.type);
    if (db.dialect().isServer())
        cols << quoteIdent(kStoredOrderColumn) + u" bigint GENERATED ALWAYS AS IDENTITY"_s;
    return u"CREATE TABLE %1 (%2)"_s.arg(db.table(t.name), cols.join(u", "_s));
}

QString columnList(const QStringList &columns)
{
    QStringList cols;
    for (const QString &c : columns)
        cols << quoteIdent(c);
    return cols.join(u", "_s);
}

QString createIndexSql(Database &db, const QString &table, const IndexDef &ix)
{
    // Server index names are unique per schema and cut at 63 bytes: the server names its own.
    if (db.dialect().isServer())
        return u"CREATE INDEX ON %1 (%2)"_s.arg(db.table(table), columnList(ix.columns));
    return u"CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)"_s.arg(quoteIdent(ix.name), quoteIdent(table),
                                                               columnList(ix.columns));
}

// Creates the index unless the table has one on exactly these columns (on a server, where
// the name does not tell).
bool createIndex(Database &db, const QString &table, const IndexDef &ix, QString *error)
{
    if (db.dialect().isServer()) {
        for (const QStringList &present : db.indexes(table)) {
            if (present == ix.columns)
                return true;
        }
    }
    return exec(db, createIndexSql(db, table, ix), error);
}

bool createTable(Database &db, const TableDef &t, QString *error)
{
    if (!exec(db, createTableSql(db, t), error))
        return false;
    if (db.dialect().isServer()
        && !exec(db, u"CREATE UNIQUE INDEX ON %1 (%2)"_s.arg(db.table(t.name), quoteIdent(kStoredOrderColumn)), error))
        return false;
    for (const IndexDef &ix : t.indexes) {
        if (!createIndex(db, t.name, ix, error))
            return false;
    }
    return true;
}

// Lower-cased column names of an existing table.
QStringList tableColumnsLower(Database &db, const QString &table)
{
    QStringList out;
    for (const QString &c : db.columns(table))
        out << c.toLower();
    return out;
}

int userVersion(Database &db)
{
    if (db.dialect().isServer()) {
        auto v = db.scalar(u"SELECT version FROM %1.%2 WHERE schema_name = ?"_s.arg(quoteIdent(programSchema()),
                                                                                   quoteIdent(kVersionTable)),
                           {db.schema()});
        return v && v->isValid() ? v->toInt() : 0;
    }
    QSqlQuery q(db.connection());
    if (q.exec(u"PRAGMA user_version"_s) && q.next())
        return q.value(0).toInt();
    return 0;
}

bool setUserVersion(Database &db, int version, QString *error)
{
    if (db.dialect().isServer())
        return exec(db,
                    u"INSERT INTO %1.%2 (schema_name, version) VALUES (?, ?)"
                    " ON CONFLICT (schema_name) DO UPDATE SET version = excluded.version"_s.arg(
                        quoteIdent(programSchema()), quoteIdent(kVersionTable)),
                    error, {db.schema(), version});
    // PRAGMA takes no bound values; the number is ours.
    return exec(db, u"PRAGMA user_version = "_s + QString::number(version), error);
}

// Runs `body` inside one transaction; its own failure text reaches *error.
bool inTransaction(Database &db, QString *error, const std::function<bool(QString *)> &body)
{
    QString err;
    const shell::Status s = data::inTransaction(db, [&]() -> shell::Status {
        if (body(&err))
            return {};
        return shell::Error(err);
    });
    if (!s && error)
        *error = err.isEmpty() ? s.error().text : err;
    return s.ok();
}

// Migration 1: the menu table gets the dish number within a variant; the lookup indexes.
bool migration1(Database &db, DbFile file, const TableNames &names, QString *error)
{
    if (file == DbFile::Main && db.tableExists(names.menu)
        && !tableColumnsLower(db, names.menu).contains(u"numbl"_s)) {
        if (!exec(db, u"ALTER TABLE %1 ADD COLUMN \"NumBl\" INTEGER"_s.arg(db.table(names.menu)), error))
            return false;
    }
    for (const TableDef &t : schemaTables(file, names)) {
        if (t.indexes.isEmpty() || !db.tableExists(t.name))
            continue;
        const QStringList present = tableColumnsLower(db, t.name);
        for (const IndexDef &ix : t.indexes) {
            bool complete = true;
            for (const QString &c : ix.columns)
                complete = complete && present.contains(c.toLower());
            if (complete && !createIndex(db, t.name, ix, error))
                return false;
        }
    }
    return true;
}

// Migration 2: every costing card keeps the number it was given the first time it was written:
// one row per dish, output, point of sale and date; its ID is the number.
bool migration2(Database &db, DbFile file, QString *error)
{
    if (file != DbFile::Main)
        return true;
    const QString t = db.table(cardNumbersTable());
    const QString index = u"CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (\"Date\", \"ID_Real\", \"NameBl\", \"Out\")"_s.arg(
        quoteIdent(u"ux_"_s + cardNumbersTable()), t);
    if (db.dialect().isServer()) {
        const TableDef numbers{cardNumbersTable(),
                               {{u"ID"_s, kAutoKey}, {u"Date"_s, kText}, {u"ID_Real"_s, kInteger}, {u"NameBl"_s, kText},
                                {u"Out"_s, kText}},
                               {}};
        return (db.tableExists(numbers.name) || createTable(db, numbers, error)) && exec(db, index, error);
    }
    return exec(db, u"CREATE TABLE IF NOT EXISTS %1 (\"ID\" %2, \"Date\" TEXT, \"ID_Real\" INTEGER, \"NameBl\" TEXT, \"Out\" TEXT)"_s
                        .arg(t, kAutoKey), error)
        && exec(db, index, error);
}

// A recipe table's index: every recipe query looks a dish up by its name (l1); with the row
// kind (l15) and the output (l2) the dish list of a base is read from the index alone, in order.
IndexDef recipeIndex(const QString &table)
{
    return indexOn(table, {u"l1"_s, u"l15"_s, u"l2"_s});
}

// The rows of one (Date, ID_Real) pair that the engine is told the menu index holds: a day's menu
// of one point of sale has dishes times their lines.
constexpr int kMenuRowsPerDay = 100;

// An SQLite file's statistics of the menu index, when it has none: the saved dates are the
// distinct (Date, ID_Real) pairs of millions of rows after years of menus, and the engine seeks
// from one pair to the next only when it knows that each pair has many rows. The figures say
// how a menu table is made (kMenuRowsPerDay rows a pair, three variants); they are written
// once, and an ANALYZE run on the file later replaces them with counted ones. Failures are
// ignored: the saved dates are then read the slower way.
void ensureMenuStatistics(Database &db, const QString &menuTable)
{
    const IndexDef ix = savedMenuIndex(menuTable);
    if (db.dialect().isServer() || !db.tableExists(menuTable))
        return;
    const auto indexed = db.scalar(u"SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"_s, {ix.name});
    if (!indexed || !indexed->isValid())
        return;
    QString ignored;
    // ANALYZE of the schema table makes the statistics table when it is missing, and loads
    // what it holds into this connection.
    if (db.tableExists(u"sqlite_stat1"_s)) {
        const auto known = db.scalar(u"SELECT 1 FROM sqlite_stat1 WHERE tbl = ? AND idx = ?"_s, {menuTable, ix.name});
        if (!known || known->isValid())
            return;
    } else if (!exec(db, u"ANALYZE sqlite_schema"_s, &ignored)) {
        return;
    }
    const QString stat = u"%1 %2 %2 %3"_s.arg(100 * kMenuRowsPerDay).arg(kMenuRowsPerDay).arg(kMenuRowsPerDay / 3);
    if (exec(db, u"INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)"_s, &ignored, {menuTable, ix.name, stat}))
        exec(db, u"ANALYZE sqlite_schema"_s, &ignored);
}

// Creates the index when every column it needs exists; failures are ignored.
void createIndexIfPossible(Database &db, const QString &table, const IndexDef &ix)
{
    if (!db.tableExists(table))
        return;
    const QStringList present = tableColumnsLower(db, table);
    for (const QString &c : ix.columns) {
        if (!present.contains(c.toLower()))
            return;
    }
    QString ignored;
    createIndex(db, table, ix, &ignored);
}

// Files made before an index existed get it when they are opened: the indexes of the schema,
// and in the recipe-base list file those of the recipe tables it names (the list may name
// tables that are missing or not recipe tables). A file that cannot be written (read-only
// media) is used as it is, only slower.
void ensureIndexes(Database &db, DbFile file, const TableNames &names)
{
    for (const TableDef &t : schemaTables(file, names)) {
        for (const IndexDef &ix : t.indexes)
            createIndexIfPossible(db, t.name, ix);
    }
    if (file == DbFile::Main)
        ensureMenuStatistics(db, names.menu);
    if (file != DbFile::BlList || !db.tableExists(names.blBases)
        || !tableColumnsLower(db, names.blBases).contains(u"bd_table"_s))
        return;
    QStringList tables;
    const shell::Status read = db.select(u"SELECT \"BD_Table\" FROM %1"_s.arg(db.table(names.blBases)), {},
                                         [&](const Database::Row &r) {
                                             const QString t = r.text(0);
                                             if (!t.isEmpty() && !tables.contains(t))
                                                 tables << t;
                                         });
    if (!read)
        return;
    for (const QString &t : std::as_const(tables))
        createIndexIfPossible(db, t, recipeIndex(t));
}

bool createSchema(Database &db, DbFile file, const TableNames &names, QString *error)
{
    return inTransaction(db, error, [&](QString *err) {
        if (db.dialect().isServer() && !exec(db, u"CREATE SCHEMA "_s + quoteIdent(db.schema()), err))
            return false;
        for (const TableDef &t : schemaTables(file, names)) {
            if (!createTable(db, t, err))
                return false;
        }
        if (file == DbFile::BlList
            && !exec(db, u"INSERT INTO %1 (\"CodeOffset\") VALUES (0)"_s.arg(db.table(installTable())), err))
            return false;
        return migration2(db, file, err) && setUserVersion(db, kSchemaVersion, err);
    });
}

bool migrateSchema(Database &db, DbFile file, const TableNames &names, QString *error)
{
    ensureIndexes(db, file, names);
    const int from = userVersion(db);
    if (from >= kSchemaVersion)
        return true;
    return inTransaction(db, error, [&](QString *err) {
        // Numbered steps; each brings the file from version n - 1 to n.
        for (int v = from + 1; v <= kSchemaVersion; ++v) {
            bool ok = true;
            switch (v) {
            case 1:
                ok = migration1(db, file, names, err);
                break;
            case 2:
                ok = migration2(db, file, err);
                break;
            default:
                break;
            }
            if (!ok)
                return false;
        }
        return setUserVersion(db, kSchemaVersion, err);
    });
}

bool writeCodeOffset(Database &db, int offset, QString *error)
{
    return inTransaction(db, error, [&](QString *err) {
        const QString t = db.table(installTable());
        if (!db.tableExists(installTable()) && !createTable(db, {installTable(), {{u"CodeOffset"_s, kInteger}}, {}}, err))
            return false;
        return exec(db, u"DELETE FROM %1"_s.arg(t), err)
            && exec(db, u"INSERT INTO %1 (\"CodeOffset\") VALUES (?)"_s.arg(t), err, {offset});
    });
}

shell::Status status(Database &db, bool ok, const QString &reason)
{
    if (ok)
        return {};
    return db.failure(reason);
}

} // namespace

IndexDef savedMenuIndex(const QString &menuTable)
{
    return indexOn(menuTable, {u"Date"_s, u"ID_Real"_s, u"NameMenu"_s});
}

QStringList recipeColumns()
{
    QStringList cols;
    cols.reserve(28);
    for (int i = 1; i <= 28; ++i)
        cols << u"l"_s + QString::number(i);
    return cols;
}

QString installTable()
{
    return u"Install"_s;
}

QString cardNumbersTable()
{
    return u"CardNumbers"_s;
}

TableDef recipeTableDef(const QString &table)
{
    TableDef t{table, {}, {recipeIndex(table)}};
    for (const QString &c : recipeColumns())
        t.columns.append({c, kText});
    return t;
}

QList<TableDef> schemaTables(DbFile file, const TableNames &names)
{
    QList<TableDef> tables;
    switch (file) {
    case DbFile::Main:
        tables.append({names.suppliers, {{u"ID"_s, kAutoKey}, {u"l1"_s, kText}, {u"l2"_s, kText}}, {}});
        tables.append({names.price,
                       {{u"ID"_s, kAutoKey},
                        {u"KodProd"_s, kInteger},
                        {u"ID_Sel"_s, kInteger},
                        {u"ID_Real"_s, kInteger},
                        {u"Price"_s, kReal},
                        {u"Kol"_s, kReal},
                        {u"Nac"_s, kReal},
                        {u"EdI"_s, kInteger},
                        {u"Date"_s, kText}}, // "dd.MM.yyyy"
                       {indexOn(names.price, {u"KodProd"_s}), indexOn(names.price, {u"ID_Sel"_s}),
                        indexOn(names.price, {u"ID_Real"_s}),
                        // A product's rule at a point of sale and its row of a supplier: without
                        // them the engine walks every row of the point or the supplier.
                        indexOn(names.price, {u"KodProd"_s, u"ID_Real"_s}),
                        indexOn(names.price, {u"KodProd"_s, u"ID_Sel"_s})}});
        tables.append({names.real, {{u"ID"_s, kAutoKey}, {u"l1"_s, kText}}, {}});
        // Delivery notes serve only as the first record source of the main file.
        tables.append({names.nakl, {{u"ID"_s, kAutoKey}, {u"Date"_s, kText}, {u"ID_Sel"_s, kInteger}}, {}});
        tables.append({names.edi, {{u"ID"_s, u"INTEGER PRIMARY KEY"_s}, {u"Pref"_s, kText}, {u"Koef"_s, kReal}}, {}});
        tables.append({names.menu,
                       {{u"ID"_s, kAutoKey},
                        {u"Date"_s, kText},
                        {u"ID_Real"_s, kInteger},
                        {u"NameMenu"_s, kText},
                        {u"BaseName"_s, kText},
                        {u"NameBl"_s, kText},
                        {u"Out"_s, kReal},
                        {u"Kol"_s, kReal},
                        {u"KodProd"_s, kInteger},
                        {u"Price"_s, kReal},
                        {u"Brutto"_s, kReal},
                        {u"Netto"_s, kReal},
                        {u"SN"_s, kText},
                        {u"FN"_s, kText},
                        // Dish number within its variant; Null on rows written before it existed.
                        {u"NumBl"_s, kInteger}},
                       {savedMenuIndex(names.menu)}});
        break;
    case DbFile::Products: {
        TableDef t{names.products,
                   {{u"Код"_s, kInteger},
                    {u"Имя"_s, kText},
                    {u"Имя2"_s, kText},
                    {u"Out"_s, kReal},
                    {u"l72"_s, kInteger}},
                   {indexOn(names.products, {u"Код"_s})}};
        for (int i = 1; i <= 12; ++i)
            t.columns.append({u"Список"_s + QString::number(i), kText});
        for (int i = 1; i <= 12; ++i)
            t.columns.append({u"Потери"_s + QString::number(i), kReal});
        tables.append(t);
        break;
    }
    case DbFile::BlList:
        tables.append({names.blBases, {{u"BD_Name"_s, kText}, {u"BD_Table"_s, kText}}, {}});
        tables.append({installTable(), {{u"CodeOffset"_s, kInteger}}, {}});
        break;
    }
    return tables;
}

shell::Status createSchema(Database &db, DbFile file, const TableNames &names)
{
    QString reason;
    return status(db, createSchema(db, file, names, &reason), reason);
}

shell::Status createTable(Database &db, const TableDef &table)
{
    QString reason;
    return status(db, createTable(db, table, &reason), reason);
}

shell::Status createRecipeTable(Database &db, const QString &table)
{
    return createTable(db, recipeTableDef(table));
}

shell::Status migrateSchema(Database &db, DbFile file, const TableNames &names)
{
    QString reason;
    return status(db, migrateSchema(db, file, names, &reason), reason);
}

int schemaVersion()
{
    return kSchemaVersion;
}

int schemaVersionOf(Database &db)
{
    return userVersion(db);
}

int readCodeOffset(Database &db)
{
    auto v = db.scalar(u"SELECT \"CodeOffset\" FROM %1 LIMIT 1"_s.arg(db.table(installTable())));
    if (!v || !v->isValid() || v->isNull())
        return 0;
    return v->toInt();
}

shell::Status writeCodeOffset(Database &db, int offset)
{
    QString reason;
    return status(db, writeCodeOffset(db, offset, &reason), reason);
}

bool createSchema(QSqlDatabase &db, DbFile file, const TableNames &names, QString *error)
{
    auto d = Database::adopt(db, db.databaseName());
    return createSchema(*d, file, names, error);
}

bool createRecipeTable(QSqlDatabase &db, const QString &table, QString *error)
{
    auto d = Database::adopt(db, db.databaseName());
    return createTable(*d, recipeTableDef(table), error);
}

bool migrateSchema(QSqlDatabase &db, DbFile file, const TableNames &names, QString *error)
{
    auto d = Database::adopt(db, db.databaseName());
    return migrateSchema(*d, file, names, error);
}

int readCodeOffset(QSqlDatabase &db)
{
    auto d = Database::adopt(db, db.databaseName());
    return readCodeOffset(*d);
}

bool writeCodeOffset(QSqlDatabase &db, int offset, QString *error)
{
    auto d = Database::adopt(db, db.databaseName());
    return writeCodeOffset(*d, offset, error);
}

QString serverSchema(DbFile file)
{
    switch (file) {
    case DbFile::Main: return u"db101"_s;
    case DbFile::Products: return u"db011"_s;
    case DbFile::BlList: break;
    }
    return u"bl_base"_s;
}

QString programSchema()
{
    return u"sebestoy"_s;
}

} // namespace data
