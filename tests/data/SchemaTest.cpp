// The files as created and migrated, the installation offset, and table names from data.
#include "data/Cursor.h"
#include "data/Schema.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

// Column name -> declared type of a table of an opened connection.
QMap<QString, QString> columnsOf(int connection, const QString &table)
{
    QMap<QString, QString> cols;
    QSqlQuery q(DB_Database(connection));
    q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteIdent(table)));
    while (q.next())
        cols.insert(q.value(1).toString(), q.value(2).toString().toUpper());
    return cols;
}

// The columns of every index of a table, joined by ",".
QStringList indexesOf(int connection, const QString &table)
{
    QStringList out;
    QSqlQuery q(DB_Database(connection));
    q.exec(u"PRAGMA index_list(%1)"_s.arg(quoteIdent(table)));
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    for (const QString &n : names) {
        QSqlQuery c(DB_Database(connection));
        c.exec(u"PRAGMA index_info(%1)"_s.arg(quoteIdent(n)));
        QStringList cols;
        while (c.next())
            cols << c.value(2).toString();
        out << cols.join(u',');
    }
    return out;
}

QString tableSql(int connection, const QString &table)
{
    QSqlQuery q(DB_Database(connection));
    q.prepare(u"SELECT sql FROM sqlite_master WHERE name = ?"_s);
    q.addBindValue(table);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

int pragmaInt(int connection, const QString &pragma)
{
    QSqlQuery q(DB_Database(connection));
    return q.exec(u"PRAGMA "_s + pragma) && q.next() ? q.value(0).toInt() : -1;
}

class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override { testenv::resetProcess(); }
    platform::ScopedRecordingDialogs dialogs;
};

TEST_F(SchemaTest, EveryTableAndColumnExistsWithItsType)
{
    testenv::TempDataRoot root(3);
    root.openConnections();
    const QString I = u"INTEGER"_s, R = u"REAL"_s, T = u"TEXT"_s;
    QMap<QString, QString> products{{u"Код"_s, I}, {u"Имя"_s, T}, {u"Имя2"_s, T}, {u"Out"_s, R}, {u"l72"_s, I}};
    for (int i = 1; i <= 12; ++i) {
        products.insert(u"Список"_s + QString::number(i), T);
        products.insert(u"Потери"_s + QString::number(i), R);
    }
    const struct
    {
        int connection;
        QString table;
        QMap<QString, QString> columns;
        bool autoKey;
    } cases[] = {
        {kConnMain, u"dt101"_s, {{u"ID"_s, I}, {u"l1"_s, T}, {u"l2"_s, T}}, true},
        {kConnMain, u"dt102"_s,
         {{u"ID"_s, I}, {u"KodProd"_s, I}, {u"ID_Sel"_s, I}, {u"ID_Real"_s, I}, {u"Price"_s, R}, {u"Kol"_s, R},
          {u"Nac"_s, R}, {u"EdI"_s, I}, {u"Date"_s, T}},
         true},
        {kConnMain, u"dt103"_s, {{u"ID"_s, I}, {u"l1"_s, T}}, true},
        {kConnMain, u"dt105"_s, {{u"ID"_s, I}, {u"Pref"_s, T}, {u"Koef"_s, R}}, false},
        {kConnMain, u"Menu"_s,
         {{u"ID"_s, I}, {u"Date"_s, T}, {u"ID_Real"_s, I}, {u"NameMenu"_s, T}, {u"BaseName"_s, T},
          {u"NameBl"_s, T}, {u"Out"_s, R}, {u"Kol"_s, R}, {u"KodProd"_s, I}, {u"Price"_s, R}, {u"Brutto"_s, R},
          {u"Netto"_s, R}, {u"SN"_s, T}, {u"FN"_s, T}, {u"NumBl"_s, I}},
         true},
        {kConnProducts, u"dt010"_s, products, false},
        {kConnBl, u"Base_ID"_s, {{u"BD_Name"_s, T}, {u"BD_Table"_s, T}}, false},
        {kConnBl, u"Install"_s, {{u"CodeOffset"_s, I}}, false},
        {kConnMain, u"CardNumbers"_s,
         {{u"ID"_s, I}, {u"Date"_s, T}, {u"ID_Real"_s, I}, {u"NameBl"_s, T}, {u"Out"_s, T}}, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(columnsOf(c.connection, c.table), c.columns) << c.table.toStdString();
        EXPECT_EQ(tableSql(c.connection, c.table).contains(u"AUTOINCREMENT"_s), c.autoKey) << c.table.toStdString();
    }
    EXPECT_TRUE(columnsOf(kConnMain, u"dt104"_s).contains(u"ID"_s));
    EXPECT_EQ(pragmaInt(kConnMain, u"user_version"_s), schemaVersion());

    // The lookups have their indexes.
    const QStringList price = indexesOf(kConnMain, u"dt102"_s);
    EXPECT_TRUE(price.contains(u"KodProd"_s));
    EXPECT_TRUE(price.contains(u"ID_Sel"_s));
    EXPECT_TRUE(price.contains(u"ID_Real"_s));
    EXPECT_TRUE(indexesOf(kConnProducts, u"dt010"_s).contains(u"Код"_s));
    EXPECT_TRUE(indexesOf(kConnMain, u"Menu"_s).contains(u"Date,ID_Real,NameMenu"_s));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SchemaTest, RecipeTablesHaveTwentyEightTextColumns)
{
    testenv::TempDataRoot root;
    root.addRecipeBase(u"Супы"_s, u"tSoup"_s);
    root.openConnections();
    const QMap<QString, QString> cols = columnsOf(kConnBl, u"tSoup"_s);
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
    auto onFile = [](const QString &path, const QStringList &statements) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old-file"_s);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        db.close();
    };
    onFile(shell::appState().blBasePath(), {u"DROP TABLE tGone"_s, u"DROP INDEX ix_tSoup_l1_l15_l2"_s});
    QSqlDatabase::removeDatabase(u"old-file"_s);
    onFile(shell::appState().mainBasePath(), {u"DROP INDEX ix_dt102_KodProd_ID_Real"_s});
    QSqlDatabase::removeDatabase(u"old-file"_s);

    root.openConnections();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(indexesOf(kConnBl, u"tSoup"_s), QStringList{u"l1,l15,l2"_s});
    EXPECT_TRUE(indexesOf(kConnMain, u"dt102"_s).contains(u"KodProd,ID_Real"_s));
    EXPECT_TRUE(indexesOf(kConnMain, u"dt102"_s).contains(u"KodProd,ID_Sel"_s));

    QSqlDatabase bl = DB_Database(kConnBl);
    QString error;
    ASSERT_TRUE(createRecipeTable(bl, u"tNew"_s, &error)) << error.toStdString();
    EXPECT_EQ(indexesOf(kConnBl, u"tNew"_s), QStringList{u"l1,l15,l2"_s});
}

TEST_F(SchemaTest, TableNamesOfTheSettingsAreUsed)
{
    shell::appState().productsTable = u"Продукты 2024"_s;
    shell::appState().menuTable = u"Меню"_s;
    testenv::TempDataRoot root;
    root.openConnections();
    EXPECT_TRUE(columnsOf(kConnProducts, u"Продукты 2024"_s).contains(u"Имя2"_s));
    EXPECT_TRUE(columnsOf(kConnMain, u"Меню"_s).contains(u"NumBl"_s));
    DB_Select(kConnProducts);
    EXPECT_TRUE(DB_HasField(u"имя2"_s));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SchemaTest, InstallationOffsetIsKeptWithTheData)
{
    testenv::TempDataRoot root(211);
    root.openConnections();
    QSqlDatabase bl = DB_Database(kConnBl);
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
        db.setDatabaseName(shell::appState().mainBasePath());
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

    root.openConnections();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(columnsOf(kConnMain, u"Menu"_s).value(u"NumBl"_s), u"INTEGER"_s);
    EXPECT_TRUE(indexesOf(kConnMain, u"Menu"_s).contains(u"Date,ID_Real,NameMenu"_s));
    // The numbers of the costing cards get their table.
    EXPECT_EQ(columnsOf(kConnMain, u"CardNumbers"_s).value(u"NameBl"_s), u"TEXT"_s);
    EXPECT_TRUE(indexesOf(kConnMain, u"CardNumbers"_s).contains(u"Date,ID_Real,NameBl,Out"_s));
    EXPECT_EQ(pragmaInt(kConnMain, u"user_version"_s), schemaVersion());
    DB_Select(kConnMain);
    ASSERT_TRUE(DB_Query(u"SELECT * FROM Menu"_s));
    EXPECT_EQ(DB_Field(u"NameBl"_s).toString(), u"Борщ"_s);
    EXPECT_TRUE(DB_Field(u"NumBl"_s).isNull());

    // Opening again changes nothing more.
    QSqlDatabase main = DB_Database(kConnMain);
    QString error;
    EXPECT_TRUE(migrateSchema(main, DbFile::Main, TableNames::fromAppState(shell::appState()), &error));
}

TEST_F(SchemaTest, CreateRefusesAFileThatAlreadyHasTheTables)
{
    testenv::TempDataRoot root;
    root.openConnections();
    QSqlDatabase main = DB_Database(kConnMain);
    QString error;
    EXPECT_FALSE(createSchema(main, DbFile::Main, TableNames::fromAppState(shell::appState()), &error));
    EXPECT_FALSE(error.isEmpty());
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
    root.openConnections();
    root.exec(kConnBl, u"CREATE TABLE y (a TEXT)"_s);
    root.addRecipeBase(u"Опасная"_s, hostile);
    root.addRecipeRow(hostile, {{1, u"Борщ"_s}, {15, u"bld"_s}});

    EXPECT_EQ(GetBaseName(hostile), u"Опасная"_s);
    DB_Select(kConnBl);
    ASSERT_TRUE(DB_Query(u"SELECT * FROM "_s + quoteIdent(hostile)));
    EXPECT_EQ(DB_RecordCount(), 1);
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"l2"_s, u"0250"_s));
    ASSERT_TRUE(DB_Update());
    ASSERT_TRUE(DB_Delete());
    ASSERT_TRUE(DB_Query(hostile)); // a table name as the source
    EXPECT_EQ(DB_RecordCount(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_TRUE(columnsOf(kConnBl, u"y"_s).contains(u"a"_s));
}

} // namespace
