/*
 * Runs the export commands on a small composition held in memory, then opens the workbooks they
 * wrote and checks cells, file names, notices and status texts. Each test turns the composition
 * into an export context with a tree, a selected key, a date and a point of sale, adjusts that
 * context and passes it to a command. The returned report is compared with what lies in the output
 * folder. Slots are numbered in the order of adding while exports follow the tree, so the fixture
 * adds its dishes in an interleaved order to keep the two apart.
 */
#include "costing/CostingCommands.h"

#include "CardFixture.h"
#include "MenuFixture.h"
#include "costing/ExportProgress.h"
#include "costing/ExportRun.h"
#include "fixtures/EngineRoot.h"
#include "menu/MenuTreeLayout.h"
#include "menu/TreeKeys.h"

#include <QFileInfo>

using namespace costing;
using namespace Qt::StringLiterals;
using costingtest::addDish;

namespace {

// A dish of a single product line whose figure is the cost of one portion. The cards show it for a
// hundred portions, so line(2) appears as 200 in L8.
QList<costingtest::Line> line(double en)
{
    return {{QStringLiteral("Продукт"), 0.1, en}};
}

// Cancels before workbook number `stopAt` + 1.
class CancellingProgress : public ExportProgress
{
public:
    explicit CancellingProgress(int stopAt) : m_stopAt(stopAt) {}
    void begin(int total) override { this->total = total; }
    // With stopAt 2 the calls with done 0 and 1 go on and the call with done 2 stops, which leaves
    // two workbooks finished.
    bool step(int done, const QString &) override { return done < m_stopAt; }
    void end() override { ended = true; }
    // Starts at -1 so that a run that never called begin cannot be mistaken for one that announced
    // zero workbooks.
    int total = -1;
    bool ended = false;

private:
    int m_stopAt;
};

class CommandsTest : public costingtest::CardFixture
{
protected:
    // Variant 1: А1 (base P), А2 (base Q); variant 2: Б1, Б2, Б3 (base P); slots in order of adding,
    // Б1 added between А1 and А2.
    void SetUp() override
    {
        // Has to come first: it opens the store and writes the templates that the exports fill.
        CardFixture::SetUp();
        addDish(c, 1, QStringLiteral("А1"), QStringLiteral("P"), line(1));
        addDish(c, 2, QStringLiteral("Б1"), QStringLiteral("P"), line(2), QStringLiteral("200"), 50);
        addDish(c, 1, QStringLiteral("А2"), QStringLiteral("Q"), line(3));
        addDish(c, 2, QStringLiteral("Б2"), QStringLiteral("P"), line(4));
        addDish(c, 2, QStringLiteral("Б3"), QStringLiteral("P"), line(5));
    }
    MenuExportContext context(const QString &selected = QString()) const { return context(c, selected); }
    MenuExportContext context(const model::Composition &m, const QString &selected = QString()) const
    {
        MenuExportContext ctx = contextOf(m);
        // The tree is built anew on each call, so a dish added in the middle of a test appears
        // only in contexts made after it.
        ctx.tree = MenuTreeView{menu::buildMenuTree(m).nodes, selected};
        // A fixed date keeps the file names predictable: they all end in 05.03.2008.
        ctx.menuDate = QDate(2008, 3, 5);
        ctx.pointOfSale = QStringLiteral("Столовая");
        return ctx;
    }
    // Reads the dish name from F4 of each workbook, in the order given, so one comparison checks
    // both which dishes were exported and their order.
    QStringList dishesOf(const QStringList &files) const
    {
        QStringList names;
        for (const QString &f : files)
            names << read(f).cellText(u"F4");
        return names;
    }

    // The third variant gets no dish in SetUp. Tests use it as the empty variant or add a sixth
    // dish to it.
    model::Composition c{{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"), QStringLiteral("Банкетное меню")}};
};

} // namespace

TEST_F(CommandsTest, AllCardsOfTheTreeOnePerDishInTreeOrder)
{
    const ExportReport report = exportAllCards(context());
    const QStringList &written = report.written;
    // А2 was added after Б1 but comes before it here, because the tree goes variant by variant.
    EXPECT_EQ(dishesOf(written), (QStringList{u"А1"_s, u"А2"_s, u"Б1"_s, u"Б2"_s, u"Б3"_s}));
    EXPECT_EQ(outputFiles().size(), 5);
    EXPECT_TRUE(report.notices.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "the commands show nothing themselves";
    EXPECT_EQ(QFileInfo(written[2]).fileName(), u"Калькуляция - Б1 - 05.03.2008.xlsx");
    // Each card carries its own dish's figures and mark-up.
    const platform::Workbook b1 = read(written[2]);
    // Б1 costs 2 a portion, so a hundred cost 200. With its mark-up of 50 % one portion sells at 2
    // x 1.5 = 3.
    EXPECT_DOUBLE_EQ(*b1.cellNumber(u"L9"), 200);
    EXPECT_EQ(b1.cellText(u"A10"), u"Наценка (50,%):");
    EXPECT_DOUBLE_EQ(*b1.cellNumber(u"L11"), 3);

    // The bare tree of a freshly opened window has no dish nodes.
    MenuExportContext bare = context();
    // The composition still holds five dishes, but the command exports what the tree nodes list,
    // so nothing is written.
    bare.tree.nodes = menu::prepareMenuTree(c).nodes;
    EXPECT_TRUE(exportAllCards(bare).written.isEmpty());
}

TEST_F(CommandsTest, ReportSaysWhatWasWrittenAndWhere)
{
    MenuExportContext book = context();
    // In this mode a single file holds five cards, so the status text counts the cards and not the
    // files.
    book.oneBook = true;
    struct Case { const char *what; ExportReport report; QString expected; };
    const QString folder = outDir.path();
    // One file is named itself, several by their folder.
    const Case cases[] = {
        {"all cards", exportAllCards(context()), u"Записано 5 калькуляций в "_s + folder},
        {"one dish", exportSelectedCards(context(menu::dishKey(2, 2))), u"Записана 1 калькуляция в "_s + folder},
        {"one book", exportAllCards(book), u"Записано 5 калькуляций в "_s + folder},
        {"menus", exportMenuWorkbook(context()), u"Записано 2 меню в "_s + folder},
        {"an empty variant", exportSelectedCards(context(menu::variantKey(3))), u"Ничего не записано"_s},
    };
    for (const Case &k : cases) {
        QString expected = k.expected;
        // The name is taken from the report because it can carry a number: the first case already
        // wrote a card for Б1, so the one-dish case cannot get the plain name again.
        if (k.report.written.size() == 1)
            expected = k.expected + u'/' + QFileInfo(k.report.written[0]).fileName();
        EXPECT_EQ(k.report.statusText, expected) << k.what;
    }

    // The wording follows Russian plural rules: 21 takes the singular, 11 the genitive plural and
    // 3 the form for a few. A lone card is «Записана», but as soon as PDFs are counted too the
    // verb turns to «Записано».
    const struct { ExportedDocuments kind; int documents, pdfs; const char16_t *text; } texts[] = {
        {ExportedDocuments::Cards, 21, 0, u"Записана 21 калькуляция в /к"},
        {ExportedDocuments::Cards, 11, 0, u"Записано 11 калькуляций в /к"},
        {ExportedDocuments::Cards, 3, 3, u"Записано 3 калькуляции и 3 PDF в /к"},
        {ExportedDocuments::Cards, 1, 1, u"Записано 1 калькуляция и 1 PDF в /к"},
        {ExportedDocuments::Menus, 1, 0, u"Записано 1 меню в /к"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(exportStatusText(t.kind, t.documents, t.pdfs, u"/к"_s), QString::fromUtf16(t.text));
}

// Every kitchen prints the forms stored on the server, not files of its own.
TEST_F(CommandsTest, OnAServerDataRootTheWorkbooksAreFilledFromTheServersTemplates)
{
    SEBESTOY_SKIP_WITHOUT_SERVER();
    auto server = testenv::EngineRoot::make(data::Engine::Postgres);
    ASSERT_TRUE(server);
    // Replaces the store opened by the fixture. From here on calcTemplate() and the contexts refer
    // to the server's data root, while the composition stays the one in memory.
    store = server->openStore();
    ASSERT_TRUE(store && store->templates().onServer());
    // Shows that the workbooks below cannot have been filled from a local template file.
    ASSERT_FALSE(QFileInfo::exists(calcTemplate())) << "no templates folder beside the server's";

    ExportReport report = exportAllCards(context());
    EXPECT_EQ(dishesOf(report.written), (QStringList{u"А1"_s, u"А2"_s, u"Б1"_s, u"Б2"_s, u"Б3"_s}));
    EXPECT_TRUE(report.notices.isEmpty()) << textsOf(report.notices);
    report = exportMenuWorkbook(context());
    EXPECT_EQ(report.written.size(), 2);
    EXPECT_TRUE(report.notices.isEmpty()) << textsOf(report.notices);
}

TEST_F(CommandsTest, ExportingTwiceNeverOverwrites)
{
    (void)exportSelectedCards(context(menu::dishKey(1, 1)));
    (void)exportSelectedCards(context(menu::dishKey(1, 1)));
    QStringList names;
    for (const QString &f : outputFiles())
        names << QFileInfo(f).fileName();
    // Plain string order puts the numbered copy first, since the space before (2) sorts before the
    // full stop of the extension.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Калькуляция - А1 - 05.03.2008 (2).xlsx"_s, u"Калькуляция - А1 - 05.03.2008.xlsx"_s}));
}

TEST_F(CommandsTest, SelectedDishOrVariant)
{
    // A dish of the second variant: its own slot (2), whatever its position.
    ExportReport report = exportSelectedCards(context(menu::dishKey(2, 2)));
    // An ASSERT and not an EXPECT, because the next lines index the first written file.
    ASSERT_EQ(report.written.size(), 1);
    EXPECT_DOUBLE_EQ(*read(report.written[0]).cellNumber(u"L8"), 200);
    EXPECT_EQ(read(report.written[0]).cellText(u"F4"), u"Б1");

    report = exportSelectedCards(context(menu::variantKey(2)));
    EXPECT_EQ(dishesOf(report.written), (QStringList{u"Б1"_s, u"Б2"_s, u"Б3"_s}));
    EXPECT_TRUE(report.notices.isEmpty()) << textsOf(report.notices);
    // An empty variant is a valid selection: it gives no files and no notice either, unlike the
    // selections in the next test.
    report = exportSelectedCards(context(menu::variantKey(3)));
    EXPECT_TRUE(report.written.isEmpty());
    EXPECT_TRUE(report.notices.isEmpty());
}

TEST_F(CommandsTest, SelectionMessages)
{
    // A key whose slot holds no dish, here slot 9, is answered like no selection at all. A group
    // is a real node that cannot be exported, and it gets its own message.
    const struct { QString key; const char16_t *title; const char16_t *text; platform::Icon icon; } cases[] = {
        {QString(), u"Меню", u"Необходимо выделить рецептуры", platform::Icon::Information},
        {menu::dishKey(1, 9), u"Меню", u"Необходимо выделить рецептуры", platform::Icon::Information},
        {menu::groupKey(1, 1), u"Себестой", u"Просмотр группы недоступен", platform::Icon::None},
    };
    for (const auto &k : cases) {
        const ExportReport report = exportSelectedCards(context(k.key));
        EXPECT_TRUE(report.written.isEmpty());
        ASSERT_EQ(report.notices.size(), 1) << k.key.toStdString();
        EXPECT_EQ(report.notices[0], (menu::Notice{QString::fromUtf16(k.title), QString::fromUtf16(k.text), k.icon}));
    }
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(CommandsTest, MissingTemplateIsReportedForEveryCard)
{
    // SetUp wrote this template, so it has to be removed after the fixture is ready and before the
    // export.
    QFile::remove(calcTemplate());
    const ExportReport report = exportAllCards(context());
    EXPECT_TRUE(report.written.isEmpty());
    // One notice for each of the five dishes: a card that fails does not end the loop over the
    // others.
    EXPECT_EQ(report.notices.size(), 5);
    for (const menu::Notice &m : report.notices)
        EXPECT_EQ(m, (menu::Notice{u"Меновар"_s, u"Нет шаблона калькуляции\nfrmMenu\nPreview_Calc\nКод: 0"_s,
                              platform::Icon::Error}));
}

TEST_F(CommandsTest, ManyWorkbooksOpenTheFolderAndFewOpenEach)
{
    QStringList opened;
    // While this variable is set, documents are not opened. It is cleared for the test so that the
    // opener gets called, and put back at the end.
    const QByteArray saved = qgetenv(noOpenEnvironment());
    qunsetenv(noOpenEnvironment());

    // Brings the number of dishes to six. Six workbooks open just their folder and three open one
    // by one, so the limit lies somewhere between those counts.
    addDish(c, 3, QStringLiteral("В1"), QStringLiteral("P"), line(1));
    MenuExportContext all = context();
    // Records the paths in place of starting a program, which also shows how often and in what
    // order the command opens something.
    all.opener = [&](const QString &p) { opened << p; };
    const QStringList six = exportAllCards(all).written;
    EXPECT_EQ(six.size(), 6);
    EXPECT_EQ(opened, QStringList{outDir.path()});

    opened.clear();
    MenuExportContext variant = context(menu::variantKey(2));
    variant.opener = all.opener;
    const QStringList three = exportSelectedCards(variant).written;
    EXPECT_EQ(opened, three);

    // Switched off by the setting.
    opened.clear();
    // The context was built before this change and still obeys it, so the setting is read when the
    // export runs and not when the context is made.
    settings->setOpenDocuments(false);
    EXPECT_EQ(exportSelectedCards(variant).written.size(), 3);
    EXPECT_TRUE(opened.isEmpty());
    qputenv(noOpenEnvironment(), saved);
}

TEST_F(CommandsTest, CancelStopsTheExport)
{
    CancellingProgress progress(2);
    MenuExportContext ctx = context();
    ctx.progress = &progress;
    EXPECT_EQ(exportAllCards(ctx).written.size(), 2);
    // The announced total is the full five although the run stops at two, and end() is called
    // after a cancel as well.
    EXPECT_EQ(progress.total, 5);
    EXPECT_TRUE(progress.ended);
    // Cards finished before the cancel stay on disk.
    EXPECT_EQ(outputFiles().size(), 2);
}

TEST_F(CommandsTest, MenuWorkbookOfTheExample)
{
    // S1 (P), M1 (Q), S2 (P) in the first variant.
    model::Composition m({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
    // Cost 10 with a mark-up of 20 % gives the price 12 expected in J11. The other two dishes have
    // no mark-up and keep 7.5 and 5.
    addDish(m, 1, QStringLiteral("S1"), QStringLiteral("P"), line(10), QStringLiteral("150/50"), 20);
    addDish(m, 1, QStringLiteral("M1"), QStringLiteral("Q"), line(5), QStringLiteral("250"));
    addDish(m, 1, QStringLiteral("S2"), QStringLiteral("P"), line(7.5), QStringLiteral("100"));
    MenuExportContext ctx = context(m);

    const ExportReport report = exportMenuWorkbook(ctx);
    const QStringList &written = report.written;
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written[0]).fileName(), u"Меню - Основное меню - 05.03.2008.xlsx");
    const platform::Workbook wb = read(written[0]);
    // Each group has a heading row with its dishes under it, so S2 moves up to S1 although M1 was
    // added between them. The number after the slash is still the slot: S1 has 1, M1 has 2 and S2
    // has 3.
    const struct { const char *cell; const char16_t *text; } cells[] = {
        {"B10", u"P"},  {"A11", u"2/1"}, {"B11", u"S1"}, {"I11", u"150/50"},
        {"A12", u"2/3"}, {"B12", u"S2"}, {"I12", u"100"},
        {"B13", u"Q"},  {"A14", u"1/2"}, {"B14", u"M1"}, {"I14", u"250"},
        {"B15", u"Всего блюд: 3"},
    };
    for (const auto &k : cells)
        EXPECT_EQ(wb.cellText(QString::fromLatin1(k.cell)), QString::fromUtf16(k.text)) << k.cell;
    // The number is stored as a formula that yields text, which keeps a spreadsheet from turning
    // 2/1 into a date.
    EXPECT_EQ(wb.cellFormula(u"A11"), u"\"2/1\"");
    EXPECT_EQ(wb.cellKind(u"I11"), platform::CellKind::Text);
    // Prices are numbers that show two decimals; their total stands under the list.
    const struct { const char *cell; double price; } prices[] = {{"J11", 12}, {"J12", 7.5}, {"J14", 5}, {"J15", 24.5}};
    for (const auto &p : prices) {
        EXPECT_EQ(wb.cellNumber(QString::fromLatin1(p.cell)), p.price) << p.cell;
        EXPECT_EQ(wb.numberFormat(QString::fromLatin1(p.cell)), u"0.00") << p.cell;
    }
    // The range starts at the first heading row. Headings carry no price and add nothing to the
    // sum: 12 + 7.5 + 5 = 24.5.
    EXPECT_EQ(wb.cellFormula(u"J15"), u"SUM(J10:J14)");
    EXPECT_TRUE(wb.isBold(u"J15"));
    EXPECT_TRUE(wb.isBold(u"B15"));
    EXPECT_EQ(wb.border(u"A15", platform::Edge::Top), platform::BorderLine::Thin);
    EXPECT_TRUE(wb.isBold(u"B10"));
    EXPECT_TRUE(wb.isBold(u"B13"));
    EXPECT_FALSE(wb.isBold(u"B11"));
    // Row 15 with the totals is the last one, so nothing may follow in row 16.
    EXPECT_EQ(wb.cellKind(16, 2), platform::CellKind::Empty);
    EXPECT_TRUE(report.notices.isEmpty());
    // The template's places of the variant, the date and the point of sale.
    EXPECT_EQ(wb.cellText(u"A4"), u"Основное меню");
    EXPECT_EQ(wb.cellText(u"C5"), u"05.03.2008");
    EXPECT_EQ(wb.cellText(u"C6"), ctx.pointOfSale);
    EXPECT_EQ(wb.cellKind(u"C1"), platform::CellKind::Empty); // no organisation in the settings
    settings->setRequisite(u"OrgName"_s, u"ООО «Комбинат питания»"_s);
    // value(0) yields an empty path when nothing was written, so a failed export shows up as a
    // failed read and not as an index out of range.
    EXPECT_EQ(read(exportMenuWorkbook(ctx).written.value(0)).cellText(u"C1"), u"ООО «Комбинат питания»");

    // The user's layout.
    ctx.layout.firstRow = 5;
    // Column 6 is F. With the first row at 5 the whole list moves up by five rows, so the total
    // goes from J15 to F10.
    ctx.layout.priceColumn = 6;
    ctx.layout.boldGroups = false;
    const platform::Workbook moved = read(exportMenuWorkbook(ctx).written.value(0));
    EXPECT_EQ(moved.cellText(u"B5"), u"P");
    EXPECT_FALSE(moved.isBold(u"B5"));
    EXPECT_EQ(moved.cellText(u"A6"), u"2/1");
    EXPECT_EQ(moved.cellNumber(u"F6"), 12);
    EXPECT_EQ(moved.cellText(u"B8"), u"Q");
    EXPECT_EQ(moved.cellFormula(u"F10"), u"SUM(F5:F9)");
    // In the default layout C5 holds the date. Here that cell falls inside the list, so the date
    // must not be left standing in it.
    EXPECT_EQ(moved.cellKind(u"C5"), platform::CellKind::Empty); // the list starts there
    // The list runs over the template's merged header (A5:B5, C6:J6, B8:H9, ...): no cell it
    // writes lies hidden inside a merged area.
    int checked = 0;
    for (int r = 5; r <= 10; ++r) {
        // The columns the list writes: number, name, the moved price and the output. Empty cells,
        // such as the number beside a group heading, are skipped.
        for (const int col : {1, 2, 6, 9}) {
            if (moved.cellKind(r, col) == platform::CellKind::Empty)
                continue;
            ++checked;
            // A merged area shows only its top left cell, so a written cell may lie in one only if
            // it is that corner.
            for (const platform::CellRange &m : moved.mergedRanges())
                EXPECT_FALSE(m.contains(r, col) && (r != m.row1 || col != m.col1))
                    << platform::cellAddress(r, col).toStdString() << " under " << m.row1 << ':' << m.col1;
        }
    }
    // Keeps the loop from passing without having checked anything, which would happen if the list
    // had landed elsewhere.
    EXPECT_GE(checked, 12);
    // The template's merges the list does not reach stay.
    EXPECT_TRUE(moved.mergedRanges().contains(platform::CellRange{3, 1, 3, 10})) << "A3:J3";
    // A price never shows as "###": the template's narrow column F grows, its neighbours stay.
    EXPECT_GE(moved.columnWidth(6).value_or(0), 7.0);
    // The workbook with the default layout serves as the measure: only the column that received
    // the prices may change its width.
    EXPECT_EQ(moved.columnWidth(5), wb.columnWidth(5));
    EXPECT_EQ(moved.columnWidth(10), wb.columnWidth(10)) << "the default price column is wide enough as it is";
}

TEST_F(CommandsTest, OneMenuWorkbookPerVariantWithDishes)
{
    model::Composition m({u"А"_s, u"Б"_s, u"В"_s});
    // The dish goes into the middle variant, so the name Б in the file shows that empty variants
    // are passed over and not merely cut off at the end.
    addDish(m, 2, QStringLiteral("Каша"), QStringLiteral("Каши"), line(2));
    const QStringList written = exportMenuWorkbook(context(m)).written;
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written[0]).fileName(), u"Меню - Б - 05.03.2008.xlsx");

    const model::Composition empty({u"А"_s});
    const ExportReport none = exportMenuWorkbook(context(empty));
    EXPECT_TRUE(none.written.isEmpty());
    EXPECT_TRUE(none.notices.isEmpty());
}

TEST_F(CommandsTest, MissingMenuTemplateIsReportedByName)
{
    QFile::remove(menuTemplate());
    const ExportReport report = exportMenuWorkbook(context());
    EXPECT_TRUE(report.written.isEmpty());
    // Two variants have dishes, yet the missing menu template is reported once, whereas a missing
    // card template is reported for every card.
    ASSERT_EQ(report.notices.size(), 1);
    EXPECT_EQ(report.notices[0].text, u"Нет шаблона меню: "_s + menuTemplate() + u"\nfrmMenu\nPreview_Menu\nКод: 0"_s);
    EXPECT_EQ(report.notices[0].icon, platform::Icon::Error);
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(CommandsTest, AllCardsInOneBookASheetEachInTreeOrder)
{
    addDish(c, 3, QStringLiteral("А1"), QStringLiteral("P"), line(6)); // a second dish of that name
    MenuExportContext ctx = context();
    ctx.oneBook = true;
    ctx.pointOfSaleId = 1;
    const ExportReport report = exportAllCards(ctx);
    const QStringList &written = report.written;
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written[0]).fileName(), u"Калькуляции - Столовая - 05.03.2008.xlsx");
    EXPECT_EQ(outputFiles(), written);
    EXPECT_TRUE(report.notices.isEmpty()) << textsOf(report.notices);

    platform::Workbook book = read(written[0]);
    // Sheet names must be unique within a workbook, so the second А1 gets a number. Its sheet
    // comes last because its variant does.
    const QStringList sheets{u"А1"_s, u"А2"_s, u"Б1"_s, u"Б2"_s, u"Б3"_s, u"А1 (2)"_s};
    ASSERT_EQ(book.sheetNames(), sheets);
    // A hundred times the portion costs, in tree order: А1 1, А2 3, Б1 2, Б2 4, Б3 5 and the
    // second А1 6.
    const double sums[] = {100, 300, 200, 400, 500, 600};
    QList<double> numbers;
    for (int i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(sheets[i].toStdString());
        ASSERT_TRUE(book.setActiveSheet(i));
        // Only the sheet name carries the suffix (2); the card itself shows the dish's own name.
        EXPECT_EQ(book.cellText(u"F4"), i == 5 ? u"А1"_s : sheets[i]);
        EXPECT_EQ(book.cellNumber(u"L8"), sums[i]);
        EXPECT_EQ(book.cellText(u"C2"), u"Столовая");
        EXPECT_EQ(book.printArea(), u"'%1'!$A$1:$L$45"_s.arg(sheets[i]));
        EXPECT_EQ(book.printTitles(), u"'%1'!$6:$7"_s.arg(sheets[i]));
        EXPECT_TRUE(book.mergedRanges().contains(platform::CellRange{8, 2, 8, 7}));
        numbers << *book.cellNumber(u"G3");
    }
    // Every card has its number, the same dish at the same output the same one; exporting them
    // one by one gives the same numbers.
    EXPECT_EQ(numbers, (QList<double>{1, 2, 3, 4, 5, 1}));
    ctx.oneBook = false;
    const QStringList single = exportAllCards(ctx).written;
    ASSERT_EQ(single.size(), 6);
    // Index 3 is Б2 in tree order, which also had number 4 in the book.
    EXPECT_EQ(read(single[3]).cellNumber(u"G3"), 4);

    // One dish makes its own card even when all cards go into one book.
    ctx.oneBook = true;
    ctx.tree.selectedKey = menu::dishKey(1, 1);
    EXPECT_TRUE(QFileInfo(exportSelectedCards(ctx).written.value(0)).fileName().startsWith(u"Калькуляция - А1"_s));
    // A stop during the book writes nothing.
    CancellingProgress progress(2);
    ctx.progress = &progress;
    // The exports above left files in the folder, so the check compares with this count and not
    // with zero. Cards written separately survive a cancel, but a book is saved as a whole or not
    // at all.
    const int before = int(outputFiles().size());
    EXPECT_TRUE(exportAllCards(ctx).written.isEmpty());
    EXPECT_EQ(outputFiles().size(), before);
}

TEST_F(CommandsTest, WithoutLibreOfficeThePdfExportSaysSoAndWritesTheWorkbooks)
{
    // A variable that is unset and one that is set but empty read the same through qgetenv, so
    // this flag is needed to restore the exact state.
    const bool wasSet = qEnvironmentVariableIsSet("SEBESTOY_SOFFICE");
    const QByteArray previous = qgetenv("SEBESTOY_SOFFICE");
    qputenv("SEBESTOY_SOFFICE", QByteArray());
    MenuExportContext ctx = context(menu::variantKey(2));
    ctx.pdf = true;
    const ExportReport cards = exportSelectedCards(ctx);
    const ExportReport menus = exportMenuWorkbook(ctx);
    // Restored before the first check, because a failing ASSERT leaves the test at once and would
    // pass the changed environment on to later tests.
    if (wasSet)
        qputenv("SEBESTOY_SOFFICE", previous);
    else
        qunsetenv("SEBESTOY_SOFFICE");
    EXPECT_EQ(dishesOf(cards.written), (QStringList{u"Б1"_s, u"Б2"_s, u"Б3"_s}));
    // The selected key limits the cards to the second variant, but the menu export ignores it and
    // writes a workbook for both variants with dishes.
    EXPECT_EQ(menus.written.size(), 2);
    EXPECT_EQ(outputFiles().size(), 5);
    for (const ExportReport &report : {cards, menus}) {
        // One warning for the whole run, however many workbooks went without a PDF.
        ASSERT_EQ(report.notices.size(), 1);
        const menu::Notice &m = report.notices[0];
        EXPECT_EQ(m.icon, platform::Icon::Warning);
        EXPECT_EQ(m.title, u"Себестой");
        EXPECT_TRUE(m.text.startsWith(u"PDF не записаны: не установлен LibreOffice"_s)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(outDir.path())) << m.text.toStdString();
    }
}
