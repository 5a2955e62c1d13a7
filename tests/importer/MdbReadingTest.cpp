// The Access reading layer on the fixture files, whose expected values were measured by hand
// (tests/fixtures/mdb/README.md).
#include "fixtures/TestEnv.h"
#include "importer/QtPrinters.h"
#include "importer/ChildProcess.h"
#include "importer/MdbSource.h"
#include "importer/ReaderArguments.h"
#include "importer/ReaderProgram.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace importer;
using namespace Qt::StringLiterals;

namespace {

// Joins the name to the shared mdb folder without looking whether the file exists, so a test may
// also name a missing one, as the no-such-file.mdb case does.
QString fixture(const QString &name)
{
    return testenv::sharedFixtures() + u"/mdb/"_s + name;
}

// One table as a Recorder received it. Cells have no names of their own: the cell at position i of
// a row belongs to the column at position i of the table, so both lists must keep their order.
struct Recorded
{
    SourceTable table;
    QList<SourceRow> rows;

    // A negative result means there is no such column; rowWhere and value both test for that
    // before they index a row.
    qsizetype column(const QString &name) const { return findColumn(table.columns, name); }
    // The row whose `keyColumn` holds `key`.
    const SourceRow *rowWhere(const QString &keyColumn, const QVariant &key) const
    {
        const qsizetype k = column(keyColumn);
        for (const SourceRow &r : rows) {
            // The first match wins if a key occurs twice. The key must have the kind of value the
            // cell has: a number for the ID columns, hence the qint64 in the tests, and text for
            // keys such as "row3".
            if (k >= 0 && r.at(k) == key)
                return &r;
        }
        return nullptr;
    }
    // A wrong key or column name yields the text "<missing>" and not an invalid QVariant. A
    // mistyped name therefore fails an isNull check instead of passing as a Null cell.
    QVariant value(const QString &keyColumn, const QVariant &key, const QString &col) const
    {
        const SourceRow *r = rowWhere(keyColumn, key);
        const qsizetype c = column(col);
        return r && c >= 0 ? r->at(c) : QVariant(u"<missing>"_s);
    }
};

// Keeps what a read delivers, one Recorded per beginTable call in order of arrival. Each callback
// returns true, so the recorder itself never asks for an early end.
class Recorder : public TableVisitor
{
public:
    QList<Recorded> tables;
    bool beginTable(const SourceTable &t, QString *) override
    {
        // The description is copied because the tests look at it after the read has returned.
        tables.append({t, {}});
        return true;
    }
    bool row(const SourceRow &values, QString *) override
    {
        // Rows go to the table begun last, so beginTable must have been called before; last() on
        // an empty list is not allowed.
        tables.last().rows.append(values);
        return true;
    }
    // The reported count is ignored; the tests compare the number of rows that really arrived.
    bool endTable(qint64, QString *) override { return true; }
};

// Opens `file` and reads `table`; fails the test on an error.
Recorded readTable(MdbSource &source, const QString &table)
{
    QString error;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // Recorded cannot do. After a failed open the read is still tried, and the test is already
    // marked as failed.
    EXPECT_TRUE(source.open(&error)) << error.toStdString();
    Recorder rec;
    EXPECT_TRUE(source.read({table}, rec, &error)) << error.toStdString();
    // With nothing delivered the result has no columns and no rows, so callers assert the row
    // count before they index.
    return rec.tables.isEmpty() ? Recorded{} : rec.tables.first();
}

// Expected times are built in UTC so that comparisons do not depend on the time zone of the
// machine running the tests. Without a time it means midnight.
QDateTime utc(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss), Qt::UTC);
}

// Null in the database arrives as an invalid QVariant. An empty text is a valid one and so is not
// Null, and neither is the "<missing>" marker of Recorded::value.
bool isNull(const QVariant &v)
{
    return !v.isValid();
}

} // namespace

// One set of expected values serves both formats, so a difference between the Jet 3 and the Jet 4
// path shows up as a failure for one file only.
TEST(MdbReading, EveryJetTypeReadsTheSameFromJet3AndJet4)
{
    for (const QString &file : {u"jet3-test2V1997.mdb"_s, u"jet4-test2V2003.mdb"_s}) {
        // The same assertions run for each file; the trace adds the file name to a failure.
        SCOPED_TRACE(file.toStdString());
        MdbSource source(fixture(file));
        const Recorded t = readTable(source, u"MSP_PROJECTS"_s);
        // Fatal, because first() below needs a row.
        ASSERT_EQ(t.rows.size(), 1);
        ASSERT_EQ(t.table.columns.size(), 74);
        const SourceRow &row = t.rows.first();
        // Looks up a cell of the single row by column name. Unlike Recorded::value it has no guard
        // for an unknown name, so the names must be spelled as in the table.
        auto v = [&](const char *name) { return row.at(t.column(QString::fromLatin1(name))); };

        EXPECT_EQ(v("PROJ_ID"), QVariant(qint64(1)));
        EXPECT_EQ(v("PROJ_NAME"), QVariant(u"Project1"_s));
        EXPECT_EQ(v("PROJ_OPT_MINUTES_PER_WEEK"), QVariant(qint64(2400)));
        EXPECT_EQ(v("PROJ_OPT_CURRENCY_DIGITS"), QVariant(qint64(2)));
        EXPECT_EQ(v("PROJ_OPT_DEF_STD_RATE"), QVariant(0.0));
        // The pound sign lies outside ASCII, so this also checks the decoding of the text in both
        // formats.
        EXPECT_EQ(v("PROJ_OPT_CURRENCY_SYMBOL"), QVariant(u"£"_s));

        // A memo on its own page, and short memos inside the row.
        const QString author = v("PROJ_PROP_AUTHOR").toString();
        EXPECT_EQ(author.size(), 348);
        EXPECT_TRUE(author.startsWith(u"Jon Iles this is a a vawesrasoih"_s));
        EXPECT_TRUE(author.endsWith(u"dlkfslkd jflksjadf as"_s));
        EXPECT_EQ(v("PROJ_PROP_COMPANY"), QVariant(u"T"_s));
        EXPECT_EQ(v("PROJ_INFO_CAL_NAME"), QVariant(u"Standard"_s));

        EXPECT_EQ(v("PROJ_INFO_CURRENT_DATE"), QVariant(utc(2006, 2, 3, 8, 0, 0)));
        EXPECT_EQ(v("PROJ_LAST_SAVED"), QVariant(utc(2006, 2, 3, 22, 11, 0)));
        // The five seconds matter: a conversion that rounds to minutes would give 22:11:00, the
        // same as the value above.
        EXPECT_EQ(v("PROJ_CREATION_DATE_EX"), QVariant(utc(2006, 2, 3, 22, 11, 5)));

        // Booleans are never Null: the null bit is the value.
        const QStringList trueFlags = {u"PROJ_OPT_CALC_ACT_COSTS"_s, u"PROJ_OPT_NEW_ARE_EFFORT_DRIVEN"_s,
                                       u"PROJ_OPT_HONOR_CONSTRAINTS"_s, u"PROJ_OPT_SPLIT_IN_PROGRESS"_s,
                                       u"PROJ_OPT_TASK_UPDATES_RES"_s, u"PROJ_OPT_CALC_SUB_AS_SUMMARY"_s,
                                       u"PROJ_OPT_NEW_TASK_EST"_s, u"PROJ_OPT_SHOW_EST_DUR"_s};
        // Counted so that the loop cannot pass by finding no Boolean column at all.
        int booleans = 0;
        for (qsizetype i = 0; i < t.table.columns.size(); ++i) {
            if (t.table.columns.at(i).type != ColumnType::Boolean)
                continue;
            ++booleans;
            // A Boolean is compared as the number 1 or 0. Columns missing from trueFlags must read
            // 0, not Null.
            const qint64 expected = trueFlags.contains(t.table.columns.at(i).name) ? 1 : 0;
            EXPECT_EQ(row.at(i), QVariant(expected)) << t.table.columns.at(i).name.toStdString();
        }
        EXPECT_EQ(booleans, 22);

        // The complete set of Null columns: a Null too many fails the comparison just as a Null
        // too few does.
        const QStringList nulls = {u"PROJ_PROP_CATEGORY"_s, u"PROJ_PROP_KEYWORDS"_s, u"PROJ_PROP_MANAGER"_s,
                                   u"PROJ_POOL_ATTACHED_TO"_s, u"PROJ_PROP_SUBJECT"_s, u"PROJ_INFO_STATUS_DATE"_s,
                                   u"PROJ_CHECKEDOUTDATE"_s, u"PROJ_PROJECT"_s, u"PROJ_VERSION"_s,
                                   u"PROJ_ENT_LIST_SEPARATOR"_s, u"PROJ_MACHINE_ID"_s, u"PROJ_CHECKEDOUTBY"_s,
                                   u"PROJ_TYPE"_s, u"PROJ_CHECKEDOUT"_s};
        QStringList nullColumns;
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (isNull(row.at(i)))
                nullColumns << t.table.columns.at(i).name;
        }
        // Both lists are sorted because the expected names are not in column order. Joined into
        // one text, a failure shows the whole lists side by side.
        nullColumns.sort();
        QStringList expectedNulls = nulls;
        expectedNulls.sort();
        EXPECT_EQ(nullColumns.join(u','), expectedNulls.join(u','));

        // An OLE value spread over several pages.
        const QByteArray ole = v("RESERVED_BINARY_DATA").toByteArray();
        // Longer than one page in either format: it needs at least 12 pages of 2048 bytes in Jet
        // 3, or 6 of 4096 in Jet 4. The length shows a lost piece plainly; the hash below also
        // catches pieces joined in the wrong order.
        EXPECT_EQ(ole.size(), 22970);
        EXPECT_EQ(QCryptographicHash::hash(ole, QCryptographicHash::Sha256).toHex(),
                  QByteArray("4444aa8e05096187493aef56724710e8841de604196e58089d48ab801338ceb0"));
    }
}

TEST(MdbReading, Jet3CyrillicTextWithTruthfulMisleadingAndForcedHeader)
{
    // The three ways to arrive at code page 1251: a header that is right, detection from the text
    // of sample tables, and a forced value that overrides the header.
    struct Case
    {
        const char *file;
        QStringList sample;
        // 0 forces nothing and leaves the choice to the header or the detection.
        int forced;
        int expectedCodePage;
        // True only where the text overruled the header; a code page that was forced or read from
        // the header does not count as detected.
        bool detected;
    };
    const Case cases[] = {
        {"jet3-cyr1251-hdr1251.mdb", {}, 0, 1251, false},
        // The header says 1252; the text of the table says otherwise.
        {"jet3-cyr1251-hdr1252.mdb", {u"Продукт"_s}, 0, 1251, true},
        {"jet3-cyr1251-hdr1252.mdb", {}, 1251, 1251, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        MdbReadOptions options;
        options.codePage = c.forced;
        options.sampleTables = c.sample;
        MdbSource source(fixture(QString::fromLatin1(c.file)), options);
        // The table name is Cyrillic too, so the table is found only if the catalog was decoded
        // with the right code page. Under 1252 the same bytes read as "Ïðîäóêò".
        const Recorded t = readTable(source, u"Продукт"_s);
        // Asked after readTable, because the source is opened there.
        EXPECT_EQ(source.textCodePage(), c.expectedCodePage);
        EXPECT_EQ(source.codePageDetected(), c.detected);
        EXPECT_EQ(t.table.name, u"Продукт"_s);
        ASSERT_EQ(t.rows.size(), 10);
        EXPECT_EQ(t.table.columns.at(0).name, u"Шифр"_s);
        EXPECT_EQ(t.table.columns.at(1).name, u"Товар"_s);
        EXPECT_EQ(t.table.columns.at(2).name, u"Сумма"_s);

        auto goods = [&](const char *key) { return t.value(u"Шифр"_s, QString::fromLatin1(key), u"Товар"_s); };
        EXPECT_EQ(goods("row0"), QVariant(u"Сахар"_s));
        // The sign № and, in the next line, the letter ё lie outside the main block of Cyrillic
        // letters in 1251, so a simple offset from the alphabet would get them wrong.
        EXPECT_EQ(goods("row6"), QVariant(u"Рецептура №12"_s));
        EXPECT_EQ(goods("row7"), QVariant(u"Свёкла (кг)"_s));
        EXPECT_EQ(goods("row9"), QVariant(u"Масло сливочное"_s));
        // The empty text is not Null; the real Nulls are.
        EXPECT_EQ(goods("row8"), QVariant(u""_s));
        EXPECT_FALSE(isNull(goods("row8")));
        for (const char *key : {"row1", "row3", "row5"})
            EXPECT_TRUE(isNull(goods(key))) << key;
        // Null numbers whose slots still hold stale bytes.
        EXPECT_TRUE(isNull(t.value(u"Шифр"_s, u"row2"_s, u"Сумма"_s)));
        EXPECT_TRUE(isNull(t.value(u"Шифр"_s, u"row5"_s, u"Сумма"_s)));
        EXPECT_EQ(t.value(u"Шифр"_s, u"row7"_s, u"Сумма"_s), QVariant(qint64(-3462)));
    }
}

// The same file as in the test above, but with neither sample tables nor a forced code page. The
// header then wins, and the notes must tell the user which option to give.
TEST(MdbReading, MisleadingHeaderWithoutCyrillicEvidenceKeepsTheHeaderAndSaysHowToForce)
{
    // Across the whole file the Western test tables outweigh the one Russian table.
    MdbSource source(fixture(u"jet3-cyr1251-hdr1252.mdb"_s));
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    EXPECT_EQ(source.textCodePage(), 1252);
    // The name "Продукт" as 1252 shows it: the byte 0xCF is П in 1251 and Ï in 1252. Finding it
    // proves that names really were decoded by the header.
    EXPECT_GE(findTable(source.tables(), u"Ïðîäóêò"_s), 0);
    EXPECT_TRUE(source.notes().join(u'\n').contains(u"--codepage 1251"_s));
}

TEST(MdbReading, OneByteReadsThroughEachFilesOwnCodePage)
{
    struct Case
    {
        // The row number is also the value of the byte between the two Latin letters a: row224
        // holds byte 0xE0, which is а in 1251 and à in 1252.
        int row;
        QString in1251;
        QString in1252;
    };
    // A byte its code page leaves undefined reads as a question mark: 129 has no character in
    // 1252, and 152 has none in 1251. In the first case the middle letter is a Cyrillic а that
    // only looks like its neighbours.
    const QList<Case> cases = {{224, u"aаa"_s, u"aàa"_s}, {192, u"aАa"_s, u"aÀa"_s}, {184, u"aёa"_s, u"a¸a"_s},
                               {185, u"a№a"_s, u"a¹a"_s}, {129, u"aЃa"_s, u"a?a"_s}, {152, u"a?a"_s, u"a˜a"_s}};
    MdbSource cyrillic(fixture(u"jet3-cyr1251-hdr1251.mdb"_s));
    MdbSource western(fixture(u"jet3-cyr1251-hdr1252.mdb"_s));
    const Recorded a = readTable(cyrillic, u"Table14"_s);
    const Recorded b = readTable(western, u"Table14"_s);
    for (const Case &c : cases) {
        const QString key = u"row%1"_s.arg(c.row);
        EXPECT_EQ(a.value(u"name"_s, key, u"data"_s), QVariant(c.in1251)) << c.row;
        EXPECT_EQ(b.value(u"name"_s, key, u"data"_s), QVariant(c.in1252)) << c.row;
    }
}

// Access stores a date as a number of days from 30 December 1899, with the time of day as the
// fraction. Before that day the fraction still runs forward: -1.1 is 29 December 02:24, as in
// row19, whereas plain subtraction would give 28 December 21:36.
TEST(MdbReading, DatesBeforeAccessEpochAndTimesAreConvertedFromTheStoredDayCount)
{
    MdbSource source(fixture(u"jet3-cyr1251-hdr1251.mdb"_s));
    const Recorded t = readTable(source, u"Table6"_s);
    ASSERT_EQ(t.rows.size(), 23);
    const QList<std::pair<const char *, QDateTime>> cases = {
        {"row3", utc(1899, 12, 7)},
        {"row4", utc(1805, 6, 12)},
        {"row8", utc(1668, 7, 20)},
        {"row14", utc(1899, 9, 27, 10, 19, 15)},
        {"row19", utc(1899, 12, 29, 2, 24, 0)},
        {"row20", utc(2007, 3, 3, 15, 13, 0)},
        {"row18", utc(1899, 12, 31, 2, 24, 0)},
        {"row10", utc(1899, 12, 30, 0, 0, 30)},
        {"row7", utc(4374, 7, 17)},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(t.value(u"name"_s, QString::fromLatin1(key), u"data"_s), QVariant(expected)) << key;
    // Null dates must stay Null and not turn into day zero, which is itself a date: row10 is 30
    // seconds into 30 December 1899.
    int nulls = 0;
    for (const SourceRow &r : t.rows)
        nulls += isNull(r.at(1)) ? 1 : 0;
    EXPECT_EQ(nulls, 7);
}

TEST(MdbReading, NumbersAreReadFromTheirBytesNotFromLocaleFormattedText)
{
    // The tests run with a Russian LC_NUMERIC, under which libmdb's own text says "1,1".
    MdbSource source(fixture(u"jet3-cyr1251-hdr1251.mdb"_s));
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    Recorder rec;
    // Four tables in one read. The references below rely on the tables arriving in the order in
    // which they were requested.
    ASSERT_TRUE(source.read({u"Table4"_s, u"Table5"_s, u"Table8"_s, u"Table9"_s}, rec, &error)) << error.toStdString();
    // Fatal, because the indexes 0 to 3 below need all four tables.
    ASSERT_EQ(rec.tables.size(), 4);
    const Recorded &doubles = rec.tables[0];
    const Recorded &singles = rec.tables[1];
    const Recorded &money = rec.tables[2];
    const Recorded &bytes = rec.tables[3];

    EXPECT_EQ(doubles.value(u"name"_s, u"row18"_s, u"data"_s), QVariant(1.1));
    // A single keeps its exact value and reads as the decimal Access shows.
    const double s11 = singles.value(u"name"_s, u"row11"_s, u"data"_s).toDouble();
    // The double may differ slightly from the stored single as long as it rounds back to the same
    // one, so the comparison is made as float.
    EXPECT_EQ(static_cast<float>(s11), 804983.375f);
    const double s2 = singles.value(u"name"_s, u"row2"_s, u"data"_s).toDouble();
    EXPECT_EQ(static_cast<float>(s2), 309840992.0f);
    // Widening the single 1.1 directly gives about 1.10000002, which would not equal 1.1. The
    // value has to go through its short decimal form.
    EXPECT_EQ(singles.value(u"name"_s, u"row18"_s, u"data"_s), QVariant(1.1));
    EXPECT_TRUE(isNull(singles.value(u"name"_s, u"row5"_s, u"data"_s)));

    // Currency is stored as a 64-bit count of ten-thousandths, here -85409824234500. That is far
    // beyond 32 bits, so both halves and the sign must be read correctly.
    EXPECT_EQ(money.value(u"name"_s, u"row16"_s, u"data"_s), QVariant(-8540982423.45));
    EXPECT_EQ(money.value(u"name"_s, u"row15"_s, u"data"_s), QVariant(7567345.46));
    EXPECT_EQ(money.value(u"name"_s, u"row18"_s, u"data"_s), QVariant(1.1));
    EXPECT_EQ(bytes.rows.size(), 11);
    EXPECT_TRUE(isNull(bytes.value(u"name"_s, u"row6"_s, u"data"_s)));
}

TEST(MdbReading, AutoNumberGuidAndBooleanColumns)
{
    MdbSource source(fixture(u"jet3-cyr1251-hdr1251.mdb"_s));
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    Recorder rec;
    // Results come in the order of the request, not of the table numbers: index 0 is Table11, 1 is
    // Table13 and 2 is Table10.
    ASSERT_TRUE(source.read({u"Table11"_s, u"Table13"_s, u"Table10"_s}, rec, &error)) << error.toStdString();
    const Recorded &autoNumbers = rec.tables[0];
    EXPECT_TRUE(autoNumbers.table.columns.at(autoNumbers.column(u"id"_s)).autoNumber);
    // The counter belongs to the table description and is checked apart from the rows; here both
    // come to 52.
    EXPECT_EQ(autoNumbers.table.lastAutoNumber, 52);
    EXPECT_EQ(autoNumbers.rows.size(), 52);
    EXPECT_EQ(autoNumbers.value(u"id"_s, qint64(1), u"data"_s), QVariant(u"a"_s));

    // A GUID arrives as text, with braces and capital letters; the comparison is sensitive to
    // both.
    EXPECT_EQ(rec.tables[1].value(u"name"_s, u"row0"_s, u"data"_s),
              QVariant(u"{8E39276A-BCA8-4AC4-891E-49911D8438DD}"_s));
    const Recorded &flags = rec.tables[2];
    QList<qint64> values;
    for (const char *key : {"row0", "row1", "row2", "row3", "row4"})
        values << flags.value(u"name"_s, QString::fromLatin1(key), u"data"_s).toLongLong();
    EXPECT_EQ(values, (QList<qint64>{0, 1, 1, 0, 0}));
}

TEST(MdbReading, Jet4TextIsUnicodeWhateverTheHeaderSays)
{
    MdbReadOptions forced;
    forced.codePage = 1251; // applies to Jet 3 text only
    MdbSource source(fixture(u"jet4-cyrillic-ucs2.mdb"_s), forced);
    const Recorded t = readTable(source, u"Склад"_s);
    // 0 means that no code page is in use, although 1251 was asked for.
    EXPECT_EQ(source.textCodePage(), 0);
    ASSERT_EQ(t.rows.size(), 8);
    EXPECT_EQ(t.table.columns.at(1).name, u"Продукт"_s);
    EXPECT_EQ(t.table.lastAutoNumber, 8);
    // Each character from U+0001 to U+00FF in one cell, 255 in all; zero is left out. The counter
    // is 16 bits wide, so it can reach 0x100 and end the loop.
    QString all255;
    for (char16_t c = 1; c <= 0xFF; ++c)
        all255 += QChar(c);
    const QList<std::pair<qint64, QString>> cases = {
        {1, u"Картофель"_s},
        {2, u"Сёмга"_s},
        {3, u"Мир"_s},
        {5, u"漢字仮名交じり文"_s},
        {6, u"Чай 0,25л"_s}, // compressed unicode with mode switches
        {7, u"Соль"_s},
        {8, all255},
    };
    for (const auto &[id, text] : cases)
        EXPECT_EQ(t.value(u"ID"_s, id, u"Продукт"_s), QVariant(text)) << id;
    // Greek with U+1F79 and U+1F7B, which are not in normal form C: kept as stored.
    const QString greek = t.value(u"ID"_s, qint64(4), u"Продукт"_s).toString();
    // Normal form C would replace these two by U+03CC and U+03CD, so finding them shows that the
    // reader did not normalize the text.
    EXPECT_TRUE(greek.contains(QChar(0x1F79)) && greek.contains(QChar(0x1F7B))) << greek.toStdString();
    // Both sides are normalized here, so the remaining letters are compared without depending on
    // how the literal in this source spells its accents.
    EXPECT_EQ(greek.normalized(QString::NormalizationForm_C),
              u"ϰαὶ τότ' ἐγὼ Κύϰλωπα"_s.normalized(QString::NormalizationForm_C));
}

TEST(MdbReading, CalculatedAceColumnsAreSkippedWithTheirReason)
{
    MdbSource source(fixture(u"ace14-calcFieldTestV2010.accdb"_s));
    const Recorded t = readTable(source, u"Table1"_s);
    // The header says 3 rows; there are 4.
    ASSERT_EQ(t.rows.size(), 4);
    // A skipped column keeps its place in the column list and carries a reason, so positions in
    // the rows still match the columns.
    QStringList skipped;
    for (const SourceColumn &c : t.table.columns) {
        if (!c.skipReason.isEmpty())
            skipped << c.name;
    }
    // In table order, as the loop above collects them. An ordinary column skipped by mistake would
    // also break this comparison.
    EXPECT_EQ(skipped, (QStringList{u"LastFirst"_s, u"LastFirstLen"_s, u"MonthlySalary"_s, u"IsRich"_s,
                                    u"AllNames"_s, u"WeeklySalary"_s, u"SalaryTest"_s, u"BoolTest"_s,
                                    u"DecimalTest"_s, u"FloatTest"_s, u"BigNumTest"_s}));
    EXPECT_TRUE(t.table.columns.at(t.column(u"LastFirst"_s)).skipReason.contains(u"вычисляемый"_s));
    // This passes only if the column is present and its cell is Null, since an absent column would
    // give "<missing>".
    EXPECT_TRUE(isNull(t.value(u"ID"_s, qint64(1), u"LastFirst"_s)));
    EXPECT_EQ(t.value(u"ID"_s, qint64(1), u"City"_s), QVariant(u"Gotham"_s));
    const QList<std::pair<qint64, double>> salary = {{1, 1000000.0}, {2, -1.0}, {3, 0.0}, {4, 100.0}};
    for (const auto &[id, s] : salary)
        EXPECT_EQ(t.value(u"ID"_s, id, u"Salary"_s), QVariant(s)) << id;
    const QList<std::pair<qint64, double>> popularity = {
        {1, 50.325}, {2, -36.2222}, {3, 0.0123}, {4, 102030405060.654321}};
    // Compared with a tolerance of a few units in the last place, unlike the salaries above, which
    // must match exactly.
    for (const auto &[id, p] : popularity)
        EXPECT_DOUBLE_EQ(t.value(u"ID"_s, id, u"Popularity"_s).toDouble(), p) << id;
}

TEST(MdbReading, DamagedAndForeignFilesAreRefusedWithAMessageNamingThem)
{
    struct Case
    {
        const char *file;
        bool opens;    // the catalog reads; the damage shows when the rows are read
        QString words; // part of the message
    };
    // Only the truncated file gets through open; its error comes from read. The other three must
    // already be refused by open, each with its own reason.
    const Case cases[] = {
        {"jet4-truncated.mdb", true, u"прочитано 0 строк из 1"_s},
        {"not-an-mdb.mdb", false, u"не база Access"_s},
        {"empty.mdb", false, u"файл пуст"_s},
        {"no-such-file.mdb", false, u"не открывается"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = fixture(QString::fromLatin1(c.file));
        MdbSource source(path);
        QString error;
        const bool opened = source.open(&error);
        ASSERT_EQ(opened, c.opens) << error.toStdString();
        if (opened) {
            Recorder rec;
            // Writes into the same error text as open, so the checks below look at the message of
            // whichever step failed.
            ASSERT_FALSE(source.read({u"MSP_PROJECTS"_s}, rec, &error));
        }
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.file))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.words)) << error.toStdString();
    }
}

TEST(MdbReading, AFileWhoseCatalogIsCutOffIsRefusedNotReadAsEmpty)
{
    // The catalog lies beyond the end: libmdb lists no tables and only says so on stderr.
    QTemporaryDir dir;
    QFile in(fixture(u"jet4-cyrillic-ucs2.mdb"_s));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The cut copy lives in a temporary folder that is removed with dir, so the shared file stays
    // as it is.
    QFile cut(dir.path() + u"/cut.mdb"_s);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Keeps the first 16 pages, as a Jet 4 page has 4096 bytes. The header survives, so the file
    // still looks like a database.
    cut.write(in.read(16 * 4096));
    // Closing writes out what QFile has buffered; the source must find all 16 pages on disk.
    cut.close();
    MdbSource source(cut.fileName());
    QString error;
    EXPECT_FALSE(source.open(&error));
    EXPECT_TRUE(error.contains(u"cut.mdb"_s)) << error.toStdString();
    // libmdb's reason in words.
    EXPECT_TRUE(error.contains(u"обращение за конец файла"_s)) << error.toStdString();
    // The English wording of libmdb must be replaced by the Russian one, not merely followed by
    // it.
    EXPECT_FALSE(error.contains(u"beyond EOF"_s)) << error.toStdString();
}

TEST(MdbReading, TheSourceFileIsNeverChanged)
{
    const QString path = fixture(u"jet3-cyr1251-hdr1251.mdb"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The hash finds changed content; the modification time taken below also finds a rewrite with
    // the same bytes.
    const QByteArray before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    f.close();
    const QDateTime modified = QFileInfo(path).lastModified();
    MdbSource source(path);
    // Only the act of opening and reading matters here, so the result is dropped.
    readTable(source, u"Продукт"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
    // A new QFileInfo is made because an existing one may answer from its cache.
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

// The shell plays the part of the reader program. Each way a child can end must come back as its
// own status, without the caller hanging or crashing.
TEST(ChildReading, AHangingOrCrashingReaderEndsWithAnAnswer)
{
    // Accepts data and drops it; true means carry on.
    auto ignore = [](const char *, qsizetype) { return true; };
    auto shell = [](const QString &script) { return QStringList{u"-c"_s, script}; };
    // The time limit of 300 runs out long before the sleep does. With exec the sleep replaces the
    // shell, so ending the child ends the sleep too and leaves no grandchild holding the pipes.
    const ChildResult silent = runProgram(u"/bin/sh"_s, shell(u"exec sleep 30"_s), 300, ignore);
    EXPECT_EQ(silent.status, ChildResult::Silent);

    // The shell sends the signal to itself. Death by a signal is reported with its number and is
    // kept apart from an exit code.
    const ChildResult crashed = runProgram(u"/bin/sh"_s, shell(u"kill -ABRT $$"_s), 5000, ignore);
    EXPECT_EQ(crashed.status, ChildResult::Crashed);
    EXPECT_EQ(crashed.signal, SIGABRT);

    // Data on descriptor 3 only; the standard streams are messages. Each argument arrives
    // whole, spaces and quotes included.
    QByteArray got;
    // The argument after the script becomes $0 and the next one $1. The bar printed after it marks
    // its end, and $HOME must arrive unexpanded because the argument itself is never parsed by a
    // shell.
    const ChildResult fine = runProgram(
        u"/bin/sh"_s, {u"-c"_s, u"echo library noise; echo oops >&2; printf '%s|' \"$1\" >&3"_s, u"sh"_s,
                       u"a 'b' \"c\" $HOME;"_s},
        5000, [&](const char *d, qsizetype n) {
            // Output may arrive in several pieces, so they are appended.
            got.append(d, n);
            return true;
        });
    EXPECT_EQ(fine.status, ChildResult::Finished);
    EXPECT_EQ(fine.exitCode, 0);
    EXPECT_EQ(got, QByteArray("a 'b' \"c\" $HOME;|"));
    EXPECT_TRUE(fine.messages.contains("library noise"));
    EXPECT_TRUE(fine.messages.contains("oops"));

    const ChildResult failing = runProgram(u"/bin/sh"_s, shell(u"exit 7"_s), 5000, ignore);
    // A non-zero exit code still counts as Finished; whoever calls runProgram has to look at
    // exitCode as well.
    EXPECT_EQ(failing.status, ChildResult::Finished);
    EXPECT_EQ(failing.exitCode, 7);

    // The reader may stop a child that writes on and on.
    const ChildResult stopped = runProgram(u"/bin/sh"_s, shell(u"while :; do printf x >&3; done"_s), 5000,
                                           [](const char *, qsizetype) { return false; });
    EXPECT_EQ(stopped.status, ChildResult::Stopped);

    const ChildResult missing = runProgram(u"/nonexistent/reader"_s, {}, 5000, ignore);
    EXPECT_EQ(missing.status, ChildResult::StartFailed);
    EXPECT_TRUE(missing.error.contains(u"/nonexistent/reader"_s)) << missing.error.toStdString();
}

TEST(ChildReading, AMissingReaderIsNamedNotTakenForADamagedFile)
{
    // Kept so that later tests in the same process find the reader configured as before.
    const QByteArray saved = qgetenv(kMdbReaderVariable);
    qputenv(kMdbReaderVariable, "/nonexistent/sebestoy-mdb-reader");
    MdbSource source(fixture(u"jet3-cyr1251-hdr1251.mdb"_s));
    QString error;
    // Not fatal, so that the variable is restored below even if this check fails.
    EXPECT_FALSE(source.open(&error));
    // A null result means the variable was not set. It must then be removed again, since putting
    // back an empty value would leave it set.
    if (saved.isNull())
        qunsetenv(kMdbReaderVariable);
    else
        qputenv(kMdbReaderVariable, saved);
    EXPECT_TRUE(error.contains(u"/nonexistent/sebestoy-mdb-reader"_s)) << error.toStdString();
    // The message must name both the path that was tried and the variable it came from, so that
    // the user knows what to correct.
    EXPECT_TRUE(error.contains(QLatin1StringView(kMdbReaderVariable))) << error.toStdString();
    EXPECT_FALSE(error.contains(u"повреждён"_s)) << error.toStdString();
}

TEST(ChildReading, TheReaderTakesItsRequestFromTheCommandLine)
{
    using mdbdump::Request;
    // After "--" a leading dash no longer marks an option, so "-x.mdb" is a path. Repeated options
    // add up in the order given: tables 3 and 0 stay {3, 0}. Refused are a missing or second path,
    // an unknown option, an option without its value, and numbers that are malformed, negative or
    // too large.
    const struct
    {
        std::vector<std::string> args;
        bool ok;
        // Looked at only when ok is true; refused cases leave it empty.
        Request expected;
    } cases[] = {
        {{"--probe", "--code-page", "1251", "--sample-table", "Продукт", "--sample-table", "Б",
          "--sample-list-column", "Имя", "--", "/a b/--probe.mdb"},
         true,
         {"/a b/--probe.mdb", true, 1251, {"Продукт", "Б"}, "Имя", {}}},
        {{"--table", "3", "--table", "0", "x.mdb"}, true, {"x.mdb", false, 0, {}, "", {3, 0}}},
        {{"--", "-x.mdb"}, true, {"-x.mdb", false, 0, {}, "", {}}},
        {{}, false, {}},
        {{"--probe"}, false, {}},
        {{"a.mdb", "b.mdb"}, false, {}},
        {{"--codepage", "1251", "a.mdb"}, false, {}},
        {{"--code-page", "12x", "a.mdb"}, false, {}},
        {{"--code-page", "70000", "a.mdb"}, false, {}},
        {{"--table", "-1", "a.mdb"}, false, {}},
        {{"a.mdb", "--table"}, false, {}},
    };
    for (const auto &c : cases) {
        std::string joined;
        for (const std::string &a : c.args)
            joined += a + ' ';
        SCOPED_TRACE(joined);
        // New for each case, so nothing carries over from the one before.
        Request r;
        std::string error;
        ASSERT_EQ(mdbdump::parseArguments(c.args, &r, &error), c.ok) << error;
        if (!c.ok) {
            // A refusal must give a reason; the request is not examined then.
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Compared field by field, so a failure names the field that differs.
        EXPECT_EQ(r.path, c.expected.path);
        EXPECT_EQ(r.probe, c.expected.probe);
        EXPECT_EQ(r.codePage, c.expected.codePage);
        EXPECT_EQ(r.sampleTables, c.expected.sampleTables);
        EXPECT_EQ(r.sampleListColumn, c.expected.sampleListColumn);
        EXPECT_EQ(r.tables, c.expected.tables);
    }
}
