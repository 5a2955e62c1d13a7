#include "data/Schema.h"
#include "data/Transaction.h"

#include "data/Cursor.h"
#include "shell/AppState.h"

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

IndexDef indexOn(const QString &table, const QStringList &columns)
{
    return {u"ix_"_s + table + u'_' + columns.join(u'_'), columns};
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

QString createTableSql(const TableDef &t)
{
    QStringList cols;
    cols.reserve(t.columns.size());
    for (const ColumnDef &c : t.columns)
        cols << quoteIdent(c.name) + u' ' + c.type;
    return u"CREATE TABLE %1 (%2)"_s.arg(quoteIdent(t.name), cols.join(u", "_s));
}

QString createIndexSql(const QString &table, const IndexDef &ix)
{
    QStringList cols;
    for (const QString &c : ix.columns)
        cols << quoteIdent(c);
    return u"CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)"_s.arg(quoteIdent(ix.name), quoteIdent(table),
                                                               cols.join(u", "_s));
}

bool tableExists(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s);
    q.addBindValue(table);
    return q.exec() && q.next();
}

// Lower-cased column names of an existing table.
QStringList tableColumnsLower(QSqlDatabase &db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteIdent(table))))
        return out;
    while (q.next())
        out << q.value(1).toString().toLower();
    return out;
}

int userVersion(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(u"PRAGMA user_version"_s) && q.next())
        return q.value(0).toInt();
    return 0;
}

bool setUserVersion(QSqlDatabase &db, int version, QString *error)
{
    // PRAGMA takes no bound values; the number is ours.
    return exec(db, u"PRAGMA user_version = "_s + QString::number(version), error);
}

// Runs `body` inside one transaction; its own failure text reaches *error.
bool inTransaction(QSqlDatabase &db, QString *error, const std::function<bool(QString *)> &body)
{
    return data::inTransaction(db, error, [&] {
        QString err;
        if (body(&err))
            return true;
        if (error)
            *error = err;
        return false;
    });
}

// Migration 1: the menu table gets the dish number within a variant; the lookup indexes.
bool migration1(QSqlDatabase &db, DbFile file, const TableNames &names, QString *error)
{
    if (file == DbFile::Main && tableExists(db, names.menu)
        && !tableColumnsLower(db, names.menu).contains(u"numbl"_s)) {
        if (!exec(db, u"ALTER TABLE %1 ADD COLUMN \"NumBl\" INTEGER"_s.arg(quoteIdent(names.menu)), error))
            return false;
    }
    for (const TableDef &t : schemaTables(file, names)) {
        if (t.indexes.isEmpty() || !tableExists(db, t.name))
            continue;
        const QStringList present = tableColumnsLower(db, t.name);
        for (const IndexDef &ix : t.indexes) {
            bool complete = true;
            for (const QString &c : ix.columns)
                complete = complete && present.contains(c.toLower());
            if (complete && !exec(db, createIndexSql(t.name, ix), error))
                return false;
        }
    }
    return true;
}

// Migration 2: every costing card keeps the number it was given the first time it was written:
// one row per dish, output, point of sale and date; its ID is the number.
bool migration2(QSqlDatabase &db, DbFile file, QString *error)
{
    if (file != DbFile::Main)
        return true;
    const QString t = quoteIdent(cardNumbersTable());
    return exec(db, u"CREATE TABLE IF NOT EXISTS %1 (\"ID\" %2, \"Date\" TEXT, \"ID_Real\" INTEGER, \"NameBl\" TEXT, \"Out\" TEXT)"_s
                        .arg(t, kAutoKey), error)
        && exec(db, u"CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (\"Date\", \"ID_Real\", \"NameBl\", \"Out\")"_s
                        .arg(quoteIdent(u"ux_"_s + cardNumbersTable()), t), error);
}

// A recipe table's index: every recipe query looks a dish up by its name (l1); with the row
// kind (l15) and the output (l2) the dish list of a base is read from the index alone, in order.
IndexDef recipeIndex(const QString &table)
{
    return indexOn(table, {u"l1"_s, u"l15"_s, u"l2"_s});
}

// Creates the index when every column it needs exists; failures are ignored.
void createIndexIfPossible(QSqlDatabase &db, const QString &table, const IndexDef &ix)
{
    if (!tableExists(db, table))
        return;
    const QStringList present = tableColumnsLower(db, table);
    for (const QString &c : ix.columns) {
        if (!present.contains(c.toLower()))
            return;
    }
    QString ignored;
    exec(db, createIndexSql(table, ix), &ignored);
}

// Files made before an index existed get it when they are opened: the indexes of the schema,
// and in the recipe-base list file those of the recipe tables it names (the list may name
// tables that are missing or not recipe tables). A file that cannot be written (read-only
// media) is used as it is, only slower.
void ensureIndexes(QSqlDatabase &db, DbFile file, const TableNames &names)
{
    for (const TableDef &t : schemaTables(file, names)) {
        for (const IndexDef &ix : t.indexes)
            createIndexIfPossible(db, t.name, ix);
    }
    if (file != DbFile::BlList || !tableExists(db, names.blBases)
        || !tableColumnsLower(db, names.blBases).contains(u"bd_table"_s))
        return;
    QStringList tables;
    {
        QSqlQuery q(db);
        if (!q.exec(u"SELECT \"BD_Table\" FROM %1"_s.arg(quoteIdent(names.blBases))))
            return;
        while (q.next()) {
            const QString t = q.value(0).toString();
            if (!t.isEmpty() && !tables.contains(t))
                tables << t;
        }
    }
    for (const QString &t : std::as_const(tables))
        createIndexIfPossible(db, t, recipeIndex(t));
}

} // namespace

TableNames TableNames::fromAppState(const shell::AppState &state)
{
    TableNames n;
    n.suppliers = state.suppliersTable;
    n.price = state.priceTable;
    n.real = state.realTable;
    n.nakl = state.naklTable;
    n.edi = state.ediTable;
    n.menu = state.menuTable;
    n.products = state.productsTable;
    n.blBases = state.blBasesTable;
    return n;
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
                       {indexOn(names.menu, {u"Date"_s, u"ID_Real"_s, u"NameMenu"_s})}});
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

std::optional<DbFile> dbFileKind(const QString &fileName, const shell::AppState &state)
{
    if (fileName.compare(state.mainBaseFile, Qt::CaseInsensitive) == 0)
        return DbFile::Main;
    if (fileName.compare(state.prodBaseFile, Qt::CaseInsensitive) == 0)
        return DbFile::Products;
    if (fileName.compare(state.blBaseFile, Qt::CaseInsensitive) == 0)
        return DbFile::BlList;
    return std::nullopt;
}

bool createSchema(QSqlDatabase &db, DbFile file, const TableNames &names, QString *error)
{
    return inTransaction(db, error, [&](QString *err) {
        for (const TableDef &t : schemaTables(file, names)) {
            if (!exec(db, createTableSql(t), err))
                return false;
            for (const IndexDef &ix : t.indexes) {
                if (!exec(db, createIndexSql(t.name, ix), err))
                    return false;
            }
        }
        if (file == DbFile::BlList
            && !exec(db, u"INSERT INTO %1 (\"CodeOffset\") VALUES (0)"_s.arg(quoteIdent(installTable())), err))
            return false;
        return migration2(db, file, err) && setUserVersion(db, kSchemaVersion, err);
    });
}

bool createRecipeTable(QSqlDatabase &db, const QString &table, QString *error)
{
    const TableDef t = recipeTableDef(table);
    if (!exec(db, createTableSql(t), error))
        return false;
    for (const IndexDef &ix : t.indexes) {
        if (!exec(db, createIndexSql(t.name, ix), error))
            return false;
    }
    return true;
}

bool migrateSchema(QSqlDatabase &db, DbFile file, const TableNames &names, QString *error)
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

int schemaVersion()
{
    return kSchemaVersion;
}

int readCodeOffset(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(u"SELECT \"CodeOffset\" FROM %1 LIMIT 1"_s.arg(quoteIdent(installTable()))) || !q.next())
        return 0;
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}

bool writeCodeOffset(QSqlDatabase &db, int offset, QString *error)
{
    return inTransaction(db, error, [&](QString *err) {
        const QString t = quoteIdent(installTable());
        if (!tableExists(db, installTable())
            && !exec(db, u"CREATE TABLE %1 (\"CodeOffset\" INTEGER)"_s.arg(t), err))
            return false;
        return exec(db, u"DELETE FROM %1"_s.arg(t), err)
            && exec(db, u"INSERT INTO %1 (\"CodeOffset\") VALUES (?)"_s.arg(t), err, {offset});
    });
}

} // namespace data
