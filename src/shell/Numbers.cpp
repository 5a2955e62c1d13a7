#include "shell/Numbers.h"

#include <cmath>

namespace shell {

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
    if (v == 0.0)
        v = 0.0; // no "-0"
    return ruLocale().toString(v, 'g', QLocale::FloatingPointShortest);
}

QString formatAmount(double v)
{
    QString s = ruLocale().toString(v, 'f', 2);
    if (s == QStringLiteral("-0,00"))
        s = QStringLiteral("0,00");
    return s;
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
