// The shared text and number helpers: key groups, outputs of several parts, dates as written,
// month names and the numeric key filter.
#include "fixtures/QStringPrinter.h"
#include "shell/TextHelpers.h"

#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

TEST(TextHelpers, Pad4PadsToFourDigitsAndRefusesFiveWithItsMessage)
{
    struct Case { int n; const char16_t *expected; };
    const Case cases[] = {
        {0, u"0000"}, {7, u"0007"}, {42, u"0042"}, {123, u"0123"}, {9999, u"9999"},
        {10000, nullptr}, {12345, nullptr},
    };
    for (const Case &c : cases) {
        const Result<QString> padded = pad4(c.n);
        ASSERT_EQ(padded.ok(), c.expected != nullptr) << c.n;
        if (padded) {
            EXPECT_EQ(*padded, QString::fromUtf16(c.expected)) << c.n;
        } else {
            EXPECT_EQ(padded.error().text,
                      u"Невозможно обработать данное число: "_s + QString::number(c.n) + u'\n' + u"Длина больше 4"_s);
        }
    }
}

TEST(TextHelpers, KeyNumbersComeFromTheFirstAndLastGroups)
{
    struct Case { const char *key; int first; int last; };
    const Case cases[] = {
        {"", 0, 0}, {"0", 0, 0}, {"blu00030012", 3, 12}, {"mbl0001", 1, 1},
        {"pro000200150007", 2, 7}, {"smn00100002", 10, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(firstNumberOfKey(QString::fromLatin1(c.key)), c.first) << c.key;
        EXPECT_EQ(lastNumberOfKey(QString::fromLatin1(c.key)), c.last) << c.key;
    }
}

TEST(TextHelpers, SumPartsAddsThePartsAndTellsANonNumberFromASum)
{
    struct Case { const char *text; std::optional<double> sum; };
    const Case cases[] = {
        {"150/50", 200.0}, {"100", 100.0}, {"30\\20/10", 60.0}, {"12,5/7.5", 20.0},
        {" 150 / 50 ", 200.0}, {"0", 0.0},
        {"", std::nullopt}, {"150/", std::nullopt}, {"/50", std::nullopt}, {"150//50", std::nullopt},
        {"сто", std::nullopt}, {"150/5O", std::nullopt}, {"1,2,3", std::nullopt},
        {"1e308/1e308", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> got = sumParts(QString::fromUtf8(c.text));
        EXPECT_EQ(got.has_value(), c.sum.has_value()) << c.text;
        if (got && c.sum) {
            EXPECT_DOUBLE_EQ(*got, *c.sum) << c.text;
        }
    }
}

TEST(TextHelpers, DatesInTheWrittenFormAreReadAsQDateReadsThem)
{
    struct Case { const char *text; bool writtenForm; };
    const Case cases[] = {
        {"05.03.2026", true}, {"29.02.2024", true}, {"31.02.2024", true}, {"00.01.2024", true},
        {"5.3.2026", false},  {"05-03-2026", false}, {"0a.03.2026", false}, {"05.03.2026 ", false},
        {"", false},          {"05.03.+026", false},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const std::optional<QDate> got = dateInWrittenForm(text);
        EXPECT_EQ(got.has_value(), c.writtenForm) << c.text;
        if (got) {
            EXPECT_EQ(*got, QDate::fromString(text, u"dd.MM.yyyy"_s)) << c.text;
        }
    }
}

TEST(TextHelpers, MonthNamesInBothFormsAndCases)
{
    struct Case { int month; MonthForm form; LetterCase letters; const char16_t *name; };
    const Case cases[] = {
        {3, MonthForm::Genitive, LetterCase::Lower, u"марта"},
        {3, MonthForm::Nominative, LetterCase::Capitalised, u"Март"},
        {1, MonthForm::Nominative, LetterCase::Lower, u"январь"},
        {1, MonthForm::Genitive, LetterCase::Capitalised, u"Января"},
        {5, MonthForm::Genitive, LetterCase::Lower, u"мая"},
        {12, MonthForm::Genitive, LetterCase::Lower, u"декабря"},
        {13, MonthForm::Nominative, LetterCase::Lower, u""},
        {0, MonthForm::Genitive, LetterCase::Capitalised, u""},
        {-1, MonthForm::Nominative, LetterCase::Lower, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(monthName(c.month, c.form, c.letters), QString::fromUtf16(c.name)) << c.month;
    EXPECT_EQ(monthName(8), u"август");
}

TEST(TextHelpers, NumericKeyFilterAdmitsDigitsCommaAndControlCodes)
{
    for (int code = 0; code <= 26; ++code)
        EXPECT_TRUE(isNumericKey(code)) << code;
    for (char c : QByteArrayLiteral("0123456789,")) {
        if (c) {
            EXPECT_TRUE(isNumericKey(c)) << c;
        }
    }
    for (int code : {27, 32, int('.'), int('-'), int('+'), int('a'), int('e'), 0x0431, -1, 0x10000})
        EXPECT_FALSE(isNumericKey(code)) << code;
}
