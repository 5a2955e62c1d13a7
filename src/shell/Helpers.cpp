#include "shell/Helpers.h"

#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Cp1251.h"
#include "shell/Numbers.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace shell {

namespace {

const QString kProgramTitle = QStringLiteral("Себестой");

[[noreturn]] void defaultEnd(int exitCode)
{
    std::exit(exitCode);
}

EndProgramHook g_endHook = nullptr;

// Error numbers shown by Set_Str, as the program always numbered them.
constexpr int kErrTypeMismatch = 13;
constexpr int kErrInvalidCall = 5;

// One four-character group as an integer: digits with an optional sign, nothing else.
std::optional<int> groupValue(QStringView group)
{
    // Four plain digits, as the encoding writes them: read directly (a recipe base decodes
    // hundreds of thousands of groups).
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
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!re.match(group).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = group.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The decoding with the reason of a failure (an error number), for Set_Str's question.
std::optional<QString> decode(const QString &encoded, int offset, int *error)
{
    QString out;
    out.reserve(encoded.size() / 4);
    for (qsizetype b = 0; b + 1 < encoded.size(); b += 4) {
        const std::optional<int> v = groupValue(QStringView(encoded).mid(b, 4));
        if (!v) {
            *error = kErrTypeMismatch;
            return std::nullopt;
        }
        const int code = *v - offset;
        if (code < 0 || code > 255) {
            *error = kErrInvalidCall;
            return std::nullopt;
        }
        out.append(QChar(cp1251ToUnicode(static_cast<unsigned char>(code))));
    }
    return out;
}

} // namespace

QString Pad4(int n)
{
    const QString s = QString::number(n);
    switch (s.size()) {
    case 1: return QStringLiteral("000") + s;
    case 2: return QStringLiteral("00") + s;
    case 3: return u'0' + s;
    case 4: return s;
    default:
        platform::dialogs().message(kProgramTitle,
                                    QStringLiteral("Невозможно обработать данное число: ") + s
                                        + u'\n' + QStringLiteral("Длина больше 4"),
                                    platform::Icon::Error, platform::Buttons::Ok);
        return QString();
    }
}

int FirstNumOfKey(const QString &key)
{
    if (key.isEmpty() || key == u"0")
        return 0;
    return key.mid(3, 4).toInt();
}

int LastNumOfKey(const QString &key)
{
    if (key.isEmpty())
        return 0;
    return key.right(4).toInt();
}

int installationOffset()
{
    return appState().codeOffset;
}

QString encodeText(const QString &text, int offset)
{
    QString out;
    out.reserve(text.size() * 4);
    for (const char32_t ch : text.toUcs4()) {
        int code = unicodeToCp1251(ch);
        if (code < 0)
            code = '?';
        out += QString::number(code + offset).rightJustified(4, u'0');
    }
    return out;
}

std::optional<QString> decodeText(const QString &encoded, int offset)
{
    int error = 0;
    return decode(encoded, offset, &error);
}

std::optional<QString> decodeText(const QString &encoded, int offset, int *errorNumber)
{
    int error = 0;
    std::optional<QString> text = decode(encoded, offset, &error);
    if (errorNumber)
        *errorNumber = text ? 0 : error;
    return text;
}

QString Code_Str(const QString &text)
{
    return encodeText(text, installationOffset());
}

QString Set_Str(const QString &encoded)
{
    int error = 0;
    if (std::optional<QString> text = decode(encoded, installationOffset(), &error))
        return *text;
    const QString question = QStringLiteral("Внутренняя ошибка") + u'\n' + QStringLiteral("Продолжить?")
                             + u'\n' + QStringLiteral("Set_Str") + u'\n' + QString::number(error);
    if (platform::dialogs().message(kProgramTitle, question, platform::Icon::Error,
                                    platform::Buttons::YesNo)
        != platform::Answer::Yes) {
        endProgram(1);
    }
    return QString();
}

EndProgramHook setEndProgramHook(EndProgramHook hook)
{
    EndProgramHook previous = g_endHook;
    g_endHook = hook;
    return previous;
}

void endProgram(int exitCode)
{
    if (g_endHook)
        g_endHook(exitCode);
    else
        defaultEnd(exitCode);
}

std::optional<double> SumPartsChecked(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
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

double SumParts(const QString &text)
{
    return SumPartsChecked(text).value_or(0.0);
}

QString Month_Str(const QVariant &month, bool capitalise, bool genitive)
{
    static const char16_t *const nominative[12] = {
        u"январь", u"февраль", u"март", u"апрель", u"май", u"июнь",
        u"июль", u"август", u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};
    static const char16_t *const genitiveForms[12] = {
        u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня",
        u"июля", u"августа", u"сентября", u"октября", u"ноября", u"декабря"};

    bool ok = false;
    int m = 0;
    if (month.typeId() == QMetaType::QString)
        m = month.toString().trimmed().toInt(&ok);
    else
        m = month.toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return QString();
    QString name = QString::fromUtf16(genitive ? genitiveForms[m - 1] : nominative[m - 1]);
    if (capitalise)
        name[0] = name[0].toUpper();
    return name;
}

bool IsNumKey(int code)
{
    if (code >= 0 && code <= 26)
        return true;
    static const QString allowed = QStringLiteral("0123456789,");
    return code > 0 && code < 0x10000 && allowed.contains(QChar(char16_t(code)));
}

} // namespace shell
