// The mapping of the program's tables into the three SQLite files, the offset it writes, the
// tables a file must hold, and the all-or-nothing move into place with the former folder kept,
// with table sources the tests fill.
#include "data/DataStore.h"
#include "fixtures/EngineRoot.h"
#include "fixtures/TestEnv.h"
#include "importer/ImportCommand.h"
#include "importer/QtPrinters.h"
#include "importer/Importer.h"
#include "importer/Reasons.h"
#include "importer/MemorySource.h"
#include "importer/SqlProbe.h"
#include "importer/Staging.h"
#include "platform/WorkbookTemplates.h"
#include "shell/DataRootLock.h"
#include "shell/RecipeText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace importer;
using namespace importtest;
using namespace Qt::StringLiterals;

namespace {

// Every recipe cell of OldFiles is encoded with this offset, so the tests can ask for the same
// number back: the import has to find 17 in the rows, report it and write it to CodeOffset. The
// default argument of enc() uses it too, which keeps expected cells in step with the source cells.
constexpr int kOffset = 17;
// A recipe table name that would change the SQL if it were pasted into it.
const QString kHostileTable = u"bl\"; DROP TABLE Base_ID; --"_s;

QString enc(const QString &text, int k = kOffset)
{
    return shell::encodeRecipeText(text, k);
}

// The time zone is fixed to UTC so that the calendar day does not depend on the machine the tests
// run on. Without hours and minutes it gives midnight, which the import counts as a plain date; a
// value such as 14:30 is what makes it report a dropped time of day.
QDateTime utc(int y, int m, int d, int hh = 0, int mm = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm), Qt::UTC);
}

// The three old files as a small kitchen would have them.
struct OldFiles
{
    // The error messages and progress lines quote these names, so the tests look for them letter
    // by letter, including the upper-case extension of db011.MDB.
    MemorySource main{u"db101.mdb"_s};
    MemorySource products{u"db011.MDB"_s};
    MemorySource bl{u"bl_base.mdb"_s};

    // Fills the sources with one good kitchen that still has the oddities the import must cope
    // with: names in another letter case, a table and a column the program does not know, a
    // missing table, and Null beside empty text. Tests that need a defect build a fresh object and
    // change it, so a new row or table here also changes the counts expected in the first test.
    OldFiles()
    {
        using T = ColumnType;
        // The last argument, 40, is the old file's auto-number counter. It is well above the
        // highest ID, 12, because numbers of deleted rows stay used; the tests expect 40 in
        // sqlite_sequence and 41 for the next supplier. The two rows also set an empty text
        // against a Null in l2.
        main.addTable(u"dt101"_s, {col(u"ID"_s, T::LongInteger, true), col(u"l1"_s, T::Text), col(u"l2"_s, T::Memo)}, 40)
            << SourceRow{qint64(3), u"ООО «Поставка»"_s, u""_s}
            << SourceRow{qint64(12), u"ИП Петров"_s, QVariant()};
        main.addTable(u"DT102"_s, // the old engine did not mind the case of names
                      {col(u"ID"_s, T::LongInteger, true), col(u"KodProd"_s, T::LongInteger),
                       col(u"ID_Sel"_s, T::LongInteger), col(u"ID_Real"_s, T::LongInteger),
                       col(u"Price"_s, T::Currency), col(u"Kol"_s, T::Single), col(u"Nac"_s, T::Double),
                       col(u"EdI"_s, T::LongInteger), col(u"Date"_s, T::DateTime), col(u"Remark"_s, T::Text)},
                      7)
            << SourceRow{qint64(1), qint64(5), qint64(3), qint64(0), 12.5, 10.0, 20.0, qint64(1),
                         QVariant(utc(2003, 2, 1)), u"первая поставка"_s}
            << SourceRow{qint64(2), qint64(5), qint64(0), qint64(1), QVariant(), 0.0, QVariant(), QVariant(),
                         QVariant(utc(2003, 2, 2, 14, 30)), QVariant()};
        main.addTable(u"dt103"_s, {col(u"ID"_s, T::LongInteger, true), col(u"l1"_s, T::Text)}, 2)
            << SourceRow{qint64(1), u"Столовая"_s} << SourceRow{qint64(2), QVariant()};
        // The ID column is not marked as auto-number here, yet its values must still differ in the
        // new file: the duplicate-key case adds a second row with ID 1 and expects a refusal.
        main.addTable(u"dt105"_s, {col(u"ID"_s, T::LongInteger), col(u"Pref"_s, T::Text), col(u"Koef"_s, T::Double)})
            << SourceRow{qint64(1), u"кг"_s, 1000.0} << SourceRow{qint64(2), u"г"_s, 1.0};
        // The table has no NumBl column, although the program's own table has one; the first test
        // expects NumBl to arrive as Null rather than the import to fail.
        main.addTable(u"Menu"_s,
                      {col(u"ID"_s, T::LongInteger, true), col(u"Date"_s, T::DateTime), col(u"ID_Real"_s, T::LongInteger),
                       col(u"NameMenu"_s, T::Text), col(u"BaseName"_s, T::Text), col(u"NameBl"_s, T::Text),
                       col(u"Out"_s, T::Double), col(u"Kol"_s, T::Double), col(u"KodProd"_s, T::LongInteger),
                       col(u"Price"_s, T::Double), col(u"Brutto"_s, T::Double), col(u"Netto"_s, T::Double),
                       col(u"SN"_s, T::Text), col(u"FN"_s, T::Text)},
                      1)
            << SourceRow{qint64(1), QVariant(utc(2003, 2, 3)), qint64(1), u"Основное меню"_s, u"Первые блюда"_s,
                         u"Борщ"_s, 250.0, 0.0, qint64(5), 3.75, 0.3, 0.25, u"Свёкла"_s, u"Свёкла столовая"_s};
        main.addTable(u"Temp1"_s, {col(u"x"_s, T::Text)}) << SourceRow{u"junk"_s};
        // The delivery notes table is missing altogether.

        QList<SourceColumn> prod = {col(u"Код"_s, T::LongInteger), col(u"имя"_s, T::Text), col(u"ИМЯ2"_s, T::Text),
                                    col(u"Out"_s, T::Double), col(u"l72"_s, T::Integer)};
        // Adds 24 columns in pairs to the five above, 29 in all. The loop that fills the rows must
        // append its values in the same order, since a cell belongs to a column by its position
        // alone.
        for (int i = 1; i <= 12; ++i)
            prod << col(u"Список%1"_s.arg(i), T::Text) << col(u"Потери%1"_s.arg(i), T::Double);
        SourceRow beet{qint64(5), u"Свёкла"_s, u"Свёкла столовая"_s, 80.0, qint64(1)};
        SourceRow salt{qint64(6), u"Соль"_s, QVariant(), 100.0, QVariant()};
        // The two products differ on purpose in the paired columns: beet gets a Null list and a
        // loss of 70 + i (73 for Потери3), salt an empty text and a Null loss. That lets one query
        // tell Null, empty text and number apart.
        for (int i = 1; i <= 12; ++i) {
            beet << QVariant() << QVariant(70.0 + i);
            salt << u""_s << QVariant();
        }
        products.addTable(u"dt010"_s, prod) << beet << salt;

        // The first and third rows name one table in two spellings, «Супы» and «супы», while the
        // table itself is added as «СУПЫ». All three list rows must arrive, but the recipe table
        // is to be written once, under the first spelling.
        bl.addTable(u"Base_ID"_s, {col(u"ID"_s, T::LongInteger, true), col(u"BD_Name"_s, T::Text),
                                   col(u"BD_Table"_s, T::Text)},
                    2)
            << SourceRow{qint64(1), u"Первые блюда"_s, u"Супы"_s} << SourceRow{qint64(2), u"Салаты"_s, kHostileTable}
            << SourceRow{qint64(4), u"Супы ещё раз"_s, u"супы"_s};
        addRecipe(bl.addTable(u"СУПЫ"_s, recipeColumns()), u"Борщ"_s, kOffset);
        // The hostile name passes through the list, the table creation, the inserts and the
        // summary, so it fails the tests wherever a name is put into SQL without quoting.
        addRecipe(bl.addTable(kHostileTable, recipeColumns()), u"Винегрет"_s, kOffset);
        bl.addTable(u"bl_unused"_s, recipeColumns());
    }

    // Appends one dish as a header row and a product row. The header row is the one that tells the
    // offset: it has an output in l2, and its l13 is the encoding of "0", whose code is 48, so k =
    // 17 gives 0065 and 65 - 48 leads back to 17. The product row has neither cell and so casts no
    // vote. Static, so that other tests can fill their own tables with other offsets.
    static void addRecipe(QList<SourceRow> &rows, const QString &dish, int k)
    {
        rows << recipeRow({{1, enc(dish, k)}, {2, enc(u"250"_s, k)}, {13, enc(u"0"_s, k)}, {15, enc(u"bld"_s, k)}})
             << recipeRow({{1, enc(dish, k)}, {14, enc(u"5"_s, k)}, {15, enc(u"pro"_s, k)}, {17, enc(u"0.3"_s, k)},
                           {18, enc(u"0.25"_s, k)}, {20, enc(u"Свёкла"_s, k)}});
    }
};

// Gives each test a target inside a temporary folder and collects what run() leaves in report and
// error. Tests that go through a list of cases call SetUp() again for each one; this changes the
// data root but leaves report, error and the other fields of target as they were.
class Import : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        ASSERT_TRUE(m_dir.isValid());
        // A fresh data root each time, also when a test calls SetUp() again.
        target.dataRoot = m_dir.path() + u"/root"_s + QString::number(++m_roots);
    }

    // Takes the sources by reference, so a test can import the same object twice or change it
    // between runs. Without options there is no force and no given offset, and the import must
    // then find the offset itself and refuse to replace existing databases.
    bool run(OldFiles &old, ImportOptions options = {})
    {
        return runImport(old.main, old.products, old.bl, target, options, &report, &error);
    }

    QString db(const QString &file) const { return target.dbFolder() + u'/' + file; }

    // Every file under the data root with its content hash.
    QMap<QString, QByteArray> snapshot() const
    {
        // Looks two levels deep. With a file DB/a the map holds "DB/" with an empty value and
        // "DB/a" with its hash; a file directly in the root is listed by name without a hash. A
        // root that does not exist gives an empty map, just as an empty one does, so tests that
        // care check its existence as well.
        QMap<QString, QByteArray> files;
        const QString root = target.dataRoot;
        QDir dir(root);
        // Hidden entries must be listed, since the import's temporary folder starts with a dot and
        // would otherwise go unnoticed when left behind.
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &e : entries) {
            const QFileInfo fi(root + u'/' + e);
            if (fi.isDir()) {
                const QStringList inner = QDir(fi.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                // The folder gets an entry of its own, so that an empty folder that appears or
                // disappears also shows in a comparison.
                files.insert(e + u'/', {});
                for (const QString &f : inner) {
                    QFile file(fi.filePath() + u'/' + f);
                    file.open(QIODevice::ReadOnly);
                    files.insert(e + u'/' + f, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
                }
            } else {
                files.insert(e, {});
            }
        }
        return files;
    }

    // A data root that already holds the program's files (with a leftover WAL file).
    void makeExistingTarget()
    {
        // The files hold just "old " and their name, not real databases. That is enough for the
        // import to see them as existing, and it lets a test recognise a kept file by its content.
        QDir().mkpath(target.dbFolder());
        for (const QString &name : target.fileNames() + QStringList{target.mainFile + u"-wal"_s}) {
            QFile f(db(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old " + name.toUtf8());
        }
    }

    // db() and makeExistingTarget() ask this for the database folder at each call, so they follow
    // the new data root as soon as SetUp() has changed it.
    ImportTarget target;
    ImportReport report;
    QString error;

private:
    // Removes itself with everything in it when the test ends, so all data roots of one test must
    // lie inside it.
    QTemporaryDir m_dir;
    int m_roots = 0;
};

} // namespace

TEST_F(Import, ProgramTablesArriveWithNullsNumbersDatesAndKeysAsTheyWere)
{
    OldFiles old;
    ASSERT_TRUE(run(old)) << error.toStdString();

    SqlProbe main(db(u"db101.sqlite"_s));
    // Auto-number values kept, and the keys the old file gave out stay used.
    EXPECT_EQ(main.rows(u"SELECT ID, l1, l2, typeof(l2) FROM dt101 ORDER BY ID"_s),
              (QList<QVariantList>{{3, u"ООО «Поставка»"_s, u""_s, u"text"_s}, {12, u"ИП Петров"_s, QVariant(), u"null"_s}}));
    // Both counters come from the old file and not from the rows: 40 where the highest ID is 12,
    // and 7 where it is 2. Taken from the rows, new records would reuse the keys of deleted ones.
    EXPECT_EQ(main.scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'dt101'"_s), QVariant(40));
    EXPECT_EQ(main.scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'dt102'"_s), QVariant(7));

    // Numbers as numbers, Null kept, dates as the program stores them (time of day dropped).
    EXPECT_EQ(main.rows(u"SELECT typeof(Price), Price, typeof(Kol), Nac, EdI, Date, Remark FROM dt102 ORDER BY ID"_s),
              (QList<QVariantList>{{u"real"_s, 12.5, u"real"_s, 20.0, 1, u"01.02.2003"_s, u"первая поставка"_s},
                                   {u"null"_s, QVariant(), u"real"_s, QVariant(), QVariant(), u"02.02.2003"_s, QVariant()}}));
    EXPECT_EQ(main.rows(u"SELECT ID, l1 FROM dt103 ORDER BY ID"_s),
              (QList<QVariantList>{{1, u"Столовая"_s}, {2, QVariant()}}));
    EXPECT_EQ(main.rows(u"SELECT Date, NameMenu, NameBl, Out, NumBl FROM Menu"_s),
              (QList<QVariantList>{{u"03.02.2003"_s, u"Основное меню"_s, u"Борщ"_s, 250.0, QVariant()}}));
    EXPECT_EQ(main.scalar(u"SELECT count(*) FROM dt104"_s), QVariant(0));
    EXPECT_EQ(main.scalar(u"SELECT count(*) FROM sqlite_master WHERE name = 'Temp1'"_s), QVariant(0));

    SqlProbe products(db(u"db011.sqlite"_s));
    // The source spells these columns «имя» and «ИМЯ2». Список1 is checked by its type, because
    // Null and empty text must stay different.
    EXPECT_EQ(products.rows(u"SELECT Код, Имя, Имя2, l72, Потери3, typeof(Список1) FROM dt010 ORDER BY Код"_s),
              (QList<QVariantList>{{5, u"Свёкла"_s, u"Свёкла столовая"_s, 1, 73.0, u"null"_s},
                                   {6, u"Соль"_s, QVariant(), QVariant(), QVariant(), u"text"_s}}));

    SqlProbe bl(db(u"bl_base.sqlite"_s));
    EXPECT_EQ(bl.scalar(u"SELECT CodeOffset FROM Install"_s), QVariant(kOffset));
    EXPECT_EQ(bl.rows(u"SELECT BD_Name, BD_Table, ID FROM Base_ID ORDER BY ID"_s).size(), 3);
    // Recipe tables under the names the list gives them, encoded text as it was.
    EXPECT_EQ(bl.rows(u"SELECT l1, l2, l13, l15, l17 FROM Супы ORDER BY rowid"_s),
              (QList<QVariantList>{{enc(u"Борщ"_s), enc(u"250"_s), enc(u"0"_s), enc(u"bld"_s), QVariant()},
                                   {enc(u"Борщ"_s), QVariant(), QVariant(), enc(u"pro"_s), enc(u"0.3"_s)}}));
    // Inside a quoted SQL name a quote is written twice, so this asks for the table with exactly
    // the hostile name. The two rows, and the Base_ID rows counted above, show that the name was
    // never run as SQL.
    EXPECT_EQ(bl.scalar(u"SELECT count(*) FROM \"bl\"\"; DROP TABLE Base_ID; --\""_s), QVariant(2));
    EXPECT_EQ(bl.scalar(u"SELECT count(*) FROM sqlite_master WHERE name = 'bl_unused'"_s), QVariant(0));

    // The summary says what happened.
    EXPECT_EQ(report.offset, kOffset);
    EXPECT_TRUE(report.offsetText.contains(u"определено"_s));
    const QString skipped = report.skipped.join(u'\n');
    EXPECT_TRUE(skipped.contains(u"«Temp1» — не используется программой"_s)) << skipped.toStdString();
    EXPECT_TRUE(skipped.contains(u"«bl_unused» — не используется программой"_s)) << skipped.toStdString();
    const QString notes = report.notes.join(u'\n');
    EXPECT_TRUE(notes.contains(u"нет таблицы «dt104» — она создана пустой"_s)) << notes.toStdString();
    EXPECT_TRUE(notes.contains(u"Remark"_s)) << notes.toStdString();
    EXPECT_TRUE(notes.contains(u"«DT102» отброшено время суток (программа хранит только даты), значений: 1"_s))
        << notes.toStdString();
    ASSERT_EQ(report.files.size(), 3);
    QStringList tables;
    for (const ImportedFile &f : report.files) {
        for (const ImportedTable &t : f.tables)
            tables << u"%1:%2"_s.arg(t.name).arg(t.rows);
    }
    // The order counts as well: the tables found in the main file come first and dt104, created
    // empty, closes that file's list with 0 rows. «Супы» appears once although two list rows name
    // it.
    EXPECT_EQ(tables, (QStringList{u"dt101:2"_s, u"dt102:2"_s, u"dt103:2"_s, u"dt105:2"_s, u"Menu:1"_s, u"dt104:0"_s,
                                   u"dt010:2"_s, u"Base_ID:3"_s, u"Супы:2"_s, kHostileTable + u":2"_s}));
    EXPECT_TRUE(report.backupFolder.isEmpty()) << "there was nothing to keep";

    // The default templates come with the import.
    for (const QString &name : {u"calc.xltx"_s, u"menucalc.xltx"_s}) {
        QFile t(target.dataRoot + u"/Шаблоны/"_s + name);
        ASSERT_TRUE(t.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(t.readAll(), platform::defaultTemplate(name));
    }
    EXPECT_EQ(report.addedTemplates.size(), 2);
}

// The old files onto a server data root: its empty database takes them as push takes a data
// root (keys, counters, the offset, the recipe tables); a database that holds data takes nothing.
TEST_F(Import, AServerDataRootTakesTheOldFilesOnceAndOnlyWhenEmpty)
{
    // Has to stand in the test body ahead of everything that needs the server.
    SEBESTOY_SKIP_WITHOUT_SERVER();
    testenv::TempServerDatabase server;
    ASSERT_TRUE(server.isValid());
    const data::DataRoot root = data::DataRoot::at(server.uri());
    QString out, err;
    // The streams buffer what is written to them, which is why both are flushed before err is read
    // further down.
    QTextStream o(&out), e(&err);
    cli::Io io{o, e};
    OldFiles old;
    ASSERT_TRUE(importIntoServer(old.main, old.products, old.bl, root, {}, &report, &error, io)) << error.toStdString();
    EXPECT_EQ(report.offset, kOffset);

    auto store = data::DataStore::open(root);
    ASSERT_TRUE(store) << store.error().text.toStdString();
    EXPECT_EQ((*store)->recipes().codeOffset(), kOffset);
    EXPECT_EQ(server.scalar(u"SELECT string_agg(\"ID\" || ':' || \"l1\", ',' ORDER BY \"ID\") FROM db101.dt101"_s),
              QVariant(u"3:ООО «Поставка»,12:ИП Петров"_s));
    // The dish has two rows in the old table, but its header row is not a product line, so one
    // line remains.
    EXPECT_EQ((*store)->recipes().productLines(u"Супы"_s, u"Борщ"_s)->size(), 1);
    EXPECT_EQ((*store)->templates().names()->size(), 2);
    // The next supplier is 41, as the old file's counter said.
    EXPECT_EQ(*(*store)->suppliers().addEmpty(), 41);
    // Closes the store before the second import, so that the refusal is due to the data in the
    // database and not to this open store.
    store->reset();

    OldFiles again;
    EXPECT_FALSE(importIntoServer(again.main, again.products, again.bl, root, {}, &report, &error, io));
    o.flush();
    e.flush();
    EXPECT_TRUE(err.contains(u"уже есть данные"_s)) << err.toStdString();
    // Two suppliers came with the import and addEmpty() made the third. A refused second import
    // that had written anything would change this count.
    EXPECT_EQ(server.scalar(u"SELECT count(*) FROM db101.dt101"_s), QVariant(3));
}

// Each case spoils one thing in otherwise good sources and expects a message that names the file
// and the table, and often the option that helps. The target must stay exactly as it was.
TEST_F(Import, EveryTableTheProgramNeedsMustBeInItsFile)
{
    struct Case
    {
        const char *what;
        std::function<void(OldFiles &)> change;
        QStringList says; // all in the message
    };
    const QList<Case> cases = {
        {"a price table renamed", [](OldFiles &o) { o.main.removeTable(u"DT102"_s); },
         {u"В файле db101.mdb нет таблицы программы «dt102»"_s}},
        {"two tables gone", [](OldFiles &o) {
             // With two tables gone the message must name both at once, so the user does not find
             // them one by one.
             o.main.removeTable(u"dt103"_s);
             o.main.removeTable(u"Menu"_s);
         },
         {u"db101.mdb"_s, u"«dt103», «Menu»"_s}},
        {"a main file holding none of them", [](OldFiles &o) { o.main = MemorySource(u"db101.mdb"_s); },
         {u"Файл db101.mdb — не основная база старой программы"_s, u"--main"_s}},
        {"a products file without its table", [](OldFiles &o) { o.products.removeTable(u"dt010"_s); },
         {u"Файл db011.MDB — не база продуктов"_s, u"«dt010»"_s, u"--products"_s}},
        {"a table whose description does not read",
         [](OldFiles &o) { o.main.markUnreadable(u"dt105"_s, u"описание таблицы не читается"_s); },
         {u"В файле db101.mdb таблица «dt105» не читается"_s}},
        {"a recipe table the list names", [](OldFiles &o) {
             // Only the list is changed: it now names a table that its file does not hold. The
             // message must give both the table and the base name the user knows from the list.
             o.bl.rows(u"Base_ID"_s) << SourceRow{qint64(5), u"Пропавшая база"_s, u"bl_lost"_s};
         },
         {u"В файле bl_base.mdb нет таблицы рецептур «bl_lost»"_s, u"«Пропавшая база»"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        makeExistingTarget();
        const auto before = snapshot();
        OldFiles old;
        c.change(old);
        ImportOptions options;
        // Without force the existing files would be reason enough to refuse, and the case would
        // not reach the missing table.
        options.force = true;
        EXPECT_FALSE(run(old, options));
        for (const QString &words : c.says)
            EXPECT_TRUE(error.contains(words)) << error.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(Import, TheRecipeBaseListIsLookedForFirst)
{
    // The list gone, and nothing that could tell the offset: the list is what the user hears of.
    for (const std::optional<int> offset : {std::optional<int>(), std::optional<int>(3)}) {
        SetUp();
        OldFiles old;
        old.bl = MemorySource(u"bl_base.mdb"_s);
        old.bl.addTable(u"Склад"_s, {col(u"x"_s, ColumnType::Text)}) << SourceRow{u"a"_s};
        // Breaks the main file too, so that two errors compete; the message has to be the one
        // about the list.
        old.main.removeTable(u"dt101"_s);
        ImportOptions options;
        options.offset = offset;
        EXPECT_FALSE(run(old, options));
        EXPECT_TRUE(error.contains(u"В файле bl_base.mdb нет таблицы списка баз рецептур «Base_ID»"_s))
            << error.toStdString();
        // The searched piece is the middle of the Russian word for offset, so it matches whatever
        // the case of the first letter or the ending.
        EXPECT_FALSE(error.contains(u"мещени"_s)) << "no word of the offset: " << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target.dataRoot));
    }
    // A list that cannot name its recipe tables is no list.
    SetUp();
    OldFiles old;
    old.bl = MemorySource(u"bl_base.mdb"_s);
    // The table has the right name but lacks the BD_Table column, so there is no way from a base
    // to its recipes.
    old.bl.addTable(u"Base_ID"_s, {col(u"BD_Name"_s, ColumnType::Text)}) << SourceRow{u"Первые блюда"_s};
    EXPECT_FALSE(run(old));
    EXPECT_TRUE(error.contains(u"нет столбца BD_Table"_s)) << error.toStdString();
}

TEST_F(Import, LargeTablesShowProgress)
{
    OldFiles old;
    QList<SourceRow> &menu = old.main.rows(u"Menu"_s);
    // A copy and not a reference: appending to the list can move its rows in memory and would
    // leave a reference dangling.
    const SourceRow first = menu.first();
    // Makes 24 copies beside the original row, 25 in all. Each needs its own ID because the column
    // is a key.
    for (qint64 id = 2; id <= 25; ++id) {
        SourceRow r = first;
        r[0] = id;
        menu << r;
    }
    QStringList lines;
    ImportOptions options;
    // With a step of 10 the 25 rows give a line at 20, while dt101 with its two rows stays below
    // the step and must not be mentioned.
    options.progressStep = 10;
    options.progress = [&lines](const QString &line) { lines << line; };
    ASSERT_TRUE(run(old, options)) << error.toStdString();
    EXPECT_TRUE(lines.contains(u"  Menu: 25 строк…"_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"  Menu: 20 из 25"_s)) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(u"dt101:"_s)) << "small tables go quietly";
}

TEST_F(Import, ExtraColumnsOfUnknownTypesAndCalculatedColumnsAreReported)
{
    OldFiles old;
    // A column with a skip reason is left out of the new table and listed in the summary with that
    // reason. Its cell in the row below still needs a value, as cells go by position.
    SourceColumn calc = col(u"Total"_s, ColumnType::Double);
    calc.skipReason = u"вычисляемый столбец"_s;
    old.main.addTable(u"dt104"_s, {col(u"ID"_s, ColumnType::LongInteger, true), col(u"Scan"_s, ColumnType::Ole), calc})
        << SourceRow{qint64(1), QByteArray("\x00\x01\x02", 3), QVariant()};
    ASSERT_TRUE(run(old)) << error.toStdString();
    SqlProbe main(db(u"db101.sqlite"_s));
    // The value starts with a zero byte, so the length of 3 shows that it was copied by size and
    // not cut as a C string would be.
    EXPECT_EQ(main.rows(u"SELECT ID, typeof(Scan), length(Scan) FROM dt104"_s),
              (QList<QVariantList>{{1, u"blob"_s, 3}}));
    EXPECT_TRUE(report.skipped.join(u'\n').contains(u"«dt104», столбец «Total» — вычисляемый столбец"_s));
}

TEST_F(Import, TheOffsetMustAgreeOrBeGiven)
{
    struct Case
    {
        const char *what;
        QList<int> recipeOffsets; // one recipe per entry
        std::optional<int> given;
        bool succeeds;
        int written;
        QString says;
    };
    // A given offset wins over what the rows say: with rows for 5 and a given 6, 6 is written and
    // the summary still mentions the 5. The field is optional because 0 is a valid offset and must
    // differ from "not given". For failing cases the written value is not looked at.
    const QList<Case> cases = {
        {"agreeing", {5, 5}, std::nullopt, true, 5, u"определено"_s},
        {"disagreeing", {5, 9}, std::nullopt, false, 0, u"расходятся"_s},
        {"disagreeing, given", {5, 9}, 9, true, 9, u"--offset"_s},
        {"none", {}, std::nullopt, false, 0, u"нет строк-заголовков"_s},
        {"none, given", {}, 0, true, 0, u"--offset"_s},
        {"agreeing, given otherwise", {5}, 6, true, 6, u"дают 5"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        OldFiles old;
        old.bl = MemorySource(u"bl_base.mdb"_s);
        QList<SourceRow> &base = old.bl.addTable(u"Base_ID"_s, {col(u"BD_Name"_s, ColumnType::Text),
                                                               col(u"BD_Table"_s, ColumnType::Text)});
        base << SourceRow{u"Одна"_s, u"t1"_s};
        QList<SourceRow> &rows = old.bl.addTable(u"t1"_s, recipeColumns());
        // Each entry adds one header row, thus one vote: {5, 9} gives one vote each for 5 and 9,
        // and an empty list leaves the table without rows.
        for (int k : c.recipeOffsets)
            OldFiles::addRecipe(rows, u"Щи"_s, k);
        ImportOptions options;
        options.offset = c.given;
        const bool ok = run(old, options);
        EXPECT_EQ(ok, c.succeeds) << error.toStdString();
        if (ok) {
            SqlProbe bl(db(u"bl_base.sqlite"_s));
            EXPECT_EQ(bl.scalar(u"SELECT CodeOffset FROM Install"_s), QVariant(c.written));
            EXPECT_TRUE(report.offsetText.contains(c.says)) << report.offsetText.toStdString();
        } else {
            EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
            EXPECT_TRUE(error.contains(u"--offset"_s)) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(target.dataRoot)) << "nothing is left behind";
        }
    }
}

TEST_F(Import, ForceKeepsTheFormerFolderBesideTheNewOne)
{
    makeExistingTarget();
    QFile mine(db(u"Мои заметки.txt"_s));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("not a database");
    // Closing writes the text to disk before the snapshot below takes the file's hash.
    mine.close();
    const auto before = snapshot();
    OldFiles old;
    EXPECT_FALSE(run(old));
    EXPECT_TRUE(error.contains(u"--force"_s)) << error.toStdString();
    EXPECT_EQ(snapshot(), before);

    ImportOptions force;
    force.force = true;
    ASSERT_TRUE(run(old, force)) << error.toStdString();
    SqlProbe main(db(u"db101.sqlite"_s));
    EXPECT_EQ(main.scalar(u"SELECT count(*) FROM dt101"_s), QVariant(2));
    // The old file's WAL would spoil the new file; it went with the old file.
    EXPECT_FALSE(QFileInfo::exists(db(u"db101.sqlite-wal"_s)));
    EXPECT_TRUE(QFileInfo::exists(db(u"Мои заметки.txt"_s))) << "the user's own file stays in the folder";

    // The former folder, whole, under a dated name that sorts by time.
    const QStringList left = QDir(target.dataRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Entries come sorted by name, so the backup, which starts with the name of the folder, stands
    // right after it. A fourth entry would be something the import left behind.
    ASSERT_EQ(left.size(), 3) << left.join(u", "_s).toStdString();
    EXPECT_EQ(left.at(0), u"DB"_s);
    const QString backup = left.at(1);
    EXPECT_TRUE(QRegularExpression(u"^DB\\.до-импорта-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$"_s).match(backup).hasMatch())
        << backup.toStdString();
    EXPECT_EQ(left.at(2), u"Шаблоны"_s);
    EXPECT_EQ(report.backupFolder, QDir::toNativeSeparators(target.dataRoot + u'/' + backup));
    QMap<QString, QByteArray> kept;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        kept.insert(backup + it.key().mid(2), it.value()); // "DB/…" → "<backup>/…"
    auto now = snapshot();
    // Drops the new database folder and the templates, so the comparison covers the backup alone:
    // the same files with the same hashes as before, under the new folder name.
    now.removeIf([&](const auto &e) { return !e.key().startsWith(backup); });
    EXPECT_EQ(now, kept);

    // Once more in the same second: a name of its own.
    ASSERT_TRUE(run(old, force)) << error.toStdString();
    // The four folders are the databases, the templates and two backups; had the second run reused
    // the first backup's name, there would be three.
    EXPECT_EQ(QDir(target.dataRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
}

TEST_F(Import, TheOldFilesInTheDatabaseFolderStayAndNeedNoBackup)
{
    // The old program's files where the new ones go: no databases yet, so no --force and no
    // backup; the old files stay beside the new ones.
    QDir().mkpath(target.dbFolder() + u"/Архив"_s);
    for (const QString &name : {u"db101.mdb"_s, u"Архив/2003.mdb"_s}) {
        QFile f(db(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    OldFiles old;
    // Runs without force on purpose: the folder exists, but none of the target's database files is
    // in it.
    ASSERT_TRUE(run(old)) << error.toStdString();
    EXPECT_TRUE(report.backupFolder.isEmpty());
    EXPECT_EQ(QDir(target.dataRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"DB"_s, u"Шаблоны"_s}));
    for (const QString &name : {u"db101.mdb"_s, u"Архив/2003.mdb"_s}) {
        QFile f(db(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(f.readAll(), name.toUtf8());
    }
    SqlProbe main(db(u"db101.sqlite"_s));
    EXPECT_EQ(main.scalar(u"SELECT count(*) FROM dt101"_s), QVariant(2));
}

TEST_F(Import, AFailureHalfWayLeavesTheTargetUntouched)
{
    struct Case
    {
        const char *what;
        std::function<void(OldFiles &)> damage;
        QString says;
    };
    // The failures come at different moments: while a table is read, when a file is opened, and
    // when a row is written. In the last case dt105 already has two rows, so the added one is
    // reported as row 3.
    const QList<Case> cases = {
        {"a damaged table in the second file", [](OldFiles &o) { o.main.failWhileReading(u"dt103"_s); },
         u"damaged in dt103"_s},
        {"a file that does not open", [](OldFiles &o) { o.products.failOpening(u"db011.MDB: это не база Access"_s); },
         u"это не база Access"_s},
        // The engine's reason in words, naming the file it was written to.
        {"a duplicate key", [](OldFiles &o) { o.main.rows(u"dt105"_s) << SourceRow{qint64(1), u"шт"_s, 1.0}; },
         u"db101.mdb, таблица «dt105»: строка 3 не записана в db101.sqlite: значение столбца «ID» повторяется"_s},
    };
    for (const bool existing : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", over existing files" : ", into a new data root"));
            SetUp();
            if (existing)
                makeExistingTarget();
            const auto before = snapshot();
            OldFiles old;
            c.damage(old);
            ImportOptions options;
            // Set in both rounds; with a new data root there is nothing to replace and it makes no
            // difference.
            options.force = true;
            EXPECT_FALSE(run(old, options));
            EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
            // The word comes from SQLite's own English message, which must not reach the user.
            EXPECT_FALSE(error.contains(u"constraint"_s)) << error.toStdString();
            EXPECT_EQ(snapshot(), before);
            // Needed beside the snapshot, which is empty both for a missing data root and for an
            // empty one the import might have left.
            EXPECT_EQ(QFileInfo::exists(target.dataRoot), existing);
        }
    }
}

TEST_F(Import, ADataRootInUseIsNotReplaced)
{
    makeExistingTarget();
    OldFiles old;
    ImportOptions force;
    force.force = true;

    // The program or a command holds the data root.
    {
        // The lock lives until the end of this block, so it is gone before the second half of the
        // test. Shared mode is enough to keep the import out.
        shell::DataRootLock program;
        ASSERT_EQ(program.tryLock(target.dataRoot, shell::DataRootLock::Mode::Shared), shell::DataRootLock::Outcome::Held);
        const auto before = snapshot();
        EXPECT_FALSE(run(old, force));
        EXPECT_TRUE(error.contains(u"сейчас открыт"_s)) << error.toStdString();
        EXPECT_EQ(snapshot(), before);
    }

    // Another connection has a database file open. (Reading the file meanwhile would drop the
    // engine's locks of this process, so the snapshot is taken before and after.)
    SetUp();
    QDir().mkpath(target.dbFolder());
    const QString name = u"in-use"_s;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        other.setDatabaseName(db(u"db011.sqlite"_s));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // WAL mode is stored in the file, so the connection opened later uses it as well. Closing
        // the last connection folds the log back in, which leaves a settled file for the snapshot.
        ASSERT_TRUE(q.exec(u"PRAGMA journal_mode = WAL"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE t (x)"_s));
        other.close();
    }
    const auto before = snapshot();
    {
        QSqlDatabase other = QSqlDatabase::database(name);
        ASSERT_TRUE(other.isOpen());
        QSqlQuery q(other);
        // SQLite touches the file at the first statement, not at opening, so a query is needed to
        // make it really in use. In WAL mode the connection keeps its shared lock after the query
        // is finished, and that is what the import must notice.
        ASSERT_TRUE(q.exec(u"SELECT count(*) FROM t"_s));
        q.finish();
        EXPECT_FALSE(run(old, force));
        EXPECT_TRUE(error.contains(u"открыты другой программой (db011.sqlite)"_s)) << error.toStdString();
        other.close();
    }
    // Comes after the block because Qt wants no connection or query object of that name to be
    // alive when it is removed.
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(run(old, force)) << "closed, it is replaced: " << error.toStdString();
}

namespace {

// Fails one step of the final move with the given error number; without the exchange, as a
// file system that has none.
class FailingMover : public FolderMover
{
public:
    // The order matters: rename() adds its call count to FirstRename to find the current step.
    enum Step { Exchange, FirstRename, SecondRename };
    FailingMover(Step step, int error, bool canExchange) : m_step(step), m_error(error), m_canExchange(canExchange) {}
    int rename(const QString &from, const QString &to) override
    {
        // The first call gives FirstRename and the second SecondRename. A third gives 3, which
        // matches no step, so a rename that puts the former folder back is let through.
        const Step s = Step(FirstRename + m_renames++);
        return s == m_step ? m_error : FolderMover::rename(from, to);
    }
    int exchange(const QString &a, const QString &b) override
    {
        // EINVAL stands for "cannot exchange here" and comes before the failing step is looked at,
        // so with canExchange false the import goes over to the two renames.
        if (!m_canExchange)
            return EINVAL;
        return m_step == Exchange ? m_error : FolderMover::exchange(a, b);
    }

private:
    Step m_step;
    int m_error;
    bool m_canExchange;
    // Counts over the whole life of the object, so each import needs a new mover.
    int m_renames = 0;
};

} // namespace

TEST_F(Import, TheMoveIntoPlaceIsAllOrNothing)
{
    using F = FailingMover;
    struct Case
    {
        const char *what;
        F::Step step;
        bool canExchange;
    };
    // In the last case the former folder has already been moved aside when the step fails, so an
    // unchanged snapshot also proves that it was brought back.
    const QList<Case> cases = {
        {"the exchange fails", F::Exchange, true},
        {"no exchange, and the former folder does not move aside", F::FirstRename, false},
        {"no exchange, and the new folder does not move in", F::SecondRename, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        makeExistingTarget();
        const auto before = snapshot();
        OldFiles old;
        // The error number is passed through unchanged, so the message can be checked against the
        // system's words for it. The mover must outlive the run, since the options hold a pointer
        // to it.
        FailingMover mover(c.step, ENOSPC, c.canExchange);
        ImportOptions options;
        options.force = true;
        options.mover = &mover;
        EXPECT_FALSE(run(old, options));
        EXPECT_TRUE(error.contains(systemReason(ENOSPC))) << error.toStdString();
        EXPECT_TRUE(error.contains(u"Папка баз осталась прежней"_s)) << error.toStdString();
        EXPECT_FALSE(error.contains(u".sebestoy-import"_s)) << "names the user's folder: " << error.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(Import, WithoutTheExchangeTwoRenamesDoTheSame)
{
    // No step fails here: the exchange is refused as unsupported before the step is compared, and
    // the real renames then do the work.
    FailingMover mover(FailingMover::Exchange, 0, false);
    makeExistingTarget();
    OldFiles old;
    ImportOptions options;
    options.force = true;
    options.mover = &mover;
    ASSERT_TRUE(run(old, options)) << error.toStdString();
    SqlProbe main(db(u"db101.sqlite"_s));
    EXPECT_EQ(main.scalar(u"SELECT count(*) FROM dt103"_s), QVariant(2));
    ASSERT_FALSE(report.backupFolder.isEmpty());
    // The report gives the path with the platform's separators for the user to read; it is turned
    // back before more is added to it.
    QFile kept(QDir::fromNativeSeparators(report.backupFolder) + u"/db101.sqlite"_s);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old db101.sqlite"));
}

TEST_F(Import, AStageLeftByAKilledImportIsRemovedByTheNext)
{
    // What a kill leaves at each moment of the move; the next import sorts it out.
    makeExistingTarget();
    // Killed while the files were written: a stage with a half-made folder.
    const QString stale = target.dataRoot + u"/.sebestoy-import-Ab12Cd"_s;
    // The name must begin as the import's own temporary folders do, since that is how the next run
    // can recognise it.
    QDir().mkpath(stale + u"/DB"_s);
    QFile half(stale + u"/DB/db101.sqlite"_s);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write("half");
    half.close();

    OldFiles old;
    ImportOptions options;
    options.force = true;
    ASSERT_TRUE(run(old, options)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(report.notes.join(u'\n').contains(u"Удалена временная папка прерванного импорта"_s))
        << report.notes.join(u'\n').toStdString();
}

TEST(ImportWords, BackupNamesSortByTimeAndNeverCollide)
{
    QTemporaryDir dir;
    const DatabaseFolder db = locateDatabaseFolder(dir.path(), u"DB"_s);
    const QDateTime t(QDate(2026, 3, 5), QTime(9, 7, 3));
    EXPECT_EQ(backupFolderName(db, t), u"DB.до-импорта-2026-03-05_09-07-03"_s);
    QDir().mkpath(dir.path() + u"/DB.до-импорта-2026-03-05_09-07-03"_s);
    EXPECT_EQ(backupFolderName(db, t), u"DB.до-импорта-2026-03-05_09-07-03-2"_s);
    // The name with "-2" must still sort before that of the next second. The two differ at the
    // last digit of the seconds, 03 against 04, so the suffix after it does not matter.
    EXPECT_LT(backupFolderName(db, t), backupFolderName(db, t.addSecs(1)));
}

TEST(ImportWords, RowCountsInRussian)
{
    // The word follows the last digit (21 as 1, 22 as 2, 1004 as 4), except that 11, 12 and 111
    // take the form used for 5, so a check of the last digit alone would fail here.
    const QList<std::pair<qint64, QString>> cases = {{0, u"0 строк"_s},     {1, u"1 строка"_s},   {2, u"2 строки"_s},
                                                     {5, u"5 строк"_s},     {11, u"11 строк"_s},  {12, u"12 строк"_s},
                                                     {21, u"21 строка"_s},  {22, u"22 строки"_s}, {111, u"111 строк"_s},
                                                     {1004, u"1004 строки"_s}};
    for (const auto &[n, text] : cases)
        EXPECT_EQ(rowsText(n), text);
}
