// Transitional: the settings as free functions (shell/Settings.h), which other areas still call.
// Remove with them.
#include "QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace shell;

namespace {

class LegacySettings : public ::testing::Test
{
protected:
    // The tests count on a store without leftovers: one reads defaults for absent keys, and
    // another lists exactly which keys were written.
    void SetUp() override { testenv::resetProcess(); }

    // Opens the settings file with a QSettings of its own, so a test sees which keys were really
    // stored and not what the free functions answer. Sorting makes the list comparable whatever
    // order the file has.
    static QStringList storedCalcKeys()
    {
        QSettings s(settingsFilePath(), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Calc"));
        QStringList keys = s.childKeys();
        keys.sort();
        return keys;
    }
};

// The order counts, since the tests compare whole lists: these names belong to Menu1, Menu2 and
// Menu3.
const QStringList kDefaults = {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                               QStringLiteral("Банкетное меню")};

} // namespace

// Writes by section code and reads by section name, so a code that led to the wrong section would
// show up. Codes without a section, here 4 and -1, give an empty name.
TEST_F(LegacySettings, SectionCodesAddressTheirSections)
{
    struct Case { int code; const char16_t *section; };
    const Case cases[] = {{0, u"Data"}, {1, u"Documents"}, {2, u"Bl"}, {3, u"Prod"}, {15, u"Calc"},
                          {16, u"ШаблонМеню"}, {4, u""}, {-1, u""}};
    for (const Case &c : cases) {
        EXPECT_EQ(sectionName(c.code), QString::fromUtf16(c.section)) << c.code;
        // Without a section there is nothing to write to, so these cases end after the name check.
        if (c.section[0] == 0)
            continue;
        Param_Save(c.code, QStringLiteral("Ключ"), QStringLiteral("значение"));
        EXPECT_EQ(Param_GetIn(QString::fromUtf16(c.section), QStringLiteral("Ключ")), u"значение");
        EXPECT_EQ(Param_Get(c.code, QStringLiteral("Нет"), QStringLiteral("умолч.")), u"умолч.");
        Param_Del(c.code, QStringLiteral("Ключ"));
        EXPECT_EQ(Param_Get(c.code, QStringLiteral("Ключ"), QStringLiteral("x")), u"x");
    }
}

// A bool becomes "True" and a double gets a decimal comma whatever the system's locale. Commas,
// semicolons and equals signs have a meaning in an INI file, so the last value shows that they
// survive storing.
TEST_F(LegacySettings, ValuesAreStoredAsTheirText)
{
    Param_Save(SectionCalc, QStringLiteral("b"), true);
    Param_Save(SectionCalc, QStringLiteral("n"), 12.5);
    Param_Save(SectionCalc, QStringLiteral("i"), 7);
    Param_Save(SectionCalc, QStringLiteral("t"), QStringLiteral("a, b; c = d"));
    EXPECT_EQ(Param_Get(SectionCalc, QStringLiteral("b")), u"True");
    EXPECT_EQ(Param_Get(SectionCalc, QStringLiteral("n")), u"12,5");
    EXPECT_EQ(Param_Get(SectionCalc, QStringLiteral("i")), u"7");
    EXPECT_EQ(Param_Get(SectionCalc, QStringLiteral("t")), u"a, b; c = d");
}

TEST_F(LegacySettings, FreshStoreGetsTheThreeDefaultVariantsOnly)
{
    ReadMenuVariants();
    EXPECT_EQ(appState().menuVariantNames, kDefaults);
    EXPECT_EQ(storedCalcKeys(), (QStringList{QStringLiteral("Menu1"), QStringLiteral("Menu2"), QStringLiteral("Menu3")}));
    ReadMenuVariants(); // nothing more is written on the next start
    EXPECT_EQ(appState().menuVariantNames, kDefaults);
}

// A Menu1 that exists but is empty counts as missing. The three defaults come first and the stored
// "C" of Menu5 follows, which makes four names.
TEST_F(LegacySettings, EmptyFirstVariantWritesTheDefaultsBeforeTheStoredOnes)
{
    Param_Save(SectionCalc, QStringLiteral("Menu5"), QStringLiteral("C"));
    Param_Save(SectionCalc, QStringLiteral("Menu1"), QString());
    ReadMenuVariants();
    EXPECT_EQ(appState().menuVariantNames, kDefaults + QStringList{QStringLiteral("C")});
}

// The missing Menu2 is skipped and does not end the search. Menu100 is the last number read, so
// Menu101 is ignored. Because Menu1 has a value, no defaults are added.
TEST_F(LegacySettings, VariantsSkipGapsAndStopAtAHundred)
{
    Param_Save(SectionCalc, QStringLiteral("Menu1"), QStringLiteral("A"));
    Param_Save(SectionCalc, QStringLiteral("Menu3"), QStringLiteral("B"));
    Param_Save(SectionCalc, QStringLiteral("Menu100"), QStringLiteral("Z"));
    Param_Save(SectionCalc, QStringLiteral("Menu101"), QStringLiteral("never"));
    ReadMenuVariants();
    EXPECT_EQ(appState().menuVariantNames,
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Z")}));
}

TEST_F(LegacySettings, GlobalNacReadsACommaNumberAndCountsOtherTextAsZero)
{
    struct Case { const char16_t *stored; double value; };
    const Case cases[] = {{u"", 0.0}, {u"12,5", 12.5}, {u"12.5", 12.5}, {u"10", 10.0},
                          {u"-3,25", -3.25}, {u"abc", 0.0}, {u" 7 ", 7.0}};
    // Must come before the loop, which leaves the key in the store.
    EXPECT_DOUBLE_EQ(GetGlobalNac(), 0.0); // absent
    for (const Case &c : cases) {
        Param_Save(SectionCalc, QStringLiteral("GlobalNac"), QString::fromUtf16(c.stored));
        EXPECT_DOUBLE_EQ(GetGlobalNac(), c.value) << QString::fromUtf16(c.stored).toStdString();
    }
}

// QSettings splits an unquoted comma in an INI value into a string list, here "12" and "5".
// Param_Get has to put the parts together again, or the markup would lose its fraction.
TEST_F(LegacySettings, ValueEditedByHandWithAnUnquotedCommaIsReadWhole)
{
    const QString file = settingsFilePath();
    // Opening a file for writing does not create its folder, and nothing has been saved yet in
    // this test.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Calc]\nGlobalNac=12,5\n");
    // Closing flushes the text to disk before the settings are read.
    f.close();
    EXPECT_EQ(Param_Get(SectionCalc, QStringLiteral("GlobalNac")), u"12,5");
    EXPECT_DOUBLE_EQ(GetGlobalNac(), 12.5);
}

// The key is the grid's name, "Col", the column number counted from 1, and "Order". The list {2,
// 1, 3} therefore stores 2 under sgrNacCol1Order.
TEST_F(LegacySettings, SaveColOrderWritesOneKeyPerColumnFromTwoColumnsOn)
{
    SaveColOrder(QStringLiteral("Продукты"), QStringLiteral("sgrNac"), {2, 1, 3});
    EXPECT_EQ(Param_GetIn(QStringLiteral("Продукты"), QStringLiteral("sgrNacCol1Order")), u"2");
    EXPECT_EQ(Param_GetIn(QStringLiteral("Продукты"), QStringLiteral("sgrNacCol2Order")), u"1");
    EXPECT_EQ(Param_GetIn(QStringLiteral("Продукты"), QStringLiteral("sgrNacCol3Order")), u"3");
    SaveColOrder(QStringLiteral("Поставщики"), QStringLiteral("sgr"), {1});
    // A single column has no order to keep, so nothing is written and the default "-" comes back.
    EXPECT_EQ(Param_GetIn(QStringLiteral("Поставщики"), QStringLiteral("sgrCol1Order"), QStringLiteral("-")), u"-");
}

TEST_F(LegacySettings, WhatTheFreeFunctionsWriteIsSeenByALiveSettingsObject)
{
    SettingsStore store;
    // Read once before the write, so the 4.5 below shows that the object does not hold on to a
    // value it has already read.
    EXPECT_DOUBLE_EQ(store.globalMarkup(), 0.0);
    Param_Save(SectionCalc, QStringLiteral("GlobalNac"), QStringLiteral("4,5"));
    EXPECT_DOUBLE_EQ(store.globalMarkup(), 4.5);
    Param_SaveIn(QStringLiteral("Меню"), QStringLiteral("WindowState"), 2);
    EXPECT_EQ(store.windowState(QStringLiteral("Меню")), 2);
    Param_Del(SectionCalc, QStringLiteral("GlobalNac"));
    EXPECT_DOUBLE_EQ(store.globalMarkup(), 0.0);
}
