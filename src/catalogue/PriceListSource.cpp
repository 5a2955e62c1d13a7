/*
 * Reads a price list into a SourceTable, whatever its form. readPriceListFile() loads the bytes
 * and hands them to readPriceListBytes(), which picks the workbook reader, a refusal for old
 * workbooks, or the CSV reader. Both readers keep the same rules: cells blank at the end of a row
 * are cut, rows left empty are dropped, the remaining rows keep their original numbers, and the
 * table is as wide as its longest row. Errors carry a message that names the file.
 */
#include "catalogue/PriceListSource.h"

#include "catalogue/CsvText.h"
#include "platform/Workbook.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString shown(const QString &name)
{
    return QDir::toNativeSeparators(name);
}

bool isRowEmpty(const QList<SourceCell> &cells)
{
    for (const SourceCell &c : cells) {
        if (!c.text.trimmed().isEmpty())
            return false;
    }
    return true;
}

// The row without its empty cells at the end.
void trimRow(QList<SourceCell> &cells)
{
    while (!cells.isEmpty() && cells.last().text.trimmed().isEmpty())
        cells.removeLast();
}

shell::Result<SourceTable> readWorkbook(const QByteArray &bytes, const QString &name)
{
    platform::Workbook book;
    QString why;
    if (!book.openData(bytes, &why))
        return shell::Error(u"Файл «%1» не прочитан как книга Excel .xlsx. %2"_s.arg(shown(name), why), name);
    const int first = book.firstWorksheet();
    if (first < 0 || !book.setActiveSheet(first))
        return shell::Error(u"В книге «%1» нет листа с ячейками."_s.arg(shown(name)), name);
    SourceTable table;
    table.format = u"лист «%1»"_s.arg(book.sheetNames().value(first));
    const platform::CellRange used = book.usedRange();
    // A sheet without used cells is not an error here; the result is a table with a format but no
    // rows.
    if (!used.isValid())
        return table;
    for (int r = used.row1; r <= used.row2; ++r) {
        const QList<int> columns = book.columnsWithValues(r);
        if (columns.isEmpty())
            continue;
        SourceRow row;
        row.line = r;
        // Column numbers start at 1 and the last one sets the width, so cells in between exist but
        // stay empty. Values in columns 1 and 4 give four cells, and position c - 1 still means
        // column c.
        row.cells.resize(columns.last());
        for (const int c : columns) {
            SourceCell &cell = row.cells[c - 1];
            cell.text = book.cellText(r, c);
            // The value is kept beside the text for number cells only, so a reader of the table
            // need not parse it back from the text.
            if (book.cellKind(r, c) == platform::CellKind::Number)
                cell.number = book.cellNumber(r, c);
        }
        trimRow(row.cells);
        // A row whose cells hold nothing but blanks has values for the workbook, yet is empty
        // after trimming.
        if (row.cells.isEmpty())
            continue;
        table.columns = std::max(table.columns, int(row.cells.size()));
        table.rows.append(std::move(row));
    }
    return table;
}

shell::Result<SourceTable> readCsv(const QByteArray &bytes, const QString &name)
{
    const std::optional<DecodedText> decoded = decodeCsvBytes(bytes);
    if (!decoded)
        return shell::Error(
            u"Файл «%1» — не текст CSV и не книга Excel .xlsx. Сохраните прайс-лист в одном из этих видов."_s.arg(
                shown(name)),
            name);
    const QChar separator = detectCsvSeparator(decoded->text);
    SourceTable table;
    // A tab would be invisible between quotation marks, so it is named by a word.
    const QString separatorName = separator == u'\t' ? u"табуляция"_s : u"«"_s + separator + u'»';
    table.format = u"CSV, разделитель %1, %2"_s.arg(separatorName, decoded->encoding);
    const QList<QStringList> records = splitCsvRecords(decoded->text, separator);
    for (qsizetype i = 0; i < records.size(); ++i) {
        SourceRow row;
        row.line = int(i + 1);
        // A CSV field is only text, so its number stays unset.
        for (const QString &field : records[i])
            row.cells.append({field, std::nullopt});
        trimRow(row.cells);
        if (isRowEmpty(row.cells))
            continue;
        table.columns = std::max(table.columns, int(row.cells.size()));
        table.rows.append(std::move(row));
    }
    return table;
}

} // namespace

// The .xlsx ending alone also leads to the workbook reader, so a damaged package is reported as an
// unreadable workbook and not tried as CSV.
shell::Result<SourceTable> readPriceListBytes(const QByteArray &bytes, const QString &name)
{
    // What the content is decides, not the name: a workbook is a zip package; an old binary
    // workbook (.xls) is a compound file.
    if (bytes.startsWith("PK\x03\x04") || name.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        return readWorkbook(bytes, name);
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        return shell::Error(u"Файл «%1» — книга Excel старого вида (.xls), она не читается. Сохраните прайс-лист "
                            u"как книгу .xlsx или как CSV."_s.arg(shown(name)),
                            name);
    return readCsv(bytes, name);
}

shell::Result<SourceTable> readPriceListFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return shell::Error(u"Файл «%1» не найден."_s.arg(shown(path)), path);
    if (!file.open(QIODevice::ReadOnly))
        return shell::Error(u"Файл «%1» не открыт: %2"_s.arg(shown(path), file.errorString()), path);
    const QByteArray bytes = file.readAll();
    // readAll() cannot report a failure itself and may return only part of the data, so the file's
    // error state is checked before the bytes are used.
    if (file.error() != QFileDevice::NoError)
        return shell::Error(u"Файл «%1» не прочитан: %2"_s.arg(shown(path), file.errorString()), path);
    return readPriceListBytes(bytes, path);
}

} // namespace catalogue
