/*
 * Turns a table read from a file into price list lines, and converts the column mapping to and
 * from the letters kept in the settings. Columns count from 1 and 0 means that the list has no
 * such column. readPriceListLines() checks the mapping against the table first and then goes
 * through the rows, which become lines, are skipped and counted, or are gathered as errors. A
 * single error refuses the whole list, so the caller gets either a complete result or a message.
 */
#include "catalogue/PriceListLines.h"

#include "catalogue/PriceText.h"
#include "platform/WorkbookAddress.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// A refusal lists this many bad rows, then how many more there are.
constexpr int kListedErrors = 30;

struct Role
{
    int column;
    QString name;
};

// The order decides how checkMapping() names a clash and how mappingText() lists the columns.
QList<Role> roles(const PriceListMapping &m)
{
    return {{m.codeColumn, u"код"_s}, {m.nameColumn, u"наименование"_s}, {m.priceColumn, u"цена"_s},
            {m.unitColumn, u"единица"_s}};
}

// A row may have fewer cells than the table has columns; what lies past its end reads as empty, as
// does column 0.
QString cellText(const SourceRow &row, int column)
{
    if (column < 1 || column > row.cells.size())
        return QString();
    return row.cells[column - 1].text.simplified();
}

// A code as the user reads it: a workbook's number 1012 (stored "1012" or "1012.0") as "1012".
QString codeText(const SourceRow &row, int column)
{
    if (column < 1 || column > row.cells.size())
        return QString();
    const SourceCell &cell = row.cells[column - 1];
    // Below 1e15 a double holds whole numbers exactly, so the conversion loses no digit. A code
    // such as 1012.5, or a larger number, keeps the text of its cell.
    if (cell.number && std::floor(*cell.number) == *cell.number && std::abs(*cell.number) < 1e15)
        return QString::number(qint64(*cell.number));
    return cell.text.simplified();
}

// A price column is required, and a code or a name to match products by. Each column used must lie
// within the table, and no two roles may share one.
shell::Status checkMapping(const SourceTable &table, const PriceListMapping &m)
{
    if (m.priceColumn == 0)
        return shell::Error(u"Не указан столбец цены."_s);
    if (m.codeColumn == 0 && m.nameColumn == 0)
        return shell::Error(u"Не указан ни столбец кода, ни столбец наименования: строкам не с чем сопоставить "
                            u"продукты."_s);
    const QList<Role> all = roles(m);
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].column == 0)
            continue;
        if (all[i].column > table.columns) {
            // Words the message by what the file holds: nothing, column A alone, or for 5 columns
            // the range A–E.
            const QString filled = table.columns == 0 ? u"в нём нет ни одной заполненной ячейки"_s
                : table.columns == 1                  ? u"заполнен только столбец A"_s
                                                      : u"заполнены столбцы A–%1"_s.arg(columnLetter(table.columns));
            return shell::Error(u"В прайс-листе нет столбца %1 (%2): %3."_s.arg(columnLetter(all[i].column),
                                                                              all[i].name, filled));
        }
        // Starting at i + 1 compares each pair once. Unused roles never clash, since column i is
        // not 0 here. Code and unit both on 3 are reported as column C given twice.
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            if (all[j].column == all[i].column)
                return shell::Error(u"Столбец %1 указан и как %2, и как %3."_s.arg(columnLetter(all[i].column),
                                                                                 all[i].name, all[j].name));
        }
    }
    return {};
}

} // namespace

// Takes a number or letters: "3" and "C" both give 3. Empty text gives 0, no column, while text
// that is neither, or a number out of range such as "0", gives nullopt.
std::optional<int> parseColumn(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    if (isNumber)
        return n >= 1 && n <= platform::kMaxColumn ? std::optional<int>(n) : std::nullopt;
    int column = 0;
    if (platform::parseColumnName(t, &column))
        return column;
    return std::nullopt;
}

QString columnLetter(int column)
{
    return column > 0 ? platform::columnName(column) : QString();
}

// A stored column that cannot be read counts as not set, and a negative number of header rows
// becomes 0, so damaged settings still give a usable mapping.
PriceListMapping mappingFromColumns(const shell::PriceListColumns &c)
{
    PriceListMapping m;
    m.codeColumn = parseColumn(c.code).value_or(0);
    m.nameColumn = parseColumn(c.name).value_or(0);
    m.priceColumn = parseColumn(c.price).value_or(0);
    m.unitColumn = parseColumn(c.unit).value_or(0);
    m.headerRows = std::max(0, c.headerRows);
    return m;
}

// Column 0 becomes an empty text, which parseColumn() reads back as 0, so a mapping survives the
// way to the settings and back.
shell::PriceListColumns columnsFromMapping(const PriceListMapping &m)
{
    return {columnLetter(m.codeColumn), columnLetter(m.nameColumn), columnLetter(m.priceColumn),
            columnLetter(m.unitColumn), m.headerRows};
}

QString mappingText(const PriceListMapping &m)
{
    QStringList parts;
    for (const Role &r : roles(m)) {
        if (r.column > 0)
            parts << r.name + u' ' + columnLetter(r.column);
    }
    return parts.join(u", "_s) + u"; строк заголовка: "_s + QString::number(m.headerRows);
}

shell::Result<PriceListLines> readPriceListLines(const SourceTable &table, const PriceListMapping &mapping)
{
    if (shell::Status s = checkMapping(table, mapping); !s)
        return s.error();
    PriceListLines out;
    QStringList errors;
    int errorCount = 0;
    auto refuse = [&](int line, const QString &text) {
        // Counting goes on past the limit, so the message can tell the rest: with 34 bad rows 30
        // are listed and 4 more are mentioned.
        if (++errorCount <= kListedErrors)
            errors << u"строка %1: %2"_s.arg(line).arg(text);
    };
    for (const SourceRow &row : table.rows) {
        // Compares the line number in the file and not the row's place in the table.
        if (row.line <= mapping.headerRows)
            continue;
        PriceListLine line;
        line.line = row.line;
        line.code = mapping.codeColumn ? codeText(row, mapping.codeColumn) : QString();
        line.name = mapping.nameColumn ? cellText(row, mapping.nameColumn) : QString();
        line.unit = mapping.unitColumn ? cellText(row, mapping.unitColumn) : QString();
        // The price column is at least 1 here, as checkMapping() refuses 0, so the index cannot be
        // negative. A row that ends before it has no price cell.
        const SourceCell *priceCell
            = mapping.priceColumn <= row.cells.size() ? &row.cells[mapping.priceColumn - 1] : nullptr;
        const QString priceText = priceCell ? priceCell->text.trimmed() : QString();
        // A row without a price, such as a group heading, is no error; it is only counted.
        if (priceText.isEmpty()) {
            ++out.withoutPrice;
            continue;
        }
        // A number stored in the cell is preferred; text is parsed only when there is none.
        std::optional<double> price = priceCell->number ? priceCell->number : parsePriceText(priceText);
        if (!price) {
            refuse(row.line, u"цена «%1» — не число"_s.arg(priceText));
            continue;
        }
        // A price of 0 is accepted.
        if (*price < 0) {
            refuse(row.line, u"цена %1 меньше нуля"_s.arg(shell::formatNumber(*price)));
            continue;
        }
        // Comes after the price checks, so a row with an unreadable or negative price refuses the
        // list even when it has neither code nor name.
        if (line.code.isEmpty() && line.name.isEmpty()) {
            ++out.withoutName; // a total or a note beside the columns
            continue;
        }
        line.price = *price;
        out.lines.append(std::move(line));
    }
    // The good lines gathered so far are discarded along with the bad ones.
    if (errorCount > 0) {
        QString text = u"Прайс-лист не принят, ничего не записано. Строки с ошибками:\n"_s + errors.join(u'\n');
        if (errorCount > kListedErrors)
            text += u"\n… и ещё строк с ошибками: %1"_s.arg(errorCount - kListedErrors);
        return shell::Error(text);
    }
    return out;
}

} // namespace catalogue
