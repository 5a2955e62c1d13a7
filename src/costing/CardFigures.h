#pragma once
// The figures a costing card prints, each as it is printed, so that the card adds up: a line's
// norm and price rounded to the decimals shown, its sum the printed norm times the printed price
// to the kopeck; the total the sum of the printed line sums; the mark-up and the selling price
// of one dish from that total, to the kopeck. The menu tree, the menu workbook and the price
// correction show this same selling price.

#include "model/DishLine.h"

#include <QList>
#include <QString>
#include <optional>

namespace costing {

// The unit norms and prices are printed in. Prices of the product base are per base unit (a
// gram); with the unit price recalculation in force they are per the chosen unit, whose factor
// F (Koef: 0,001 for a kilogram) turns grams into that unit.
struct CardUnit
{
    double factor = 1;     // units per base unit
    QString name;          // as the headings name it: "г", "кг"
    int normDecimals = 1;  // grams: 1; a kilogram: 3
    int priceDecimals = 4; // per gram: 4; per recalculated unit: 2

    // Grams and roubles per gram: no recalculation.
    static CardUnit grams();
    // The recalculation unit `name` with factor `factor` (> 0). A unit larger than the base
    // unit (factor < 1) prints norms with as many decimals as make one base unit (a kilogram: 3)
    // and prices to the kopeck; any other prints norms as grams do and prices with four
    // decimals and one more for every power of ten it is smaller.
    static CardUnit recalculated(double factor, const QString &name);

    // "0.000", "0.00": the number formats of norms and prices.
    QString normFormat() const;
    QString priceFormat() const;
};

struct CardLineFigures
{
    double norm = 0;             // per 100 dishes in the unit, rounded as printed
    std::optional<double> price; // per unit, rounded as printed; none for a gross mass of 0
    double sum = 0;              // norm x price to the kopeck (100 x the line's cost without a price)
};

struct CardFigures
{
    QList<CardLineFigures> lines;
    double totalFor100 = 0;  // the raw-material set for 100 dishes: the sum of the line sums
    double markupFor100 = 0; // the mark-up for 100 dishes: total x mark-up / 100, to the kopeck
    double sellingPrice = 0; // of one dish: (total + mark-up) / 100, to the kopeck
};

CardFigures cardFigures(const QList<model::DishLine> &lines, double markupPercent, const CardUnit &unit);

} // namespace costing
