#include "menu/MenuStore.h"
#include "data/Cursor.h"
#include "MenuTestData.h"
#include "platform/Dialogs.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace menu;
using menutest::MenuData;

namespace {

const QString kMain = QStringLiteral("Основное меню");
const QString kDiet = QStringLiteral("Диетическое меню");
const QString kBanquet = QStringLiteral("Банкетное меню");

struct LineSpec
{
    int kod;
    double brutto, netto, en;
};

int addDish(Composition &c, int m, const QString &name, const QString &base, const QList<LineSpec> &lines,
            const QString &out = QStringLiteral("200"), double sv = 0)
{
    const int s = c.AllocateSlot();
    model::clsProds &d = c.dishes(m).Add().clsProds();
    d.setFullName(name);
    d.setShortName(name);
    d.setOut(out);
    d.setSV(sv);
    d.setID(QString::number(s));
    for (const LineSpec &l : lines) {
        model::clsProds &p = c.slot(s).Add().clsProds();
        p.setKod(QString::number(l.kod));
        p.setFullName(QStringLiteral("Продукт ") + QString::number(l.kod));
        p.setShortName(QStringLiteral("П") + QString::number(l.kod));
        p.setBrutto(l.brutto);
        p.setNetto(l.netto);
        p.setEn(l.en);
        p.setNameND(name);
        p.setOut(out);
        p.setID(base);
    }
    return s;
}

QList<LineSpec> threeLines(double shift = 0)
{
    return {{1, 100 + shift, 80, 5}, {2, 40, 30, 4}, {3, 10.5, 9, 0.21}};
}

class MenuStoreTest : public ::testing::Test
{
protected:
    MenuStoreTest() : comp({kMain, kDiet, kBanquet}) {}

    int rows(const QString &where = QString(), const QVariantList &binds = {})
    {
        QSqlQuery q(data::DB_Database(data::kConnMain));
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM Menu") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        for (const QVariant &b : binds)
            q.addBindValue(b);
        EXPECT_TRUE(q.exec());
        q.next();
        return q.value(0).toInt();
    }

    Composition loaded(const QDate &date, int real)
    {
        Composition c(shell::appState().menuVariantNames);
        EXPECT_TRUE(LoadMenu(c, date, real));
        return c;
    }

    MenuData data;
    platform::ScopedRecordingDialogs dialogs;
    Composition comp;
    const QDate day{2024, 3, 5};
};

} // namespace

TEST_F(MenuStoreTest, SavingTwoDishesOfThreeLinesWritesSixRowsThatLoadBackAsTheyWere)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines(), QStringLiteral("250"), 0);
    addDish(comp, 1, QStringLiteral("Пюре"), menutest::kHotBase, threeLines(5), QStringLiteral("12,5"), 10);
    EXPECT_EQ(SaveMenuToBase(comp, day, 2, 1), SaveResult::Saved);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(rows(QStringLiteral("Date = '05.03.2024' AND ID_Real = 2 AND NameMenu = ?"), {kMain}), 6);
    EXPECT_EQ(rows(QStringLiteral("NameBl = ? AND Out = 12.5 AND Kol = 10"), {QStringLiteral("Пюре")}), 3);
    EXPECT_EQ(rows(QStringLiteral("NameBl = ? AND Out = 250 AND Kol = 0 AND BaseName = ?"),
                   {QStringLiteral("Суп"), menutest::kSoupBase}),
              3);

    const Composition back = loaded(day, 2);
    ASSERT_EQ(back.variantCount(), 1);
    EXPECT_EQ(back.MenuVariants[0].name, kMain);
    ASSERT_EQ(back.dishes(1).Count(), 2);
    EXPECT_EQ(back.K(), 2);
    for (int d = 1; d <= 2; ++d) {
        const model::clsProds &orig = comp.dishes(1).Item(d).clsProds();
        const model::clsProds &got = back.dishes(1).Item(d).clsProds();
        EXPECT_EQ(got.FullName(), orig.FullName());
        EXPECT_EQ(got.ShortName(), orig.FullName());
        EXPECT_EQ(got.out(), orig.out());
        EXPECT_EQ(got.SV(), orig.SV());
        const model::colBludo &a = comp.slot(slotOf(orig));
        const model::colBludo &b = back.slot(slotOf(got));
        ASSERT_EQ(b.Count(), 3);
        for (int k = 1; k <= 3; ++k) {
            const model::clsProds &x = a.Item(k).clsProds();
            const model::clsProds &y = b.Item(k).clsProds();
            EXPECT_EQ(y.Kod().toInt(), x.Kod().toInt());
            EXPECT_EQ(y.FullName(), x.FullName());
            EXPECT_EQ(y.ShortName(), x.ShortName());
            EXPECT_DOUBLE_EQ(y.Brutto(), x.Brutto());
            EXPECT_DOUBLE_EQ(y.Netto(), x.Netto());
            EXPECT_DOUBLE_EQ(y.En(), x.En());
            EXPECT_EQ(y.NameND(), x.NameND());
            EXPECT_EQ(y.out(), x.out());
            EXPECT_EQ(y.ID(), x.ID());
        }
    }
    EXPECT_DOUBLE_EQ(back.DishCost(2), comp.DishCost(2));
}

TEST_F(MenuStoreTest, SavingAgainAsksAndNoKeepsTheOldRowsWhileYesReplacesThem)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    ASSERT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Saved);
    comp.dishes(1).Item(1).clsProds().setSV(15);

    dialogs.answers = {platform::Answer::No};
    EXPECT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Declined);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Удаление меню"));
    EXPECT_EQ(dialogs.messages[0].text,
              kMain + QStringLiteral(" на 05.03.2024\n уже существует в базе.\n Удалить его?"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(rows(QStringLiteral("Kol = 0")), 3);

    dialogs.clear();
    dialogs.answers = {platform::Answer::Yes};
    EXPECT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Saved);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(rows(QStringLiteral("Kol = 15")), 3);
    // The corrected mark-up comes back.
    EXPECT_EQ(loaded(day, 1).dishes(1).Item(1).clsProds().SV(), 15.0);
}

TEST_F(MenuStoreTest, TwoIdenticalDishesStayTwoWithTheirOwnLines)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{7, 1, 1, 1}});
    // The same name at another output: its own dish too, never sharing lines.
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{8, 2, 2, 2}}, QStringLiteral("100"));
    ASSERT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Saved);

    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.dishes(1).Count(), 3);
    EXPECT_EQ(back.slot(1).Count(), 3);
    EXPECT_EQ(back.slot(2).Count(), 1);
    EXPECT_EQ(back.slot(2).Item(1).clsProds().Kod().toInt(), 7);
    EXPECT_EQ(back.slot(3).Count(), 1);
    EXPECT_EQ(back.dishes(1).Item(3).clsProds().out(), QStringLiteral("100"));
}

TEST_F(MenuStoreTest, RowsWithoutDishNumberAreToldApartByNameOutputAndMarkUp)
{
    // Rows written before the dish number existed.
    auto row = [&](const QString &name, double out, double kol, int kod) {
        data.main(u"INSERT INTO Menu (KodProd, Out, NameBl, Kol, Price, Brutto, Netto, SN, FN, BaseName, Date, ID_Real, NameMenu)"
                  u" VALUES (?, ?, ?, ?, 1, 1, 1, 'с', 'п', 'База', '05.03.2024', 1, ?)",
                  {kod, out, name, kol, kMain});
    };
    row(QStringLiteral("Суп"), 250, 0, 1);
    row(QStringLiteral("Суп"), 250, 0, 2);
    row(QStringLiteral("Суп"), 300, 0, 3);
    row(QStringLiteral("Каша"), 200, 5, 4);
    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.dishes(1).Count(), 3);
    EXPECT_EQ(back.slot(1).Count(), 2);
    EXPECT_EQ(back.slot(2).Count(), 1);
    EXPECT_EQ(back.dishes(1).Item(3).clsProds().SV(), 5.0);
}

TEST_F(MenuStoreTest, MenuTableWithoutTheDishNumberColumnIsSavedAndRead)
{
    data.main(u"DROP TABLE Menu");
    data.main(u"CREATE TABLE Menu (ID INTEGER PRIMARY KEY AUTOINCREMENT, Date TEXT, ID_Real INTEGER, NameMenu TEXT,"
              u" BaseName TEXT, NameBl TEXT, Out REAL, Kol REAL, KodProd INTEGER, Price REAL, Brutto REAL, Netto REAL,"
              u" SN TEXT, FN TEXT)");
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    addDish(comp, 1, QStringLiteral("Каша"), menutest::kHotBase, threeLines());
    ASSERT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Saved);
    EXPECT_EQ(rows(), 6);
    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.dishes(1).Count(), 2);
    EXPECT_EQ(back.slot(2).Count(), 3);
}

TEST_F(MenuStoreTest, AFailureWhileWritingLeavesTheOldMenuWhole)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    ASSERT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Saved);

    // The engine refuses the third row of the new save, after the old rows were deleted.
    data.main(u"CREATE TRIGGER refuse BEFORE INSERT ON Menu WHEN NEW.KodProd = 99"
              u" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    comp.dishes(1).Item(1).clsProds().setSV(30);
    comp.slot(1).Item(3).clsProds().setKod(QStringLiteral("99"));
    dialogs.answers = {platform::Answer::Yes};
    EXPECT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Failed);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("disk full"))) << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(rows(QStringLiteral("Kol = 0 AND KodProd = 3")), 1);
    EXPECT_EQ(loaded(day, 1).slot(1).Count(), 3);
}

TEST_F(MenuStoreTest, SaveAllSavesEveryVariantWithDishesAndReportsTheEmptyOnes)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    addDish(comp, 3, QStringLiteral("Торт"), menutest::kHotBase, {{5, 1, 1, 1}});
    EXPECT_EQ(Save_All_Menus(comp, day, 1), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Меню"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("В меню: ") + kDiet + QStringLiteral("\nнет рецептур"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Information);

    // Loading gives exactly the saved variants, numbered from 1, dishes in slots 1 and 2.
    shell::appState().menuVariantNames = {QStringLiteral("Другое")};
    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.variantCount(), 2);
    EXPECT_EQ(back.MenuVariants[0].name, kMain);
    EXPECT_EQ(back.MenuVariants[1].name, kBanquet);
    EXPECT_EQ(back.MenuVariants[1].number, 2);
    EXPECT_EQ(back.dishes(1).Item(1).clsProds().ID(), QStringLiteral("1"));
    EXPECT_EQ(back.dishes(2).Item(1).clsProds().ID(), QStringLiteral("2"));
    EXPECT_EQ(back.SavedNames, (QStringList{kMain, kBanquet}));
}

TEST_F(MenuStoreTest, ADishNameInTwoBasesLoadsAsTwoDishesWithTheirOwnLines)
{
    addDish(comp, 1, QStringLiteral("Салат"), menutest::kSoupBase, {{1, 1, 1, 1}});
    addDish(comp, 1, QStringLiteral("Салат"), menutest::kHotBase, {{2, 1, 1, 1}, {3, 1, 1, 1}});
    ASSERT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Saved);
    const Composition back = loaded(day, 1);
    ASSERT_EQ(back.dishes(1).Count(), 2);
    EXPECT_EQ(back.slot(1).Item(1).clsProds().ID(), menutest::kSoupBase);
    EXPECT_EQ(back.slot(1).Count(), 1);
    EXPECT_EQ(back.slot(2).Item(1).clsProds().ID(), menutest::kHotBase);
    EXPECT_EQ(back.slot(2).Count(), 2);
}

TEST_F(MenuStoreTest, LoadingADateWithoutAMenuChangesNothing)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, threeLines());
    ASSERT_EQ(SaveMenuToBase(comp, day, 1, 1), SaveResult::Saved);
    Composition c(shell::appState().menuVariantNames);
    addDish(c, 2, QStringLiteral("Свой"), menutest::kSoupBase, threeLines());
    EXPECT_FALSE(LoadMenu(c, day, 2));        // another point of sale
    EXPECT_FALSE(LoadMenu(c, day.addDays(1), 1));
    EXPECT_EQ(c.dishes(2).Count(), 1);
    EXPECT_EQ(c.SavedNames, QStringList{QString()});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MenuStoreTest, SavedDatesAreListedInCalendarOrderOncePerPointOfSale)
{
    addDish(comp, 1, QStringLiteral("Суп"), menutest::kSoupBase, {{1, 1, 1, 1}});
    for (const QDate &d : {QDate(2024, 1, 5), QDate(2023, 12, 31), QDate(2024, 2, 10), QDate(2024, 1, 1)})
        ASSERT_EQ(SaveMenuToBase(comp, d, 1, 1), SaveResult::Saved);
    ASSERT_EQ(SaveMenuToBase(comp, QDate(2024, 1, 5), 3, 1), SaveResult::Saved);
    EXPECT_EQ(Load_Menu_Dates(), (QStringList{QStringLiteral("31.12.2023"), QStringLiteral("01.01.2024"),
                                              QStringLiteral("05.01.2024"), QStringLiteral("05.01.2024"),
                                              QStringLiteral("10.02.2024")}));
}

// Rows an older program or an import may have left: a Null point of sale is a pair of its own,
// rows without a date come first.
TEST_F(MenuStoreTest, SavedDatesListRowsWithoutPointOfSaleOrDate)
{
    const QString insert = QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu) VALUES (?, ?, 'Основное меню')");
    data::DB_Select(data::kConnMain);
    for (const QVariantList &row : QList<QVariantList>{{QStringLiteral("02.01.2024"), 2},
                                                        {QStringLiteral("02.01.2024"), QVariant()},
                                                        {QStringLiteral("02.01.2024"), QVariant()},
                                                        {QVariant(), 1},
                                                        {QStringLiteral("01.01.2024"), 1}})
        ASSERT_EQ(data::DB_Execute(insert, row), 1);
    EXPECT_EQ(Load_Menu_Dates(), (QStringList{QString(), QStringLiteral("01.01.2024"), QStringLiteral("02.01.2024"),
                                              QStringLiteral("02.01.2024")}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
