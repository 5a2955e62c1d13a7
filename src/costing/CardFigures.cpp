#include "costing/CardFigures.h"

#include "shell/Numbers.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace costing {

CardUnit CardUnit::grams()
{
    return CardUnit{1, u"г"_s, 1, 4};
}

CardUnit CardUnit::recalculated(double factor, const QString &name)
{
    // A unit no larger than the base unit prints its norms as grams are printed and its prices
    // with as many more decimals as it is smaller: to the kopeck they would lose most of it.
    if (factor >= 1) {
        CardUnit u = grams();
        u.factor = factor;
        u.name = name;
        u.priceDecimals = std::clamp(4 + int(std::lround(std::log10(factor))), 4, 8);
        return u;
    }
    // As many decimals as the unit has base units in powers of ten: a kilogram (F = 0,001)
    // prints norms to the gram.
    const int decimals = int(std::lround(-std::log10(factor)));
    return CardUnit{factor, name, std::clamp(decimals, 1, 6), 2};
}

static QString decimalFormat(int decimals)
{
    return decimals <= 0 ? u"0"_s : u"0."_s + QString(decimals, u'0');
}

QString CardUnit::normFormat() const
{
    return decimalFormat(normDecimals);
}

QString CardUnit::priceFormat() const
{
    return decimalFormat(priceDecimals);
}

CardFigures cardFigures(const QList<model::DishLine> &lines, double markupPercent, const CardUnit &unit)
{
    CardFigures f;
    double total = 0;
    for (const model::DishLine &line : lines) {
        CardLineFigures printed;
        printed.norm = shell::roundDecimal(100 * line.gross * unit.factor, unit.normDecimals);
        if (line.gross != 0) {
            printed.price = shell::roundDecimal(line.cost / line.gross / unit.factor, unit.priceDecimals);
            printed.sum = shell::roundMoney(printed.norm * *printed.price);
        } else {
            printed.sum = shell::roundMoney(100 * line.cost); // no price to multiply: the line's own cost
        }
        total += printed.sum;
        f.lines << printed;
    }
    f.totalFor100 = shell::roundMoney(total);
    f.markupFor100 = shell::roundMoney(f.totalFor100 * markupPercent / 100);
    f.sellingPrice = shell::roundMoney((f.totalFor100 + f.markupFor100) / 100);
    return f;
}

} // namespace costing
