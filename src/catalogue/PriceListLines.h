#pragma once
// Which columns of a price list hold the product code, the name, the price and the unit, and the
// price lines read from a table with them.

#include "catalogue/PriceListSource.h"
#include "shell/Result.h"

#include <QList>
#include <QString>

#include <optional>

namespace shell {
struct PriceListColumns;
}

namespace catalogue {

struct PriceListMapping
{
    int codeColumn = 0; // columns from 1 (A); 0: the list has none
    int nameColumn = 0;
    int priceColumn = 0;
    int unitColumn = 0;
    int headerRows = 0; // rows at the top that hold no lines (titles, column captions)
};

// What a list without remembered columns is read with: names in A, prices in B, no header rows.
inline PriceListMapping defaultMapping()
{
    return {0, 1, 2, 0, 0};
}

// A column as the user names it: its letter ("A", "b", "AA") or its number from 1. An empty text
// is 0 ("not used"); nothing for any other text.
std::optional<int> parseColumn(const QString &text);
// The letter of a column; empty for 0.
QString columnLetter(int column);

// The mapping of columns as the settings keep them, and back; a stored text that names no column
// counts as "not used".
PriceListMapping mappingFromColumns(const shell::PriceListColumns &columns);
shell::PriceListColumns columnsFromMapping(const PriceListMapping &mapping);
// "код A, наименование B, цена D, единица C; строк заголовка: 1"
QString mappingText(const PriceListMapping &mapping);

struct PriceListLine
{
    int line = 0;  // the row's number in the file
    QString code;  // as written, blanks trimmed; empty when the list has no code column
    QString name;
    QString unit;
    double price = 0;
};

struct PriceListLines
{
    QList<PriceListLine> lines;
    int withoutPrice = 0; // rows with a text but no price: group headings, notes
    int withoutName = 0;  // rows with a price but neither code nor name: totals
};

// The price lines of `table` below its header rows. A row whose price cell is empty is no line
// (counted in withoutPrice), and so is a row with a price but neither code nor name. Refused, with every bad row named by its number, when a price is
// not a number or is negative; refused as well when the mapping names no price column, neither
// a code nor a name column, one column twice, or a column the table does not have.
shell::Result<PriceListLines> readPriceListLines(const SourceTable &table, const PriceListMapping &mapping);

} // namespace catalogue
