/*
 * Prepares a small catalogue of products, units, suppliers and deliveries, and writes price lists
 * to disk as a workbook or as CSV, so that tests can set a list against known data. SetUp() fills
 * the database; marchList() gives rows that match it exactly, loosely or not at all; writeList()
 * turns such rows into a file and returns its path. lastRowId() and rowsAfter() work as a pair:
 * the ID is taken before a step, and the rows above it are what the step added.
 */
#include "PriceListFixture.h"

#include "platform/Workbook.h"
#include "shell/Cp1251.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace cattest {

const char *formatName(ListFormat f)
{
    switch (f) {
    case ListFormat::Workbook: return "xlsx";
    case ListFormat::CsvSemicolonUtf8: return "csv ; UTF-8";
    case ListFormat::CsvCommaWindows1251: return "csv , Windows-1251";
    }
    return "";
}

void PriceListTest::SetUp()
{
    CatalogueTest::SetUp();
    // A failed ASSERT leaves SetUp() and GoogleTest then skips the test body, so no test runs
    // without a directory to write to.
    ASSERT_TRUE(files.isValid());
    // A unit's factor turns its price into the price of one gram (or millilitre, or piece).
    addUnit(1, u"кг"_s, 0.001);
    addUnit(2, u"г"_s, 1);
    addUnit(3, u"шт"_s, 1);
    addUnit(4, u"л"_s, 0.001);
    dairy = addSupplier(u"Молокозавод"_s);
    market = addSupplier(u"Рынок"_s);
    addProduct(kMilk, u"Молоко 3,2 %"_s, u"Молоко"_s);
    addProduct(kButter, u"Масло сливочное 82,5 %"_s, u"Масло"_s);
    addProduct(kSourCream, u"Сметана 20 %"_s, u"Сметана"_s);
    addProduct(kCurd, u"Творог 9 %"_s, u"Творог"_s);
    addProduct(kBeet, u"Свёкла столовая"_s, u"Свёкла"_s);
    // Two products share the short name Сыр, so the bare line "Сыр" in marchList() fits both.
    addProduct(kCheese1, u"Сыр российский"_s, u"Сыр"_s);
    addProduct(kCheese2, u"Сыр голландский"_s, u"Сыр"_s);
    addProduct(kRaisins, u"Изюм без косточек"_s, u"Изюм"_s);
    // Milk: the newest of three rows prices it (a later date beats a higher ID).
    addDelivery(kMilk, dairy, 70, QVariant(), 4, 10, u"01.01.2024"_s);
    addDelivery(kMilk, dairy, 80, QVariant(), 4, 10, u"01.02.2024"_s);
    // Added after the 80 row, so its ID is higher, but 15.01 is earlier than 01.02: milk is priced
    // at 80.
    addDelivery(kMilk, dairy, 75, QVariant(), 4, 10, u"15.01.2024"_s);
    butterRow = addDelivery(kButter, dairy, 650, 10, 1, 5, u"01.02.2024"_s);
    addDelivery(kSourCream, dairy, 200, QVariant(), 1, 5, u"01.02.2024"_s);
    addDelivery(kCurd, dairy, 300, QVariant(), 1, 5, u"01.02.2024"_s);
    // With factor 1 this is 0.3 a gram, the same as the list's 300 a kilogram with factor 0.001,
    // though the bare figures differ.
    addDelivery(kRaisins, dairy, 0.3, QVariant(), 2, 1000, u"01.02.2024"_s); // per gram
    addDelivery(kBeet, market, 40, QVariant(), 1, 20, u"01.02.2024"_s);
}

// The rows differ from the catalogue on purpose: butter in capitals with a double blank, Свекла
// for Свёкла, raisins by short name with the unit "Кг.", a product and a unit (уп.) that SetUp()
// does not add, and a last row with a price but no name.
QList<ListRow> PriceListTest::marchList()
{
    return {
        {u"Прайс-лист ООО «Молокозавод» на март 2024 г."_s, {}, {}, {}},
        {},
        {u"Код"_s, u"Наименование"_s, u"Ед."_s, u"Цена, руб."_s},
        {{}, u"Молочная продукция"_s, {}, {}},
        {u"101"_s, u"Молоко 3,2 %"_s, u"л"_s, u"80,00"_s},
        {{}, u"МАСЛО  сливочное 82,5 %"_s, u"кг"_s, u"1 234,50"_s},
        {{}, u"Сметана 20 %"_s, u"кг"_s, u"210"_s},
        {{}, u"Свекла столовая"_s, u"кг"_s, u"45,5"_s},
        {{}, u"изюм"_s, u"Кг."_s, u"300"_s},
        {{}, u"Сыр"_s, u"кг"_s, u"500"_s},
        {u"999"_s, u"Кефир 1 %"_s, u"л"_s, u"60"_s},
        {{}, u"Творог 9 %"_s, u"уп."_s, u"150"_s},
        {},
        {{}, {}, {}, u"5 000,00"_s},
    };
}

namespace {

// "1 234,50" -> "1,234.50": the way of a list exported with decimal points.
QString withDecimalPoint(QString price)
{
    // Commas must go first: "1 234,50" becomes "1 234.50" and then "1,234.50". The other way
    // round, the new thousands comma would turn into a point too, giving "1.234.50".
    price.replace(u',', u'.');
    price.replace(u' ', u',');
    return price;
}

QString csvField(const QString &text, QChar separator)
{
    // "Молоко 3,2 %" is quoted in the comma format but not in the semicolon one; inner quotes are
    // doubled.
    if (text.contains(separator) || text.contains(u'"'))
        return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
    return text;
}

} // namespace

QString PriceListTest::writeBytes(const QString &name, const QByteArray &bytes)
{
    const QString path = files.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QString PriceListTest::writeList(const QList<ListRow> &rows, ListFormat format, const QString &name)
{
    if (format == ListFormat::Workbook) {
        platform::Workbook book;
        EXPECT_TRUE(book.create(u"Прайс"_s));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const int r = int(i + 1);
            const ListRow &row = rows[i];
            book.setString(r, 1, row.code);
            book.setString(r, 2, row.name);
            book.setString(r, 3, row.unit);
            // Prices as numbers, as a spreadsheet keeps them; one written with blanks stays a text.
            bool isNumber = false;
            // "80,00" is stored as the number 80, while "1 234,50" fails to convert because of its
            // blank and stays a text, as do headings and empty prices.
            const double price = QString(row.price).replace(u',', u'.').toDouble(&isNumber);
            if (isNumber)
                book.setNumber(r, 4, price);
            else
                book.setString(r, 4, row.price);
        }
        EXPECT_TRUE(book.merge(platform::CellRange{1, 1, 1, 4}));
        const QString path = files.filePath(name.isEmpty() ? u"прайс.xlsx"_s : name);
        EXPECT_TRUE(book.save(path)) << book.lastError().toStdString();
        return path;
    }
    const bool semicolon = format == ListFormat::CsvSemicolonUtf8;
    const QChar sep = semicolon ? u';' : u',';
    QString text;
    for (const ListRow &row : rows) {
        // An empty row becomes a bare line break, not a line of separators.
        if (row.code.isEmpty() && row.name.isEmpty() && row.unit.isEmpty() && row.price.isEmpty()) {
            text += u"\r\n"_s;
            continue;
        }
        const QString price = semicolon ? row.price : withDecimalPoint(row.price);
        text += QStringList{csvField(row.code, sep), csvField(row.name, sep), csvField(row.unit, sep),
                            csvField(price, sep)}
                    .join(sep)
            + u"\r\n"_s;
    }
    // The bytes are UTF-8 for the semicolon format and Windows-1251 for the comma one, as
    // formatName() labels them.
    return writeBytes(name.isEmpty() ? u"прайс.csv"_s : name, semicolon ? text.toUtf8() : shell::toCp1251(text));
}

// Gives 0 for an empty table, so rowsAfter() then returns all its rows.
int PriceListTest::lastRowId() const
{
    return count(Main, u"SELECT COALESCE(MAX(ID), 0) FROM dt102"_s);
}

// Each row comes as one text, product|supplier|price|unit|date|quantity|mark-up, in order of ID.
// In SQL a NULL in any joined column makes the whole text NULL, which is returned as an empty
// string.
QStringList PriceListTest::rowsAfter(int afterId) const
{
    QStringList out;
    for (const QVariant &v : column(Main,
                                    u"SELECT KodProd || '|' || ID_Sel || '|' || Price || '|' || EdI || '|' || \"Date\" "
                                    u"|| '|' || Kol || '|' || Nac FROM dt102 WHERE ID > ? ORDER BY ID"_s,
                                    {afterId}))
        out << v.toString();
    return out;
}

} // namespace cattest
