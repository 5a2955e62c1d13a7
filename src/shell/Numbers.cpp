#include "shell/Numbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// 15 significant digits: what a double holds for sure.
constexpr double kReadableLimit = 1e15;

// The double nearest to the value's 15 significant digits: 0.30000000000000004 is 0.3 and
// 267.49999999999997 is 267.5, as a person who wrote the number meant it.
double readableValue(double v)
{
    return QString::number(v, 'g', 15).toDouble();
}

} // namespace

const QLocale &ruLocale()
{
    static const QLocale locale = [] {
        QLocale l(QLocale::Russian, QLocale::Russia);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

QString formatNumber(double v)
{
    if (!std::isfinite(v))
        return ruLocale().toString(v);
    const double readable = readableValue(v);
    if (readable == 0.0)
        return u"0"_s; // no "-0"
    return ruLocale().toString(readable, 'f', QLocale::FloatingPointShortest);
}

QString formatAmount(double v)
{
    const double rounded = roundMoney(v);
    // Beyond 15 digits a double holds no kopecks: the digits a person reads, and no fraction.
    if (std::isfinite(rounded) && std::fabs(rounded) >= kReadableLimit)
        return formatNumber(rounded) + ruLocale().decimalPoint() + u"00"_s;
    QString s = ruLocale().toString(rounded, 'f', 2);
    if (s == u"-0,00")
        s = u"0,00"_s;
    return s;
}

double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    if (!(std::fabs(value * scale) < kReadableLimit))
        return value; // no digit is left at that place
    const double rounded = std::round(readableValue(value * scale)) / scale; // halves away from zero
    return rounded == 0 ? 0.0 : rounded;
}

double parseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool good = false;
    double v = 0.0;
    if (!t.isEmpty())
        v = QLocale::c().toDouble(t, &good);
    if (good && !std::isfinite(v))
        good = false;
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace shell
