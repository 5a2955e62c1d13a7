/*
 * Turns prices and mark-ups into display text, the price in the shared amount format, the mark-up
 * rounded to two decimals and stripped of needless zeros.
 */
#include "costing/CostFigures.h"

#include "shell/Numbers.h"

#include <cmath>

namespace costing {

QString formatPrice(double value)
{
    return shell::formatAmount(value);
}

QString formatMarkup(double value)
{
    if (!std::isfinite(value))
        return shell::formatNumber(value);
    const double rounded = shell::roundMoney(value);
    // Two decimals of the rounded value are exact in text.
    const QString digits = QString::number(std::fabs(rounded), 'f', 2);
    QString whole = digits.left(digits.size() - 3);
    QString frac = digits.right(2);
    if (whole == u"0")
        whole.clear();
    while (!frac.isEmpty() && frac.back() == u'0')
        frac.chop(1);
    // The decimal comma stays even with nothing beside it: 0.5 gives ",5", 25 gives "25," and 0 a
    // lone ",".
    QString text = whole + shell::ruLocale().decimalPoint().front() + frac;
    if (rounded < 0)
        text.prepend(u'-');
    return text;
}

} // namespace costing
