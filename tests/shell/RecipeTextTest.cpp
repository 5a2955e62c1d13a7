// The encoding of recipe-table text: the code page, four digits a character with the
// installation's offset, and what a text that does not decode gives.
#include "fixtures/QStringPrinter.h"
#include "shell/Cp1251.h"
#include "shell/RecipeText.h"

#include <QList>
#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

// Checks the encoding of recipe text in both directions. A character becomes its code on the page
// plus an offset, written as four decimal digits, and decoding takes the same offset off again.
// The page table comes first because the other tests rest on it. A text that does not decode gives
// nullopt, unless a callback that is told the reason answers true, which gives an empty text.
TEST(RecipeText, Cp1251TableAgreesWithTheCodePage)
{
    struct Case { unsigned char code; char16_t ch; };
    const Case cases[] = {
        {0x41, u'A'}, {0xC0, u'А'}, {0xDF, u'Я'}, {0xE0, u'а'}, {0xFF, u'я'}, {0xA8, u'Ё'},
        {0xB8, u'ё'}, {0xB9, u'№'}, {0x88, u'€'}, {0x96, u'–'}, {0xAB, u'«'}, {0xBB, u'»'},
        {0xB2, u'І'}, {0xA5, u'Ґ'}, {0xA0, u'\u00A0'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cp1251ToUnicode(c.code), c.ch) << int(c.code);
        EXPECT_EQ(unicodeToCp1251(c.ch), int(c.code)) << int(c.code);
    }
    // Two bytes mapped to one character could not both come back, so this also shows that the 256
    // entries are distinct.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(unicodeToCp1251(cp1251ToUnicode(static_cast<unsigned char>(code))), code) << code;
    // -1 means "not on the page"; it lies outside 0 to 255 and so cannot be mistaken for a code.
    EXPECT_EQ(unicodeToCp1251(U'€' + 1), -1);
    EXPECT_EQ(unicodeToCp1251(U'😀'), -1);
    EXPECT_EQ(fromCp1251(toCp1251(u"Щи «Русские» №1"_s)), u"Щи «Русские» №1"_s);
}

TEST(RecipeText, EncodingGivesFourDigitsPerCharacterWithTheOffset)
{
    struct Case { const char16_t *text; int offset; const char16_t *encoded; };
    // Щ is code 217 and и is 232, so offset 17 gives 0234 and 0249. The emoji takes two UTF-16
    // units but yields a single group, 0063.
    const Case cases[] = {
        {u"", 0, u""},
        {u"0", 0, u"0048"},
        {u"0", 100, u"0148"},
        {u"Щи", 0, u"02170232"},
        {u"Щи", 17, u"02340249"},
        {u"я", 999, u"1254"},     // the largest code with the largest offset still fits
        {u"a😀", 0, u"00970063"}, // outside the code page: "?"
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeRecipeText(QString::fromUtf16(c.text), c.offset), QString::fromUtf16(c.encoded))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(RecipeText, EveryCharacterOfTheCodePageComesBackWithTheSameOffsetOnly)
{
    QString all;
    for (int code = 1; code < 256; ++code)
        all.append(QChar(cp1251ToUnicode(static_cast<unsigned char>(code))));
    for (int offset : {0, 1, 500, 999})
        EXPECT_EQ(decodeRecipeText(encodeRecipeText(all, offset), offset), all) << offset;
    // р is code 240, written as 0257 with offset 17; read with offset 0 that lies past 255, so the
    // decoding fails.
    EXPECT_NE(decodeRecipeText(encodeRecipeText(u"Борщ"_s, 17), 0), u"Борщ"_s);
}

TEST(RecipeText, DecodingToleratesShortTailsAndRefusesBadGroups)
{
    struct Case { const char *encoded; int offset; std::optional<QString> text; };
    // An empty input is a good text and gives an empty string, not nullopt. "0065" with offset 100
    // would be code -35, and "0256" is one past the last code.
    const Case cases[] = {
        {"", 0, QString()},
        {"0065", 0, u"A"_s},
        {"00657", 0, u"A"_s},                // one trailing character is ignored
        {"006506", 0, u"A"_s + QChar(6)},    // a group of two is read as it is
        {"0165", 100, u"A"_s},
        {"0065", 100, std::nullopt},         // code below 0 with this offset
        {"0256", 0, std::nullopt},           // code above 255
        {"00x5", 0, std::nullopt},           // not a number
        {"0065abcd", 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeRecipeText(QString::fromLatin1(c.encoded), c.offset), c.text) << c.encoded;
}

TEST(RecipeText, ABadTextAsksWithItsReasonAndGoesOnWithAnEmptyTextOnlyWhenTold)
{
    struct Case { const char *encoded; int reason; };
    // "0x66" must not pass as a hexadecimal number. The good group before it is lost too: the
    // result is empty, not "A".
    const Case cases[] = {{"00650x66", kRecipeTextNotANumber}, {"0300", kRecipeTextOutsidePage}};
    for (const Case &c : cases) {
        for (const bool goOn : {true, false}) {
            QList<int> asked;
            const std::optional<QString> text = decodeRecipeText(QString::fromLatin1(c.encoded), 0, [&](int reason) {
                asked << reason;
                return goOn;
            });
            // One bad text brings exactly one question, with its own reason.
            EXPECT_EQ(asked, QList<int>{c.reason}) << c.encoded;
            EXPECT_EQ(text, goOn ? std::optional<QString>(QString()) : std::nullopt) << c.encoded;
        }
    }
    bool asked = false;
    // The lambda sets the flag as it answers, so a single call would be noticed below.
    EXPECT_EQ(decodeRecipeText(u"0065"_s, 0, [&](int) { return asked = true; }), u"A"_s);
    EXPECT_FALSE(asked) << "a good text asks nothing";
    EXPECT_EQ(badRecipeTextQuestion(13), u"Внутренняя ошибка\nПродолжить?\nSet_Str\n13"_s);
}
