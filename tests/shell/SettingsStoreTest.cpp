// The settings object: defaults, the menu variants, numbers typed with a comma, and values read
// once and kept while what is set through it is written at once.

#include "shell/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the settings store on an INI file in a temporary directory. A store keeps a value once it
// has read it, so tests look at the file's state through a second store on the same path. A hand
// edit made while a store is alive therefore shows only in a new one, whereas values set through a
// store reach both.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works without
        // its directory.
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(u"Меновар.ini"_s);
    }

    void writeFile(const QByteArray &text)
    {
        // The file is closed when f goes out of scope, so the text is complete before a store
        // opens it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Deleted with the fixture, so each test starts without a settings file.
    QTemporaryDir dir;
    QString ini;
};

TEST_F(SettingsStoreTest, AFreshStoreGivesTheDefaultsAndWritesOnlyTheThreeVariants)
{
    shell::SettingsStore s(ini);
    EXPECT_EQ(s.mainFile(), u"db101.sqlite"_s);
    EXPECT_EQ(s.pointsOfSaleTable(), u"dt103"_s);
    EXPECT_EQ(s.pricesTable(), u"dt102"_s);
    EXPECT_EQ(s.globalMarkup(), 0.0);
    EXPECT_TRUE(s.lossesArePreservation());
    EXPECT_TRUE(s.recalculatePrice()) << "cards print in the recalculation unit until the user says otherwise";
    EXPECT_TRUE(s.openDocuments());
    EXPECT_EQ(s.menuLayout().firstRow, 10);
    EXPECT_EQ(s.cardCaptions().director, u"УТВЕРЖДАЮ: Директор"_s);
    EXPECT_EQ(s.menuVariantNames(),
              (QStringList{u"Основное меню"_s, u"Диетическое меню"_s, u"Банкетное меню"_s}));
    EXPECT_TRUE(s.contains(u"Calc"_s, u"Menu3"_s));
    EXPECT_FALSE(s.contains(u"Calc"_s, u"Menu4"_s));
    EXPECT_FALSE(s.contains(u"Calc"_s, u"GlobalNac"_s)) << "readers do not pre-populate";
}

TEST_F(SettingsStoreTest, HandWrittenValuesAreReadAsTheUserMeantThem)
{
    // Section and key names come both in the %Uxxxx escapes of QSettings and as plain UTF-8, and
    // both spellings have to be read.
    writeFile("[Calc]\nGlobalNac=12,5\nMenu1=\nMenu5=Детское\n"
              "[%U0428%U0430%U0431%U043B%U043E%U043D%U041C%U0435%U043D%U044E]\n"
              "%U041F%U0435%U0440%U0432%U0430%U044F%U0421%U0442%U0440%U043E%U043A%U0430=5\n"
              "%U0412%U044B%U0434%U0435%U043B%U044F%U0442%U044C%U0416%U0413%U0440%U0443%U043F%U043F%U044B=нет\n"
              "[Меню]\nHeight=4755.6\nWidth=что-то\n");
    shell::SettingsStore s(ini);
    EXPECT_DOUBLE_EQ(s.globalMarkup(), 12.5) << "an unquoted comma makes a list of the INI parser";
    // Menu1 is empty here, and the three defaults appear with Menu5 kept after them. Where Menu1
    // holds a name, a missing Menu2 is just a gap.
    EXPECT_EQ(s.menuVariantNames(),
              (QStringList{u"Основное меню"_s, u"Диетическое меню"_s, u"Банкетное меню"_s, u"Детское"_s}));
    EXPECT_EQ(s.menuLayout().firstRow, 5);
    EXPECT_TRUE(s.menuLayout().boldGroups) << "a word that is not True or False keeps the default";
    // The fallback lists height, width, top and left, so an unreadable Width gives 2. The height
    // 4755.6 is rounded, not cut off.
    const shell::WindowPlacement p = s.placement(u"Меню"_s, {1, 2, 3, 4});
    EXPECT_EQ(p.height, 4756);
    EXPECT_EQ(p.width, 2) << "not a number: the default";
}

TEST_F(SettingsStoreTest, ASetValueIsSeenAtOnceAndAHandEditAtTheNextStart)
{
    shell::SettingsStore s(ini);
    EXPECT_EQ(s.globalMarkup(), 0.0);
    s.setGlobalMarkup(u"7,5"_s);
    EXPECT_DOUBLE_EQ(s.globalMarkup(), 7.5);
    EXPECT_DOUBLE_EQ(shell::SettingsStore(ini).globalMarkup(), 7.5) << "written at once";

    // Replaces the whole file without going through s, as a text editor would.
    writeFile("[Calc]\nGlobalNac=30\n");
    EXPECT_DOUBLE_EQ(s.globalMarkup(), 7.5) << "read once and kept";
    EXPECT_DOUBLE_EQ(shell::SettingsStore(ini).globalMarkup(), 30.0);
}

TEST_F(SettingsStoreTest, NewVariantNamesReplaceTheOldOnesAndDropTheRest)
{
    shell::SettingsStore s(ini);
    // Brings in the three defaults first, so that two new names leave an old Menu3 to be removed.
    s.menuVariantNames();
    s.setMenuVariantNames({u"Обед"_s, u"Ужин"_s});
    EXPECT_EQ(s.menuVariantNames(), (QStringList{u"Обед"_s, u"Ужин"_s}));
    EXPECT_FALSE(s.contains(u"Calc"_s, u"Menu3"_s));
    EXPECT_EQ(shell::SettingsStore(ini).menuVariantNames(), (QStringList{u"Обед"_s, u"Ужин"_s}));

    s.setColumnOrder(u"Продукты"_s, u"sgrNac"_s, {2, 1, 3});
    // Each column has its own key, numbered from 1; the third entry of {2, 1, 3} is 3.
    EXPECT_EQ(s.text(u"Продукты"_s, u"sgrNacCol3Order"_s, QString()), u"3"_s);
    s.setColumnOrder(u"Продукты"_s, u"one"_s, {1});
    // The order of a single column says nothing, and no key is written for it.
    EXPECT_FALSE(s.contains(u"Продукты"_s, u"oneCol1Order"_s));
}

TEST_F(SettingsStoreTest, VariantsSkipGapsAndStopAtAHundred)
{
    // Reading goes on past missing numbers up to 100, so Z is found after a gap of 96 keys, while
    // Menu101 is ignored.
    writeFile("[Calc]\nMenu1=A\nMenu3=B\nMenu100=Z\nMenu101=never\n");
    shell::SettingsStore s(ini);
    EXPECT_EQ(s.menuVariantNames(), (QStringList{u"A"_s, u"B"_s, u"Z"_s}));

    // A hundred and first name is stored all the same, and never read back.
    QStringList names;
    for (int i = 1; i <= 101; ++i)
        names << u"V%1"_s.arg(i);
    s.setMenuVariantNames(names);
    EXPECT_EQ(s.text(u"Calc"_s, u"Menu101"_s, QString()), u"V101"_s);
    EXPECT_EQ(shell::SettingsStore(ini).menuVariantNames(), names.mid(0, 100));
}

TEST_F(SettingsStoreTest, GlobalMarkupReadsACommaNumberAndCountsOtherTextAsZero)
{
    struct Case { const char16_t *stored; double value; };
    const Case cases[] = {{u"", 0.0}, {u"12,5", 12.5}, {u"12.5", 12.5}, {u"10", 10.0},
                          {u"-3,25", -3.25}, {u"abc", 0.0}, {u" 7 ", 7.0}};
    // One store serves all cases, so each new value must also replace the one kept from the case
    // before. Comma and point both work, and blanks around a number are ignored.
    shell::SettingsStore s(ini);
    for (const Case &c : cases) {
        s.setGlobalMarkup(QString::fromUtf16(c.stored));
        EXPECT_DOUBLE_EQ(s.globalMarkup(), c.value) << QString::fromUtf16(c.stored).toStdString();
    }
}

} // namespace
