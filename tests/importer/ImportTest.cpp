// The mapping of the program's tables into the three SQLite files, the offset it writes, and
// the all-or-nothing move into place, with table sources the tests fill.
#include "fixtures/TestEnv.h"
#include "importer/QtPrinters.h"
#include "importer/Importer.h"
#include "importer/MemorySource.h"
#include "importer/SqlProbe.h"
#include "importer/Staging.h"
#include "shell/Helpers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;
using namespace Qt::StringLiterals;

namespace {

constexpr int kOffset = 17;
// A recipe table name that would change the SQL if it were pasted into it.
const QString kHostileTable = u"bl\"; DROP TABLE Base_ID; --"_s;

QString enc(const QString &text, int k = kOffset)
{
    return shell::encodeText(text, k);
}

QDateTime utc(int y, int m, int d, int hh = 0, int mm = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm), Qt::UTC);
}

// The three old files as a small kitchen would have them.
struct OldFiles
{
    MemorySource main{u"db101.mdb"_s};
    MemorySource products{u"db011.MDB"_s};
    MemorySource bl{u"bl_base.mdb"_s};

    OldFiles()
    {
        using T = ColumnType;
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
        main.addTable(u"dt105"_s, {col(u"ID"_s, T::LongInteger), col(u"Pref"_s, T::Text), col(u"Koef"_s, T::Double)})
            << SourceRow{qint64(1), u"кг"_s, 1000.0} << SourceRow{qint64(2), u"г"_s, 1.0};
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
        for (int i = 1; i <= 12; ++i)
            prod << col(u"Список%1"_s.arg(i), T::Text) << col(u"Потери%1"_s.arg(i), T::Double);
        SourceRow beet{qint64(5), u"Свёкла"_s, u"Свёкла столовая"_s, 80.0, qint64(1)};
        SourceRow salt{qint64(6), u"Соль"_s, QVariant(), 100.0, QVariant()};
        for (int i = 1; i <= 12; ++i) {
            beet << QVariant() << QVariant(70.0 + i);
            salt << u""_s << QVariant();
        }
        products.addTable(u"dt010"_s, prod) << beet << salt;

        bl.addTable(u"Base_ID"_s, {col(u"ID"_s, T::LongInteger, true), col(u"BD_Name"_s, T::Text),
                                   col(u"BD_Table"_s, T::Text)},
                    2)
            << SourceRow{qint64(1), u"Первые блюда"_s, u"Супы"_s} << SourceRow{qint64(2), u"Салаты"_s, kHostileTable}
            << SourceRow{qint64(3), u"Пропавшая база"_s, u"bl_lost"_s}
            << SourceRow{qint64(4), u"Супы ещё раз"_s, u"супы"_s};
        addRecipe(bl.addTable(u"СУПЫ"_s, recipeColumns()), u"Борщ"_s, kOffset);
        addRecipe(bl.addTable(kHostileTable, recipeColumns()), u"Винегрет"_s, kOffset);
        bl.addTable(u"bl_unused"_s, recipeColumns());
    }

    static void addRecipe(QList<SourceRow> &rows, const QString &dish, int k)
    {
        rows << recipeRow({{1, enc(dish, k)}, {2, enc(u"250"_s, k)}, {13, enc(u"0"_s, k)}, {15, enc(u"bld"_s, k)}})
             << recipeRow({{1, enc(dish, k)}, {14, enc(u"5"_s, k)}, {15, enc(u"pro"_s, k)}, {17, enc(u"0.3"_s, k)},
                           {18, enc(u"0.25"_s, k)}, {20, enc(u"Свёкла"_s, k)}});
    }
};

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

    bool run(OldFiles &old, ImportOptions options = {})
    {
        return runImport(old.main, old.products, old.bl, target, options, &report, &error);
    }

    QString db(const QString &file) const { return target.dbFolder() + u'/' + file; }

    // Every file under the data root with its content hash.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        const QString root = target.dataRoot;
        QDir dir(root);
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &e : entries) {
            const QFileInfo fi(root + u'/' + e);
            if (fi.isDir()) {
                const QStringList inner = QDir(fi.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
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
        QDir().mkpath(target.dbFolder());
        for (const QString &name : target.fileNames() + QStringList{target.mainFile + u"-wal"_s}) {
            QFile f(db(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old " + name.toUtf8());
        }
    }

    ImportTarget target;
    ImportReport report;
    QString error;

private:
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
    EXPECT_EQ(products.rows(u"SELECT Код, Имя, Имя2, l72, Потери3, typeof(Список1) FROM dt010 ORDER BY Код"_s),
              (QList<QVariantList>{{5, u"Свёкла"_s, u"Свёкла столовая"_s, 1, 73.0, u"null"_s},
                                   {6, u"Соль"_s, QVariant(), QVariant(), QVariant(), u"text"_s}}));

    SqlProbe bl(db(u"bl_base.sqlite"_s));
    EXPECT_EQ(bl.scalar(u"SELECT CodeOffset FROM Install"_s), QVariant(kOffset));
    EXPECT_EQ(bl.rows(u"SELECT BD_Name, BD_Table, ID FROM Base_ID ORDER BY ID"_s).size(), 4);
    // Recipe tables under the names the list gives them, encoded text as it was.
    EXPECT_EQ(bl.rows(u"SELECT l1, l2, l13, l15, l17 FROM Супы ORDER BY rowid"_s),
              (QList<QVariantList>{{enc(u"Борщ"_s), enc(u"250"_s), enc(u"0"_s), enc(u"bld"_s), QVariant()},
                                   {enc(u"Борщ"_s), QVariant(), QVariant(), enc(u"pro"_s), enc(u"0.3"_s)}}));
    EXPECT_EQ(bl.scalar(u"SELECT count(*) FROM \"bl\"\"; DROP TABLE Base_ID; --\""_s), QVariant(2));
    EXPECT_EQ(bl.scalar(u"SELECT count(*) FROM bl_lost"_s), QVariant(0));
    EXPECT_EQ(bl.scalar(u"SELECT count(*) FROM sqlite_master WHERE name = 'bl_unused'"_s), QVariant(0));

    // The summary says what happened.
    EXPECT_EQ(report.offset, kOffset);
    EXPECT_TRUE(report.offsetText.contains(u"определено"_s));
    const QString skipped = report.skipped.join(u'\n');
    EXPECT_TRUE(skipped.contains(u"«Temp1» — не используется программой"_s)) << skipped.toStdString();
    EXPECT_TRUE(skipped.contains(u"«bl_unused» — не используется программой"_s)) << skipped.toStdString();
    const QString notes = report.notes.join(u'\n');
    EXPECT_TRUE(notes.contains(u"нет таблицы «dt104» — она создана пустой"_s)) << notes.toStdString();
    EXPECT_TRUE(notes.contains(u"«bl_lost»"_s)) << notes.toStdString();
    EXPECT_TRUE(notes.contains(u"Remark"_s)) << notes.toStdString();
    EXPECT_TRUE(notes.contains(u"«DT102» отброшено время суток (программа хранит только даты), значений: 1"_s))
        << notes.toStdString();
    ASSERT_EQ(report.files.size(), 3);
    QStringList tables;
    for (const ImportedFile &f : report.files) {
        for (const ImportedTable &t : f.tables)
            tables << u"%1:%2"_s.arg(t.name).arg(t.rows);
    }
    EXPECT_EQ(tables, (QStringList{u"dt101:2"_s, u"dt102:2"_s, u"dt103:2"_s, u"dt105:2"_s, u"Menu:1"_s, u"dt010:2"_s,
                                   u"Base_ID:4"_s, u"bl_lost:0"_s, u"Супы:2"_s, kHostileTable + u":2"_s}));
}

TEST_F(Import, LargeTablesShowProgress)
{
    OldFiles old;
    QList<SourceRow> &menu = old.main.rows(u"Menu"_s);
    const SourceRow first = menu.first();
    for (qint64 id = 2; id <= 25; ++id) {
        SourceRow r = first;
        r[0] = id;
        menu << r;
    }
    QStringList lines;
    ImportOptions options;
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
    SourceColumn calc = col(u"Total"_s, ColumnType::Double);
    calc.skipReason = u"вычисляемый столбец"_s;
    old.main.addTable(u"dt104"_s, {col(u"ID"_s, ColumnType::LongInteger, true), col(u"Scan"_s, ColumnType::Ole), calc})
        << SourceRow{qint64(1), QByteArray("\x00\x01\x02", 3), QVariant()};
    ASSERT_TRUE(run(old)) << error.toStdString();
    SqlProbe main(db(u"db101.sqlite"_s));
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

TEST_F(Import, AnExistingDataRootIsReplacedOnlyWhenForced)
{
    makeExistingTarget();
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
    QStringList left = QDir(target.dataRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{u"DB"_s}) << "no temporary folder stays";
}

TEST_F(Import, AFailureHalfWayLeavesTheTargetUntouched)
{
    struct Case
    {
        const char *what;
        std::function<void(OldFiles &)> damage;
        QString says;
    };
    const QList<Case> cases = {
        {"a damaged table in the second file", [](OldFiles &o) { o.main.failWhileReading(u"dt103"_s); },
         u"damaged in dt103"_s},
        {"a file that does not open", [](OldFiles &o) { o.products.failOpening(u"db011.MDB: это не база Access"_s); },
         u"это не база Access"_s},
        {"a duplicate key", [](OldFiles &o) { o.main.rows(u"dt105"_s) << SourceRow{qint64(1), u"шт"_s, 1.0}; },
         u"«dt105»: строка 3"_s},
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
            options.force = true;
            EXPECT_FALSE(run(old, options));
            EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(QFileInfo::exists(target.dataRoot), existing);
        }
    }
}

namespace {

// Fails the n-th rename of the final move.
class FailingMover : public FileMover
{
public:
    explicit FailingMover(int failAt) : m_failAt(failAt) {}
    bool rename(const QString &from, const QString &to, QString *error) override
    {
        if (++m_calls == m_failAt) {
            *error = u"диск отказал"_s;
            return false;
        }
        return FileMover::rename(from, to, error);
    }
    int calls() const { return m_calls; }

private:
    int m_failAt;
    int m_calls = 0;
};

} // namespace

TEST_F(Import, TheMoveIntoPlaceIsAllOrNothing)
{
    // Over existing files the move makes seven renames: four files aside, three in.
    for (int failAt = 1; failAt <= 7; ++failAt) {
        SCOPED_TRACE(failAt);
        SetUp();
        makeExistingTarget();
        const auto before = snapshot();
        OldFiles old;
        FailingMover mover(failAt);
        ImportOptions options;
        options.force = true;
        options.mover = &mover;
        EXPECT_FALSE(run(old, options));
        EXPECT_TRUE(error.contains(u"диск отказал"_s)) << error.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    SetUp();
    makeExistingTarget();
    OldFiles old;
    FailingMover never(0);
    ImportOptions options;
    options.force = true;
    options.mover = &never;
    ASSERT_TRUE(run(old, options)) << error.toStdString();
    EXPECT_EQ(never.calls(), 7);
}

TEST(StagingCommit, AFailedUndoSaysWhereTheOldFilesAre)
{
    QTemporaryDir dir;
    const QString stage = dir.path() + u"/stage"_s;
    const QString target = dir.path() + u"/DB"_s;
    QDir().mkpath(stage);
    QDir().mkpath(target);
    for (const QString &p : {stage + u"/a.sqlite"_s, stage + u"/b.sqlite"_s, target + u"/a.sqlite"_s}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.toUtf8());
    }
    // Moving b in fails, and so does every rename after it.
    class Breaking : public FileMover
    {
    public:
        int calls = 0;
        bool rename(const QString &from, const QString &to, QString *error) override
        {
            if (++calls >= 3) {
                *error = u"нет места"_s;
                return false;
            }
            return FileMover::rename(from, to, error);
        }
    } mover;
    QString error;
    bool keep = false;
    EXPECT_FALSE(commitFiles(stage, target, {u"a.sqlite"_s, u"b.sqlite"_s}, mover, &error, &keep));
    EXPECT_TRUE(keep);
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(stage + u"/old"_s))) << error.toStdString();
}

TEST(ImportWords, RowCountsInRussian)
{
    const QList<std::pair<qint64, QString>> cases = {{0, u"0 строк"_s},     {1, u"1 строка"_s},   {2, u"2 строки"_s},
                                                     {5, u"5 строк"_s},     {11, u"11 строк"_s},  {12, u"12 строк"_s},
                                                     {21, u"21 строка"_s},  {22, u"22 строки"_s}, {111, u"111 строк"_s},
                                                     {1004, u"1004 строки"_s}};
    for (const auto &[n, text] : cases)
        EXPECT_EQ(rowsText(n), text);
}
