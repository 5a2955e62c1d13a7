/*
 * Turns a written price into a double in stages: the currency suffix goes first, then blanks and
 * apostrophes, then the sign, and what is left is split into whole and fractional digits according
 * to its commas and points. The result is rebuilt with a plain point and converted independently
 * of the user's locale. A text that fails at one of the stages gives an empty optional, never a
 * partial number.
 */
#include "catalogue/PriceText.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

bool isGroupingBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == u'\''
        || c == QChar(0x2019);
}

// At most one suffix is removed, in any letter case. "12,50 руб." loses four characters, and the
// second trim removes the blank that stood before them.
QString withoutCurrency(QString text)
{
    text = text.trimmed();
    static const QStringList suffixes = {u"₽"_s, u"руб."_s, u"руб"_s, u"р."_s, u"р"_s, u"rub"_s};
    for (const QString &s : suffixes) {
        if (text.endsWith(s, Qt::CaseInsensitive)) {
            text.chop(s.size());
            break;
        }
    }
    return text.trimmed();
}

// Accepts ASCII digits alone, whereas QChar::isDigit would let digits of other scripts through.
// Empty text is not a number here, so callers test for an allowed empty part themselves.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Digits grouped by `sep`: the first group of one to three digits, every later one of three.
bool groupsOfThree(QStringView s, QChar sep)
{
    // "1.234.567" splits into 1, 234 and 567 and passes; "12.34" fails on its two-digit second
    // group. Splitting yields at least one piece, so first() is valid.
    const QList<QStringView> groups = s.split(sep);
    if (groups.first().size() > 3 || !allDigits(groups.first()))
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3 || !allDigits(groups[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<double> parsePriceText(const QString &text)
{
    QString s;
    for (const QChar c : withoutCurrency(text)) {
        if (!isGroupingBlank(c))
            s += c;
    }
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(QChar(0x2212))) {
        negative = true;
        s.remove(0, 1);
    }
    if (s.isEmpty())
        return std::nullopt;

    const qsizetype commas = s.count(u',');
    const qsizetype points = s.count(u'.');
    QString integer = s;
    QString fraction;
    auto splitAtLast = [&](QChar decimal) {
        const qsizetype at = s.lastIndexOf(decimal);
        integer = s.left(at);
        fraction = s.mid(at + 1);
    };
    // For "1.234,50" the comma stands last and becomes the decimal sign; "1.234" passes the group
    // check and turns into 1234, with 50 as the fraction. A decimal sign that occurs twice, as in
    // "1.234,5,6", is refused.
    if (commas > 0 && points > 0) {
        const QChar decimal = s.lastIndexOf(u',') > s.lastIndexOf(u'.') ? u',' : u'.';
        const QChar group = decimal == u',' ? u'.' : u',';
        if (s.count(decimal) != 1)
            return std::nullopt;
        splitAtLast(decimal);
        if (!groupsOfThree(integer, group))
            return std::nullopt;
        integer.remove(group);
    } else if (commas == 1 || points == 1) {
        // A lone separator is decimal whatever follows it, so "1.234" reads as 1.234 and not as
        // 1234.
        splitAtLast(commas == 1 ? u',' : u'.');
    } else if (commas > 1 || points > 1) {
        const QChar group = commas > 1 ? u',' : u'.';
        if (!groupsOfThree(s, group))
            return std::nullopt;
        integer.remove(group);
    }
    // One side may be missing: ",5" gives 0.5 and "5," gives 5. A separator with no digits at all
    // is refused.
    if (integer.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if ((!integer.isEmpty() && !allDigits(integer)) || (!fraction.isEmpty() && !allDigits(fraction)))
        return std::nullopt;
    bool ok = false;
    const QString plain = (integer.isEmpty() ? u"0"_s : integer) + (fraction.isEmpty() ? QString() : u'.' + fraction);
    // The C locale expects the point that was just put in. The finite check refuses a digit string
    // too long for a double.
    const double v = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

} // namespace catalogue
