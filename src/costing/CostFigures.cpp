#include "costing/CostFigures.h"

#include "model/DishCost.h"
#include "shell/Numbers.h"

#include <cmath>

namespace costing {

DishFigures dishFigures(double cost, double sv)
{
    DishFigures f;
    f.S = cost;
    f.T = 100 * cost;
    f.A = 100 * cost * sv / 100;
    f.R = (100 + sv) * cost / 100;
    return f;
}

DishFigures dishFigures(const QList<model::DishLine> &lines, double sv)
{
    return dishFigures(model::dishCost(lines), sv);
}

std::optional<double> unitPrice(double en, double brutto)
{
    if (brutto == 0)
        return std::nullopt;
    return en / brutto;
}

QString formatPrice(double value)
{
    return shell::formatAmount(value);
}

QString formatMarkup(double value)
{
    const QChar sep = shell::ruLocale().decimalPoint().front();
    if (!std::isfinite(value))
        return shell::formatNumber(value);

    // Round as a decimal number of 15 significant digits, half away from zero, so that 2.675
    // gives 2,68 as the user reads it, not 2,67 as the binary value would.
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();

    QString intPart;
    QString fracPart;
    if (exponent >= 0) {
        const int intLen = exponent + 1;
        if (intLen >= digits.size()) {
            intPart = digits + QString(intLen - digits.size(), u'0');
        } else {
            intPart = digits.left(intLen);
            fracPart = digits.mid(intLen);
        }
    } else {
        fracPart = QString(-exponent - 1, u'0') + digits;
    }

    // Keep three fraction digits to round the second.
    while (fracPart.size() < 3)
        fracPart += u'0';
    QString kept = intPart + fracPart.left(2);
    if (fracPart.at(2) >= u'5') {
        qsizetype i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept.at(i) == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            kept.prepend(u'1');
    }
    QString whole = kept.left(kept.size() - 2);
    QString frac = kept.right(2);
    while (!whole.isEmpty() && whole.front() == u'0')
        whole.remove(0, 1);
    while (!frac.isEmpty() && frac.back() == u'0')
        frac.chop(1);

    QString text = whole + sep + frac;
    if (value < 0 && !(whole.isEmpty() && frac.isEmpty()))
        text.prepend(u'-');
    return text;
}

} // namespace costing
