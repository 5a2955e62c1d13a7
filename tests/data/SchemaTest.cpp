// The files as created and migrated, the installation offset, and table names from data.
#include "data/DataStore.h"
#include "data/Schema.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

// Column name -> declared type of a table of an open database.
QMap<QString, QString> columnsOf(Database &db, const QString &table)
{
    QMap<QString, QString> cols;
    QSqlQuery q(db.connection());
    q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteIdent(table)));
    while (q.next())
        cols.insert(q.value(1).toString(), q.value(2).toString().toUpper());
    return cols;
}

// The columns of every index of a table, joined by ",".
QStringList indexesOf(Database &db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db.connection());
    q.exec(u"PRAGMA index_list(%1)"_s.arg(quoteIdent(table)));
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    for (const QString &n : names) {
        QSqlQuery c(db.connection());
        c.exec(u"PRAGMA index_info(%1)"_s.arg(quoteIdent(n)));
        QStringList cols;
        while (c.next())
            cols << c.value(2).toString();
        out << cols.join(u',');
    }
    return out;
}

QString tableSql(Database &db, const QString &table)
{
    return db.scalar(u"SELECT sql FROM sqlite_master WHERE name = ?"_s, {table}).valueOr(QVariant()).toString();
}

int pragmaInt(Database &db, const QString &pragma)
{
    QSqlQuery q(db.connection());
    return q.exec(u"PRAGMA "_s + pragma) && q.next() ? q.value(0).toInt() : -1;
}

// Statements on a file as an older program (or another tool) would leave it, before it is opened.
void onFile(const QString &path, const QStringList &statements)
{
    auto db = Database::openPlainFile(path);
    ASSERT_TRUE(db) << db.error().text.toStdString();
    for (const QString &sql : statements)
        ASSERT_TRUE((*db)->run(sql)) << sql.toStdString();
}

class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override { testenv::resetProcess(); }
};

TEST_F(SchemaTest, EveryTableAndColumnExistsWithItsType)
{
    testenv::TempDataRoot root(3);
    const auto store = root.openStore();
    ASSERT_TRUE(store);
    Database &main = store->mainDatabase();
    Database &productsDb = store->productsDatabase();
    Database &bl = store->recipeDatabase();
    const QString I = u"INTEGER"_s, R = u"REAL"_s, T = u"TEXT"_s;
    QMap<QString, QString> products{{u"Код"_s, I}, {u"Имя"_s, T}, {u"Имя2"_s, T}, {u"Out"_s, R}, {u"l72"_s, I}};
    for (int i = 1; i <= 12; ++i) {
        products.insert(u"Список"_s + QString::number(i), T);
        products.insert(u"Потери"_s + QString::number(i), R);
    }
    const struct
    {
        Database &db;
        QString table;
        QMap<QString, QString> columns;
        bool autoKey;
    } cases[] = {
        {main, u"dt101"_s, {{u"ID"_s, I}, {u"l1"_s, T}, {u"l2"_s, T}}, true},
        {main, u"dt102"_s,
         {{u"ID"_s, I}, {u"KodProd"_s, I}, {u"ID_Sel"_s, I}, {u"ID_Real"_s, I}, {u"Price"_s, R}, {u"Kol"_s, R},
          {u"Nac"_s, R}, {u"EdI"_s, I}, {u"Date"_s, T}},
         true},
        {main, u"dt103"_s, {{u"ID"_s, I}, {u"l1"_s, T}}, true},
        {main, u"dt105"_s, {{u"ID"_s, I}, {u"Pref"_s, T}, {u"Koef"_s, R}}, false},
        {main, u"Menu"_s,
         {{u"ID"_s, I}, {u"Date"_s, T}, {u"ID_Real"_s, I}, {u"NameMenu"_s, T}, {u"BaseName"_s, T},
          {u"NameBl"_s, T}, {u"Out"_s, R}, {u"Kol"_s, R}, {u"KodProd"_s, I}, {u"Price"_s, R}, {u"Brutto"_s, R},
          {u"Netto"_s, R}, {u"SN"_s, T}, {u"FN"_s, T}, {u"NumBl"_s, I}},
         true},
        {productsDb, u"dt010"_s, products, false},
        {bl, u"Base_ID"_s, {{u"BD_Name"_s, T}, {u"BD_Table"_s, T}}, false},
        {bl, u"Install"_s, {{u"CodeOffset"_s, I}}, false},
        {main, u"CardNumbers"_s,
         {{u"ID"_s, I}, {u"Date"_s, T}, {u"ID_Real"_s, I}, {u"NameBl"_s, T}, {u"Out"_s, T}}, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(columnsOf(c.db, c.table), c.columns) << c.table.toStdString();
        EXPECT_EQ(tableSql(c.db, c.table).contains(u"AUTOINCREMENT"_s), c.autoKey) << c.table.toStdString();
    }
    EXPECT_TRUE(columnsOf(main, u"dt104"_s).contains(u"ID"_s));
    EXPECT_EQ(pragmaInt(main, u"user_version"_s), schemaVersion());

    // The lookups have their indexes.
    const QStringList price = indexesOf(main, u"dt102"_s);
    EXPECT_TRUE(price.contains(u"KodProd"_s));
    EXPECT_TRUE(price.contains(u"ID_Sel"_s));
    EXPECT_TRUE(price.contains(u"ID_Real"_s));
    EXPECT_TRUE(indexesOf(productsDb, u"dt010"_s).contains(u"Код"_s));
    EXPECT_TRUE(indexesOf(main, u"Menu"_s).contains(u"Date,ID_Real,NameMenu"_s));
}

TEST_F(SchemaTest, RecipeTablesHaveTwentyEightTextColumns)
{
    testenv::TempDataRoot root;
    root.addRecipeBase(u"Супы"_s, u"tSoup"_s);
    const auto store = root.openStore();
    ASSERT_TRUE(store);
    const QMap<QString, QString> cols = columnsOf(store->recipeDatabase(), u"tSoup"_s);
    EXPECT_EQ(cols.size(), 28);
    for (int i = 1; i <= 28; ++i)
        EXPECT_EQ(cols.value(u"l"_s + QString::number(i)), u"TEXT"_s) << i;
}

// Recipes are looked up by dish name and prices by product and point of sale or supplier: new
// recipe tables get their index, and a file made before an index existed gets it when opened; a
// recipe table the list names but the file lacks is no failure.
TEST_F(SchemaTest, IndexesAFileLacksAreAddedWhenOpened)
{
    testenv::TempDataRoot root;
    root.addRecipeBase(u"Супы"_s, u"tSoup"_s);
    root.addRecipeBase(u"Пропавшая"_s, u"tGone"_s);
    onFile(root.dbPath(DbFile::BlList), {u"DROP TABLE tGone"_s, u"DROP INDEX ix_tSoup_l1_l15_l2"_s});
    onFile(root.dbPath(DbFile::Main), {u"DROP INDEX ix_dt102_KodProd_ID_Real"_s});

    const auto store = root.openStore();
    ASSERT_TRUE(store);
    Database &bl = store->recipeDatabase();
    EXPECT_EQ(indexesOf(bl, u"tSoup"_s), QStringList{u"l1,l15,l2"_s});
    EXPECT_TRUE(indexesOf(store->mainDatabase(), u"dt102"_s).contains(u"KodProd,ID_Real"_s));
    EXPECT_TRUE(indexesOf(store->mainDatabase(), u"dt102"_s).contains(u"KodProd,ID_Sel"_s));

    const auto made = createRecipeTable(bl, u"tNew"_s);
    ASSERT_TRUE(made) << made.error().text.toStdString();
    EXPECT_EQ(indexesOf(bl, u"tNew"_s), QStringList{u"l1,l15,l2"_s});
}

TEST_F(SchemaTest, TableNamesOfTheSettingsAreUsed)
{
    TableNames names;
    names.products = u"Продукты 2024"_s;
    names.menu = u"Меню"_s;
    testenv::TempDataRoot root(0, names);
    const auto store = root.openStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(columnsOf(store->productsDatabase(), u"Продукты 2024"_s).contains(u"Имя2"_s));
    EXPECT_TRUE(columnsOf(store->mainDatabase(), u"Меню"_s).contains(u"NumBl"_s));
    EXPECT_EQ(store->products().tableName(), u"Продукты 2024"_s);
    EXPECT_EQ(store->products().count().valueOr(-1), 0);
}

TEST_F(SchemaTest, InstallationOffsetIsKeptWithTheData)
{
    testenv::TempDataRoot root(211);
    const auto store = root.openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->recipes().codeOffset(), 211);
    QSqlDatabase bl = store->recipeDatabase().connection();
    EXPECT_EQ(readCodeOffset(bl), 211);
    QString error;
    ASSERT_TRUE(writeCodeOffset(bl, 5, &error)) << error.toStdString();
    EXPECT_EQ(readCodeOffset(bl), 5);
    QSqlQuery q(bl);
    ASSERT_TRUE(q.exec(u"SELECT count(*) FROM Install"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    ASSERT_TRUE(q.exec(u"DELETE FROM Install"_s));
    EXPECT_EQ(readCodeOffset(bl), 0);
    ASSERT_TRUE(q.exec(u"DROP TABLE Install"_s));
    EXPECT_EQ(readCodeOffset(bl), 0);
    ASSERT_TRUE(writeCodeOffset(bl, 9, &error)) << error.toStdString();
    EXPECT_EQ(readCodeOffset(bl), 9);
}

TEST_F(SchemaTest, OldMenuTableGetsTheDishNumberWhenOpened)
{
    testenv::TempDataRoot root;
    {
        // The main file as an older program left it: no NumBl, no index, version 0.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old-main"_s);
        db.setDatabaseName(root.dbPath(DbFile::Main));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"DROP TABLE Menu"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE Menu (ID INTEGER PRIMARY KEY AUTOINCREMENT, Date TEXT, ID_Real INTEGER, "
                           "NameMenu TEXT, BaseName TEXT, NameBl TEXT, Out REAL, Kol REAL, KodProd INTEGER, "
                           "Price REAL, Brutto REAL, Netto REAL, SN TEXT, FN TEXT)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO Menu (Date, ID_Real, NameMenu, NameBl) VALUES ('01.02.2024', 1, 'Основное меню', 'Борщ')"_s));
        ASSERT_TRUE(q.exec(u"PRAGMA user_version = 0"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"old-main"_s);

    const auto store = root.openStore();
    ASSERT_TRUE(store);
    Database &main = store->mainDatabase();
    EXPECT_EQ(columnsOf(main, u"Menu"_s).value(u"NumBl"_s), u"INTEGER"_s);
    EXPECT_TRUE(indexesOf(main, u"Menu"_s).contains(u"Date,ID_Real,NameMenu"_s));
    // The numbers of the costing cards get their table.
    EXPECT_EQ(columnsOf(main, u"CardNumbers"_s).value(u"NameBl"_s), u"TEXT"_s);
    EXPECT_TRUE(indexesOf(main, u"CardNumbers"_s).contains(u"Date,ID_Real,NameBl,Out"_s));
    EXPECT_EQ(pragmaInt(main, u"user_version"_s), schemaVersion());
    QSqlQuery q(main.connection());
    ASSERT_TRUE(q.exec(u"SELECT NameBl, NumBl FROM Menu"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"Борщ"_s);
    EXPECT_TRUE(q.value(1).isNull());

    // Opening again changes nothing more.
    const auto again = migrateSchema(main, DbFile::Main, store->tables());
    EXPECT_TRUE(again) << again.error().text.toStdString();
}

TEST_F(SchemaTest, CreateRefusesAFileThatAlreadyHasTheTables)
{
    testenv::TempDataRoot root;
    const auto store = root.openStore();
    ASSERT_TRUE(store);
    const auto made = createSchema(store->mainDatabase(), DbFile::Main, store->tables());
    ASSERT_FALSE(made);
    EXPECT_FALSE(made.error().text.isEmpty());
}

TEST(QuoteIdent, QuotesAndDoublesInnerQuotes)
{
    const struct
    {
        QString name;
        QString quoted;
    } cases[] = {
        {u"dt010"_s, u"\"dt010\""_s},
        {u"Продукты 2024"_s, u"\"Продукты 2024\""_s},
        {u"a\"b"_s, u"\"a\"\"b\""_s},
        {u"x\"; DROP TABLE y; --"_s, u"\"x\"\"; DROP TABLE y; --\""_s},
        {QString(), u"\"\""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(quoteIdent(c.name), c.quoted);
}

TEST_F(SchemaTest, HostileRecipeTableNameIsOnlyAName)
{
    const QString hostile = u"x\"; DROP TABLE y; --"_s;
    testenv::TempDataRoot root;
    root.exec(DbFile::BlList, u"CREATE TABLE y (a TEXT)"_s);
    root.addRecipeBase(u"Опасная"_s, hostile);
    root.addRecipeRow(hostile, {{1, u"Борщ"_s}, {2, u"250"_s}, {13, u"0"_s}, {15, u"bld"_s}});

    const auto store = root.openStore();
    ASSERT_TRUE(store);
    RecipeRepository &recipes = store->recipes();
    EXPECT_EQ(recipes.baseName(hostile).valueOr(QString()), u"Опасная"_s);
    const auto dishes = recipes.recipes(hostile);
    ASSERT_TRUE(dishes) << dishes.error().text.toStdString();
    ASSERT_EQ(dishes->size(), 1);
    EXPECT_EQ(dishes->first().name, u"Борщ"_s);
    Database &bl = store->recipeDatabase();
    ASSERT_EQ(bl.exec(u"DELETE FROM %1 WHERE \"l1\" = ?"_s.arg(bl.table(hostile)), {recipes.encode(u"Борщ"_s)}).valueOr(0), 1);
    const auto after = recipes.recipes(hostile);
    ASSERT_TRUE(after) << after.error().text.toStdString();
    EXPECT_TRUE(after->isEmpty());
    EXPECT_TRUE(columnsOf(bl, u"y"_s).contains(u"a"_s));
}

} // namespace
