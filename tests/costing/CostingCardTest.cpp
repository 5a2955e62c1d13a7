#include "costing/CostingCard.h"

#include "CardFixture.h"
#include "MenuFixture.h"
#include "data/Cursor.h"

using namespace costing;
using costingtest::addDish;
using costingtest::fiveLines;
using platform::BorderLine;
using platform::Edge;

namespace {

class CostingCardTest : public costingtest::CardFixture
{
protected:
    // Fills the card of a dish in slot 1 and reads it back.
    platform::Workbook card(const QList<costingtest::Line> &lines, double sv,
                            const QString &out = QStringLiteral("150/50"),
                            const QString &name = QStringLiteral("Рагу овощное"))
    {
        model::Composition c({QStringLiteral("Основное меню")});
        addDish(c, 1, name, QStringLiteral("Вторые блюда"), lines, out, sv);
        const QString path = Preview_Calc(c, 1, QDate(2008, 3, 5), sv);
        EXPECT_FALSE(path.isEmpty());
        return read(path);
    }
    static QString text(const platform::Workbook &wb, const char *address)
    {
        return wb.cellText(QString::fromLatin1(address));
    }
    static double number(const platform::Workbook &wb, const char *address)
    {
        return wb.cellNumber(QString::fromLatin1(address)).value_or(-99999);
    }
};

} // namespace

TEST_F(CostingCardTest, FiveLinesWithAMarkup)
{
    const platform::Workbook wb = card(fiveLines(), 25);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();

    // Header: the dish and 5 March 2008.
    EXPECT_EQ(text(wb, "F4"), u"Рагу овощное");
    EXPECT_EQ(text(wb, "C5"), u"05");
    EXPECT_EQ(wb.cellKind(u"C5"), platform::CellKind::Text);
    EXPECT_EQ(text(wb, "E5"), u"марта");
    EXPECT_EQ(text(wb, "H5"), u"2008 г.");

    // Lines.
    const QList<costingtest::Line> lines = fiveLines();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int r = i + 8;
        EXPECT_EQ(wb.cellNumber(r, 1), i + 1);
        EXPECT_EQ(wb.cellText(r, 2), lines[i].product);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(r, 9), 100 * lines[i].brutto);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(r, 10), lines[i].en / lines[i].brutto);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(r, 12), 100 * lines[i].en);
        for (int col : {3, 4, 5, 6, 7, 8, 11})
            EXPECT_EQ(wb.cellKind(r, col), platform::CellKind::Empty) << col;
    }

    // Totals, mark-up, price, output, captions.
    EXPECT_EQ(text(wb, "A13"), u"Общая стоимость сырьевого набора на 100 блюд");
    EXPECT_DOUBLE_EQ(number(wb, "L13"), 1200);
    EXPECT_EQ(text(wb, "A14"), u"Наценка (25,%):");
    EXPECT_DOUBLE_EQ(number(wb, "L14"), 300);
    EXPECT_EQ(text(wb, "A15"), u"Продажная цена одного блюда");
    EXPECT_DOUBLE_EQ(number(wb, "L15"), 15);
    EXPECT_EQ(text(wb, "A16"), u"Выход в готовом виде");
    EXPECT_EQ(text(wb, "I16"), u"150/50");
    EXPECT_EQ(wb.cellKind(u"I16"), platform::CellKind::Text);
    EXPECT_EQ(wb.cellFormula(u"I16"), u"\"150/50\"");
    for (int col = 1; col <= 12; ++col)
        EXPECT_EQ(wb.cellKind(17, col), platform::CellKind::Empty) << col;
    EXPECT_EQ(text(wb, "B18"), u"Зав. производством");
    EXPECT_EQ(text(wb, "B19"), u"Экономист по ценам");
    EXPECT_EQ(text(wb, "B20"), u"УТВЕРЖДАЮ: Директор");

    for (const char *bold : {"A13", "L13", "A14", "L14", "A15", "L15", "A16", "I16", "B18", "B19", "B20"})
        EXPECT_TRUE(wb.isBold(QString::fromLatin1(bold))) << bold;
    for (const char *italic : {"B18", "B19", "B20"})
        EXPECT_TRUE(wb.isItalic(QString::fromLatin1(italic))) << italic;
    EXPECT_FALSE(wb.isItalic(u"A13"));
    EXPECT_FALSE(wb.isBold(u"B8"));

    // The frame of A8:L12 with thin lines between the rows.
    EXPECT_EQ(wb.border(u"A8", Edge::Left), BorderLine::Medium);
    EXPECT_EQ(wb.border(u"A8", Edge::Top), BorderLine::Medium);
    EXPECT_EQ(wb.border(u"F8", Edge::Top), BorderLine::Medium);
    EXPECT_EQ(wb.border(u"L10", Edge::Right), BorderLine::Medium);
    EXPECT_EQ(wb.border(u"C12", Edge::Bottom), BorderLine::Medium);
    EXPECT_EQ(wb.border(u"B8", Edge::Bottom), BorderLine::Thin);
    EXPECT_EQ(wb.border(u"K11", Edge::Bottom), BorderLine::Thin);
    EXPECT_EQ(wb.border(u"A13", Edge::Bottom), BorderLine::None);

    // The number format of the template's columns is kept.
    EXPECT_EQ(wb.numberFormat(u"L13"), u"0.00");
}

TEST_F(CostingCardTest, WithoutAMarkupEverythingMovesUpOneRow)
{
    const platform::Workbook wb = card(fiveLines(), 0);
    EXPECT_DOUBLE_EQ(number(wb, "L13"), 1200);
    EXPECT_EQ(text(wb, "A14"), u"Продажная цена одного блюда");
    EXPECT_DOUBLE_EQ(number(wb, "L14"), 12);
    EXPECT_EQ(text(wb, "A15"), u"Выход в готовом виде");
    EXPECT_EQ(text(wb, "I15"), u"150/50");
    EXPECT_EQ(wb.cellKind(16, 1), platform::CellKind::Empty);
    EXPECT_EQ(wb.cellKind(16, 2), platform::CellKind::Empty);
    EXPECT_EQ(text(wb, "B17"), u"Зав. производством");
    EXPECT_EQ(text(wb, "B19"), u"УТВЕРЖДАЮ: Директор");
    EXPECT_EQ(wb.cellKind(20, 2), platform::CellKind::Empty);
}

TEST_F(CostingCardTest, MarkupLabelAndAmountFollowTheMarkup)
{
    const struct { double sv; const char16_t *label; double amount; double price; } cases[] = {
        {12.5, u"Наценка (12,5%):", 150, 13.5},
        {-10, u"Наценка (-10,%):", -120, 10.8},
        {20, u"Наценка (20,%):", 240, 14.4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sv);
        const platform::Workbook wb = card(fiveLines(), c.sv);
        EXPECT_EQ(text(wb, "A14"), QString::fromUtf16(c.label));
        EXPECT_DOUBLE_EQ(number(wb, "L14"), c.amount);
        EXPECT_NEAR(number(wb, "L15"), c.price, 1e-12);
    }
}

TEST_F(CostingCardTest, OneLineHasAFrameAndNoInsideLines)
{
    const platform::Workbook wb = card({{QStringLiteral("Гречка"), 0.08, 4}}, 0, QStringLiteral("200"));
    for (const char16_t *cell : {u"A8", u"F8", u"L8"}) {
        EXPECT_EQ(wb.border(QString::fromUtf16(cell), Edge::Top), BorderLine::Medium);
        EXPECT_EQ(wb.border(QString::fromUtf16(cell), Edge::Bottom), BorderLine::Medium);
    }
    EXPECT_EQ(wb.border(u"A8", Edge::Left), BorderLine::Medium);
    EXPECT_EQ(wb.border(u"L8", Edge::Right), BorderLine::Medium);
    EXPECT_DOUBLE_EQ(number(wb, "L9"), 400);
    EXPECT_DOUBLE_EQ(number(wb, "L10"), 4);
    EXPECT_EQ(text(wb, "I11"), u"200");
    EXPECT_EQ(text(wb, "B13"), u"Зав. производством");
}

TEST_F(CostingCardTest, DataNeverBecomesAFormula)
{
    const platform::Workbook wb = card({{QStringLiteral("=HYPERLINK(\"x\")"), 0.1, 1}}, 0,
                                       QStringLiteral("150\"&\"50"), QStringLiteral("=1+1"));
    EXPECT_EQ(text(wb, "F4"), u"=1+1");
    EXPECT_TRUE(wb.cellFormula(u"F4").isEmpty());
    EXPECT_EQ(text(wb, "B8"), u"=HYPERLINK(\"x\")");
    EXPECT_TRUE(wb.cellFormula(u"B8").isEmpty());
    // The output stays one text literal: its quotes are doubled.
    EXPECT_EQ(text(wb, "I11"), u"150\"&\"50");
    EXPECT_EQ(wb.cellFormula(u"I11"), u"\"150\"\"&\"\"50\"");
}

TEST_F(CostingCardTest, CaptionsComeFromTheSettingsOfEachCard)
{
    shell::Param_Save(shell::SectionCalc, QStringLiteral("ZavTit"), QStringLiteral("Шеф-повар"));
    shell::Param_Save(shell::SectionCalc, QStringLiteral("Nac"), QStringLiteral("Надбавка"));
    shell::Param_Save(shell::SectionCalc, QStringLiteral("sale1bl"), QString());
    const platform::Workbook wb = card(fiveLines(), 25);
    EXPECT_EQ(text(wb, "B18"), u"Шеф-повар");
    EXPECT_EQ(text(wb, "A14"), u"Надбавка (25,%):");
    EXPECT_EQ(wb.cellKind(u"A15"), platform::CellKind::Empty);
    EXPECT_DOUBLE_EQ(number(wb, "L15"), 15);
}

TEST_F(CostingCardTest, AFailingStepIsReportedAndTheRestIsFilled)
{
    QList<costingtest::Line> lines = fiveLines();
    lines[1].brutto = 0;
    const platform::Workbook wb = card(lines, 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"Возникла ошибка: ")) << dialogs.lastText().toStdString();
    EXPECT_EQ(wb.cellKind(9, 10), platform::CellKind::Empty);
    EXPECT_DOUBLE_EQ(*wb.cellNumber(9, 12), 300);
    EXPECT_DOUBLE_EQ(*wb.cellNumber(10, 10), 50);
    EXPECT_DOUBLE_EQ(number(wb, "L13"), 1200);
    EXPECT_EQ(text(wb, "B17"), u"Зав. производством");
}

TEST_F(CostingCardTest, MissingTemplateGivesTheErrorBoxAndNoWorkbook)
{
    QFile::remove(calcTemplatePath());
    model::Composition c({QStringLiteral("Основное меню")});
    addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("Супы"), fiveLines());
    EXPECT_TRUE(Preview_Calc(c, 1, QDate(2008, 3, 5), 0).isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Меновар");
    EXPECT_EQ(dialogs.messages[0].text, u"Нет шаблона калькуляции\nfrmMenu\nPreview_Calc\nКод: 0");
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(CostingCardTest, UnitPriceIsRecalculatedFromTheBaseUnit)
{
    root->exec(data::kConnMain, QStringLiteral("INSERT INTO dt105 (ID, Pref, Koef) VALUES (3, 'г', 1000), (4, 'т', 0)"));
    shell::Param_Save(shell::SectionCalc, QStringLiteral("bReCalcPrice"), QStringLiteral("1"));
    const struct { const char *code; double price; } cases[] = {{"3", 0.056}, {"0", 56}, {"77", 56}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        shell::Param_Save(shell::SectionCalc, QStringLiteral("lCodeReCalc"), QString::fromLatin1(c.code));
        const platform::Workbook wb = card({{QStringLiteral("Мука"), 0.1, 5.6}}, 0);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(8, 10), c.price);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(8, 9), 10);   // quantities,
        EXPECT_DOUBLE_EQ(*wb.cellNumber(8, 12), 560); // costs and totals stay
        EXPECT_DOUBLE_EQ(number(wb, "L9"), 560);
    }
    shell::Param_Save(shell::SectionCalc, QStringLiteral("bReCalcPrice"), QStringLiteral("0"));
    shell::Param_Save(shell::SectionCalc, QStringLiteral("lCodeReCalc"), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(*card({{QStringLiteral("Мука"), 0.1, 5.6}}, 0).cellNumber(8, 10), 56);

    // A unit whose coefficient is 0 cannot divide: reported, the price stays undivided.
    shell::Param_Save(shell::SectionCalc, QStringLiteral("bReCalcPrice"), QStringLiteral("1"));
    shell::Param_Save(shell::SectionCalc, QStringLiteral("lCodeReCalc"), QStringLiteral("4"));
    dialogs.clear();
    EXPECT_DOUBLE_EQ(*card({{QStringLiteral("Мука"), 0.1, 5.6}}, 0).cellNumber(8, 10), 56);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(CostingCardTest, ASlotWithoutLinesStillGivesTheTotals)
{
    model::Composition c({QStringLiteral("Основное меню")});
    const QString path = Preview_Calc(c, 1, QDate(2008, 3, 5), 0, QString(), QStringLiteral("Пусто"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(dialogs.messages.isEmpty());
    const platform::Workbook wb = read(path);
    EXPECT_DOUBLE_EQ(number(wb, "L8"), 0);
    EXPECT_DOUBLE_EQ(number(wb, "L9"), 0);
    EXPECT_EQ(text(wb, "B12"), u"Зав. производством");
}

TEST_F(CostingCardTest, ALongCardStillPrintsToItsLastRow)
{
    QList<costingtest::Line> lines;
    for (int i = 1; i <= 45; ++i)
        lines.append({QStringLiteral("Продукт %1").arg(i), 0.01 * i, 1.0});
    const platform::Workbook wb = card(lines, 0, QStringLiteral("300"));
    // 45 lines from row 8, totals, output and three signature rows below them.
    EXPECT_EQ(text(wb, "B59"), u"УТВЕРЖДАЮ: Директор");
    EXPECT_TRUE(wb.printArea().endsWith(u"$L$59")) << wb.printArea().toStdString();

    // A short card keeps the template's own print area.
    const platform::Workbook shortCard = card(fiveLines(), 0);
    EXPECT_TRUE(shortCard.printArea().endsWith(u"$L$45")) << shortCard.printArea().toStdString();
}
