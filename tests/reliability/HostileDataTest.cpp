// Hostile data from the database files and the settings: names with quotes and SQL, names
// that look like paths, texts that look like formulas. None of it may change what the program
// does: it stays a name or a text.

#include "CostingRun.h"
#include "Kitchen.h"

#include "menu/AddDish.h"
#include "menu/MenuStore.h"
#include "menu/MenuTreeLayout.h"
#include "menu/TreeKeys.h"
#include "model/Composition.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

const QDate kDate(2024, 6, 14);

// Names of every table and the number of rows of each, in one file.
QMap<QString, int> tablesOf(data::Database &database)
{
    QSqlDatabase db = database.connection();
    QMap<QString, int> result;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(u"SELECT name FROM sqlite_master WHERE type = 'table'"_s));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    for (const QString &n : names) {
        if (n == u"sqlite_sequence"_s) // the next keys, moved on by any insert
            continue;
        QSqlQuery c(db);
        EXPECT_TRUE(c.exec(u"SELECT count(*) FROM "_s + data::quoteIdent(n)) && c.next());
        result[n] = c.value(0).toInt();
    }
    return result;
}

// Every file under `folder`, recursively.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// A composition built directly: dishes with the given names in variant m, one line each.
int addDish(model::Composition &c, int m, const QString &name, const QString &product, const QString &out,
            const QString &base = kBaseName)
{
    model::DishLine line;
    line.productCode = u"1"_s;
    line.fullName = product;
    line.shortName = product;
    line.gross = 100;
    line.net = 80;
    line.cost = 5;
    line.dishName = name;
    line.output = out;
    line.recipeBaseName = base;
    return c.addDish(m, {name, out, 0, 0}, {line}).value_or(0);
}

// A data root with the shipped templates and an output folder inside a scratch folder, so that
// anything written beside the output folder shows.
class ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir(scratch.path()).mkpath(u"out"_s));
        run.settings->setOutputFolder(outDir());
        ASSERT_TRUE(platform::writeDefaultTemplate(u"calc.xltx"_s, run.calcTemplate()));
        ASSERT_TRUE(platform::writeDefaultTemplate(u"menucalc.xltx"_s, run.menuTemplate()));
        rootFiles = filesUnder(kitchen.root->path());
    }
    QString outDir() const { return scratch.filePath(u"out"_s); }

    costing::MenuExportContext context(const QString &selected = QString()) const
    {
        costing::MenuExportContext ctx = run.contextOf(c, kDate, selected);
        ctx.pointOfSale = u"Столовая"_s;
        return ctx;
    }
    static platform::Workbook read(const QString &path)
    {
        platform::Workbook wb;
        QString error;
        EXPECT_TRUE(wb.open(path, &error)) << error.toStdString();
        return wb;
    }

    Kitchen kitchen;
    CostingRun run{kitchen.root->dataRoot()};
    QTemporaryDir scratch;
    QStringList rootFiles;
    platform::ScopedRecordingDialogs dialogs;
    model::Composition c{kVariants};
};

} // namespace

TEST(HostileNames, QuotesAndSqlInTableAndBaseNamesAreOnlyNames)
{
    KitchenOptions o;
    o.hostileTableNames = true;
    o.baseName = u"Супы'); DROP TABLE \"dt102\"; --"_s;
    o.baseTable = u"bl\"; DROP TABLE \"Base_ID\"; --"_s;
    Kitchen kitchen(o);
    kitchen.addStandardRecipes();
    platform::ScopedRecordingDialogs dialogs;
    QMap<QString, int> mainBefore = tablesOf(kitchen.store().mainDatabase());
    const QMap<QString, int> blBefore = tablesOf(kitchen.store().recipeDatabase());

    // The recipe base is listed, its recipes read, its name found from its table.
    data::RecipeRepository &recipes = kitchen.store().recipes();
    const QList<data::RecipeBase> bases = recipes.bases().valueOr({});
    ASSERT_EQ(bases.size(), 1);
    EXPECT_EQ(bases[0].name, o.baseName);
    EXPECT_EQ(bases[0].table, o.baseTable);
    EXPECT_EQ(recipes.recipes(o.baseTable).valueOr({}).size(), 3);
    EXPECT_EQ(recipes.productLines(o.baseTable, u"Борщ"_s).valueOr({}).size(), 3);
    EXPECT_EQ(recipes.baseName(o.baseTable).valueOr(QString()), o.baseName);

    // A dish is added and priced through the price table of that name; saved and loaded
    // through the menu table of that name.
    const QString hostileVariant = u"Меню'); DELETE FROM \"Menu'); DELETE FROM Menu; --\"; --"_s;
    model::Composition c{{hostileVariant, kVariants[1], kVariants[2]}};
    double out = 0;
    const std::optional<int> s = kitchen.menu().addDish(c, u"Суп картофельный"_s, o.baseTable, out, 1, 2, kDate);
    ASSERT_TRUE(s.has_value()) << messagesOf(dialogs);
    EXPECT_DOUBLE_EQ(c.dishCost(*s), 100 * pricePerGram(1) + 40 * pricePerGram(2));
    EXPECT_EQ(c.lines(*s).first().recipeBaseName, o.baseName);
    EXPECT_EQ(kitchen.menu().saveMenu(c, kDate, 2), 1);
    EXPECT_EQ(menu::savedVariantNames(kitchen.store().savedMenus(), kDate, 2).valueOr({}), QStringList{hostileVariant});
    model::Composition loaded{kVariants};
    ASSERT_TRUE(kitchen.menu().loadMenu(loaded, kDate, 2));
    ASSERT_EQ(loaded.dishCount(), 1);
    EXPECT_DOUBLE_EQ(loaded.dishCost(1), c.dishCost(*s));
    EXPECT_EQ(menu::savedMenuDates(kitchen.store().savedMenus()).valueOr({}), QStringList{menu::menuDateText(kDate)});
    for (const auto &m : dialogs.messages) // the two empty variants are reported, nothing else
        EXPECT_TRUE(m.text.endsWith(u"нет рецептур"_s)) << messagesOf(dialogs);
    EXPECT_EQ(dialogs.messages.size(), 2);

    // Nothing else was touched: the same tables, the same rows, but the saved menu's.
    QMap<QString, int> mainAfter = tablesOf(kitchen.store().mainDatabase());
    EXPECT_EQ(mainAfter.take(kitchen.tables().menu), mainBefore.value(kitchen.tables().menu) + 2);
    mainBefore.remove(kitchen.tables().menu);
    EXPECT_EQ(mainAfter, mainBefore);
    EXPECT_EQ(tablesOf(kitchen.store().recipeDatabase()), blBefore);
}

TEST(HostileNames, ARecipeNameWithQuotesIsFoundAndAddedAsItIs)
{
    Kitchen kitchen;
    const QString name = u"Суп \"Летний\" ' OR 1=1 --"_s;
    kitchen.addRecipe({name, u"300"_s, 300, {{3, 30, 25, u"Лук \"репчатый\""_s}}});
    kitchen.addRecipe({u"Суп"_s, u"250"_s, 250, {{1, 10, 10, u"Картофель"_s}}});
    platform::ScopedRecordingDialogs dialogs;
    model::Composition c{kVariants};
    double out = 0;
    const std::optional<int> s = kitchen.menu().addDish(c, name, kBaseTable, out, 1, 2, kDate);
    ASSERT_TRUE(s.has_value()) << messagesOf(dialogs);
    ASSERT_EQ(c.lines(*s).size(), 1);
    EXPECT_EQ(c.lines(*s).first().shortName, u"Лук \"репчатый\""_s);
    EXPECT_EQ(c.dishes(1).first().name, name);
}

TEST_F(ExportFixture, DishAndVariantNamesThatLookLikePathsStayInTheOutputFolder)
{
    const QStringList names = {u"../../x"_s, u"a/b"_s,  u".."_s,       u"..\\..\\y"_s, u"/etc/passwd"_s,
                               u"C:\\Windows\\z"_s, u"con"_s, u" . "_s, u"x\ny\tz"_s,   u"*?<>|:\""_s,
                               QString(300, u'я'),  QString()};
    c.reset({kVariants[0], u"../../../Меню"_s, kVariants[2]});
    for (const QString &n : names)
        addDish(c, 1, n, u"Продукт"_s, u"200"_s);
    addDish(c, 2, u"Суп"_s, u"Продукт"_s, u"200"_s);

    QStringList written = exportAndShow(costing::exportAllCards, context());
    written += exportAndShow(costing::exportMenuWorkbook, context());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messagesOf(dialogs);
    ASSERT_EQ(written.size(), names.size() + 1 + 2);

    // Every workbook is a file directly in the output folder, each under its own name; nothing
    // appeared anywhere else: not beside the output folder, not in the data root.
    const QString out = QFileInfo(outDir()).canonicalFilePath();
    QStringList seen;
    for (const QString &f : written) {
        const QFileInfo fi(f);
        EXPECT_EQ(fi.canonicalPath(), out) << f.toStdString();
        EXPECT_FALSE(fi.fileName().contains(u'/') || fi.fileName().contains(u'\\') || fi.fileName().startsWith(u'.'))
            << f.toStdString();
        EXPECT_FALSE(seen.contains(fi.fileName())) << f.toStdString();
        EXPECT_LE(QFile::encodeName(fi.fileName()).size(), 255);
        seen << fi.fileName();
        EXPECT_EQ(read(f).sheetNames().size(), 1);
    }
    QStringList expected = written;
    for (QString &f : expected)
        f = QFileInfo(f).canonicalFilePath();
    expected.sort();
    EXPECT_EQ(filesUnder(scratch.path()), expected);
    EXPECT_EQ(filesUnder(kitchen.root->path()), rootFiles);
    // The dish names themselves are written into the cards unchanged, the long one too.
    EXPECT_EQ(read(written[0]).cellText(u"F4"), names[0]);
    EXPECT_EQ(read(written[10]).cellText(u"F4"), names[10]);
}

TEST_F(ExportFixture, TextsThatLookLikeFormulasStayTexts)
{
    const QString dish = u"=HYPERLINK(\"http://example.invalid\";\"Открыть\")"_s;
    const QString product = u"=1+2"_s;
    const QString out = u"150\"/50&\"=1"_s;
    const QString group = u"@SUM(A1:A9)"_s;
    addDish(c, 1, dish, product, out, group);
    addDish(c, 1, u"+7"_s, u"-1"_s, u"\"\""_s, group);

    const QStringList cards = exportAndShow(costing::exportAllCards, context());
    ASSERT_EQ(cards.size(), 2) << messagesOf(dialogs);
    const platform::Workbook card = read(cards[0]);
    EXPECT_EQ(card.cellKind(u"F4"), platform::CellKind::Text);
    EXPECT_EQ(card.cellText(u"F4"), dish);
    EXPECT_TRUE(card.cellFormula(u"F4").isEmpty());
    EXPECT_EQ(card.cellKind(u"B8"), platform::CellKind::Text);
    EXPECT_EQ(card.cellText(u"B8"), product);
    EXPECT_TRUE(card.cellFormula(u"B8").isEmpty());
    // The output cell is a formula built from the text: its quotes are doubled, so it shows the
    // text and can never become another formula.
    const platform::CellRange used = card.usedRange();
    int outputCells = 0;
    for (int r = used.row1; r <= used.row2; ++r) {
        for (int col = used.col1; col <= used.col2; ++col) {
            const QString f = card.cellFormula(r, col);
            if (f.isEmpty())
                continue;
            ++outputCells;
            EXPECT_EQ(f, u"\"150\"\"/50&\"\"=1\""_s) << "row " << r << " column " << col;
            EXPECT_EQ(card.cellText(r, col), out);
        }
    }
    EXPECT_EQ(outputCells, 1);
    EXPECT_EQ(read(cards[1]).cellText(u"F4"), u"+7"_s);

    // The menu workbook: group and dish names are texts; the count cells are text formulas of
    // the program's own numbers.
    const QStringList menus = exportAndShow(costing::exportMenuWorkbook, context());
    ASSERT_EQ(menus.size(), 1);
    const platform::Workbook menu = read(menus[0]);
    const platform::CellRange mused = menu.usedRange();
    QStringList texts;
    for (int r = mused.row1; r <= mused.row2; ++r) {
        for (int col = mused.col1; col <= mused.col2; ++col) {
            const QString f = menu.cellFormula(r, col);
            if (f.startsWith(u"SUM("_s)) // the program's own total under the list
                continue;
            if (!f.isEmpty()) {
                EXPECT_TRUE(f.startsWith(u'"') && f.endsWith(u'"') && !f.mid(1, f.size() - 2).contains(u'"'))
                    << f.toStdString();
            } else if (menu.cellKind(r, col) == platform::CellKind::Text) {
                texts << menu.cellText(r, col);
            }
        }
    }
    EXPECT_TRUE(texts.contains(dish));
    EXPECT_TRUE(texts.contains(group));
    EXPECT_TRUE(texts.contains(u"+7"_s));
}
