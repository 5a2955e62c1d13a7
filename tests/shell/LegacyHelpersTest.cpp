// Transitional: the old names of the helpers keep their boxes and questions for the code that
// still calls them. Remove with shell/Helpers.h.
#include "QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Helpers.h"

#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

namespace {

class LegacyHelpers : public ::testing::Test
{
protected:
    void SetUp() override { testenv::resetProcess(); }
    // Clears the hook after every test, so that a later Set_Str does not call this file's counter.
    void TearDown() override { setEndProgramHook(nullptr); }
};

// The unnamed namespace gives this file a counter of its own, separate from any other of the same
// name.
int g_endRequests = 0;
void countEnd(int) { ++g_endRequests; }

} // namespace

TEST_F(LegacyHelpers, Pad4ShowsItsMessageAndGivesAnEmptyText)
{
    platform::ScopedRecordingDialogs dialogs;
    EXPECT_EQ(Pad4(42), u"0042");
    // Checked before the refused number is passed, since one recorder collects the boxes of both
    // calls.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(Pad4(10000), QString());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
    EXPECT_EQ(dialogs.messages[0].text, u"Невозможно обработать данное число: 10000\nДлина больше 4"_s);
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::Ok);
}

TEST_F(LegacyHelpers, CodeStrAndSetStrUseTheInstallationOffset)
{
    // Set before either call, because encoding and decoding both read it. «Щ» is 217 + 17 = 234
    // and «и» is 232 + 17 = 249.
    appState().codeOffset = 17;
    EXPECT_EQ(Code_Str(u"Щи"_s), u"02340249");
    platform::ScopedRecordingDialogs dialogs;
    EXPECT_EQ(Set_Str(u"02340249"_s), u"Щи");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LegacyHelpers, SetStrAsksOnABadTextAndEndsTheProgramOnNo)
{
    setEndProgramHook(&countEnd);
    // Zeroed once for both blocks: the count must still be 0 after Yes and reach 1 after No.
    g_endRequests = 0;
    {
        platform::ScopedRecordingDialogs dialogs;
        dialogs.answers = {platform::Answer::Yes};
        // The first group decodes to "A", but the bad second group makes the result empty instead
        // of partial.
        EXPECT_EQ(Set_Str(u"00650x66"_s), QString()); // what was decoded is dropped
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
        // The return value is not checked, because after No only the question and the end request
        // matter.
        Set_Str(u"0300"_s);
        EXPECT_EQ(dialogs.lastText(), u"Внутренняя ошибка\nПродолжить?\nSet_Str\n5"_s);
        EXPECT_EQ(g_endRequests, 1);
    }
}

// "03" and 3 name the same month, so a leading zero does no harm. A month past 12, a text that is
// not a number and an invalid QVariant all give an empty name without an error.
TEST_F(LegacyHelpers, MonthStrTakesTheMonthAsANumberOrItsText)
{
    struct Case { QVariant month; bool capitalise; bool genitive; const char16_t *name; };
    const Case cases[] = {
        {3, false, true, u"марта"}, {u"03"_s, true, false, u"Март"}, {u"12"_s, true, true, u"Декабря"},
        {13, false, false, u""}, {u"ab"_s, false, false, u""}, {QVariant(), false, false, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Month_Str(c.month, c.capitalise, c.genitive), QString::fromUtf16(c.name))
            << c.month.toString().toStdString();
}

TEST_F(LegacyHelpers, DecodeTextTellsWhyATextDoesNotDecode)
{
    // Starts at -1 so that the 0 checked below must have been written by decodeText and is not
    // left over.
    int reason = -1;
    EXPECT_EQ(decodeText(u"0065"_s, 0, &reason), u"A"_s);
    EXPECT_EQ(reason, 0);
    EXPECT_EQ(decodeText(u"00x5"_s, 0, &reason), std::nullopt);
    // The same 13 that Set_Str shows as the last line of its question for a group that is not a
    // number.
    EXPECT_EQ(reason, 13);
    // The trailing slash leaves an empty second part, so the sum is 0 and not 150.
    EXPECT_DOUBLE_EQ(SumParts(u"150/"_s), 0.0);
}
