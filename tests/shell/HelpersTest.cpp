/*
 * Table-driven checks of the free helper functions: padding, key parsing, the code page table,
 * text encoding, sums, month names, key filtering and selection. Code_Str and Set_Str take their
 * offset from appState().codeOffset, while encodeText and decodeText get it as an argument, so
 * both routes are tested. Helpers that open a message box run under a ScopedRecordingDialogs,
 * which records the boxes and supplies scripted answers. The fixture resets the process before
 * each test, because the offset and the end-of-program hook are shared state that would carry over
 * into the next test.
 */
#include "fixtures/TestEnv.h"
#include "QStringPrinter.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Cp1251.h"
#include "shell/Helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

namespace {

class Helpers : public ::testing::Test
{
protected:
    void SetUp() override { testenv::resetProcess(); }
    // The hook outlives the test that sets it, so it is cleared here even when an assertion ended
    // that test early.
    void TearDown() override { setEndProgramHook(nullptr); }
};

// Kept at namespace scope because the hook is a plain function and cannot capture a local counter.
// A test that uses it must set it to 0 first.
int g_endRequests = 0;
void countEnd(int) { ++g_endRequests; }

} // namespace

// 9999 is the largest number that fits. 10000 gives an empty text and exactly one box, which
// quotes the refused number.
TEST_F(Helpers, Pad4PadsToFourDigitsAndRefusesFiveWithAMessage)
{
    struct Case { int n; const char16_t *expected; bool message; };
    const Case cases[] = {
        {0, u"0000", false}, {7, u"0007", false}, {42, u"0042", false}, {123, u"0123", false},
        {9999, u"9999", false}, {10000, u"", true}, {12345, u"", true},
    };
    for (const Case &c : cases) {
        // A new recorder for each case, so the message count belongs to this one call.
        platform::ScopedRecordingDialogs dialogs;
        EXPECT_EQ(Pad4(c.n), QString::fromUtf16(c.expected)) << c.n;
        // ASSERT rather than EXPECT: messages[0] below must not be read from an empty list.
        ASSERT_EQ(dialogs.messages.size(), c.message ? 1 : 0) << c.n;
        if (c.message) {
            EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
            EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Невозможно обработать данное число: ")
                                                    + QString::number(c.n) + u'\n' + u"Длина больше 4"_s);
            EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
            EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::Ok);
        }
    }
}

// A key is a letter prefix followed by groups of four digits. In "pro000200150007" the groups are
// 2, 15 and 7, so first is 2, last is 7 and the middle one is passed over. With one group, as in
// "mbl0001", both functions give the same number, and without any group both give 0.
TEST_F(Helpers, KeyNumbersComeFromTheFirstAndLastGroups)
{
    struct Case { const char *key; int first; int last; };
    const Case cases[] = {
        {"", 0, 0}, {"0", 0, 0}, {"blu00030012", 3, 12}, {"mbl0001", 1, 1},
        {"pro000200150007", 2, 7}, {"smn00100002", 10, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FirstNumOfKey(QString::fromLatin1(c.key)), c.first) << c.key;
        EXPECT_EQ(LastNumOfKey(QString::fromLatin1(c.key)), c.last) << c.key;
    }
}

TEST_F(Helpers, Cp1251TableAgreesWithTheCodePage)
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
    // Going there and back over all 256 bytes means that no two bytes may share a character,
    // including any byte to which the code page assigns none.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(unicodeToCp1251(cp1251ToUnicode(static_cast<unsigned char>(code))), code) << code;
    // -1 marks a character outside the code page. It cannot be mistaken for a code, since those
    // run from 0 to 255.
    EXPECT_EQ(unicodeToCp1251(U'€' + 1), -1);
    EXPECT_EQ(unicodeToCp1251(U'😀'), -1);
    EXPECT_EQ(fromCp1251(toCp1251(u"Щи «Русские» №1"_s)), u"Щи «Русские» №1"_s);
}

// Each group is the code plus the offset, padded to four digits. «Щ» is 217 and «и» is 232, so
// offset 17 gives 0234 and 0249. For «я» with offset 999 the sum is 255 + 999 = 1254. The emoji
// takes two UTF-16 units in the QString but yields a single "?", code 63.
TEST_F(Helpers, EncodingGivesFourDigitsPerCharacterWithTheOffset)
{
    struct Case { const char16_t *text; int offset; const char16_t *encoded; };
    const Case cases[] = {
        {u"", 0, u""},
        {u"0", 0, u"0048"},
        {u"0", 100, u"0148"},
        {u"Щи", 0, u"02170232"},
        {u"Щи", 17, u"02340249"},
        {u"я", 999, u"1254"},        // the largest code with the largest offset still fits
        {u"a😀", 0, u"00970063"},    // outside the code page: "?"
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeText(QString::fromUtf16(c.text), c.offset), QString::fromUtf16(c.encoded))
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(Helpers, EncodingRoundTripsEveryCharacterOfTheCodePage)
{
    QString all;
    // Starts at 1, so the text holds 255 characters and no null character.
    for (int code = 1; code < 256; ++code)
        all.append(QChar(cp1251ToUnicode(static_cast<unsigned char>(code))));
    for (int offset : {0, 1, 500, 999}) {
        // Code_Str and Set_Str both read this offset, so it must stay the same between the two
        // calls.
        appState().codeOffset = offset;
        platform::ScopedRecordingDialogs dialogs;
        EXPECT_EQ(Set_Str(Code_Str(all)), all) << offset;
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

// Decoding subtracts the offset from each group and accepts results from 0 to 255. "0165" with
// offset 100 gives 65, "A", but "0065" gives -35 and is refused. One bad group refuses the whole
// text, as "0065abcd" shows, even though its first group is good.
TEST_F(Helpers, DecodingToleratesShortTailsAndRefusesBadGroups)
{
    struct Case { const char *encoded; int offset; std::optional<QString> text; };
    // The empty input gives an optional that holds an empty text. That is a success, unlike
    // nullopt.
    const Case cases[] = {
        {"", 0, QString()},
        {"0065", 0, QStringLiteral("A")},
        {"00657", 0, QStringLiteral("A")},       // one trailing character is ignored
        {"006506", 0, QStringLiteral("A") + QChar(6)}, // a group of two is read as it is
        {"0165", 100, QStringLiteral("A")},
        {"0065", 100, std::nullopt},             // code below 0 with this offset
        {"0256", 0, std::nullopt},               // code above 255
        {"00x5", 0, std::nullopt},               // not a number
        {"0065abcd", 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QString> got = decodeText(QString::fromLatin1(c.encoded), c.offset);
        EXPECT_EQ(got.has_value(), c.text.has_value()) << c.encoded;
        // Compared only when both hold a value, because dereferencing an empty optional is
        // undefined.
        if (got && c.text) {
            EXPECT_EQ(*got, *c.text) << c.encoded;
        }
    }
}

// "0065" decodes but "0x66" is not a decimal number, so the box ends in 13. "0300" is a number yet
// is refused too, and its box ends in 5. Yes lets the program go on with an empty text, while No
// calls the hook.
TEST_F(Helpers, SetStrAsksOnABadTextAndEndsTheProgramOnNo)
{
    setEndProgramHook(&countEnd);
    g_endRequests = 0;
    {
        platform::ScopedRecordingDialogs dialogs;
        dialogs.answers = {platform::Answer::Yes};
        EXPECT_EQ(Set_Str(QStringLiteral("00650x66")), QString()); // what was decoded is dropped
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
        EXPECT_EQ(dialogs.messages[0].text, u"Внутренняя ошибка\nПродолжить?\nSet_Str\n13"_s);
        EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
        EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
        EXPECT_EQ(g_endRequests, 0);
    }
    {
        platform::ScopedRecordingDialogs dialogs;
        dialogs.answers = {platform::Answer::No};
        Set_Str(QStringLiteral("0300"));
        EXPECT_EQ(dialogs.lastText(), u"Внутренняя ошибка\nПродолжить?\nSet_Str\n5"_s);
        // With the hook in place Set_Str returns after No, so the count can be read here.
        EXPECT_EQ(g_endRequests, 1);
    }
}

// Both slashes separate parts, and comma and point both serve as the decimal mark: "12,5/7.5" is
// 12.5 + 7.5 = 20. An empty part spoils the whole sum, so "150/" has no value rather than 150.
TEST_F(Helpers, SumPartsAddsThePartsAndTellsANonNumberFromASum)
{
    struct Case { const char *text; std::optional<double> sum; };
    const Case cases[] = {
        {"150/50", 200.0}, {"100", 100.0}, {"30\\20/10", 60.0}, {"12,5/7.5", 20.0},
        {" 150 / 50 ", 200.0}, {"0", 0.0},
        {"", std::nullopt}, {"150/", std::nullopt}, {"/50", std::nullopt}, {"150//50", std::nullopt},
        {"сто", std::nullopt}, {"150/5O", std::nullopt}, {"1,2,3", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> got = SumPartsChecked(QString::fromUtf8(c.text));
        EXPECT_EQ(got.has_value(), c.sum.has_value()) << c.text;
        if (got && c.sum) {
            EXPECT_DOUBLE_EQ(*got, *c.sum) << c.text;
        }
        // SumParts turns a missing sum into 0, so its callers cannot tell "0" from "сто".
        // SumPartsChecked can.
        EXPECT_DOUBLE_EQ(SumParts(QString::fromUtf8(c.text)), c.sum.value_or(0.0)) << c.text;
    }
}

TEST_F(Helpers, MonthNamesInBothFormsFromANumberOrItsText)
{
    struct Case { QVariant month; bool capitalise; bool genitive; const char16_t *name; };
    const Case cases[] = {
        {3, false, true, u"марта"}, {QStringLiteral("03"), true, false, u"Март"},
        {1, false, false, u"январь"}, {1, true, true, u"Января"}, {12, false, true, u"декабря"},
        {QStringLiteral("12"), true, true, u"Декабря"}, {5, false, true, u"мая"},
        {13, false, false, u""}, {0, true, true, u""}, {QStringLiteral("ab"), false, false, u""},
        {QVariant(), false, false, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Month_Str(c.month, c.capitalise, c.genitive), QString::fromUtf16(c.name))
            << c.month.toString().toStdString();
}

// The point is refused here although SumParts reads it. 0x0431 is in the list because its low byte
// is 0x31, the digit 1: a filter that cut the code down to eight bits would let that letter
// through.
TEST_F(Helpers, NumericKeyFilterAdmitsDigitsCommaAndControlCodes)
{
    for (int code = 0; code <= 26; ++code)
        EXPECT_TRUE(IsNumKey(code)) << code;
    for (char c : QByteArrayLiteral("0123456789,")) {
        if (c) {
            EXPECT_TRUE(IsNumKey(c)) << c;
        }
    }
    for (int code : {27, 32, int('.'), int('-'), int('+'), int('a'), int('e'), 0x0431, -1})
        EXPECT_FALSE(IsNumKey(code)) << code;
}

TEST_F(Helpers, SelectAllTextSelectsTheFocusedTextBoxOnly)
{
    QWidget window;
    auto *edit = new QLineEdit(QStringLiteral("Борщ"), &window);
    auto *other = new QLineEdit(QStringLiteral("Щи"), &window);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // Both boxes start with nothing selected, so a selection found later can only come from
    // SelectAllText.
    edit->deselect();
    other->deselect();
    // Focus needs an active window. Without it SelectAllText would have no text box to act on, and
    // the checks below would say nothing about it.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    SelectAllText();
    EXPECT_EQ(edit->selectedText(), u"Борщ");
    EXPECT_TRUE(other->selectedText().isEmpty());
}
