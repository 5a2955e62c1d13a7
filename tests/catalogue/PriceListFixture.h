#pragma once
// A supplier's price list as suppliers send it, in the shapes they send it (a workbook with a
// merged title, CSV with ";" and decimal commas in UTF-8, CSV with "," and decimal points in
// Windows-1251), over a small product base with deliveries of that supplier and of another.

#include "CatalogueFixture.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace cattest {

// One row of a list: the cells of columns A to D (code, name, unit, price), the price with a
// decimal comma and blanks between thousands.
struct ListRow
{
    QString code;
    QString name;
    QString unit;
    QString price;
};

enum class ListFormat { Workbook, CsvSemicolonUtf8, CsvCommaWindows1251 };
const char *formatName(ListFormat f);

class PriceListTest : public CatalogueTest
{
protected:
    void SetUp() override;

    // The products, units, suppliers and deliveries below.
    static constexpr int kMilk = 101, kButter = 102, kSourCream = 103, kCurd = 104, kBeet = 105, kCheese1 = 106,
                         kCheese2 = 107, kRaisins = 108;
    int dairy = 0;  // the supplier the lists come from
    int market = 0; // another supplier
    int butterRow = 0;

    // The list of March: a merged title, an empty row, the captions, a group heading, eight
    // lines (one by code, five by name, two of them unmatched, one in an unknown unit), an empty
    // row and a total. Header rows: 3.
    static QList<ListRow> marchList();
    // The rows written into a file of that format; the path.
    QString writeList(const QList<ListRow> &rows, ListFormat format, const QString &name = QString());
    QString writeBytes(const QString &name, const QByteArray &bytes);

    // Delivery rows added after row `afterId`, as "code|supplier|price|unit|date|quantity|markup".
    QStringList rowsAfter(int afterId) const;
    int lastRowId() const;

    QTemporaryDir files;
};

} // namespace cattest
