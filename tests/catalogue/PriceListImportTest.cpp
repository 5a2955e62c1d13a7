// The import of a supplier's price list: the same list in a workbook and in CSV of both
// encodings gives the same delivery rows and the same report; a bad list writes nothing; the
// pieces it is read with (prices as suppliers write them, CSV fields, the newest delivery).

#include "PriceListFixture.h"

#include "catalogue/CsvText.h"
#include "catalogue/DeliveryHistory.h"
#include "catalogue/PriceListImport.h"
#include "catalogue/PriceText.h"
#include "data/StoredValue.h"
#include "shell/Cp1251.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace catalogue;

namespace {

const QDate kMarch(2024, 3, 5);

// Columns count from 1, so A is 1, and 0 stands for a column that is not given. The price comes
// before the unit in the struct, so the two trailing threes are unit column C and the three header
// rows.
const PriceListMapping kMapping{1, 2, 4, 3, 3}; // code A, name B, price D, unit C, three header rows

std::string str(const QString &s)
{
    return s.toStdString();
}

// Adds the one route the tests take from a file to a prepared import. The steps of a test share
// the fixture's database, so a test that writes takes lastRowId() first and judges the result by
// the rows after it.
class PriceListImportTest : public cattest::PriceListTest
{
protected:
    // Reads the file into a table, picks the mapped columns out of it and matches the lines
    // against the base for the dairy. The first stage that fails ends the chain and its error is
    // handed on unchanged. Delivery rows appear only with apply().
    shell::Result<PriceListImport> prepared(const QString &path, const PriceListMapping &mapping = kMapping,
                                            const QDate &date = kMarch)
    {
        auto table = readPriceListFile(path);
        if (!table)
            return table.error();
        auto lines = readPriceListLines(*table, mapping);
        if (!lines)
            return lines.error();
        return PriceListImport::prepare(*store, *lines, dairy, date);
    }
};

TEST_F(PriceListImportTest, TheSameListInEveryFormatWritesTheSameRowsAndReport)
{
    for (const cattest::ListFormat format : {cattest::ListFormat::Workbook, cattest::ListFormat::CsvSemicolonUtf8,
                                             cattest::ListFormat::CsvCommaWindows1251}) {
        SCOPED_TRACE(cattest::formatName(format));
        const int before = lastRowId();
        auto import = prepared(writeList(marchList(), format));
        ASSERT_TRUE(import.ok()) << str(import.error().text);
        auto report = import->apply();
        ASSERT_TRUE(report.ok()) << str(report.error().text);

        // One row per line with a product and a unit: the supplier, the price, the unit, the
        // date, quantity 0 and the mark-up of the supplier's current row.
        EXPECT_EQ(rowsAfter(before), (QStringList{
                                         u"101|1|80.0|4|05.03.2024|0.0|0.0"_s,
                                         u"102|1|1234.5|1|05.03.2024|0.0|10.0"_s,
                                         u"103|1|210.0|1|05.03.2024|0.0|0.0"_s,
                                         u"105|1|45.5|1|05.03.2024|0.0|0.0"_s,
                                         u"108|1|300.0|1|05.03.2024|0.0|0.0"_s,
                                     }));
        // The counts have to add up: 8 lines are 1 by code, 5 by name and 2 unmatched; of the 6
        // matched ones 1 has no usable unit, which leaves 5 written; and those 5 are 2 unchanged,
        // 1 new and 2 changed. The heading and the total stand outside the 8.
        EXPECT_EQ(report->lines, 8);
        EXPECT_EQ(report->withoutPrice, 1); // the group heading
        EXPECT_EQ(report->withoutName, 1);  // the total
        EXPECT_EQ(report->byCode, 1);
        EXPECT_EQ(report->byName, 5);
        EXPECT_EQ(report->unmatched, 2);
        EXPECT_EQ(report->withoutUnit, 1);
        EXPECT_EQ(report->written, 5);
        EXPECT_EQ(report->unchanged, 2); // milk, and raisins: 0,30 a gram is 300 a kilogram
        EXPECT_EQ(report->newPrices, 1); // beet came from the market only
        EXPECT_EQ(report->changed, 2);
        // Two prices changed but one is flagged, so a change as such is not enough. The butter
        // went from 650 to 1234.5, and 584.5 / 650 is 89.92 %.
        ASSERT_EQ(report->flagged.size(), 1);
        const FlaggedPrice &butter = report->flagged.first();
        // Lines are numbered as in the file, from 1: the title, the empty row, the captions and
        // the group heading take 1 to 4, so the first product line is 5.
        EXPECT_EQ(butter.line, 6);
        EXPECT_EQ(butter.productCode, kButter);
        EXPECT_EQ(butter.before, 650);
        EXPECT_EQ(butter.after, 1234.5);
        EXPECT_NEAR(butter.percent, 89.92, 0.01);
        // The 2 unmatched lines and the one without a unit are skipped with a reason while the
        // others are still written. A name shared by two products counts as unmatched; the reason
        // lists both codes instead of taking one.
        ASSERT_EQ(report->skipped.size(), 3);
        EXPECT_EQ(report->skipped[0].line, 10);
        EXPECT_TRUE(report->skipped[0].reason.contains(u"коды 106, 107"_s)) << str(report->skipped[0].reason);
        EXPECT_EQ(report->skipped[1].line, 11);
        EXPECT_TRUE(report->skipped[1].reason.contains(u"нет продукта с кодом 999"_s)) << str(report->skipped[1].reason);
        EXPECT_EQ(report->skipped[2].line, 12);
        EXPECT_TRUE(report->skipped[2].reason.contains(u"«уп.»"_s)) << str(report->skipped[2].reason);

        const QString text = reportText({u"прайс"_s, u"формат"_s, u"Молокозавод"_s, kMarch, kMapping}, *report,
                                        ReportStage::Applied);
        EXPECT_TRUE(text.contains(u"Записано строк поставки: 5\n"_s)) << str(text);
        EXPECT_TRUE(text.contains(u"! строка 6: Масло сливочное 82,5 % (код 102): было 650,00 за кг, стало 1234,50 "
                                  u"за кг (+89,9 %)"_s))
            << str(text);
        EXPECT_TRUE(text.contains(u"строка 11: «Кефир 1 %» — нет продукта с кодом 999 или с таким наименованием"_s))
            << str(text);

        // The newest row of the supplier now gives the new price; the old rows stay as history.
        auto newest = deliveryAsOf(store->deliveries(), kButter, dairy);
        // The lookup can fail, and it can also succeed without finding a row; both are ruled out
        // before the row is read.
        ASSERT_TRUE(newest.ok() && newest->has_value());
        EXPECT_EQ(data::storedNumber((*newest)->price), 1234.5);
        EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE KodProd = ? AND ID_Sel > 0"_s, {kButter}), 2);
        // The three passes use one database, so each has to start from the same deliveries. With
        // the rows left behind, 1234.5 would be the butter's current price, and the next pass
        // would find it unchanged and flag nothing.
        exec(Main, u"DELETE FROM dt102 WHERE ID > ?"_s, {before});
    }
}

TEST_F(PriceListImportTest, ABadListIsRefusedLineByLineAndWritesNothing)
{
    QList<cattest::ListRow> badPrices = marchList();
    badPrices[6].price = u"двести"_s;
    badPrices[8].price = u"-5"_s;
    badPrices[9].price = u"12.03.2024"_s;
    struct Case
    {
        const char *what;
        QString path;
        PriceListMapping mapping;
        QStringList expected; // parts of the refusal
    } cases[] = {
        {"prices that are not numbers", writeList(badPrices, cattest::ListFormat::Workbook, u"цены.xlsx"_s), kMapping,
         {u"строка 7: цена «двести» — не число"_s, u"строка 9: цена -5 меньше нуля"_s,
          u"строка 10: цена «12.03.2024» — не число"_s, u"ничего не записано"_s}},
        {"the captions taken for lines", writeList(marchList(), cattest::ListFormat::CsvSemicolonUtf8),
         PriceListMapping{1, 2, 4, 3, 0}, {u"строка 3: цена «Цена, руб.» — не число"_s}},
        {"no such column", writeList(marchList(), cattest::ListFormat::Workbook), PriceListMapping{0, 2, 6, 0, 3},
         {u"нет столбца F (цена)"_s, u"A–D"_s}},
        {"no price column", writeList(marchList(), cattest::ListFormat::Workbook), PriceListMapping{0, 2, 0, 0, 3},
         {u"Не указан столбец цены"_s}},
        {"one column twice", writeList(marchList(), cattest::ListFormat::Workbook), PriceListMapping{2, 2, 4, 0, 3},
         {u"Столбец B указан и как код, и как наименование"_s}},
        {"a text named as a workbook", writeBytes(u"текст.xlsx"_s, "Код;Наименование;Цена\n1;Молоко;80\n"),
         kMapping, {u"не прочитан как книга Excel .xlsx"_s}},
        {"an old workbook", writeBytes(u"прайс.xls"_s, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest"),
         kMapping, {u"старого вида (.xls)"_s}},
        {"binary data", writeBytes(u"прайс.dat"_s, QByteArray("\x01\x00\x02\x00", 4)), kMapping,
         {u"не текст CSV и не книга Excel .xlsx"_s}},
        {"no file", files.filePath(u"нет.csv"_s), kMapping, {u"не найден"_s}},
    };
    const int before = lastRowId();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto import = prepared(c.path, c.mapping);
        ASSERT_FALSE(import.ok());
        for (const QString &part : c.expected)
            EXPECT_TRUE(import.error().text.contains(part)) << str(import.error().text);
    }
    EXPECT_EQ(lastRowId(), before);
}

TEST_F(PriceListImportTest, APickedProductIsWrittenAndAFailedWriteLeavesNoRow)
{
    auto import = prepared(writeList(marchList(), cattest::ListFormat::CsvSemicolonUtf8), kMapping,
                           QDate(2024, 1, 20)); // before the supplier's current deliveries
    ASSERT_TRUE(import.ok()) << str(import.error().text);
    const qsizetype cheese = 5; // line 10, «Сыр»: two products carry the name
    ASSERT_EQ(import->lines()[cheese].source.line, 10);
    EXPECT_FALSE(import->lines()[cheese].isWritten());
    ASSERT_TRUE(import->pick(cheese, kCheese2).ok());
    EXPECT_TRUE(import->lines()[cheese].isWritten());
    EXPECT_EQ(import->lines()[cheese].unitId, 1);
    // A code that is not in the base is refused and leaves the earlier pick in place, as the
    // picked count of 1 below shows.
    EXPECT_FALSE(import->pick(cheese, 999).ok());

    const ImportReport preview = import->report();
    EXPECT_EQ(preview.picked, 1);
    // The 5 matched lines plus the picked cheese. Asking for the report writes nothing.
    EXPECT_EQ(preview.toWrite, 6);
    EXPECT_EQ(preview.written, 0);
    // Milk, butter, sour cream and raisins have a delivery dated after the list.
    EXPECT_EQ(preview.olderThanCurrent, 4);

    // A failure in the middle of the writing takes back the rows written before it.
    const int before = lastRowId();
    // The refusal comes from the database during the inserts, after prepare() and pick() have
    // accepted the line. RAISE(ABORT) undoes just the failing insert, so the rows written before
    // it go only if apply() itself rolls them back.
    exec(Main, u"CREATE TRIGGER refuse_cheese BEFORE INSERT ON dt102 WHEN NEW.KodProd = 107 "
               u"BEGIN SELECT RAISE(ABORT, 'no cheese'); END"_s);
    auto failed = import->apply();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(lastRowId(), before);
    // A failed apply() leaves the import open for another try with its picked product kept: once
    // the trigger is gone, the same object writes 6 rows.
    EXPECT_FALSE(import->isApplied());
    exec(Main, u"DROP TRIGGER refuse_cheese"_s);

    auto applied = import->apply();
    ASSERT_TRUE(applied.ok()) << str(applied.error().text);
    EXPECT_EQ(applied->written, 6);
    EXPECT_TRUE(rowsAfter(before).contains(u"107|1|500.0|1|20.01.2024|0.0|0.0"_s));
    EXPECT_FALSE(import->apply().ok()); // once only
}

// Where a text has both marks, the last one is the decimal mark: 1.234,50 and 1,234.50 are both
// 1234.5. A mark that occurs twice groups thousands, so 1,234,567 is a whole number, and groups
// need three digits, which is why 1,23,4 is refused. A trailing currency is dropped, but «руб.»
// alone is no price. A minus is read here and refused later by the import.
TEST(PriceText, ReadsPricesAsSuppliersWriteThem)
{
    struct Case
    {
        const char16_t *text;
        double value; // NaN: not a number
    } cases[] = {
        {u"80", 80},           {u"80,5", 80.5},        {u"80.5", 80.5},          {u" 1 234,50 ", 1234.5},
        {u"1\u00a0234,50", 1234.5}, {u"1\u202f234", 1234}, {u"1.234,50", 1234.5},   {u"1,234.50", 1234.5},
        {u"1,234,567", 1234567}, {u"1.234.567,8", 1234567.8}, {u"12,50 руб.", 12.5}, {u"99 ₽", 99},
        {u"12,50р.", 12.5},    {u"1'234.5", 1234.5},   {u",5", 0.5},             {u"-5", -5},
        {u"0,004", 0.004},     {u"", NAN},             {u"двести", NAN},         {u"12.03.2024", NAN},
        {u"1,23,4", NAN},      {u"1.2,3.4", NAN},      {u"12a", NAN},            {u"руб.", NAN},
        {u"1e5", NAN},         {u",", NAN},
    };
    for (const Case &c : cases) {
        const std::optional<double> v = parsePriceText(QString::fromUtf16(c.text));
        // NaN is unequal even to itself, so the texts that must be refused are told apart with
        // isnan before any comparison.
        if (std::isnan(c.value))
            EXPECT_FALSE(v.has_value()) << str(QString::fromUtf16(c.text));
        else
            EXPECT_EQ(v, c.value) << str(QString::fromUtf16(c.text));
    }
}

TEST(CsvText, FieldsSeparatorsAndEncodingsAreFoundInTheText)
{
    // Six physical lines but five records: the line break inside the quoted bread name belongs to
    // its field. The text also mixes both line endings, quotes a separator, doubles a quote and
    // ends without a line break.
    const QString text = u"\"Код\";\"Наименование\";\"Цена\"\r\n"
                         u"1;\"Сок \"\"Добрый\"\"; 1 л\";89,90\r\n"
                         u"\r\n"
                         u"2;\"Хлеб\nнарезной\";45\n"
                         u"3;Соль;12,5"_s;
    const QList<QStringList> records = splitCsvRecords(text, u';');
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[1], (QStringList{u"1"_s, u"Сок \"Добрый\"; 1 л"_s, u"89,90"_s}));
    EXPECT_EQ(records[2], QStringList{QString()}); // the empty row keeps its place
    EXPECT_EQ(records[3], (QStringList{u"2"_s, u"Хлеб\nнарезной"_s, u"45"_s}));
    EXPECT_EQ(records[4], (QStringList{u"3"_s, u"Соль"_s, u"12,5"_s}));

    EXPECT_EQ(detectCsvSeparator(text), u';');
    EXPECT_EQ(detectCsvSeparator(u"1,\"Молоко\",\"80,5\"\n2,Кефир,60\n"_s), u',');
    EXPECT_EQ(detectCsvSeparator(u"Молоко\t80,5\nКефир\t60\n"_s), u'\t');
    // Decimal commas in a ";" list do not make it a "," list.
    EXPECT_EQ(detectCsvSeparator(u"Молоко;80,5\nКефир;60\nСметана;210,25\n"_s), u';');

    const QString cyrillic = u"Свёкла;45,5"_s;
    // Without a mark the bytes themselves decide: the Windows-1251 bytes of the same word are not
    // valid UTF-8.
    EXPECT_EQ(decodeCsvBytes(cyrillic.toUtf8())->encoding, u"UTF-8"_s);
    EXPECT_EQ(decodeCsvBytes("\xEF\xBB\xBF" + cyrillic.toUtf8())->text, cyrillic);
    EXPECT_EQ(decodeCsvBytes(shell::toCp1251(cyrillic))->encoding, u"Windows-1251"_s);
    EXPECT_EQ(decodeCsvBytes(shell::toCp1251(cyrillic))->text, cyrillic);
    QByteArray utf16("\xFF\xFE", 2);
    // utf16() gives the code units in the machine's byte order, which agrees with the mark above
    // on a little-endian one. Each unit is two bytes, hence the doubled size.
    utf16 += QByteArray(reinterpret_cast<const char *>(cyrillic.utf16()), cyrillic.size() * 2);
    EXPECT_EQ(decodeCsvBytes(utf16)->text, cyrillic);
    EXPECT_FALSE(decodeCsvBytes(QByteArray("PK\x00\x01", 4)).has_value());
}

TEST(DeliveryHistory, TheNewestRowOnOrBeforeADayPricesTheProduct)
{
    auto row = [](int id, const char16_t *date, double price) {
        data::Delivery d;
        d.id = id;
        d.date = QString::fromUtf16(date);
        d.price = price;
        return d;
    };
    // The rows are out of date order and two share a date, so neither position nor ID alone gives
    // the answer. Up to 14.03.2024 row 5 is too late, rows 1 and 3 tie on 01.02.2024 and the
    // higher ID 3 wins; up to 31.12.2023 just the undated row 4 is left.
    const QList<data::Delivery> rows = {row(1, u"01.02.2024", 10), row(2, u"01.01.2024", 20),
                                        row(3, u"01.02.2024", 30), row(4, u"", 40), row(5, u"15.03.2024", 50)};
    struct Case
    {
        std::optional<QDate> day;
        int id; // 0: none
    } cases[] = {
        {std::nullopt, 5},         {QDate(2024, 3, 15), 5}, {QDate(2024, 3, 14), 3}, // same date: higher ID
        {QDate(2024, 1, 31), 2},   {QDate(2023, 12, 31), 4}, // an undated row is older than any dated one
    };
    for (const Case &c : cases) {
        const std::optional<data::Delivery> d = deliveryAsOf(rows, c.day);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->id, c.id) << (c.day ? str(c.day->toString(u"dd.MM.yyyy"_s)) : "now");
    }
    // The first three rows are dated 2024 and the undated one is cut off, so nothing is old
    // enough.
    EXPECT_FALSE(deliveryAsOf(rows.mid(0, 3), QDate(2023, 12, 31)).has_value());
    EXPECT_FALSE(currentDelivery({}).has_value());
    EXPECT_EQ(currentDelivery(rows)->id, 5);
}

} // namespace
