// The whole import on the Access fixture files, their tables named as the program's tables by
// the table-name settings, and on copies of them cut short or with a byte flipped. The recipe-base
// list comes from a source the test fills: no fixture holds one.
#include "fixtures/TestEnv.h"
#include "importer/ImportCommand.h"
#include "importer/Importer.h"
#include "importer/MdbSource.h"
#include "importer/MemorySource.h"
#include "importer/QtPrinters.h"
#include "importer/SqlProbe.h"
#include "shell/RecipeText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;
using namespace Qt::StringLiterals;

namespace {

QByteArray fixtureBytes(const QString &name)
{
    QFile f(testenv::sharedFixtures() + u"/mdb/"_s + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixture tables that stand for the program's tables, and the files they are in.
struct FixtureFiles
{
    QString mainFixture = u"jet3-cyr1251-hdr1251.mdb"_s;
    QString productsFixture = u"jet4-cyrillic-ucs2.mdb"_s;
    data::TableNames tables;

    FixtureFiles()
    {
        tables.suppliers = u"Table11"_s; // an auto-number column "id"
        tables.price = u"Table2"_s;
        tables.real = u"Table3"_s;
        tables.nakl = u"Table4"_s;
        tables.edi = u"Table5"_s;
        tables.menu = u"Table6"_s; // dates before 1899
        tables.products = u"Склад"_s;
    }
};

// A recipe-base list with one base of two recipe rows, offset 5.
MemorySource recipeBaseList()
{
    MemorySource bl(u"bl_base.mdb"_s);
    bl.addTable(u"Base_ID"_s, {col(u"BD_Name"_s, ColumnType::Text), col(u"BD_Table"_s, ColumnType::Text)})
        << SourceRow{u"Первые блюда"_s, u"bl_soups"_s};
    auto enc = [](const QString &t) { return shell::encodeRecipeText(t, 5); };
    bl.addTable(u"bl_soups"_s, recipeColumns())
        << recipeRow({{1, enc(u"Щи"_s)}, {2, enc(u"250"_s)}, {13, enc(u"0"_s)}, {15, enc(u"bld"_s)}})
        << recipeRow({{1, enc(u"Щи"_s)}, {14, enc(u"7"_s)}, {15, enc(u"pro"_s)}, {17, enc(u"0.1"_s)}});
    return bl;
}

class FixtureImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        ASSERT_TRUE(m_dir.isValid());
        put(u"db101.mdb"_s, fixtureBytes(files.mainFixture));
        put(u"db011.mdb"_s, fixtureBytes(files.productsFixture));
    }

    QString source(const QString &name) const { return m_dir.path() + u'/' + name; }

    void put(const QString &name, const QByteArray &bytes)
    {
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        QFile f(source(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Imports the two files into a new data root (the one before goes: long flip runs make many).
    bool run()
    {
        if (!target.dataRoot.isEmpty())
            QDir(target.dataRoot).removeRecursively();
        target = ImportTarget{};
        target.dataRoot = m_dir.path() + u"/root"_s + QString::number(++m_roots);
        target.templatesSubfolder.clear();
        target.tables = files.tables;
        // As the command reads them.
        MdbReadOptions read;
        read.silenceLimitMs = 10000;
        MdbSource main(source(u"db101.mdb"_s), sourceReadOptions(data::DbFile::Main, target.tables, read));
        MdbSource products(source(u"db011.mdb"_s), sourceReadOptions(data::DbFile::Products, target.tables, read));
        MemorySource bl = recipeBaseList();
        return runImport(main, products, bl, target, {}, &report, &error);
    }

    // Table name → rows, as the summary gives them.
    QMap<QString, qint64> tablesRead() const
    {
        QMap<QString, qint64> t;
        for (const ImportedFile &f : report.files) {
            for (const ImportedTable &it : f.tables)
                t.insert(it.name, it.rows);
        }
        return t;
    }

    FixtureFiles files;
    ImportTarget target;
    ImportReport report;
    QString error;

private:
    QTemporaryDir m_dir;
    int m_roots = 0;
};

} // namespace

TEST_F(FixtureImport, RealFilesArriveWhole)
{
    ASSERT_TRUE(run()) << error.toStdString();
    EXPECT_EQ(tablesRead(), (QMap<QString, qint64>{{u"Table11"_s, 52},
                                                   {u"Table2"_s, 9},
                                                   {u"Table3"_s, 11},
                                                   {u"Table4"_s, 20},
                                                   {u"Table5"_s, 20},
                                                   {u"Table6"_s, 23},
                                                   {u"Склад"_s, 8},
                                                   {u"Base_ID"_s, 1},
                                                   {u"bl_soups"_s, 2}}));
    SqlProbe main(target.dbFolder() + u"/db101.sqlite"_s);
    // The auto-number column is the program's key, and the next key follows the old file's.
    EXPECT_EQ(main.scalar(u"SELECT data FROM Table11 WHERE ID = 1"_s), QVariant(u"a"_s));
    EXPECT_EQ(main.scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'Table11'"_s), QVariant(52));
    EXPECT_EQ(main.scalar(u"SELECT data FROM Table6 WHERE name = 'row3'"_s), QVariant(u"07.12.1899"_s));
    EXPECT_EQ(main.scalar(u"SELECT typeof(data) FROM Table2 WHERE name = 'row5'"_s), QVariant(u"null"_s));
    SqlProbe products(target.dbFolder() + u"/db011.sqlite"_s);
    EXPECT_EQ(products.scalar(u"SELECT Продукт FROM Склад WHERE ID = 1"_s), QVariant(u"Картофель"_s));
    EXPECT_EQ(report.offset, 5);
}

// The Nulls of a text and a number column (the number slots still holding bytes) arrive as Null,
// never as 0 or an empty text; an empty text stays an empty text.
TEST_F(FixtureImport, NullsOfTextAndNumberColumnsArriveAsNulls)
{
    files.tables.nakl = u"Продукт"_s;
    ASSERT_TRUE(run()) << error.toStdString();
    SqlProbe main(target.dbFolder() + u"/db101.sqlite"_s);
    const QVariant null;
    const QString text = u"text"_s, integer = u"integer"_s, none = u"null"_s;
    EXPECT_EQ(main.rows(u"SELECT Шифр, Товар, typeof(Товар), Сумма, typeof(Сумма) FROM Продукт ORDER BY Шифр"_s),
              (QList<QVariantList>{{u"row0"_s, u"Сахар"_s, text, 13, integer},
                                   {u"row1"_s, null, none, 49, integer},
                                   {u"row2"_s, u"Соль"_s, text, null, none},
                                   {u"row3"_s, null, none, -45, integer},
                                   {u"row4"_s, u"Мука"_s, text, 0, integer},
                                   {u"row5"_s, null, none, null, none},
                                   {u"row6"_s, u"Рецептура №12"_s, text, 9087, integer},
                                   {u"row7"_s, u"Свёкла (кг)"_s, text, -3462, integer},
                                   {u"row8"_s, u""_s, text, 0, integer},
                                   {u"row9"_s, u"Масло сливочное"_s, text, -12, integer}}));
}

TEST_F(FixtureImport, CutAndFlippedCopiesAreRefusedNamingTheFile)
{
    const QByteArray main = fixtureBytes(files.mainFixture);
    const QByteArray products = fixtureBytes(files.productsFixture);
    // The catalog row of Table3 (the second copy of its name in the file; the first is in an
    // index) with its name's first letter changed.
    QByteArray renamed = main;
    const qsizetype at = renamed.lastIndexOf(QByteArray("Table3\x03", 7));
    ASSERT_GT(at, 0);
    renamed[at] = 'X';

    struct Case
    {
        const char *what;
        QString file;
        QByteArray bytes;
        QStringList says;
    };
    const QList<Case> cases = {
        {"the products file cut to 24 KB", u"db011.mdb"_s, products.left(24 * 1024), {u"db011.mdb"_s}},
        {"the main file cut in half", u"db101.mdb"_s, main.left(main.size() / 2), {u"db101.mdb"_s}},
        {"a flipped byte that renames a table", u"db101.mdb"_s, renamed,
         {u"В файле db101.mdb нет таблицы программы «Table3»"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put(c.file, c.bytes);
        EXPECT_FALSE(run()) << "read: " << QDebug::toString(tablesRead()).toStdString();
        for (const QString &words : c.says)
            EXPECT_TRUE(error.contains(words)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target.dataRoot))
            << "nothing is left behind: "
            << QDir(target.dataRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
    }
}

TEST_F(FixtureImport, ATableNameLibmdbPrintsGarbledIsGivenAsDecoded)
{
    // A Jet 3 file whose header says 1252 and whose products table is "Продукт", with a byte of
    // its second row flipped: libmdb complains with the name decoded byte for byte.
    files.tables.products = u"Продукт"_s;
    QByteArray bytes = fixtureBytes(u"jet3-cyr1251-hdr1252.mdb"_s);
    ASSERT_EQ(bytes.size(), 462848);
    bytes[175960] = char(bytes.at(175960) ^ 0xff);
    put(u"db011.mdb"_s, bytes);
    EXPECT_FALSE(run());
    EXPECT_TRUE(error.contains(u"db011.mdb"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"в таблице «Продукт» повреждена строка (столбец «Товар»)"_s)) << error.toStdString();
    EXPECT_FALSE(error.contains(u"Ïðîäóêò"_s)) << error.toStdString();
    EXPECT_FALSE(error.contains(u"mdb_crack_row"_s)) << error.toStdString();
}

TEST_F(FixtureImport, NoFlippedByteImportsFewerTablesOrRowsThanTheFileHolds)
{
    // A bounded run: SEBESTOY_FLIP_CASES flips per file (default 12) at random positions of the
    // header, table-definition and data pages, SEBESTOY_FLIP_SEED for another sequence. The main
    // file, and each of four products files (Jet 3, Jet 4, ACE).
    struct Flipped
    {
        QString file;
        QString fixture;
        QString productsTable;
    };
    const QList<Flipped> flipped = {
        {u"db101.mdb"_s, files.mainFixture, files.tables.products},
        {u"db011.mdb"_s, files.productsFixture, files.tables.products},
        {u"db011.mdb"_s, u"jet3-test2V1997.mdb"_s, u"MSP_PROJECTS"_s},
        {u"db011.mdb"_s, u"jet4-test2V2003.mdb"_s, u"MSP_PROJECTS"_s},
        {u"db011.mdb"_s, u"ace14-calcFieldTestV2010.accdb"_s, u"Table1"_s},
    };
    const int perFile = qEnvironmentVariableIntValue("SEBESTOY_FLIP_CASES") > 0
        ? qEnvironmentVariableIntValue("SEBESTOY_FLIP_CASES")
        : 12;
    const quint32 seed = qEnvironmentVariableIsSet("SEBESTOY_FLIP_SEED")
        ? quint32(qEnvironmentVariableIntValue("SEBESTOY_FLIP_SEED"))
        : 20260305u;
    QRandomGenerator random(seed);
    int refused = 0;
    int imported = 0;
    for (const Flipped &f : flipped) {
        SetUp();
        files.tables.products = f.productsTable;
        const QByteArray intact = fixtureBytes(f.fixture);
        put(f.file, intact);
        ASSERT_TRUE(run()) << f.fixture.toStdString() << ": " << error.toStdString();
        const QMap<QString, qint64> whole = tablesRead();
        const int pageSize = intact.at(0x14) == 0 ? 2048 : 4096;
        QList<qsizetype> pages;
        for (qsizetype p = 0; p * pageSize < intact.size(); ++p) {
            const char type = intact.at(p * pageSize);
            if (p == 0 || type == 0x01 || type == 0x02)
                pages << p;
        }
        for (int i = 0; i < perFile; ++i) {
            QByteArray bytes = intact;
            const qsizetype at = pages.at(random.bounded(int(pages.size()))) * pageSize + random.bounded(pageSize);
            bytes[at] = char(bytes.at(at) ^ (1 + random.bounded(255)));
            put(f.file, bytes);
            SCOPED_TRACE(u"%1, byte %2 (seed %3)"_s.arg(f.fixture).arg(at).arg(seed).toStdString());
            if (!run()) {
                ++refused;
                EXPECT_FALSE(error.isEmpty());
                continue;
            }
            ++imported;
            const QMap<QString, qint64> read = tablesRead();
            for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
                EXPECT_TRUE(read.contains(it.key())) << it.key().toStdString();
                EXPECT_GE(read.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
    }
    std::printf("flipped copies: %d imported whole, %d refused\n", imported, refused);
}
