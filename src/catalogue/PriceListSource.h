#pragma once
// A supplier's price list as a table of cell values: the first worksheet of an .xlsx workbook,
// or the records of a CSV text (see CsvText.h). Which column holds what is not known here.

#include "shell/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace catalogue {

struct SourceCell
{
    QString text;                 // as the cell holds it (a workbook's number with a decimal point)
    std::optional<double> number; // the value of a workbook's number cell
};

struct SourceRow
{
    int line = 0;            // the row's number, from 1, as a spreadsheet program numbers it
    QList<SourceCell> cells; // column A first; shorter than the table is wide when its end is empty
};

struct SourceTable
{
    QList<SourceRow> rows; // rows with something in them, in order; empty rows are left out
    int columns = 0;       // the last column that holds something in any row
    QString format;        // how it was read: "лист «Прайс»", "CSV, «;», Windows-1251"
};

// Reads the file: a workbook (.xlsx, or any file that is a zip package) or, otherwise, a CSV
// text. A file that is neither (an old .xls workbook, a damaged package, binary data) is refused
// with a message that names it.
shell::Result<SourceTable> readPriceListFile(const QString &path);

// The same from bytes already read; `name` is the file's name for the messages.
shell::Result<SourceTable> readPriceListBytes(const QByteArray &bytes, const QString &name);

} // namespace catalogue
