// compose, export and list on the demo data: the same cards as the menu window's own path,
// refusals that write nothing, --replace, usage errors, and the built binary end to end.
#include "cli/BatchCommands.h"
#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "cli/DemoContent.h"
#include "catalogue/UnitPriceLookup.h"
#include "costing/CostingCommands.h"
#include "data/DataStore.h"
#include "fixtures/TestEnv.h"
#include "fixtures/Today.h"
#include "menu/AddDish.h"
#include "menu/MenuTreeLayout.h"
#include "menu/PointsOfSale.h"
#include "menu/RecipeTreeLayout.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "shell/SettingsStore.h"
#include "SqliteProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the compose, export and list commands on a demo data root and checks exit codes, printed
// text, stored menu rows and written files. The fixture builds a new root for each of its tests,
// and helpers call the command functions in process with string streams in place of the console. A
// test usually composes a menu first, because export reads back what compose saved for the same
// date and point of sale. The last test needs no fixture: it starts the built program with its own
// working and settings folders.
const QString kDate = u"05.03.2026"_s;
// The two recipe bases the dishes come from. A --dish value starts with the base name, then a
// slash and the recipe name, so these strings must match the demo data exactly.
const QString kHot = u"Горячий цех"_s;
const QString kCold = u"Холодный цех и напитки"_s;

// What one command run left behind. The code starts at -1, which no test expects, so a run that
// never finished cannot pass for success (0), a refusal (1) or a usage error (2).
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// Calls a command function directly, without the dispatcher, so args start at the first argument
// after the command name. The inner scope destroys both streams before r is returned, so no text
// is still held in them and nothing points at its strings any more.
CliRun run(cli::RunFn fn, const QStringList &args)
{
    CliRun r;
    {
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        cli::Io io{out, err};
        r.code = fn(args, io);
    }
    return r;
}

// Empty parts are dropped, so the newline that ends the output adds no element and the size is the
// number of non-empty lines. Export prints one path per line, which lets the tests count files
// this way.
QStringList lines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

class BatchCommands : public ::testing::Test
{
protected:
    // Process state is reset before the root is made, since creating it and every later command
    // read the settings. The ASSERTs matter here: when SetUp fails fatally, gtest does not run the
    // test body, so no test works on a half-made root. The fixed date keeps the demo data
    // independent of the day of the run.
    void SetUp() override
    {
        testenv::resetProcess();
        ASSERT_TRUE(m_tmp.isValid());
        m_root = m_tmp.path() + u"/демо"_s;
        const cli::WriteResult w = cli::createDemoDataRoot(dataRoot(), cli::demo::kDefaultCodeOffset, QDate(2026, 3, 1));
        ASSERT_TRUE(w.ok) << w.message.toStdString();
    }
    // Built anew on each call from the default settings store and the root path, so a test can
    // open the databases itself between two commands.
    data::DataRoot dataRoot() const { return cli::dataRootAt(shell::SettingsStore(), m_root); }

    // Only forms the path and creates nothing, which lets tests check that a refused command made
    // no folder.
    QString path(const QString &name) const { return m_tmp.path() + u'/' + name; }

    CliRun compose(const QStringList &rest) { return run(&cli::runCompose, QStringList{m_root} + rest); }
    // Date and point of sale are fixed to kDate and the second point in the list, so a test must
    // compose with --real 2, or with that point's name, before this finds a menu. Options in rest
    // go after the target folder.
    CliRun exportTo(const QString &dir, const QStringList &rest = {})
    {
        return run(&cli::runExport, QStringList{m_root, u"--date"_s, kDate, u"--real"_s, u"2"_s, u"--to"_s, dir} + rest);
    }

    // Rows of the saved menus, as (variant, dish) in stored order.
    QStringList menuRows()
    {
        // Reads the database directly rather than through list, so the check does not depend on
        // another command. A row looks like "Основное меню|Омлет натуральный"; ordering by ID
        // makes two snapshots comparable with a plain equality.
        QStringList rows;
        const clitest::Probe main(dataRoot().dbPath(data::DbFile::Main));
        EXPECT_TRUE(main.isOpen());
        for (const QVariantList &row : main.rows(u"SELECT NameMenu, NameBl FROM Menu ORDER BY ID"_s))
            rows << row.value(0).toString() + u'|' + row.value(1).toString();
        return rows;
    }

    QTemporaryDir m_tmp;
    QString m_root;
};

// Compares two workbooks cell by cell: text, formula, bold and italic. The ASSERTs return from
// this helper only, so the calling test goes on to its next pair of cards.
void expectSameCells(const QString &a, const QString &b)
{
    platform::Workbook wa, wb;
    ASSERT_TRUE(wa.open(a)) << a.toStdString();
    ASSERT_TRUE(wb.open(b)) << b.toStdString();
    const platform::CellRange ra = wa.usedRange();
    // The ranges must be equal before the loops start, because only the first book's range is
    // walked; a longer second book would otherwise have cells nobody looks at.
    ASSERT_EQ(ra, wb.usedRange()) << a.toStdString();
    int written = 0;
    for (int r = ra.row1; r <= ra.row2; ++r) {
        for (int c = ra.col1; c <= ra.col2; ++c) {
            const std::string where
                = (QFileInfo(a).fileName() + u" R%1C%2"_s.arg(r).arg(c)).toStdString();
            EXPECT_EQ(wa.cellText(r, c), wb.cellText(r, c)) << where;
            EXPECT_EQ(wa.cellFormula(r, c), wb.cellFormula(r, c)) << where;
            EXPECT_EQ(wa.isBold(r, c), wb.isBold(r, c)) << where;
            EXPECT_EQ(wa.isItalic(r, c), wb.isItalic(r, c)) << where;
            written += wa.cellText(r, c).isEmpty() ? 0 : 1;
        }
    }
    // Two blank sheets would also compare equal, so more than ten cells with text are required
    // before the match counts for anything.
    EXPECT_GT(written, 10) << a.toStdString();
}

TEST_F(BatchCommands, ComposeThenExportWritesTheCardsOfTheMenuWindow)
{
    struct Dish
    {
        QString base, recipe, output;
    };
    // Bases interleaved in variant 1, a point output, a comma output, and a second variant.
    const QList<Dish> main = {{kHot, u"Борщ из свежей капусты с картофелем"_s, {}},
                              {kCold, u"Салат «Столичный»"_s, u"120.5"_s},
                              {kHot, u"Омлет натуральный"_s, u"120"_s}};
    const QList<Dish> banquet = {{kCold, u"Чай с лимоном, мёдом и имбирём"_s, u"250,5"_s}};
    // Builds the --dish value. The salad becomes "Холодный цех и напитки/Салат «Столичный»@120.5";
    // a dish with no output gets no "@" at all, since a bare "@" at the end is refused.
    auto spec = [](const Dish &d) { return d.base + u'/' + d.recipe + (d.output.isEmpty() ? QString() : u'@' + d.output); };

    // The variant is typed in capitals here, while the file names and the list below show
    // "Основное меню", so the name is matched without regard to case and the configured spelling
    // is used.
    QStringList args{u"--date"_s, kDate, u"--real"_s, u"Кафе «Уют»"_s, u"--variant"_s, u"ОСНОВНОЕ МЕНЮ"_s};
    for (const Dish &d : main)
        args << u"--dish"_s << spec(d);
    args << u"--variant"_s << u"Банкетное меню"_s;
    for (const Dish &d : banquet)
        args << u"--dish"_s << spec(d);
    // The window's path below takes the seasonal yields of the month the compose took.
    const testenv::Today today;
    const CliRun c = compose(args);
    // The date is read before and after the compose. If it ran over midnight from 31 March to 1
    // April, there is no telling which month's yields it took, so the comparison is skipped
    // instead of failing at random.
    if (QDate::currentDate().month() != today.first().month())
        GTEST_SKIP() << "the month turned while the menu was composed";
    ASSERT_EQ(c.code, 0) << c.err.toStdString();
    // The output was given as 120.5 with a point and is printed as 120,5 with a comma.
    EXPECT_TRUE(c.out.contains(u"Салат «Столичный» — выход 120,5"_s)) << c.out.toStdString();

    const CliRun e = exportTo(path(u"cli"_s));
    ASSERT_EQ(e.code, 0) << e.err.toStdString();
    const QStringList written = lines(e.out);
    // Three dishes in the main variant and one in the banquet variant make four cards, and each of
    // the two variants adds a menu file.
    ASSERT_EQ(written.size(), 4 + 2) << e.out.toStdString();
    for (const QString &f : written)
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();

    // The window's path: the same dishes added by the menu's add, the cards by its export.
    shell::SettingsStore settings;
    model::Composition w(settings.menuVariantNames());
    auto opened = data::DataStore::open(dataRoot());
    ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
    data::DataStore &store = *opened.value();
    catalogue::UnitPriceLookup prices(store, settings);
    // Turns position 2 in the list of points into the stored id, as --real 2 does for the
    // commands. On failure it becomes -1.
    const int real = menu::pointOfSaleIdAt(store.pointsOfSale(), 2).valueOr(-1);
    // Adds one dish to variant number m the way the window does. The base name leads to its recipe
    // table, and the text of the recipe's tree node supplies the recipe's own output beside the
    // requested one. The ASSERT inside ends only this lambda; a dish that was not added shows up
    // again in the card count.
    auto add = [&](int m, const Dish &d) {
        const QString table = store.recipes().tableOfBase(d.base).valueOr({}).value_or(QString());
        QString node;
        for (const data::RecipeSummary &r : store.recipes().recipes(table).valueOr({})) {
            if (r.name == d.recipe)
                node = menu::recipeNodeText(r);
        }
        menu::DishRequest request{d.recipe, table, menu::parseRequestedOutput(d.output).valueOr(-1), m, real,
                                  today.first(), menu::outputOfNodeText(node)};
        const menu::AddedDish added = menu::addDish(w, menu::dishSources(store.recipes(), store.products(), prices), request);
        ASSERT_TRUE(added) << (added.notices.isEmpty() ? std::string() : added.notices.last().text.toStdString());
    };
    for (const Dish &d : main)
        add(1, d);
    for (const Dish &d : banquet)
        add(3, d);
    // The tree must be built after all dishes are added, because it is made from the composition
    // as it stands at that moment. The context also needs both the name and the id of the point of
    // sale.
    costing::MenuExportContext ctx(settings, store, w);
    ctx.tree.nodes = menu::buildMenuTree(w).nodes;
    ctx.menuDate = QDate(2026, 3, 5);
    ctx.pointOfSale = u"Кафе «Уют»"_s;
    ctx.pointOfSaleId = real;
    ctx.outputFolder = path(u"window"_s);
    // Does nothing on purpose, so the export does not launch a program for the files it writes.
    ctx.opener = [](const QString &) {};
    const costing::ExportReport report = costing::exportAllCards(ctx);
    const QStringList &cards = report.written;
    EXPECT_TRUE(report.notices.isEmpty()) << report.notices.value(0).text.toStdString();

    // Matched by dish: a loaded menu lists a variant's dishes base by base, so its tree order
    // may differ from the order the dishes were added in.
    ASSERT_EQ(cards.size(), 4);
    for (const QString &card : cards) {
        const QString name = QFileInfo(card).fileName();
        // The slash before the name forces a match on the whole start of the file name, so a card
        // whose name merely ends the same way is not taken. Exactly one match also shows that the
        // folder holds no duplicate.
        const QStringList same = written.filter(u'/' + name);
        ASSERT_EQ(same.size(), 1) << name.toStdString();
        expectSameCells(same.first(), card);
    }
    // Export prints the cards first and the menus after them, in the order of the variants, so the
    // menus stand at positions 4 and 5 after the four cards.
    EXPECT_TRUE(QFileInfo(written[4]).fileName().startsWith(u"Меню - Основное меню - 05.03.2026"_s));
    EXPECT_TRUE(QFileInfo(written[5]).fileName().startsWith(u"Меню - Банкетное меню - 05.03.2026"_s));

    // A second export never overwrites: the same cards come again under new names.
    const CliRun again = exportTo(path(u"cli"_s), {u"--cards"_s});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    const QStringList second = lines(again.out);
    ASSERT_EQ(second.size(), 4);
    EXPECT_TRUE(second[0].endsWith(u" (2).xlsx"_s)) << second[0].toStdString();

    const CliRun l = run(&cli::runList, {m_root});
    ASSERT_EQ(l.code, 0) << l.err.toStdString();
    EXPECT_TRUE(l.out.contains(u"  2  Кафе «Уют»"_s)) << l.out.toStdString();
    EXPECT_TRUE(l.out.contains(u"Горячий цех — рецептур: "_s)) << l.out.toStdString();
    EXPECT_TRUE(l.out.contains(u"05.03.2026  2  Кафе «Уют»: Основное меню, Банкетное меню"_s)) << l.out.toStdString();
}

// Code 1 stands for input that is well formed but does not fit the data, code 2 for a command line
// that is itself incomplete or unknown. The failing runs must leave both the database and the disk
// as they were.
TEST_F(BatchCommands, BadInputIsRefusedAndNothingIsSavedOrWritten)
{
    const QString good = kHot + u"/Омлет натуральный"_s;
    struct Case
    {
        const char *what;
        QStringList args;
        int code;
        QString err;
    };
    // Puts a valid dish before the dish under test. If compose saved dishes one by one as it read
    // them, the valid one would stay in the database and the later row check would find it.
    auto withDish = [&](const QString &date, const QString &real, const QString &variant, const QString &dish) {
        return QStringList{u"--date"_s, date, u"--real"_s, real, u"--variant"_s, variant, u"--dish"_s, good,
                           u"--dish"_s, dish};
    };
    const QString v = u"Основное меню"_s;
    // Several values are near misses: "Кафе" is only part of «Кафе «Уют»», "Омлет" is only the
    // start of a recipe name, and 2026-03-05 is a real date in the wrong form. None may be
    // completed or converted silently.
    const QList<Case> cases = {
        {"date", withDish(u"31.02.2026"_s, u"1"_s, v, good), 1, u"неверная дата «31.02.2026»"_s},
        {"date form", withDish(u"2026-03-05"_s, u"1"_s, v, good), 1, u"неверная дата"_s},
        {"point position", withDish(kDate, u"4"_s, v, good), 1, u"нет точки реализации с номером 4"_s},
        {"point name", withDish(kDate, u"Кафе"_s, v, good), 1, u"нет точки реализации «Кафе»"_s},
        {"variant", withDish(kDate, u"1"_s, u"Обед"_s, good), 1, u"нет варианта меню «Обед»"_s},
        {"base", withDish(kDate, u"1"_s, v, u"Цех/Омлет натуральный"_s), 1, u"нет базы рецептур"_s},
        {"recipe", withDish(kDate, u"1"_s, v, kHot + u"/Омлет"_s), 1, u"нет рецептуры «Омлет»"_s},
        {"output", withDish(kDate, u"1"_s, v, good + u"@сто"_s), 1, u"неверный выход"_s},
        {"negative output", withDish(kDate, u"1"_s, v, good + u"@-5"_s), 1, u"неверный выход"_s},
        {"empty output", withDish(kDate, u"1"_s, v, good + u"@"_s), 1, u"не указан выход"_s},
        {"dish before variant", {u"--date"_s, kDate, u"--real"_s, u"1"_s, u"--dish"_s, good}, 2, u"не указан --variant"_s},
        {"variant without dish", {u"--date"_s, kDate, u"--real"_s, u"1"_s, u"--variant"_s, v}, 2, u"ни одного --dish"_s},
        {"no date", {u"--real"_s, u"1"_s, u"--variant"_s, v, u"--dish"_s, good}, 2, u"Не указан параметр --date"_s},
        {"unknown option", {u"--date"_s, kDate, u"--real"_s, u"1"_s, u"--point"_s, u"1"_s}, 2, u"Неизвестный параметр"_s},
    };
    for (const Case &c : cases) {
        const CliRun r = compose(c.args);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << c.what << ": " << r.err.toStdString();
        // Standard output stays empty on a refusal; the whole message goes to the error stream.
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
    const CliRun missingRoot = run(&cli::runCompose, {path(u"нет"_s), u"--date"_s, kDate, u"--real"_s, u"1"_s,
                                                   u"--variant"_s, v, u"--dish"_s, good});
    EXPECT_EQ(missingRoot.code, 1);
    EXPECT_TRUE(missingRoot.err.contains(u"корень данных не найден"_s)) << missingRoot.err.toStdString();
    // A mistyped root must not be created as a side effect of looking for it.
    EXPECT_FALSE(QFileInfo::exists(path(u"нет"_s)));

    ASSERT_EQ(run(&cli::runList, {m_root}).code, 0);
    // One check covers all the refused commands above, since they all worked on the same root and
    // none of them may have left a row.
    EXPECT_TRUE(menuRows().isEmpty()) << menuRows().join(u", "_s).toStdString();

    // Export: no menu saved for that date and point; a save that fails half-way.
    CliRun e = exportTo(path(u"out"_s));
    EXPECT_EQ(e.code, 1);
    EXPECT_TRUE(e.err.contains(u"меню не сохранено"_s)) << e.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(u"out"_s)));
    // A missing --to is a usage error, so it gives 2 even though no menu is saved for that date
    // either.
    EXPECT_EQ(run(&cli::runExport, {m_root, u"--date"_s, kDate, u"--real"_s, u"2"_s}).code, 2);

    // A valid menu has to be saved first, otherwise the next export would stop at "меню не
    // сохранено" and never reach the writing of a workbook.
    ASSERT_EQ(compose({u"--date"_s, kDate, u"--real"_s, u"2"_s, u"--variant"_s, v, u"--dish"_s, good}).code, 0);
    {
        // The block limits the simulated save failure to this one export; the result is kept in e
        // and checked after the block.
        platform::ScopedWorkbookSaveFailure fault(u"диск заполнен"_s);
        e = exportTo(path(u"out"_s));
    }
    EXPECT_EQ(e.code, 1);
    EXPECT_TRUE(e.out.isEmpty()) << e.out.toStdString();
    EXPECT_TRUE(e.err.contains(u"диск заполнен"_s)) << e.err.toStdString();
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed. A
    // folder that was never created also gives an empty list and passes.
    EXPECT_TRUE(QDir(path(u"out"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(path(u"out"_s)).entryList(QDir::Files | QDir::Hidden).join(u", "_s).toStdString();
}

TEST_F(BatchCommands, AVariantSavedEarlierIsReplacedOnlyWithReplace)
{
    const QString omelette = kHot + u"/Омлет натуральный"_s;
    const QString soup = kHot + u"/Суп куриный с рисом"_s;
    const QString tea = kCold + u"/Чай с лимоном, мёдом и имбирём"_s;
    const QStringList head{u"--date"_s, kDate, u"--real"_s, u"1"_s};
    ASSERT_EQ(compose(head + QStringList{u"--variant"_s, u"Основное меню"_s, u"--dish"_s, omelette,
                                         u"--variant"_s, u"Банкетное меню"_s, u"--dish"_s, tea})
                  .code,
              0);
    const QStringList before = menuRows();
    ASSERT_FALSE(before.isEmpty());

    // A new variant beside one saved earlier: refused before anything is written.
    const QStringList again = head + QStringList{u"--variant"_s, u"Диетическое меню"_s, u"--dish"_s, soup,
                                                 u"--variant"_s, u"Основное меню"_s, u"--dish"_s, soup};
    CliRun r = compose(again);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"уже сохранено: «Основное меню»"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"--replace"_s));
    EXPECT_EQ(menuRows(), before);

    // Exactly the same arguments plus --replace, so the flag alone makes the difference between
    // refusal and success.
    r = compose(again + QStringList{u"--replace"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Основное меню (заменено)"_s)) << r.out.toStdString();
    const QStringList after = menuRows();
    // The saved variant is replaced as a whole, not added to: the omelette is gone and the soup
    // stands in its place.
    EXPECT_FALSE(after.contains(u"Основное меню|Омлет натуральный"_s));
    EXPECT_TRUE(after.contains(u"Основное меню|Суп куриный с рисом"_s));
    EXPECT_TRUE(after.contains(u"Диетическое меню|Суп куриный с рисом"_s));
    // The variant the command did not name stays as it was.
    EXPECT_EQ(after.filter(u"Банкетное меню|"_s), before.filter(u"Банкетное меню|"_s));
}

// list names each point of sale having a menu on a date, in list order, and counts the menus it
// cannot name: a point that is not in the list or none, a menu without a name, a text that is
// not a date.
TEST_F(BatchCommands, ListNamesThePointsOfEveryDateAndCountsTheMenusItCannotName)
{
    {
        // Rows go straight into the Menu table, because compose refuses the bad dates and points
        // this test needs. The block closes the database before list opens it.
        auto main = data::Database::openPlainFile(dataRoot().dbPath(data::DbFile::Main));
        ASSERT_TRUE(main.ok()) << main.error().text.toStdString();
        // Typed nulls, bound as SQL NULL in the insert: a menu with no point of sale, and one with
        // no date or no name.
        const QVariant noPoint{QMetaType::fromType<int>()};
        const QVariant noText{QMetaType::fromType<QString>()};
        const QList<QVariantList> rows = {
            {u"05.03.2026"_s, 2, u"Обед"_s},      {u"05.03.2026"_s, 1, u"Основное меню"_s},
            {u"05.03.2026"_s, 99, u"Х"_s},        {u"05.03.2026"_s, noPoint, u"У"_s},
            {u"31.12.2025"_s, 3, noText},         {u"не дата"_s, 1, u"Я"_s},
            {noText, 1, u"Ужин"_s},               {u"05.03.2026"_s, 1, noText},
            {u"05.03.2026"_s, 1, u"Банкетное меню"_s},
        };
        for (const QVariantList &row : rows)
            ASSERT_TRUE((*main)->exec(u"INSERT INTO Menu (Date, ID_Real, NameMenu, NameBl) VALUES (?, ?, ?, 'Щи')"_s, row));
    }
    const CliRun l = run(&cli::runList, {m_root});
    ASSERT_EQ(l.code, 0) << l.err.toStdString();
    const QStringList all = lines(l.out);
    // Takes what follows the heading of the saved menus. If the heading were missing, indexOf
    // would give -1 and the whole output would be compared, which fails visibly.
    const QStringList saved = all.mid(all.indexOf(u"Сохранённые меню (--date, --real):"_s) + 1);
    // The first line has an empty date and counts "Ужин". Dates sort as dates, so 31.12.2025
    // precedes 05.03.2026, though as text it would follow; "не дата" comes last. Of the six rows
    // for 05.03.2026, three belong to point 1, where the nameless menu leaves a gap between two
    // commas, one to point 2, and the count of 2 is point 99 plus the row with no point.
    EXPECT_EQ(saved, (QStringList{u"    меню точек реализации, которых нет в списке: 1"_s,
                                  u"  31.12.2025  меню точек реализации, которых нет в списке: 1"_s,
                                  u"  05.03.2026  1  Столовая № 1: Основное меню, , Банкетное меню"_s,
                                  u"  05.03.2026  2  Кафе «Уют»: Обед"_s,
                                  u"  05.03.2026  меню точек реализации, которых нет в списке: 2"_s,
                                  u"  не дата  меню точек реализации, которых нет в списке: 1"_s}))
        << l.out.toStdString();
}

TEST_F(BatchCommands, AllCardsInOneBookAndItsPdf)
{
    // Three dishes from two bases in one variant: the tests below expect three sheets in the book
    // and three pages in the PDF.
    const CliRun c = compose({u"--date"_s, kDate, u"--real"_s, u"2"_s, u"--variant"_s, u"Основное меню"_s,
                              u"--dish"_s, kHot + u"/Омлет натуральный"_s, u"--dish"_s, kHot + u"/Борщ из свежей капусты с картофелем"_s,
                              u"--dish"_s, kCold + u"/Салат «Столичный»"_s});
    ASSERT_EQ(c.code, 0) << c.err.toStdString();

    // Without LibreOffice: the book is written, the command says why there is no PDF and fails.
    const bool wasSet = qEnvironmentVariableIsSet("SEBESTOY_SOFFICE");
    const QByteArray previous = qgetenv("SEBESTOY_SOFFICE");
    qputenv("SEBESTOY_SOFFICE", QByteArray());
    const CliRun without = exportTo(path(u"без"_s), {u"--cards"_s, u"--one-book"_s, u"--pdf"_s});
    // Restored right after the run and before the first ASSERT, since a failed ASSERT returns at
    // once and would leave the changed variable to later tests in this process.
    if (wasSet)
        qputenv("SEBESTOY_SOFFICE", previous);
    else
        qunsetenv("SEBESTOY_SOFFICE");
    EXPECT_EQ(without.code, 1);
    ASSERT_EQ(lines(without.out).size(), 1) << without.out.toStdString();
    EXPECT_EQ(QFileInfo(lines(without.out)[0]).fileName(), u"Калькуляции - Кафе «Уют» - 05.03.2026.xlsx");
    EXPECT_TRUE(without.err.contains(u"не установлен LibreOffice"_s)) << without.err.toStdString();
    // Two files were due, the book and its PDF. The finished book is kept and its path still
    // printed, while the exit code tells that the job is incomplete.
    EXPECT_TRUE(without.err.contains(u"записано файлов: 1 из 2"_s)) << without.err.toStdString();
    platform::Workbook book;
    ASSERT_TRUE(book.open(lines(without.out)[0]));
    EXPECT_EQ(book.sheetNames().size(), 3);

    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF half is not tried";
    const CliRun e = exportTo(path(u"pdf"_s), {u"--cards"_s, u"--one-book"_s, u"--pdf"_s});
    ASSERT_EQ(e.code, 0) << e.err.toStdString();
    const QStringList written = lines(e.out);
    ASSERT_EQ(written.size(), 2) << e.out.toStdString();
    EXPECT_TRUE(written[0].endsWith(u"/Калькуляции - Кафе «Уют» - 05.03.2026.xlsx"_s)) << written[0].toStdString();
    EXPECT_TRUE(written[1].endsWith(u"/Калькуляции - Кафе «Уют» - 05.03.2026.pdf"_s)) << written[1].toStdString();
    QFile pdf(written[1]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Counts page objects in the raw bytes; the lookahead leaves out "/Type /Pages", the node that
    // groups them. Latin-1 maps every byte to one character, so binary parts do not upset the
    // search. It works only while the page objects are stored uncompressed.
    EXPECT_EQ(QString::fromLatin1(pdf.readAll()).count(QRegularExpression(u"/Type\\s*/Page(?!s)"_s)), 3);
}

TEST_F(BatchCommands, ComposeAndExportWarnOfEveryProductLineWithoutAPriceAndStillSucceed)
{
    const QString dish = u"Омлет натуральный"_s;
    QString product;
    {
        auto opened = data::DataStore::open(dataRoot());
        ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
        data::DataStore &store = *opened.value();
        const QString table = store.recipes().tableOfBase(kHot).valueOr({}).value_or(QString());
        const QList<data::RecipeProductLine> recipe = store.recipes().productLines(table, dish).valueOr({});
        // Two lines are needed: the first loses its price, and the second shows at the end that
        // its neighbour is untouched.
        ASSERT_GE(recipe.size(), 2);
        product = recipe.first().fullName;
        auto main = data::Database::openPlainFile(dataRoot().dbPath(data::DbFile::Main));
        ASSERT_TRUE(main.ok()) << main.error().text.toStdString();
        // Removes the product's rows with ID_Sel above zero, which leaves it without a delivery.
        // The commands run only after this block has closed both the store and the database.
        ASSERT_TRUE((*main)->exec(u"DELETE FROM dt102 WHERE KodProd = ? AND ID_Sel > 0"_s,
                                  {recipe.first().productCode.toInt()}));
    }
    // Eggs go into the salad too; the soup has none.
    const QString salad = u"Салат «Столичный»"_s;
    // One product missing a price gives a warning for each dish that uses it, in the order the
    // dishes were composed: the omelette, then the salad.
    const QStringList expected{
        u"Предупреждение (Калькуляция): «%1»: нет цены продукта «%2» — нет поставки"_s.arg(dish, product),
        u"Предупреждение (Калькуляция): «%1»: нет цены продукта «%2» — нет поставки"_s.arg(salad, product)};
    auto warnings = [](const QString &err) { return lines(err).filter(u"нет цены"_s); };

    const CliRun c = compose({u"--date"_s, kDate, u"--real"_s, u"2"_s, u"--variant"_s, u"Основное меню"_s,
                              u"--dish"_s, kHot + u'/' + dish, u"--dish"_s, kCold + u'/' + salad, u"--dish"_s,
                              kHot + u"/Борщ из свежей капусты с картофелем"_s});
    ASSERT_EQ(c.code, 0) << c.err.toStdString();
    // The whole list is compared, so a third warning for the soup or a changed order would fail as
    // well. Exit code 0 above shows that a missing price does not stop the compose.
    EXPECT_EQ(warnings(c.err), expected) << c.err.toStdString();

    // The saved menu keeps the costs only: the export finds the reason again.
    const CliRun e = exportTo(path(u"книги"_s), {u"--cards"_s});
    ASSERT_EQ(e.code, 0) << e.err.toStdString();
    EXPECT_EQ(warnings(e.err), expected) << e.err.toStdString();
    const QStringList cards = lines(e.out).filter(dish);
    ASSERT_EQ(cards.size(), 1) << e.out.toStdString();
    platform::Workbook card;
    ASSERT_TRUE(card.open(cards.first()));
    // Row 8 holds the first product line of the card: the reason follows the product name in
    // column 2, and column 10 says "нет цены". Row 9 is the next product and must not say so.
    EXPECT_EQ(card.cellText(8, 2), product + u" — нет поставки"_s);
    EXPECT_EQ(card.cellText(8, 10), u"нет цены"_s);
    EXPECT_NE(card.cellText(9, 10), u"нет цены"_s) << "only the line without a price";
}

// The built binary as a user runs it: demo, compose, export, list, and every --help.
TEST(BatchCommandsProcess, DemoComposeExportListThroughTheBinary)
{
    QTemporaryDir tmp;
    // Starts the program once and waits up to two minutes. If it does not start or does not end in
    // time, the untouched result with code -1 comes back and the caller's check fails.
    auto runBinary = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the program's settings inside the temporary folder, away from those of the person
        // running the tests. All runs share it, so the file can be examined at the end.
        env.insert(u"SEBESTOY_CONFIG_DIR"_s, tmp.path() + u"/config"_s);
        env.insert(u"LC_ALL"_s, u"ru_RU.UTF-8"_s);
        env.remove(u"SEBESTOY_NO_OPEN"_s); // the command itself must open nothing
        p.setProcessEnvironment(env);
        // Makes the relative names "демо" and "Калькуляции" below resolve inside the temporary
        // folder.
        p.setWorkingDirectory(tmp.path());
        p.start(QStringLiteral(SEBESTOY_CLI_PATH), args);
        CliRun r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // After a crash exitCode has no meaning, so -1 is reported instead.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    };

    ASSERT_EQ(runBinary({u"demo"_s, u"демо"_s}).code, 0);
    CliRun r = runBinary({u"compose"_s, u"демо"_s, u"--date"_s, kDate, u"--real"_s, u"1"_s, u"--variant"_s,
                       u"Основное меню"_s, u"--dish"_s, kHot + u"/Котлеты рубленые из говядины"_s, u"--dish"_s,
                       kCold + u"/Винегрет овощной@150"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The menu was composed for point 1 by its position and is exported by the point's name; both
    // forms must lead to the same saved menu.
    r = runBinary({u"export"_s, u"демо"_s, u"--date"_s, kDate, u"--real"_s, u"Столовая № 1"_s, u"--to"_s,
                   u"Калькуляции"_s, u"--cards"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList files = lines(r.out);
    ASSERT_EQ(files.size(), 2) << r.out.toStdString();
    for (const QString &f : files) {
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
        // The test itself runs in another working folder, so this holds only if the program prints
        // full paths rather than the relative one it was given.
        EXPECT_EQ(QFileInfo(f).absolutePath(), tmp.path() + u"/Калькуляции"_s);
    }
    r = runBinary({u"list"_s, u"демо"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"05.03.2026  1  Столовая № 1: Основное меню"_s)) << r.out.toStdString();

    for (const QString &command : {u"compose"_s, u"export"_s, u"list"_s}) {
        r = runBinary({command, u"--help"_s});
        EXPECT_EQ(r.code, 0) << command.toStdString();
        EXPECT_TRUE(r.out.contains(u"Использование: sebestoy-cli "_s + command)) << r.out.toStdString();
    }
    // Without --help the data root is required, and leaving it out is a usage error.
    EXPECT_EQ(runBinary({u"list"_s}).code, 2);
    // The settings store holds only what the program writes on its own first start: the
    // default menu variants.
    QSettings stored(tmp.path() + u"/config/Меновар/Меновар.ini"_s, QSettings::IniFormat);
    EXPECT_EQ(stored.allKeys(), (QStringList{u"Calc/Menu1"_s, u"Calc/Menu2"_s, u"Calc/Menu3"_s}));
}

} // namespace
