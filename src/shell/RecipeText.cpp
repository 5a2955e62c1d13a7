/*
 * Writes text as four-character groups, one per character, each holding the Windows-1251 code plus
 * an offset, and reads it back. Decoding must use the offset of the encoding. It stops at the
 * first bad group and drops the characters already read; the handler then chooses between an empty
 * text and no value.
 */
#include "shell/RecipeText.h"

#include "shell/Cp1251.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// One group as an integer: digits with an optional sign and blanks around, nothing else.
std::optional<int> groupValue(QStringView group)
{
    // Four plain digits, as the encoding writes them, are read directly: a recipe base decodes
    // hundreds of thousands of groups.
    if (group.size() == 4) {
        int v = 0;
        bool digits = true;
        for (QChar c : group) {
            digits = digits && c >= u'0' && c <= u'9';
            v = v * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return v;
    }
    static const QRegularExpression re(u"^\\s*[+-]?\\d+\\s*$"_s);
    if (!re.match(group).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = group.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QString encodeRecipeText(const QString &text, int offset)
{
    QString out;
    out.reserve(text.size() * 4);
    for (const char32_t ch : text.toUcs4()) {
        int code = unicodeToCp1251(ch);
        if (code < 0)
            code = '?';
        // With offset 100, "А" (code 192) becomes "0292". The sum must stay within 0 to 9999, or
        // the groups lose their fixed shape.
        out += QString::number(code + offset).rightJustified(4, u'0');
    }
    return out;
}

std::optional<QString> decodeRecipeText(const QString &encoded, int offset, const BadRecipeTextHandler &onBadText)
{
    QString out;
    out.reserve(encoded.size() / 4);
    int error = 0;
    // A last group of two or three characters is still read; a single leftover character is
    // ignored.
    for (qsizetype b = 0; b + 1 < encoded.size() && error == 0; b += 4) {
        const std::optional<int> v = groupValue(QStringView(encoded).mid(b, 4));
        const int code = v ? *v - offset : -1;
        if (!v)
            error = kRecipeTextNotANumber;
        else if (code < 0 || code > 255)
            error = kRecipeTextOutsidePage;
        else
            out.append(QChar(cp1251ToUnicode(static_cast<unsigned char>(code))));
    }
    if (error == 0)
        return out;
    // True from the handler means carry on with an empty text; without a handler the result is
    // nullopt.
    if (onBadText && onBadText(error))
        return QString();
    return std::nullopt;
}

QString badRecipeTextQuestion(int errorNumber)
{
    return u"Внутренняя ошибка"_s + u'\n' + u"Продолжить?"_s + u'\n' + u"Set_Str"_s + u'\n'
           + QString::number(errorNumber);
}

} // namespace shell
