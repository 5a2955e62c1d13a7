#pragma once
// One number locale for the whole program: Russian, decimal comma, no group separator,
// whatever the system locale is. Never format or parse numbers with the C library here.

#include <QLocale>
#include <QString>

namespace shell {

const QLocale &ruLocale();

// A number as a person reads it: plain decimal form with a decimal comma, never an exponent,
// and no binary noise (the 15 significant digits a double holds for sure):
// 12.5 -> "12,5", 100000 -> "100000", 0.0001 -> "0,0001", 0.1 + 0.2 -> "0,3".
QString formatNumber(double v);
// An amount of money: two decimals, the "0.00" format, rounded as roundMoney does:
// 12.5 -> "12,50", 2.675 -> "2,68".
QString formatAmount(double v);

// The value rounded to `decimals` places half away from zero, taken as the decimal number a
// person reads (the 15 significant digits of the double): 2.675 -> 2.68, 1.005 -> 1.01,
// -0.125 -> -0.13. Every amount of money the program shows or prints rounds this way.
double roundDecimal(double value, int decimals);
inline double roundMoney(double value)
{
    return roundDecimal(value, 2);
}

// A number typed by the user or stored by the program: decimal comma or point, surrounding
// blanks ignored. Sets *ok to false (and returns 0) when the text is not a finite number.
double parseNumber(const QString &text, bool *ok = nullptr);

} // namespace shell
