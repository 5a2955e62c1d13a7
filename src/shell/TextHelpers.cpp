/*
 * Turns numbers, tree keys and typed texts into the forms the rest of the program works with, and
 * back. The functions are independent of one another and keep nothing between calls except
 * constant tables and patterns. Input that cannot be used is reported through the return value: an
 * Error, an empty optional, an empty string or 0.
 */
#include "shell/TextHelpers.h"

#include "shell/Numbers.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace shell {

Result<QString> pad4(int n)
{
    const QString s = QString::number(n);
    // The minus sign counts as a character: -12 becomes "0-12" and -1234 is refused.
    if (s.size() > 4)
        return Error(u"Невозможно обработать данное число: "_s + s + u'\n' + u"Длина больше 4"_s, s);
    return QString(4 - s.size(), u'0') + s;
}

int firstNumberOfKey(const QString &key)
{
    if (key.isEmpty() || key == u"0")
        return 0;
    // In "abc00120007" this takes "0012", so 12, while lastNumberOfKey gives 7. A piece that is
    // missing or not a number gives 0.
    return key.mid(3, 4).toInt();
}

int lastNumberOfKey(const QString &key)
{
    if (key.isEmpty())
        return 0;
    return key.right(4).toInt();
}

std::optional<double> sumParts(const QString &text)
{
    static const QRegularExpression separators(u"[/\\\\]"_s);
    double sum = 0.0;
    const QStringList parts = text.split(separators);
    for (const QString &part : parts) {
        bool ok = false;
        const double v = parseNumber(part, &ok);
        if (!ok)
            return std::nullopt;
        sum += v;
    }
    // Parts such as 1e308/1e308 add up beyond the range of numbers: no output either.
    if (!std::isfinite(sum))
        return std::nullopt;
    return sum;
}

QString monthName(int month, MonthForm form, LetterCase letterCase)
{
    static const char16_t *const nominative[12] = {
        u"январь", u"февраль", u"март", u"апрель", u"май", u"июнь",
        u"июль", u"август", u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};
    static const char16_t *const genitive[12] = {
        u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня",
        u"июля", u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
    if (month < 1 || month > 12)
        return QString();
    QString name = QString::fromUtf16(form == MonthForm::Genitive ? genitive[month - 1] : nominative[month - 1]);
    if (letterCase == LetterCase::Capitalised)
        name[0] = name[0].toUpper();
    return name;
}

bool isNumericKey(int code)
{
    if (code >= 0 && code <= 26)
        return true;
    static const QString allowed = u"0123456789,"_s;
    // The range is checked before narrowing to 16 bits; otherwise 0x10030 would be cut to 0x0030
    // and pass as "0".
    return code > 0 && code < 0x10000 && allowed.contains(QChar(char16_t(code)));
}

std::optional<QDate> dateInWrittenForm(const QString &text)
{
    // The length is tested first, so every index read below, up to 9, exists.
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    // Gives -1 at the first character other than 0..9; a real value is never negative, so the two
    // cannot be confused.
    auto digits = [&text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    const int day = digits(0, 2), month = digits(3, 2), year = digits(6, 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    return QDate(year, month, day);
}

} // namespace shell
