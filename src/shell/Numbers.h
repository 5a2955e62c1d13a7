#pragma once
// One number locale for the whole program: Russian, decimal comma, no group separator,
// whatever the system locale is. Never format or parse numbers with the C library here.

#include <QLocale>
#include <QString>

namespace shell {

const QLocale &ruLocale();

// Shortest text that reads back to the same value, with a decimal comma: 12.5 -> "12,5".
QString formatNumber(double v);
// Fixed two decimals, the "0.00" format: 12.5 -> "12,50".
QString formatAmount(double v);

// A number typed by the user or stored by the program: decimal comma or point, surrounding
// blanks ignored. Sets *ok to false (and returns 0) when the text is not a finite number.
double parseNumber(const QString &text, bool *ok = nullptr);

} // namespace shell
