/*
 * Exports costing cards for dishes of a menu composition, reads the written workbooks back and
 * checks them cell by cell. The fixture turns ingredient lines into a dish, selects it in the menu
 * tree, runs the export, keeps the notices in `said` and returns the workbook. Expected addresses
 * follow from the number of lines: these start at row 8, the totals come right below, and a
 * mark-up adds one more row. Settings and units are stored before a card is requested, since they
 * decide its captions, units and rounding. The later tests hold the card's price against the menu
 * tree, the menu workbook and the price correction.
 */
#include "costing/CostingCard.h"

#include "catalogue/DeliveryRows.h"

#include "CardFixture.h"
#include "MenuFixture.h"
#include "costing/CardFigures.h"
#include "costing/CostFigures.h"
#include "costing/MenuSheet.h"
#include "costing/PriceCorrection.h"
#include "menu/MenuTreeLayout.h"
#include "menu/TreeKeys.h"
#include "platform/WorkbookZip.h"
#include "shell/Numbers.h"

using namespace costing;
using costingtest::addDish;
using costingtest::fiveLines;
using namespace Qt::StringLiterals;
using platform::BorderLine;
using platform::Edge;

namespace {

// The day has one digit, so the header check shows that it is padded to «05», and the month has to
// appear in the genitive, «марта».
const QDate kDate(2008, 3, 5);

// card() builds a menu with one dish, cardOf() exports a dish and reads the result, and
// exportCard() exports without reading, for a test that expects no workbook. The composition, the
// stored settings and `said` are what connects one step to the next.
class CostingCardTest : public costingtest::CardFixture
{
protected:
    // Exports the card of the dish in slot `slot` of the first variant; what the command said
    // is in `said`.
    ExportReport exportCard(const model::Composition &c, int slot, const QDate &date = kDate,
                            const QString &pointOfSale = QString(), int pointOfSaleId = 0)
    {
        MenuExportContext ctx = contextOf(c);
        // The export works on the node selected in the tree, so the key has to name a dish that is
        // present in `c`. The 1 is the variant; the slot is the value addDish returned, or 1 for
        // the first dish added.
        ctx.tree = MenuTreeView{menu::buildMenuTree(c).nodes, menu::dishKey(1, slot)};
        ctx.menuDate = date;
        ctx.pointOfSale = pointOfSale;
        ctx.pointOfSaleId = pointOfSaleId;
        ExportReport report = exportSelectedCards(ctx);
        // Replaces the notices of the previous call, so a check on `said` after several cards
        // concerns the last one. They are kept even when no file was written.
        said = report.notices;
        return report;
    }
    // The same card read back.
    platform::Workbook cardOf(const model::Composition &c, int slot, const QDate &date = kDate,
                              const QString &pointOfSale = QString(), int pointOfSaleId = 0)
    {
        const ExportReport report = exportCard(c, slot, date, pointOfSale, pointOfSaleId);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a workbook. If nothing was written, value(0) yields a default
        // entry instead of reading past the end of the list.
        EXPECT_EQ(report.written.size(), 1) << textsOf(report.notices);
        return read(report.written.value(0));
    }
    // Fills the card of a dish in slot 1 and reads it back.
    platform::Workbook card(const QList<costingtest::Line> &lines, double sv,
                            const QString &out = QStringLiteral("150/50"),
                            const QString &name = QStringLiteral("Рагу овощное"))
    {
        // A fresh composition on each call puts the dish in slot 1, so a loop over cases does not
        // pile dishes up in one menu.
        model::Composition c({QStringLiteral("Основное меню")});
        addDish(c, 1, name, QStringLiteral("Вторые блюда"), lines, out, sv);
        return cardOf(c, 1);
    }
    // Read from the settings at each call, so it follows a setCalc made in between. The menu sheet
    // and the price correction need this unit to arrive at the price the card prints.
    CardUnit unit() const { return readCardUnit(*settings, store->units()); }
    // The value stays stored for the rest of the test, so a loop over cases has to remove or
    // overwrite what the previous case left.
    void setCalc(const char *key, const QString &value) { settings->setText(u"Calc"_s, QString::fromLatin1(key), value); }
    menu::Notices said;

    static QString text(const platform::Workbook &wb, const char *address)
    {
        return wb.cellText(QString::fromLatin1(address));
    }
    static double number(const platform::Workbook &wb, const char *address)
    {
        // An empty or text cell gives -99999, a figure that no card here expects, so the
        // comparison fails with a readable value and no empty optional is dereferenced.
        return wb.cellNumber(QString::fromLatin1(address)).value_or(-99999);
    }
};

} // namespace

// Five lines take rows 8 to 12, so the total is in row 13, the mark-up in 14, the price in 15, the
// output in 16, and the captions follow in 18 and 19 after a blank row. The raw materials for 100
// dishes cost 1200; 25 % of that is 300, and (1200 + 300) / 100 gives 15 for one dish.
TEST_F(CostingCardTest, FiveLinesWithAMarkup)
{
    const platform::Workbook wb = card(fiveLines(), 25);
    EXPECT_TRUE(said.isEmpty()) << textsOf(said);

    // Header: the dish and 5 March 2008.
    EXPECT_EQ(text(wb, "F4"), u"Рагу овощное");
    EXPECT_EQ(text(wb, "C5"), u"05");
    EXPECT_EQ(wb.cellKind(u"C5"), platform::CellKind::Text);
    EXPECT_EQ(text(wb, "E5"), u"марта");
    EXPECT_EQ(text(wb, "H5"), u"2008 г.");

    // Lines: grams (no unit «кг» in the units table) and roubles per gram.
    const QList<costingtest::Line> lines = fiveLines();
    // The loop index is zero-based while lines are numbered from 1 and start at row 8, hence i + 1
    // for column A and i + 8 for the row.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int r = i + 8;
        EXPECT_EQ(wb.cellNumber(r, 1), i + 1);
        EXPECT_EQ(wb.cellText(r, 2), lines[i].product);
        // The norm and the sum are for 100 dishes, while the price is for one unit of weight: a
        // `brutto` of 0.1 prints as 10. Cost divided by weight needs no factor of 100, because it
        // would cancel out.
        EXPECT_DOUBLE_EQ(*wb.cellNumber(r, 9), 100 * lines[i].brutto);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(r, 10), lines[i].en / lines[i].brutto);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(r, 12), 100 * lines[i].en);
        EXPECT_EQ(wb.numberFormat(r, 9), u"0.0");
        EXPECT_EQ(wb.numberFormat(r, 10), u"0.0000");
        EXPECT_EQ(wb.numberFormat(r, 12), u"0.00");
        // Columns 3 to 7 belong to the merged name and hold nothing themselves. Column 8 takes the
        // product code, which these lines do not have.
        for (int col : {3, 4, 5, 6, 7, 8, 11})
            EXPECT_EQ(wb.cellKind(r, col), platform::CellKind::Empty) << col;
        // Every line takes the formats of the template's line: the name over B..G, wrapped.
        EXPECT_TRUE(wb.mergedRanges().contains(platform::CellRange{r, 2, r, 7}));
        EXPECT_TRUE(wb.isWrapped(r, 2));
    }
    EXPECT_EQ(text(wb, "I7"), u"норма, г");
    EXPECT_EQ(text(wb, "J7"), u"цена за 1 г, руб.");

    // Totals, mark-up, price, output, captions.
    EXPECT_EQ(text(wb, "A13"), u"Общая стоимость сырьевого набора на 100 блюд");
    EXPECT_DOUBLE_EQ(number(wb, "L13"), 1200);
    // The decimal comma stays even when no decimals follow it, so 25 prints as «25,%» and 12.5 as
    // «12,5%».
    EXPECT_EQ(text(wb, "A14"), u"Наценка (25,%):");
    EXPECT_DOUBLE_EQ(number(wb, "L14"), 300);
    EXPECT_EQ(text(wb, "A15"), u"Продажная цена одного блюда");
    EXPECT_DOUBLE_EQ(number(wb, "L15"), 15);
    EXPECT_EQ(text(wb, "A16"), u"Выход в готовом виде");
    EXPECT_EQ(text(wb, "I16"), u"150/50");
    EXPECT_EQ(wb.cellKind(u"I16"), platform::CellKind::Text);
    // The output is a formula made of one string literal, so the cell shows 150/50 as text and is
    // not calculated as a division, which would give 3.
    EXPECT_EQ(wb.cellFormula(u"I16"), u"\"150/50\"");
    // The blank row between the output and the captions is checked over the full width of the
    // form, A to L.
    for (int col = 1; col <= 12; ++col)
        EXPECT_EQ(wb.cellKind(17, col), platform::CellKind::Empty) << col;
    EXPECT_EQ(text(wb, "B18"), u"Зав. производством");
    EXPECT_EQ(text(wb, "B19"), u"Экономист по ценам");
    // The head approves at the top of the form, where the template has its place.
    EXPECT_EQ(wb.cellKind(u"B20"), platform::CellKind::Empty);
    // The approval block goes into H3 when the template provides for it; a template without that
    // place gets it as a third caption in B20, as the last test shows.
    EXPECT_TRUE(text(wb, "H3").startsWith(u"УТВЕРЖДАЮ: Директор\n"));

    for (const char *bold : {"A13", "L13", "A14", "L14", "A15", "L15", "A16", "I16", "B18", "B19"})
        EXPECT_TRUE(wb.isBold(QString::fromLatin1(bold))) << bold;
    for (const char *italic : {"B18", "B19"})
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
    // Row 13 is the first one below the five lines, so the frame has to end with row 12 and must
    // not run on into the totals.
    EXPECT_EQ(wb.border(u"A13", Edge::Bottom), BorderLine::None);

    // The number format of the template's columns is kept.
    EXPECT_EQ(wb.numberFormat(u"L13"), u"0.00");
}

// A mark-up of 0 leaves out its row altogether and does not print a zero: the price moves from row
// 15 to 14 and the captions from 18 and 19 to 17 and 18. The price is then 1200 / 100 = 12.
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
    EXPECT_EQ(text(wb, "B18"), u"Экономист по ценам");
    EXPECT_EQ(wb.cellKind(19, 2), platform::CellKind::Empty);
}

TEST_F(CostingCardTest, MarkupLabelAndAmountFollowTheMarkup)
{
    // The amount is the percentage of the 1200 total, and the price is the sum of both for one
    // dish. For -10 that is -120 and (1200 - 120) / 100 = 10.8, so a negative mark-up is a
    // discount that keeps its row and its sign in the label.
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

// With one line, row 8 is both the first and the last row of the table, so its cells carry the
// medium line above and below and no thin separator. The rest moves up with it: total in row 9,
// price in 10, output in 11, captions from 13.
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
    // A name that begins with an equals sign has to be stored as plain text, both in the header
    // and in a line. The output needs more care, because its cell really is a formula.
    const platform::Workbook wb = card({{QStringLiteral("=HYPERLINK(\"x\")"), 0.1, 1}}, 0,
                                       QStringLiteral("150\"&\"50"), QStringLiteral("=1+1"));
    EXPECT_EQ(text(wb, "F4"), u"=1+1");
    EXPECT_TRUE(wb.cellFormula(u"F4").isEmpty());
    EXPECT_EQ(text(wb, "B8"), u"=HYPERLINK(\"x\")");
    EXPECT_TRUE(wb.cellFormula(u"B8").isEmpty());
    // The output stays one text literal: its quotes are doubled.
    EXPECT_EQ(text(wb, "I11"), u"150\"&\"50");
    // Without doubling, the quotes in the output would close the literal, and the formula would
    // join "150" and "50" into 15050. Doubled, they evaluate back to the text that was entered.
    EXPECT_EQ(wb.cellFormula(u"I11"), u"\"150\"\"&\"\"50\"");
}

TEST_F(CostingCardTest, CaptionsComeFromTheSettingsOfEachCard)
{
    settings->setCaption(u"ZavTit"_s, u"Шеф-повар"_s);
    settings->setCaption(u"Nac"_s, u"Надбавка"_s);
    // An empty caption leaves its cell empty but does not remove the row: the price keeps its
    // place in L15, and what follows does not move.
    settings->setCaption(u"sale1bl"_s, QString());
    const platform::Workbook wb = card(fiveLines(), 25);
    EXPECT_EQ(text(wb, "B18"), u"Шеф-повар");
    EXPECT_EQ(text(wb, "A14"), u"Надбавка (25,%):");
    EXPECT_EQ(wb.cellKind(u"A15"), platform::CellKind::Empty);
    EXPECT_DOUBLE_EQ(number(wb, "L15"), 15);
}

TEST_F(CostingCardTest, AFailingStepIsReportedAndTheRestIsFilled)
{
    QList<costingtest::Line> lines = fiveLines();
    // The second line, in row 9, now has a cost but no weight, so its price per gram would be a
    // division by zero.
    lines[1].brutto = 0;
    const platform::Workbook wb = card(lines, 0);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].title, u"Себестой");
    EXPECT_EQ(said[0].icon, platform::Icon::Error);
    EXPECT_TRUE(said[0].text.startsWith(u"Возникла ошибка: деление на ноль")) << textsOf(said);
    // The price cell is the one thing left out. The line's sum comes from its cost of 3, giving
    // 300 for 100 dishes, so the total is still 1200, and the next line gets its price of 50 as
    // usual.
    EXPECT_EQ(wb.cellKind(9, 10), platform::CellKind::Empty);
    EXPECT_DOUBLE_EQ(*wb.cellNumber(9, 12), 300);
    EXPECT_DOUBLE_EQ(*wb.cellNumber(10, 10), 50);
    EXPECT_DOUBLE_EQ(number(wb, "L13"), 1200);
    EXPECT_EQ(text(wb, "B17"), u"Зав. производством");
}

// Without the template the export stops before it creates anything: no path is reported, the
// output folder stays empty, and the user gets one message box.
TEST_F(CostingCardTest, MissingTemplateGivesTheErrorBoxAndNoWorkbook)
{
    QFile::remove(calcTemplate());
    model::Composition c({QStringLiteral("Основное меню")});
    addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("Супы"), fiveLines());
    EXPECT_TRUE(exportCard(c, 1).written.isEmpty());
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].title, u"Меновар");
    EXPECT_EQ(said[0].text, u"Нет шаблона калькуляции\nfrmMenu\nPreview_Calc\nКод: 0");
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(CostingCardTest, NormAndPriceAreInTheUnitTheHeadingsName)
{
    // Koef says how many of the unit make up one gram, so a norm in grams is multiplied by it and
    // a price per gram is divided by it. The 0 for «т» is there for the last part of the test,
    // where that division is impossible.
    onMain(QStringLiteral("INSERT INTO dt105 (ID, Pref, Koef) VALUES (2, 'г', 1), (3, 'кг', 0.001), (4, 'т', 0), "
                          "(5, 'мг', 1000)"));
    // 125 g of flour at 5,60 a portion: 0,0448 a gram, 44,80 a kilogram.
    const QList<costingtest::Line> flour{{QStringLiteral("Мука"), 125, 5.6}};
    // For 100 portions the flour weighs 12500 g, which is 12.5 kg or 12500000 mg. The number
    // format follows the unit: the price per milligram needs seven decimals, or 0.0000448 would
    // print as zero. A code of 0, or one that is not in the table, falls back to grams, as does a
    // flag of 0.
    const struct
    {
        const char *flag, *code; // nullptr: not stored
        double norm, price;
        const char16_t *unit, *normFormat, *priceFormat;
    } cases[] = {
        {nullptr, nullptr, 12.5, 44.8, u"кг", u"0.000", u"0.00"}, // a fresh store: on, «кг»
        {"1", "3", 12.5, 44.8, u"кг", u"0.000", u"0.00"},
        {"1", "2", 12500, 0.0448, u"г", u"0.0", u"0.0000"},
        {"1", "5", 12500000, 0.0000448, u"мг", u"0.0", u"0.0000000"},
        {"1", "0", 12500, 0.0448, u"г", u"0.0", u"0.0000"},
        {"1", "77", 12500, 0.0448, u"г", u"0.0", u"0.0000"},
        {"0", "3", 12500, 0.0448, u"г", u"0.0", u"0.0000"}, // a stored choice is kept
    };
    for (const auto &c : cases) {
        // The conditionals are needed because a std::string must not be built from a null pointer;
        // a dash marks a key that is not stored.
        SCOPED_TRACE(std::string(c.flag ? c.flag : "-") + "/" + (c.code ? c.code : "-"));
        // Both keys go first, so that a null entry really means "not stored" and does not inherit
        // the choice of the case before it.
        for (const char *key : {"bReCalcPrice", "lCodeReCalc"})
            settings->remove(u"Calc"_s, QString::fromLatin1(key));
        if (c.flag)
            setCalc("bReCalcPrice", QString::fromLatin1(c.flag));
        if (c.code)
            setCalc("lCodeReCalc", QString::fromLatin1(c.code));
        const platform::Workbook wb = card(flour, 0);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(8, 9), c.norm);
        EXPECT_DOUBLE_EQ(*wb.cellNumber(8, 10), c.price);
        EXPECT_EQ(wb.numberFormat(8, 9), QString::fromUtf16(c.normFormat));
        EXPECT_EQ(wb.numberFormat(8, 10), QString::fromUtf16(c.priceFormat));
        EXPECT_EQ(text(wb, "I7"), u"норма, "_s + QString::fromUtf16(c.unit));
        EXPECT_EQ(text(wb, "J7"), u"цена за 1 "_s + QString::fromUtf16(c.unit) + u", руб."_s);
        // The sum is the printed norm times the printed price.
        EXPECT_DOUBLE_EQ(*wb.cellNumber(8, 12), 560);
    }

    // A unit whose coefficient is 0 cannot divide: reported, grams are printed.
    setCalc("bReCalcPrice", u"1"_s);
    setCalc("lCodeReCalc", u"4"_s);
    const platform::Workbook zero = card(flour, 0);
    EXPECT_DOUBLE_EQ(*zero.cellNumber(8, 10), 0.0448);
    EXPECT_EQ(text(zero, "I7"), u"норма, г");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].text.contains(u"коэффициент единицы измерения «т» равен нулю")) << textsOf(said);
}

TEST_F(CostingCardTest, ASlotWithoutLinesStillGivesTheTotals)
{
    // Calls the writer directly with an input that has no lines. The totals then move up to row 8,
    // the price to 9, the output to 10, and the captions start in row 12. The writer still returns
    // true, and what it has to report goes into `problems`.
    CardInput in;
    in.date = kDate;
    in.dishName = QStringLiteral("Пусто");
    in.settings = readCardSettings(*settings, store->units());
    const QString path = outDir.filePath(u"Пусто.xlsx"_s);
    shell::Warnings problems;
    ASSERT_TRUE(writeCostingCard(in, calcTemplate(), path, problems));
    EXPECT_FALSE(problems.isEmpty());
    const platform::Workbook wb = read(path);
    EXPECT_DOUBLE_EQ(number(wb, "L8"), 0);
    EXPECT_DOUBLE_EQ(number(wb, "L9"), 0);
    EXPECT_EQ(text(wb, "B12"), u"Зав. производством");
    // Row 8 holds the totals, not the formats of a line.
    EXPECT_FALSE(wb.mergedRanges().contains(platform::CellRange{8, 2, 8, 7}));
    EXPECT_EQ(wb.border(u"A8", Edge::Left), BorderLine::None);
}

// Without an extended print area, whatever lies below the template's row 45 would be missing on
// paper. Here the lines fill rows 8 to 52, the total is in 53, the price in 54, the output in 55,
// and the captions are in 57 and 58.
TEST_F(CostingCardTest, ALongCardStillPrintsToItsLastRow)
{
    QList<costingtest::Line> lines;
    for (int i = 1; i <= 45; ++i)
        lines.append({QStringLiteral("Продукт %1").arg(i), 0.01 * i, 1.0});
    const platform::Workbook wb = card(lines, 0, QStringLiteral("300"));
    // 45 lines from row 8, totals, output and two signature rows below them; the table's head
    // repeats on every page.
    EXPECT_EQ(text(wb, "B58"), u"Экономист по ценам");
    EXPECT_TRUE(wb.printArea().endsWith(u"$L$58")) << wb.printArea().toStdString();
    EXPECT_EQ(wb.printTitles(), u"'Калькуляция'!$6:$7");

    // A short card keeps the template's own print area.
    const platform::Workbook shortCard = card(fiveLines(), 0);
    EXPECT_TRUE(shortCard.printArea().endsWith(u"$L$45")) << shortCard.printArea().toStdString();
}

namespace {

// Realistic lines: grams of one portion and costs at prices per kilogram.
costingtest::Line grams(const char *product, double gramsPerPortion, double roublesPerKg, const char *code = "")
{
    // The cost of a portion is weight times price per kilogram over 1000: 50 g at 31.5 roubles
    // cost 1.575.
    return {QString::fromUtf8(product), gramsPerPortion, gramsPerPortion * roublesPerKg / 1000, QString::fromUtf8(code)};
}

struct Dish
{
    const char *name;
    double sv;
    QList<costingtest::Line> lines;
};

// The figures are uneven, so that rounding shows: 400 / 7 g has no finite decimal form, and
// 33.3333 % gives amounts beyond kopecks. The table also covers a dish without a mark-up, one with
// a discount, and water, which has a weight but costs nothing.
QList<Dish> tableOfDishes()
{
    return {
        {"Борщ из свежей капусты", 0,
         {grams("Капуста белокочанная свежая", 50, 31.5, "5"), grams("Картофель", 400.0 / 7, 33.6, "1"),
          grams("Морковь", 12.5, 47.23, "2"), grams("Соль", 2, 22, "27"), grams("Зелень петрушки", 2.7, 450, "9")}},
        {"Котлеты рубленые", 12.5,
         {grams("Говядина", 74.8, 489.9), grams("Хлеб пшеничный", 18.333, 61.17), grams("Сухари", 6, 120.05),
          grams("Масло", 5.5, 180.3)}},
        {"Компот", -10, {grams("Яблоки", 22.2, 99.99), grams("Сахар", 15.015, 78.55), grams("Вода", 190, 0)}},
        {"Чай с лимоном", 33.3333, {grams("Чай", 1, 1250), grams("Лимон", 8, 231), grams("Мёд", 15, 650)}},
    };
}

} // namespace

// Each printed figure is calculated from other printed figures, so a reader with a calculator gets
// the same result. The unit therefore affects the sum: 100 portions of potatoes are 5.714 kg ×
// 33.6 = 191.99, but 5714.3 g × 0.0336 = 192.00. The menu has to use the card's own rule, or its
// price could differ from the card by such kopecks.
TEST_F(CostingCardTest, EveryFigureAddsUpAsPrintedAndTheMenuShowsTheSamePrice)
{
    // No unit code is stored in this test, and the card still finds «кг», which has ID 2 here and
    // ID 3 in the unit test above. That default does not depend on a fixed ID.
    onMain(QStringLiteral("INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'г', 1), (2, 'кг', 0.001)"));
    for (const char *flag : {"1", "0"}) { // kilograms (the fresh default), then grams
        setCalc("bReCalcPrice", QString::fromLatin1(flag));
        for (const Dish &dish : tableOfDishes()) {
            SCOPED_TRACE(std::string(dish.name) + " / " + flag);
            model::Composition c({QStringLiteral("Основное меню")});
            const int s = addDish(c, 1, QString::fromUtf8(dish.name), QStringLiteral("Горячий цех"), dish.lines,
                                  QStringLiteral("200"), dish.sv);
            const platform::Workbook wb = cardOf(c, s);
            const int n = int(dish.lines.size());
            double total = 0;
            for (int r = 8; r < 8 + n; ++r) {
                const double norm = *wb.cellNumber(r, 9), price = *wb.cellNumber(r, 10), sum = *wb.cellNumber(r, 12);
                // What is printed is what is stored: no hidden decimals.
                EXPECT_EQ(norm, shell::roundDecimal(norm, *flag == '1' ? 3 : 1)) << r;
                EXPECT_EQ(price, shell::roundDecimal(price, *flag == '1' ? 2 : 4)) << r;
                EXPECT_EQ(sum, shell::roundMoney(norm * price)) << r;
                total += sum;
            }
            const int t = 8 + n;
            const double T = *wb.cellNumber(t, 12);
            EXPECT_EQ(T, shell::roundMoney(total));
            // The mark-up row exists only for a percentage other than zero, so it decides whether
            // the price is one or two rows below the total.
            const int priceRow = dish.sv != 0 ? t + 2 : t + 1;
            const double A = dish.sv != 0 ? *wb.cellNumber(t + 1, 12) : 0;
            if (dish.sv != 0) {
                EXPECT_EQ(A, shell::roundMoney(T * dish.sv / 100));
            }
            const double R = *wb.cellNumber(priceRow, 12);
            // The mark-up is rounded to kopecks before it is added, and the price for one dish is
            // rounded once more after the division by 100.
            EXPECT_EQ(R, shell::roundMoney((T + A) / 100));
            EXPECT_EQ(wb.cellText(7, 9), *flag == '1' ? u"норма, кг" : u"норма, г");

            // The menu tree, the menu workbook and the price correction show the card's price.
            const model::Composition::PriceRule cardPrice = cardPriceRule(*settings, store->units());
            // The rule gets the lines and the percentage and has to repeat the card's whole chain
            // of rounding. An unrounded cost of the portion would not match in every case.
            EXPECT_EQ(cardPrice(c.lines(s), dish.sv), R);
            // From here on the composition itself gives the card's price, so this must come before
            // the tree text, the menu lines and the correction are asked for it.
            c.setPriceRule(cardPrice);
            EXPECT_TRUE(menu::dishNodeText(c, c.dishes(1).first()).contains(u" ["_s + formatPrice(R) + u"]"_s));
            EXPECT_EQ(menuSheetLines(c, 1, shell::MenuLayout(), unit()).value(1).price, R);
            QString proposed;
            const MenuTreeView tree{menu::buildMenuTree(c).nodes, menu::dishKey(1, s)};
            // The callback plays the user: it notes the proposed price and answers with one rouble
            // more.
            const PriceCorrection corrected = correctPrice(c, tree, unit(), [&](const PriceQuestion &q) {
                proposed = q.proposed;
                return std::optional<QString>(formatPrice(R + 1));
            });
            ASSERT_TRUE(corrected.changed);
            EXPECT_EQ(proposed, formatPrice(R));
            // The answer ends up in the dish as a new mark-up percentage. Fed back into the rule,
            // that percentage has to reproduce the entered price to the kopeck, although it was
            // derived from a rounded total.
            EXPECT_EQ(cardPrice(c.lines(s), c.dishes(1).first().markupPercent), shell::roundMoney(R + 1));
        }
    }
}

// A half kopeck rounds away from zero as the decimal number reads, wherever an amount is shown:
// 2,675 is 2,67499... as a double and 1,005 is 1,00499...
TEST_F(CostingCardTest, AHalfKopeckRoundsUpInEveryPlaceAnAmountIsShown)
{
    // With a norm of 100 g and a price of 2.675 per gram the sum is 267.50, so the rounding under
    // test happens in the last step, 267.50 / 100. Prices per kilogram would bring in other
    // figures.
    setCalc("bReCalcPrice", QStringLiteral("0")); // prices per gram: a 1 g line is priced as it costs
    onMain(QStringLiteral("INSERT INTO dt101 (ID, l1) VALUES (1, 'Поставщик')"));
    const struct { double amount; const char16_t *text; } cases[] = {{2.675, u"2,68"}, {1.005, u"1,01"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.amount);
        const QString text = QString::fromUtf16(k.text);
        model::Composition c({QStringLiteral("Основное меню")});
        const int s = addDish(c, 1, QStringLiteral("Чай"), QStringLiteral("Напитки"), {{QStringLiteral("Чай"), 1, k.amount}});
        c.setPriceRule(cardPriceRule(*settings, store->units()));

        const platform::Workbook wb = cardOf(c, s);
        // One line in row 8 and no mark-up put the total in row 9 and the selling price in row 10.
        EXPECT_EQ(formatPrice(*wb.cellNumber(10, 12)), text) << "the card's selling price";
        EXPECT_TRUE(menu::dishNodeText(c, c.dishes(1).first()).contains(u'[' + text + u']'))
            << menu::dishNodeText(c, c.dishes(1).first()).toStdString();
        EXPECT_EQ(formatPrice(menuSheetLines(c, 1, shell::MenuLayout(), unit()).value(1).price), text);
        QString proposed;
        const MenuTreeView tree{menu::buildMenuTree(c).nodes, menu::dishKey(1, s)};
        // The callback returns no new price; the proposal it was given is what matters here.
        correctPrice(c, tree, unit(), [&](const PriceQuestion &q) {
            proposed = q.proposed;
            return std::nullopt;
        });
        EXPECT_EQ(proposed, text) << "the price correction's proposal";

        // The product card's price grid.
        onMain(QStringLiteral("DELETE FROM dt102"));
        onMain(QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, Nac) VALUES (7, 1, ?, ?)"), {k.amount, k.amount});
        const auto rows = catalogue::deliveryLines(store->deliveries(), store->suppliers(), store->units(), 7);
        ASSERT_TRUE(rows) << rows.error().text.toStdString();
        ASSERT_EQ(rows->size(), 1);
        EXPECT_EQ(rows->first().price, text);
        EXPECT_EQ(rows->first().markup, text);
    }
}

TEST_F(CostingCardTest, TheFormTakesItsRequisitesFromTheSettings)
{
    // The dish has five lines and no mark-up, so the output is in row 15 and the signature rows
    // are 17 and 18.
    model::Composition c({QStringLiteral("Основное меню")});
    const int s = addDish(c, 1, QStringLiteral("Борщ"), QStringLiteral("Горячий цех"), tableOfDishes()[0].lines);
    // Nothing set: the lines stay blank for a pen.
    const platform::Workbook blank = cardOf(c, s, kDate, QStringLiteral("Столовая № 1"), 1);
    for (const char *cell : {"C1", "L2", "I17", "I18", "E17"})
        EXPECT_EQ(blank.cellKind(QString::fromLatin1(cell)), platform::CellKind::Empty) << cell;
    EXPECT_EQ(text(blank, "C2"), u"Столовая № 1");
    // Without a stored name the approval block has a second blank line in its place; once DirName
    // is set, the name replaces that line, and the date line below stays as it is.
    EXPECT_EQ(text(blank, "H3"), u"УТВЕРЖДАЮ: Директор\n_________________  _________________\n«____» _______________ 20___ г.");
    EXPECT_EQ(number(blank, "G3"), 1);
    // Product codes in their column; the signature lines under the captions.
    const int codes[] = {5, 1, 2, 27, 9};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(blank.cellNumber(8 + i, 8), codes[i]);
    for (int row : {17, 18}) {
        EXPECT_EQ(blank.rowHeight(row), 24);
        for (int col : {5, 6, 7, 9, 10, 11, 12})
            EXPECT_EQ(blank.border(row, col, Edge::Bottom), BorderLine::Thin) << row << "/" << col;
        EXPECT_TRUE(blank.mergedRanges().contains(platform::CellRange{row, 5, row, 7}));
        EXPECT_TRUE(blank.mergedRanges().contains(platform::CellRange{row, 9, row, 12}));
    }

    // DirTit holds a line break of its own, so the approval block grows from three lines to four.
    const struct { const char *key, *value; } requisites[] = {
        {"OrgName", "ООО «Комбинат питания»"}, {"OrgOKPO", "12345678"}, {"DirName", "И. И. Иванов"},
        {"ZavName", "П. П. Петрова"},           {"EconName", "С. С. Сидорова"}, {"DirTit", "УТВЕРЖДАЮ\nГенеральный директор"}};
    for (const auto &r : requisites)
        setCalc(r.key, QString::fromUtf8(r.value));
    const platform::Workbook wb = cardOf(c, s, kDate, QStringLiteral("Столовая № 1"), 1);
    EXPECT_EQ(text(wb, "C1"), u"ООО «Комбинат питания»");
    EXPECT_EQ(text(wb, "L2"), u"12345678");
    EXPECT_EQ(text(wb, "H3"), u"УТВЕРЖДАЮ\nГенеральный директор\n_________________  И. И. Иванов\n«____» _______________ 20___ г.");
    EXPECT_EQ(text(wb, "I17"), u"П. П. Петрова");
    EXPECT_EQ(text(wb, "I18"), u"С. С. Сидорова");
    EXPECT_EQ(text(wb, "B17"), u"Зав. производством");
    EXPECT_EQ(number(wb, "G3"), 1); // the same card keeps its number
}

// A number belongs to the dish with its output, the date and the point of sale together. A change
// in one of them takes the next number, and going back to an earlier combination finds the old one
// again.
TEST_F(CostingCardTest, ACardKeepsItsNumberAndANewCardTakesTheNext)
{
    model::Composition c({QStringLiteral("Основное меню")});
    const int borsch = addDish(c, 1, QStringLiteral("Борщ"), QStringLiteral("Супы"), fiveLines(), QStringLiteral("260"));
    const int cutlet = addDish(c, 1, QStringLiteral("Котлета"), QStringLiteral("Вторые"), fiveLines(), QStringLiteral("100"));
    const int bigger = addDish(c, 1, QStringLiteral("Борщ"), QStringLiteral("Супы"), fiveLines(), QStringLiteral("300"));
    auto numberOf = [&](int slot, const QDate &date, int point) { return number(cardOf(c, slot, date, QString(), point), "G3"); };
    const QDate d = kDate;
    // The numbers run on in one sequence and do not restart with a new date or point: the next day
    // gets 4 and the second point gets 5. The soup with an output of 300 counts as another card
    // than the same soup with 260. The last row repeats the third and must get 2 again.
    const struct { int slot; QDate date; int point; double number; } cases[] = {
        {borsch, d, 1, 1}, {borsch, d, 1, 1}, {cutlet, d, 1, 2}, {bigger, d, 1, 3},
        {borsch, d.addDays(1), 1, 4}, {borsch, d, 2, 5}, {cutlet, d, 1, 2},
    };
    for (const auto &k : cases)
        EXPECT_EQ(numberOf(k.slot, k.date, k.point), k.number) << k.slot << " " << k.point;

    // A database that gives no number leaves the line for it, and says so once.
    onMain(QStringLiteral("DROP TABLE CardNumbers"));
    const platform::Workbook wb = cardOf(c, borsch);
    EXPECT_EQ(text(wb, "G3"), u"______");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].text.startsWith(u"Возникла ошибка: номер калькуляции не получен")) << textsOf(said);
}

TEST_F(CostingCardTest, TheOutputPrintsAsTheRecipeWritesItAndLongNamesWrap)
{
    root->addRecipeBase(QStringLiteral("Супы"), QStringLiteral("tSoup"));
    // The recipe's output of 250/10 adds up to 260, which is the output of the first dish, so its
    // card prints the recipe's text. The second dish has the same name but an output of 300, and
    // keeps its own figure.
    root->addRecipeRow(QStringLiteral("tSoup"), {{1, QStringLiteral("Борщ")}, {2, QStringLiteral("250/10")},
                                                 {13, QStringLiteral("0")}, {15, QStringLiteral("bld")}});
    const QString longName = QStringLiteral("Масло подсолнечное рафинированное дезодорированное вымороженное высшего сорта");
    model::Composition c({QStringLiteral("Основное меню")});
    const int own = addDish(c, 1, QStringLiteral("Борщ"), QStringLiteral("Супы"),
                            {{longName, 0.01, 1}, {QStringLiteral("Соль"), 0.002, 0.1}}, QStringLiteral("260"));
    const int other = addDish(c, 1, QStringLiteral("Борщ"), QStringLiteral("Супы"), fiveLines(), QStringLiteral("300"));

    const platform::Workbook wb = cardOf(c, own);
    EXPECT_EQ(text(wb, "I12"), u"250/10");
    EXPECT_EQ(wb.cellFormula(u"I12"), u"\"250/10\"");
    EXPECT_EQ(text(cardOf(c, other), "I15"), u"300");
    // The long name wraps inside B..G and its row grows; the short one keeps the template's row.
    EXPECT_EQ(text(wb, "B8"), longName);
    EXPECT_TRUE(wb.isWrapped(8, 2));
    ASSERT_TRUE(wb.rowHeight(8));
    // At 12.75 points to a text line, two lines need at least 25.5. Row 9 has no height of its
    // own, because its short name fits the template's row.
    EXPECT_GE(*wb.rowHeight(8), 2 * 12.75);
    EXPECT_FALSE(wb.rowHeight(9));

    // The menu workbook shows the same output.
    MenuExportContext ctx = contextOf(c);
    ctx.tree.nodes = menu::buildMenuTree(c).nodes;
    ctx.menuDate = kDate;
    const platform::Workbook menuBook = read(exportMenuWorkbook(ctx).written.value(0));
    EXPECT_EQ(menuBook.cellText(u"I11"), u"250/10");
    EXPECT_EQ(menuBook.cellText(u"I12"), u"300");
}

// A card without the form's defined names still gets the lines, totals and captions at the usual
// addresses, but nothing that belongs to the form's own places. The package is built by hand from
// the smallest set of parts: rId1 in the workbook must match its relationship entry, and targets
// are relative to the folder of the part that names them. Inline text avoids a shared strings
// part.
TEST_F(CostingCardTest, ATemplateWithoutTheNamesIsFilledAsBefore)
{
    // A user's own card: one sheet, its own head, no defined names.
    std::vector<platform::workbookzip::Entry> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
         "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>Моя калькуляция</t></is></c></row></sheetData></worksheet>"},
    };
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(platform::workbookzip::writeZip(parts, &bytes, &error));
    QFile own(calcTemplate());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write(bytes);
    own.close();
    // The template may already have been read into the cache, so it is dropped after the file has
    // been written and closed; otherwise the next card could still be filled from the old one.
    platform::Workbook::clearTemplateCache();
    // The organisation here and the product code below are set on purpose: the checks for empty C1
    // and H8 would mean little if there were nothing to print.
    settings->setRequisite(u"OrgName"_s, u"ООО «Комбинат питания»"_s);

    QList<costingtest::Line> lines = fiveLines();
    lines[0].code = QStringLiteral("17");
    const platform::Workbook wb = card(lines, 25);
    EXPECT_TRUE(said.isEmpty()) << textsOf(said);
    EXPECT_EQ(text(wb, "B2"), u"Моя калькуляция");
    EXPECT_EQ(text(wb, "F4"), u"Рагу овощное");
    EXPECT_EQ(wb.cellNumber(8, 9), 10);
    EXPECT_EQ(wb.cellNumber(12, 12), 150);
    EXPECT_EQ(number(wb, "L15"), 15);
    EXPECT_EQ(text(wb, "B18"), u"Зав. производством");
    EXPECT_EQ(text(wb, "B19"), u"Экономист по ценам");
    // Without the place in H3 the approval becomes a third caption below the other two, in their
    // italic style and without the lines for signature and date.
    EXPECT_EQ(text(wb, "B20"), u"УТВЕРЖДАЮ: Директор");
    EXPECT_TRUE(wb.isItalic(u"B20"));
    // Nothing of the form's own places: no organisation, no code, no signature lines, no merges.
    EXPECT_EQ(wb.usedRange().col2, 12);
    for (const char *cell : {"C1", "C2", "L2", "G3", "H3", "H8", "E18", "I18"})
        EXPECT_EQ(wb.cellKind(QString::fromLatin1(cell)), platform::CellKind::Empty) << cell;
    EXPECT_TRUE(wb.mergedRanges().isEmpty());
    EXPECT_EQ(wb.border(u"E18", Edge::Bottom), BorderLine::None);
    EXPECT_EQ(wb.numberFormat(8, 12), u"0.00"); // amounts do show kopecks
}
