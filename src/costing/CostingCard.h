#pragma once
// The costing card of one dish, filled into a workbook made from the costing template: the
// dish and date in the header, one row per product line from row 8, the framed block of those
// rows, the totals, the mark-up, the selling price, the output and the signature captions.
// Takes everything as arguments, so that the menu window, the command line and the tests fill
// cards the same way.

#include "costing/CardSettings.h"
#include "model/DishLine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace costing {

struct CardInput
{
    QList<model::DishLine> lines;           // the product lines of the dish's slot, in order
    QDate date;                             // the menu date
    double dDopNac = 0;                     // the dish's own mark-up SV
    QString pointOfSale;                    // the menu's point of sale; the card has no cell for it
    CardSettings settings;
};

// "Возникла ошибка: " + why, error icon, title "Себестой".
void reportCardError(const QString &why);

// Fills the card and saves it at outputPath. A step that fails is reported with reportCardError
// and skipped, and filling goes on; its description is also appended to *errors. False when no
// workbook could be opened from the template or the workbook could not be saved (reported too).
bool fillCostingCard(const CardInput &in, const QString &templatePath, const QString &outputPath,
                     QStringList *errors = nullptr);

} // namespace costing
