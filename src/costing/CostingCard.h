#pragma once
// The costing card of one dish (unified form ОП-1), filled into a workbook made from the
// costing template: the dish and date in the header, one row per product line from row 8, the
// framed block of those rows, the totals, the mark-up, the selling price, the output and the
// signatures. Where the template marks a place by a defined name (organisation, ОКПО, point of
// sale, number, approval, the unit headings, the format of a line, the product code, the
// signature lines) that is filled too; a template without the names is filled as before.
// Takes everything as arguments, so that the menu window, the command line and the tests fill
// cards the same way; a step that fails is given back, never shown.

#include "costing/CardSettings.h"
#include "model/DishLine.h"
#include "shell/Result.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Workbook;
}

namespace costing {

struct CardInput
{
    QList<model::DishLine> lines;           // the product lines of the dish's slot, in order
    QDate date;                             // the menu date
    double markupPercent = 0;               // the dish's own mark-up
    QString pointOfSale;                    // the menu's point of sale
    QString dishName;                       // names the sheet of a book; empty: the header's
    QString output;                         // the output as printed; empty: the first line's
    std::optional<int> number;              // the document number; none: a line to fill in
    CardSettings settings;
};

// Fills the card into the active sheet of `wb`. A step that fails is skipped and filling goes
// on; why it failed is added to `problems`.
void fillCostingSheet(platform::Workbook &wb, const CardInput &in, shell::Warnings &problems);

// Fills the card into a workbook made from the template and saves it at outputPath. An error
// when no workbook could be opened from the template or the workbook could not be saved; the
// steps that failed on the way are in `problems`.
shell::Status writeCostingCard(const CardInput &in, const QString &templatePath, const QString &outputPath,
                               shell::Warnings &problems);

enum class BookOutcome { Saved, Stopped };
// Every card on a sheet of its own in one workbook made from the template's sheet, the sheets
// named after the dishes (made unique, at most 31 characters). `beforeCard(i)` runs before card
// i is filled; when it returns false no further card is filled and nothing is saved (Stopped,
// as for no cards at all).
shell::Result<BookOutcome> writeCostingBook(const QList<CardInput> &cards, const QString &templatePath,
                                            const QString &outputPath, shell::Warnings &problems,
                                            const std::function<bool(int)> &beforeCard = {});

// The dish name the header shows: that of the first line; empty for a slot without lines.
QString cardDishName(const CardInput &in);

} // namespace costing
