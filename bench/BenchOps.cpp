// The benchmarks: each operation of the program as the windows run it ("program"), and the
// bare SQL the operation cannot do without, on the same data ("sql"). Names are
// operation/kind/scale; the reporter in BenchMain.cpp pairs them into ratios.
#include "BenchOps.h"

#include "BenchEnv.h"
#include "catalogue/ProductCardWindow.h"
#include "catalogue/ProductNavigator.h"
#include "catalogue/ProductPicker.h"
#include "costing/CostingCommands.h"
#include "data/DataStore.h"
#include "data/SqlIdentifier.h"
#include "menu/AddDish.h"
#include "menu/KeyedTree.h"
#include "menu/MenuStore.h"
#include "menu/MenuTreeLayout.h"
#include "menu/RecipeTree.h"
#include "menu/MenuWindow.h"
#include "menu/TreeKeys.h"
#include "model/Composition.h"
#include "shell/RecipeText.h"
#include "shell/Numbers.h"
#include "shell/ui/MainWindow.h"
#include "shell/widgets/EditGrid.h"

#include <QComboBox>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTextStream>
#include <QFile>
#include <QGraphicsView>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// The number of ingredient lines in each recipe the benchmarks add and each dish of the saved
// menus, so a whole menu is 3 x 60 x 12 = 2160 rows.
constexpr int kLines = 12;

// A fixed "today" keeps the month of the seasonal yields the same from run to run.
const QDate kToday(2024, 3, 15);

// Comes first in nearly every benchmark, because facts(), store() and prices() dereference what
// use() sets up. On false the error is already recorded and the caller has to return, as
// SkipWithError() does not leave the function. Old messages are dropped so that checkQuiet() sees
// just those of this benchmark.
bool ready(benchmark::State &state, Scale s)
{
    Env &env = Env::get();
    if (!env.use(s)) {
        state.SkipWithError(qPrintable(env.error()));
        return false;
    }
    env.takeMessages();
    return true;
}

// A run in which the program showed any message measured something else than the operation.
void checkQuiet(benchmark::State &state)
{
    const QString messages = Env::get().takeMessages();
    if (!messages.isEmpty())
        state.SkipWithError(qPrintable(u"the program showed messages: "_s + messages.left(300)));
}

// The statements each run sent, beside its time: on a server, its round trips. Only for
// operations whose paused parts send none.
class StatementCount
{
public:
    // Create it right before the measured loop, after ready() and the set-up, since whatever is
    // sent from here on counts. The store must stay the same until the destructor runs: the
    // difference would mean nothing across two sets of connections.
    explicit StatementCount(benchmark::State &state) : m_state(state), m_start(Env::get().statementsSent()) {}
    ~StatementCount()
    {
        // A benchmark skipped before its loop has no iterations to divide by. The counter is a
        // plain value, so the division is done here: 1250 statements in 50 iterations are shown as
        // 25.
        if (m_state.iterations() > 0)
            m_state.counters["statements"] = double(Env::get().statementsSent() - m_start) / double(m_state.iterations());
    }
    StatementCount(const StatementCount &) = delete;
    StatementCount &operator=(const StatementCount &) = delete;

private:
    benchmark::State &m_state;
    quint64 m_start;
};

QString table(const QString &name)
{
    return data::quoteIdent(name);
}

// A text as the generated recipe tables store it.
QString encoded(const QString &text)
{
    return shell::encodeRecipeText(text, RootFacts::codeOffset());
}

// The three files of the current run and their table names, for the bare-SQL side.
data::Database &mainDb()
{
    // Looked up on each call and not kept, because startProgram() replaces the store when the
    // scale changes.
    return Env::get().store().mainDatabase();
}

data::Database &productsDb()
{
    return Env::get().store().productsDatabase();
}

data::Database &recipeDb()
{
    return Env::get().store().recipeDatabase();
}

const data::TableNames &tables()
{
    return Env::get().store().tables();
}

// A prepared statement of the bare-SQL side; every row of the result is read.
class Sql
{
public:
    Sql(data::Database &db, const QString &sql) : m_q(db.connection())
    {
        // Has to be set before prepare(). Rows are then read one after another without being
        // cached, which keeps the baseline down to the SQL itself.
        m_q.setForwardOnly(true);
        m_ok = m_q.prepare(sql);
    }
    // Runs with the bound values and reads every column of every row; the number of rows.
    int run(const QVariantList &binds = {})
    {
        // A statement that could not be prepared or executed gives -1, while 0 means it ran and
        // found nothing. Callers that need rows test for <= 0 or for an exact number.
        if (!m_ok)
            return -1;
        for (int i = 0; i < binds.size(); ++i)
            m_q.bindValue(i, binds[i]);
        if (!m_q.exec())
            return -1;
        int rows = 0;
        const int cols = m_q.record().count();
        while (m_q.next()) {
            // Reading each value makes the driver fetch it, and DoNotOptimize() keeps the compiler
            // from dropping a read whose result is not used.
            for (int c = 0; c < cols; ++c)
                benchmark::DoNotOptimize(m_q.value(c));
            ++rows;
        }
        // Ends the read, so that the statement holds nothing open between runs and can be bound
        // again.
        m_q.finish();
        return rows;
    }
    QString error() const { return m_q.lastError().text(); }

private:
    QSqlQuery m_q;
    bool m_ok = false;
};

// The day in the middle of the saved menus, and its point of sale.
int middleDay()
{
    // Whole-number division: for 365 days it is day 182. Staying away from both ends of the table
    // keeps the lookup typical.
    return Env::get().facts().sizes().days / 2;
}

// A composition holding the saved menu of day d: 3 variants x 60 dishes x 12 lines.
model::Composition loadedMenu(int d)
{
    // The result of the load is dropped, so a failed one shows only as a composition without its
    // 180 dishes; saveMenuProgram() checks for that.
    const RootFacts &f = Env::get().facts();
    model::Composition c(Env::get().menuVariantNames());
    (void)menu::loadMenu(Env::get().store().savedMenus(), c, f.menuDate(d), f.menuPointOfSale(d));
    return c;
}

// Recipes of twelve lines of base b, a few of them, for the adds.
std::vector<QString> twelveLineRecipes(int b, int count)
{
    const RootFacts &f = Env::get().facts();
    std::vector<QString> names;
    // The last argument varies as 0, 37, 74 and so on, to ask for a different recipe each time
    // instead of one over and over.
    for (int n = 0; n < count; ++n)
        names.push_back(f.recipeName(b, f.recipeWithLines(b, kLines, n * 37)));
    return names;
}

// The menu's add as the window runs it over the current run's data root.
menu::AddedDish addDish(model::Composition &c, const QString &name, const QString &recipeTable)
{
    // Changes the composition in place and returns something that tests false when no dish was
    // added. The point of sale and the date are fixed, so runs differ only by recipe.
    Env &env = Env::get();
    menu::DishRequest request;
    request.recipeName = name;
    request.recipeTable = recipeTable;
    request.pointOfSaleId = 1;
    request.today = kToday;
    return menu::addDish(c, menu::dishSources(env.store().recipes(), env.store().products(), env.prices()), request);
}

// The save command as the window runs it; the recorder stands for the user (Yes to replacing).
int saveMenu(const model::Composition &c, const QDate &date)
{
    // Both callbacks go through the platform's dialogs, which Env has set to its recorder, so no
    // box waits for a user. Callers expect 3 back for a menu of three variants.
    return menu::saveMenu(
        Env::get().store().savedMenus(), c, date, 1,
        [](const QString &question) { return platform::askYesNo(u"Удаление меню"_s, question); },
        [](const menu::Notice &n) { platform::showMessage(n.title, n.text, n.icon); });
}

menu::MenuWindow *openMenuWindow()
{
    // The key has to be one registered in Env::makeMainWindow(). The cast gives null when the
    // window that opened is of another type.
    return qobject_cast<menu::MenuWindow *>(Env::get().mainWindow().openWindow(u"menu"_s));
}

catalogue::ProductCardWindow *openProductCard()
{
    return qobject_cast<catalogue::ProductCardWindow *>(Env::get().mainWindow().openWindow(u"base_prod"_s));
}

// ---- start-up ----

void startupProgram(benchmark::State &state)
{
    Env &env = Env::get();
    // Makes the root if it is missing, so that generating it is not timed as part of the start-up.
    if (env.rootPath(Scale::Full).isEmpty()) {
        state.SkipWithError(qPrintable(env.error()));
        return;
    }
    env.forget();
    for (auto _ : state) {
        // Each run tears down the last program and starts a new one; the time covers opening the
        // data, building the main window and its first painting.
        if (!env.startProgram(Scale::Full)) {
            state.SkipWithError(qPrintable(env.error()));
            break;
        }
        auto window = env.makeMainWindow();
        settle();
        state.PauseTiming();
        // The window goes before the next startProgram(), because its factories reach into the
        // store that call replaces.
        window.reset();
        settle();
        state.ResumeTiming();
    }
    env.forget();
    checkQuiet(state);
}

// ---- menu window ----

void menuWindowProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    Env &env = Env::get();
    // Makes the main window outside the loop, so only the menu window's opening is timed.
    env.mainWindow();
    for (auto _ : state) {
        if (!openMenuWindow()) {
            state.SkipWithError("no menu window");
            break;
        }
        // Part of the measured time: the window counts as open when its layout and painting are
        // done, not when openWindow() returns.
        settle();
        state.PauseTiming();
        env.closeChildren();
        state.ResumeTiming();
    }
    checkQuiet(state);
}

// The saved dates the fastest way SQLite gives them: the distinct (date, point of sale) pairs,
// which the engine finds by seeking through the menu index from one pair to the next, given the
// index statistics the program writes when it opens the file (plain GROUP BY reads all four
// million rows).
QString savedDatesSql()
{
    // The dates are stored as text, day first, so they are taken apart to sort by time: from
    // "15.03.2024" the three substr() calls give 2024, 03 and 15. Sorting the text itself would
    // put all first days of a month together.
    return u"SELECT d FROM (SELECT DISTINCT Date AS d, ID_Real AS r FROM %1)"
           " ORDER BY substr(d, 7, 4), substr(d, 4, 2), substr(d, 1, 2), r"_s.arg(table(tables().menu));
}

void menuWindowSql(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    const data::TableNames &st = tables();
    // The three statements stand for what the opening has to read: saved dates, points of sale and
    // recipe bases. They are prepared outside the loop, so only running them counts.
    Sql dates(mainDb(), savedDatesSql());
    Sql reals(mainDb(), u"SELECT l1 FROM %1"_s.arg(table(st.real)));
    Sql bases(recipeDb(), u"SELECT BD_Name, BD_Table FROM %1"_s.arg(table(st.blBases)));
    for (auto _ : state) {
        // An empty result is treated like a failure, because there would be nothing to compare the
        // window with.
        if (dates.run() <= 0 || reals.run() <= 0 || bases.run() <= 0) {
            state.SkipWithError(qPrintable(dates.error()));
            break;
        }
    }
}

// The two parts of the opening that grow with the years of saved menus, apart: the saved dates
// as the window reads them, and the window's date box filled with them (its own calls, on the
// box of an open window).
void menuDatesProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    for (auto _ : state) {
        const auto dates = menu::savedMenuDates(Env::get().store().savedMenus());
        // An empty list would make a very fast and meaningless figure, so it ends the benchmark
        // just as a failed read does.
        if (!dates || dates->isEmpty()) {
            state.SkipWithError("no saved dates");
            break;
        }
    }
    checkQuiet(state);
}

void menuDatesSql(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    Sql dates(mainDb(), savedDatesSql());
    for (auto _ : state) {
        if (dates.run() <= 0) {
            state.SkipWithError(qPrintable(dates.error()));
            break;
        }
    }
}

void menuDatesBoxProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    // The dates are read before the loop; what is timed is the box alone.
    const auto dates = menu::savedMenuDates(Env::get().store().savedMenus());
    menu::MenuWindow *w = openMenuWindow();
    settle();
    auto *box = w ? w->findChild<QComboBox *>(u"cboMenu"_s) : nullptr;
    if (!dates || !box) {
        state.SkipWithError("no saved dates or no date box");
        return;
    }
    for (auto _ : state) {
        box->clear();
        box->addItems(*dates);
        // Adding items to an empty QComboBox selects the first one, so the selection is taken
        // back.
        box->setCurrentIndex(-1);
        settle();
    }
    Env::get().closeChildren();
    checkQuiet(state);
}

// ---- recipe tree ----

void recipeExpandProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    menu::MenuWindow *w = openMenuWindow();
    settle();
    menu::RecipeTree &tree = w->recipeTree();
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the tree back to its prepared state before each run, untimed. The base's node is
        // looked up after that, not kept from the run before.
        tree.prepare();
        settle();
        QTreeWidgetItem *base = tree.nodes().node(2);
        state.ResumeTiming();
        tree.nodes().select(base);
        base->setExpanded(true);
        settle();
        // Makes sure the expansion was complete when settle() returned: a tree still short of
        // recipes would have been timed too early.
        if (base->childCount() != Env::get().facts().sizes().recipesPerBase) {
            state.SkipWithError("the base did not show its recipes");
            break;
        }
    }
    Env::get().closeChildren();
    checkQuiet(state);
}

void recipeExpandSql(benchmark::State &state)
{
    if (!ready(state, Scale::Full))
        return;
    Sql list(recipeDb(), u"SELECT BD_Table FROM %1"_s.arg(table(tables().blBases)));
    Sql recipes(recipeDb(),
                u"SELECT l1, l2 FROM %1 WHERE instr(l15, ?) > 0 ORDER BY l1"_s.arg(table(RootFacts::baseTable(1))));
    // The recipe tables hold their texts encoded, so the marker searched for in l15 has to be
    // encoded in the same way, or instr() would not find it.
    const QString bld = encoded(u"bld"_s);
    for (auto _ : state) {
        list.run();
        // Compared with the number the tree has to show in recipeExpandProgram(), so both sides of
        // the ratio handle the same recipes.
        if (recipes.run({bld}) != Env::get().facts().sizes().recipesPerBase) {
            state.SkipWithError(qPrintable(recipes.error()));
            break;
        }
    }
}

// ---- adding a dish ----

void addDishProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    const std::vector<QString> recipes = twelveLineRecipes(1, 16);
    const QString recipeTable = RootFacts::baseTable(1);
    model::Composition c(Env::get().menuVariantNames());
    size_t i = 0;
    const StatementCount statements(state);
    for (auto _ : state) {
        // The menu grows from empty to 180 dishes (3 x 60) and is then emptied, untimed. The
        // figure is thus an average over all fill levels, and the composition does not grow with
        // the number of iterations.
        if (c.dishCount() >= 180) {
            state.PauseTiming();
            c.reset(Env::get().menuVariantNames());
            state.ResumeTiming();
        }
        // Cycles through 16 recipes, so consecutive runs do not add the same one.
        const menu::AddedDish added = addDish(c, recipes[i++ % recipes.size()], recipeTable);
        // A dish that came back with fewer than twelve lines would be cheaper than the operation
        // named in the table, so it ends the benchmark.
        if (!added || c.lines(*added.slot).size() != kLines) {
            state.SkipWithError(qPrintable(u"no dish added: "_s + Env::get().takeMessages()));
            break;
        }
    }
    checkQuiet(state);
}

void addDishSql(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    const data::TableNames &st = tables();
    const std::vector<QString> recipes = twelveLineRecipes(1, 16);
    const QString recipeTable = table(RootFacts::baseTable(1));
    // Markers and recipe names are encoded before the loop; the baseline should hold database work
    // and not text conversion.
    const QString zero = encoded(u"0"_s), pro = encoded(u"pro"_s);
    std::vector<QString> names;
    for (const QString &r : recipes)
        names.push_back(encoded(r));
    size_t i = 0;
    for (auto _ : state) {
        // What one add has to ask: the recipe's output and lines, the base's name, and per line
        // the product (seasonal yield), its delivery row, the unit and the point's rule.
        Sql header(recipeDb(), u"SELECT l2 FROM %1 WHERE l1 = ? AND l2 IS NOT NULL AND l2 <> '' AND l13 = ?"_s.arg(recipeTable));
        Sql baseName(recipeDb(), u"SELECT BD_Name FROM %1 WHERE BD_Table = ?"_s.arg(table(st.blBases)));
        // The statements are prepared anew for each dish, so preparing them is part of the
        // baseline, and then bound again for each line. One dish takes 3 executions for header,
        // lines and base name, and 12 x 4 for its lines: 51 in all.
        QSqlQuery product(productsDb().connection());
        product.prepare(u"SELECT l72, \"Потери3\" FROM %1 WHERE \"Код\" = ?"_s.arg(table(st.products)));
        QSqlQuery price(mainDb().connection());
        price.prepare(u"SELECT Price, Nac, EdI FROM %1 WHERE KodProd = ? AND ID_Sel > 0"_s.arg(table(st.price)));
        Sql unit(mainDb(), u"SELECT Koef FROM %1 WHERE ID = ?"_s.arg(table(st.edi)));
        Sql rule(mainDb(), u"SELECT Nac FROM %1 WHERE ID_Real = ? AND KodProd = ?"_s.arg(table(st.price)));

        const QString &name = names[i++ % names.size()];
        header.run({name, zero});
        // The lines are read to the end before the queries per product begin. ORDER BY rowid gives
        // them in the order they were stored.
        QSqlQuery lines(recipeDb().connection());
        lines.setForwardOnly(true);
        lines.prepare(u"SELECT l14, l17, l18, l20, l21 FROM %1 WHERE l1 = ? AND instr(l15, ?) = 1 ORDER BY rowid"_s.arg(recipeTable));
        lines.addBindValue(name);
        lines.addBindValue(pro);
        lines.exec();
        std::vector<int> codes;
        while (lines.next()) {
            // The product code is stored as encoded text. A text that does not decode becomes
            // empty and so code 0.
            codes.push_back(shell::decodeRecipeText(lines.value(0).toString(), RootFacts::codeOffset()).value_or(QString()).toInt());
            for (int k = 1; k < 5; ++k)
                benchmark::DoNotOptimize(lines.value(k));
        }
        baseName.run({RootFacts::baseTable(1)});
        for (int code : codes) {
            product.bindValue(0, code);
            product.exec();
            while (product.next())
                benchmark::DoNotOptimize(product.value(0));
            price.bindValue(0, code);
            price.exec();
            // Stays 1 when the product has no delivery row; with several rows the last one read
            // decides. The unit query therefore runs once per line in either case.
            int edi = 1;
            while (price.next())
                edi = price.value(2).toInt();
            unit.run({edi});
            rule.run({1, code});
        }
        if (codes.size() != size_t(kLines)) {
            state.SkipWithError("the recipe has not twelve lines");
            break;
        }
    }
}

// ---- saving ----

void saveMenuProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    // The menu to save is loaded outside the loop, and saved to a date that has no menu, so the
    // generated menus stay as they are.
    const model::Composition c = loadedMenu(middleDay());
    const QDate date = Env::get().facts().freeDate();
    // 180 dishes are 3 variants of 60; a smaller menu would make saving look faster than it is.
    if (c.dishCount() != 180) {
        state.SkipWithError("the saved menu was not loaded whole");
        return;
    }
    const StatementCount statements(state);
    for (auto _ : state) {
        // From the second run on the program asks before replacing; the recorder answers Yes.
        if (saveMenu(c, date) != 3) {
            state.SkipWithError(qPrintable(u"not saved: "_s + Env::get().takeMessages()));
            break;
        }
        // Clears, untimed, whatever the save itself recorded; otherwise checkQuiet() would take it
        // for a message that spoiled the run.
        state.PauseTiming();
        Env::get().dialogs().messages.clear();
        state.ResumeTiming();
    }
    (void)mainDb().exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(mainDb().table(tables().menu), table(u"Date"_s)),
                        {menu::menuDateText(date)});
    // The DELETE before it takes the saved rows out again, so the table has its generated contents
    // for the next repetition and for the other benchmarks.
    checkQuiet(state);
}

void saveMenuSql(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    const model::Composition c = loadedMenu(middleDay());
    const QString date = menu::menuDateText(Env::get().facts().freeDate());
    // The rows as they are written, prepared beforehand.
    struct Row
    {
        QVariantList values;
    };
    // One list of rows per variant, because each variant is written in a transaction of its own.
    std::vector<std::vector<Row>> variants;
    for (int m = 1; m <= c.variantCount(); ++m) {
        std::vector<Row> rows;
        const QList<model::MenuDish> &dishes = c.dishes(m);
        // Variants and dish numbers count from 1, the list from 0, hence d - 1; d itself is stored
        // as NumBl.
        for (int d = 1; d <= dishes.size(); ++d) {
            const model::MenuDish &dish = dishes[d - 1];
            for (const model::DishLine &line : c.lines(dish.slot)) {
                // The 14 values stand in the order of the columns in the INSERT below and are
                // bound by position, so a change to one has to be made in the other.
                rows.push_back({{line.productCode, shell::parseNumber(dish.output), dish.name, dish.markupPercent,
                                 line.cost, line.gross, line.net, line.shortName, line.fullName, line.recipeBaseName,
                                 date, 1, c.variantName(m), d}});
            }
        }
        variants.push_back(std::move(rows));
    }
    QSqlDatabase db = mainDb().connection();
    const QString menuTable = table(tables().menu);
    for (auto _ : state) {
        for (size_t v = 0; v < variants.size(); ++v) {
            // Delete and inserts of a variant share one transaction, so a save makes three
            // commits, not one for each of the 2160 rows. The DELETE clears what the run before
            // wrote, and so the table does not grow from run to run.
            db.transaction();
            QSqlQuery del(db);
            del.prepare(u"DELETE FROM %1 WHERE ID_Real = ? AND Date = ? AND NameMenu = ?"_s.arg(menuTable));
            del.addBindValue(1);
            del.addBindValue(date);
            del.addBindValue(c.variantName(int(v) + 1));
            del.exec();
            QSqlQuery ins(db);
            ins.prepare(u"INSERT INTO %1 (KodProd, Out, NameBl, Kol, Price, Brutto, Netto, SN, FN, BaseName, Date, "
                        "ID_Real, NameMenu, NumBl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(menuTable));
            for (const Row &r : variants[v]) {
                // The statement is prepared once per variant and bound again for each row.
                for (int k = 0; k < r.values.size(); ++k)
                    ins.bindValue(k, r.values[k]);
                if (!ins.exec()) {
                    state.SkipWithError(qPrintable(ins.lastError().text()));
                    break;
                }
            }
            db.commit();
        }
    }
    (void)mainDb().exec(u"DELETE FROM %1 WHERE Date = ?"_s.arg(menuTable), {date});
}

// ---- loading ----

void loadMenuProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    const RootFacts &f = Env::get().facts();
    // Starts in the middle and moves on by a day per run, back to day 0 after the last, so that
    // runs read different rows instead of the ones just read.
    int d = middleDay();
    const StatementCount statements(state);
    for (auto _ : state) {
        model::Composition c(Env::get().menuVariantNames());
        const auto loaded = menu::loadMenu(Env::get().store().savedMenus(), c, f.menuDate(d), f.menuPointOfSale(d));
        // Two different failures: the read itself went wrong, or it worked and did not load a
        // menu. The dish count then catches a menu that came in part.
        if (!loaded || !*loaded || c.dishCount() != 180) {
            state.SkipWithError("the menu was not loaded whole");
            break;
        }
        d = (d + 1) % f.sizes().days;
        state.PauseTiming();
        // Frees the loaded menu while the clock stands still; otherwise its destruction would be
        // timed with the load.
        c = model::Composition();
        state.ResumeTiming();
    }
    checkQuiet(state);
}

void loadMenuSql(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    const RootFacts &f = Env::get().facts();
    const QString menuTable = table(tables().menu);
    int d = middleDay();
    for (auto _ : state) {
        // Groups the rows by variant and sorts by the lowest ID, which gives the variants in the
        // order they were written. Both statements are prepared inside the loop and so count as
        // part of the baseline.
        Sql names(mainDb(), u"SELECT NameMenu FROM %1 WHERE Date = ? AND ID_Real = ? GROUP BY NameMenu ORDER BY MIN(ID)"_s.arg(menuTable));
        Sql rows(mainDb(), u"SELECT BaseName, NameBl, Out, Kol, KodProd, Price, Brutto, Netto, SN, FN, NumBl FROM %1 "
                                  "WHERE Date = ? AND ID_Real = ? AND NameMenu = ? ORDER BY ID"_s.arg(menuTable));
        const QString date = menu::menuDateText(f.menuDate(d));
        const int real = f.menuPointOfSale(d);
        names.run({date, real});
        int total = 0;
        for (const QString &v : RootFacts::variantNames())
            total += rows.run({date, real, v});
        // 3 x 60 x 12 = 2160 rows. A statement that failed adds -1 and so misses the total as
        // well.
        if (total != 3 * 60 * kLines) {
            state.SkipWithError("not the whole menu");
            break;
        }
        d = (d + 1) % f.sizes().days;
    }
}

// ---- costing cards ----

void cardProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    Env &env = Env::get();
    const model::Composition c = loadedMenu(middleDay());
    const model::MenuDish &dish = c.dishes(1).first();
    costing::MenuExportContext ctx(env.settings(), env.store(), c);
    // The key names the first dish of the first variant as the selected node;
    // exportSelectedCards() then writes the card of that dish.
    ctx.tree = costing::MenuTreeView{menu::buildMenuTree(c).nodes, menu::dishKey(1, dish.slot)};
    ctx.menuDate = env.facts().menuDate(middleDay());
    ctx.pointOfSale = u"Столовая № 1"_s;
    env.clearOutputFolder();
    for (auto _ : state) {
        // value(0) gives an empty path when the list of written files is empty, so a card that was
        // not written is noticed without an index out of range.
        const QString path = costing::exportSelectedCards(ctx).written.value(0);
        if (path.isEmpty()) {
            state.SkipWithError(qPrintable(u"no card: "_s + env.takeMessages()));
            break;
        }
        state.PauseTiming();
        // Removed untimed, so each run writes a new file instead of meeting the one before.
        QFile::remove(path);
        state.ResumeTiming();
    }
    checkQuiet(state);
}

void exportCardsProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    Env &env = Env::get();
    menu::MenuWindow *w = openMenuWindow();
    settle();
    const RootFacts &f = env.facts();
    const int d = middleDay();
    (void)menu::loadMenu(env.store().savedMenus(), w->composition(), f.menuDate(d), f.menuPointOfSale(d));
    // The menu was loaded straight into the window's composition, so the tree has to be rebuilt
    // before the command runs on it.
    w->rebuildMenuTree();
    settle();
    env.clearOutputFolder();
    for (auto _ : state) {
        w->runPopupItem(menu::MenuWindow::ExportAllCardsExcelItem);
        state.PauseTiming();
        // Counting and clearing happen while the clock is stopped. The folder has to be empty
        // before each run, or the count of 180 would include workbooks of the run before.
        const int written = env.writtenWorkbooks();
        env.clearOutputFolder();
        state.ResumeTiming();
        if (written != 180) {
            state.SkipWithError(qPrintable(u"cards written: %1; "_s.arg(written) + env.takeMessages()));
            break;
        }
    }
    env.closeChildren();
    checkQuiet(state);
}

// ---- product card ----

void nextProductProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    catalogue::ProductCardWindow *card = openProductCard();
    settle();
    const int count = Env::get().facts().sizes().products;
    const StatementCount statements(state); // the rare move back to the first product counts too
    for (auto _ : state) {
        // At the last product there is no next one, so the card goes back to the first, untimed.
        if (card->currentProductCode() >= count) {
            state.PauseTiming();
            card->moveTo(catalogue::ProductMove::First);
            settle();
            state.ResumeTiming();
        }
        const int before = card->currentProductCode();
        card->moveTo(catalogue::ProductMove::Next);
        settle();
        // A move that leaves the code unchanged did not show a new product, and its time would be
        // far too short.
        if (card->currentProductCode() == before) {
            state.SkipWithError("the card did not move");
            break;
        }
    }
    Env::get().closeChildren();
    checkQuiet(state);
}

void nextProductSql(benchmark::State &state)
{
    if (!ready(state, Scale::Full))
        return;
    const data::TableNames &st = tables();
    const QString products = table(st.products), price = table(st.price);
    // These five statements are what one move needs: the next row, its position, the total, the
    // delivery prices and the markup rules.
    Sql next(productsDb(), u"SELECT * FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT 1"_s.arg(products));
    Sql position(productsDb(), u"SELECT COUNT(*) FROM %1 WHERE rowid <= ?"_s.arg(products));
    Sql count(productsDb(), u"SELECT COUNT(*) FROM %1"_s.arg(products));
    Sql prices(mainDb(),
               u"SELECT s.l1, p.Kol, p.Price, p.Nac, p.\"Date\", p.ID_Sel, p.ID, e.Pref FROM %1 AS p, %2 AS s, %3 AS e "
               "WHERE p.KodProd = ? AND s.ID = p.ID_Sel AND e.ID = p.EdI ORDER BY p.rowid"_s.arg(price, table(st.suppliers), table(st.edi)));
    Sql rules(mainDb(), u"SELECT p.ID, r.ID, r.l1, p.Nac FROM %1 AS p, %2 AS r WHERE p.ID_Real = r.ID AND p.KodProd = ? ORDER BY p.ID"_s.arg(price, table(st.real)));
    const int total = Env::get().facts().sizes().products;
    int rowid = 0;
    for (auto _ : state) {
        // Runs through 1 to total - 1 and starts again, so that a next row exists: with 20,000
        // products, 19,998 gives 19,999, and 19,999 % 19,999 + 1 gives 1. It needs at least two
        // products.
        rowid = rowid % (total - 1) + 1;
        next.run({rowid});
        position.run({rowid + 1});
        count.run();
        prices.run({rowid + 1});
        rules.run({rowid + 1});
    }
}

// What a move repaints, repainted without the move: the rows of the three grids, the name boxes,
// the code and position, the seasonal box, the delivery prices' chart and the title bar with the
// product's name. The floor of
// the move beside its bare SQL: the program cannot show the next product without painting it.
void nextProductRepaint(benchmark::State &state)
{
    if (!ready(state, Scale::Full))
        return;
    catalogue::ProductCardWindow *card = openProductCard();
    settle();
    // One real move first, so the card shows a product reached in the same way as in
    // nextProductProgram().
    card->moveTo(catalogue::ProductMove::Next);
    settle();
    QList<QWidget *> changing;
    for (widgets::EditGrid *grid : card->findChildren<widgets::EditGrid *>())
        changing << grid->viewport();
    for (const char *name : {"txtFullName", "txtShortName", "lblCode", "lblPosition", "chkSeason"}) {
        if (auto *w = card->findChild<QWidget *>(QString::fromLatin1(name)))
            changing << w;
    }
    // Taken before the chart is added: 3 grids and 5 named widgets make the 8 checked below,
    // whether the card shows a chart or not.
    const qsizetype named = changing.size();
    // The delivery prices' chart, where the card shows one.
    for (QGraphicsView *chart : card->findChildren<QGraphicsView *>())
        changing << chart->viewport();
    QWidget *frame = card->parentWidget();
    if (named != 8 || !frame) {
        state.SkipWithError("the card's grids, boxes or frame not found");
        return;
    }
    // The title bar is drawn by the frame around the card and not by the card, so its strip is
    // repainted through the parent widget.
    const int titleBar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    for (auto _ : state) {
        // update() only marks a widget as needing a repaint; the painting happens in settle(), in
        // one pass for all of them.
        for (QWidget *w : std::as_const(changing))
            w->update();
        frame->update(0, 0, frame->width(), titleBar);
        settle();
    }
    Env::get().closeChildren();
    checkQuiet(state);
}

void pickerProgram(benchmark::State &state, Scale s)
{
    if (!ready(state, s))
        return;
    catalogue::ProductCardWindow *card = openProductCard();
    settle();
    for (auto _ : state) {
        card->openPicker();
        settle();
        state.PauseTiming();
        catalogue::ProductPicker *picker = card->picker();
        // A picker counts as complete when its product list exists. The check, the closing and the
        // clean-up are all kept out of the measured time.
        const bool whole = picker && picker->findChild<QWidget *>(u"lstProd"_s);
        if (picker)
            picker->abandon();
        settle();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("no picker");
            break;
        }
    }
    Env::get().closeChildren();
    checkQuiet(state);
}

// The first opening in a card just opened: the names read and sorted (the openings after it
// reuse them while the products database is unchanged).
void pickerFirstProgram(benchmark::State &state)
{
    if (!ready(state, Scale::Full))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        // A new card for each run, opened untimed; a card kept from the run before would already
        // have its names sorted.
        catalogue::ProductCardWindow *card = openProductCard();
        settle();
        state.ResumeTiming();
        card->openPicker();
        settle();
        state.PauseTiming();
        const bool whole = card->picker() && card->picker()->findChild<QWidget *>(u"lstProd"_s);
        if (card->picker())
            card->picker()->abandon();
        Env::get().closeChildren();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("no picker");
            break;
        }
    }
    checkQuiet(state);
}

void pickerSql(benchmark::State &state)
{
    if (!ready(state, Scale::Full))
        return;
    // Reads the names without ORDER BY; sorting them is left to the program's side of the
    // comparison.
    Sql names(productsDb(), u"SELECT \"Имя2\" FROM %1"_s.arg(table(tables().products)));
    for (auto _ : state)
        names.run();
}

void add(const std::string &name, const std::function<void(benchmark::State &)> &fn)
{
    // Real time and not CPU time, since waiting for the disk or a server is part of what the user
    // feels. The name has to be operation/kind/scale, as SummaryReporter::find() puts its keys
    // together that way.
    benchmark::RegisterBenchmark(name.c_str(), fn)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

void registerBenchmarks()
{
    // Has no "sql" partner, so its ratio shows as a dash and the time budget alone decides.
    add("startup/program/full", startupProgram);
    for (Scale s : {Scale::Full, Scale::TwentyYears}) {
        const std::string sc = scaleName(s);
        // The lambdas take s by value, because they run long after this loop has ended.
        add("menu_window/program/" + sc, [s](benchmark::State &st) { menuWindowProgram(st, s); });
        add("menu_window/sql/" + sc, [s](benchmark::State &st) { menuWindowSql(st, s); });
        add("menu_dates/program/" + sc, [s](benchmark::State &st) { menuDatesProgram(st, s); });
        add("menu_dates/sql/" + sc, [s](benchmark::State &st) { menuDatesSql(st, s); });
        add("menu_dates_box/program/" + sc, [s](benchmark::State &st) { menuDatesBoxProgram(st, s); });
    }
    add("recipe_expand/program/full", [](benchmark::State &st) { recipeExpandProgram(st, Scale::Full); });
    add("recipe_expand/sql/full", recipeExpandSql);
    for (Scale s : {Scale::Full, Scale::Tenth}) {
        const std::string sc = scaleName(s);
        add("add_dish/program/" + sc, [s](benchmark::State &st) { addDishProgram(st, s); });
        add("add_dish/sql/" + sc, [s](benchmark::State &st) { addDishSql(st, s); });
        add("save_menu/program/" + sc, [s](benchmark::State &st) { saveMenuProgram(st, s); });
        add("save_menu/sql/" + sc, [s](benchmark::State &st) { saveMenuSql(st, s); });
        add("load_menu/program/" + sc, [s](benchmark::State &st) { loadMenuProgram(st, s); });
        add("load_menu/sql/" + sc, [s](benchmark::State &st) { loadMenuSql(st, s); });
        add("card/program/" + sc, [s](benchmark::State &st) { cardProgram(st, s); });
        if (s == Scale::Full) {
            add("export_cards/program/full", [](benchmark::State &st) { exportCardsProgram(st, Scale::Full); });
            add("next_product/program/full", [](benchmark::State &st) { nextProductProgram(st, Scale::Full); });
            add("next_product/sql/full", nextProductSql);
            add("next_product/repaint/full", nextProductRepaint);
            add("picker/program/full", [](benchmark::State &st) { pickerProgram(st, Scale::Full); });
            add("picker/sql/full", pickerSql);
            add("picker_first/program/full", pickerFirstProgram);
            // The first opening needs the same names from the database as any other, so both
            // picker rows share one baseline.
            add("picker_first/sql/full", pickerSql);
        }
    }
    // The same operations of the program on the roots pushed to a server (the bare SQL above is
    // SQLite's own; the server figures stand beside the files' figures instead).
    for (Scale s : {Scale::Server, Scale::ServerTenth}) {
        // Each of these has its counterpart on files above, under the same operation;
        // serverPairs() in BenchMain.cpp joins them by operation and scale.
        const std::string sc = scaleName(s);
        add("add_dish/program/" + sc, [s](benchmark::State &st) { addDishProgram(st, s); });
        add("save_menu/program/" + sc, [s](benchmark::State &st) { saveMenuProgram(st, s); });
        add("load_menu/program/" + sc, [s](benchmark::State &st) { loadMenuProgram(st, s); });
        add("card/program/" + sc, [s](benchmark::State &st) { cardProgram(st, s); });
        if (s == Scale::Server) {
            add("menu_window/program/" + sc, [s](benchmark::State &st) { menuWindowProgram(st, s); });
            add("menu_dates/program/" + sc, [s](benchmark::State &st) { menuDatesProgram(st, s); });
            add("recipe_expand/program/" + sc, [s](benchmark::State &st) { recipeExpandProgram(st, s); });
            add("export_cards/program/" + sc, [s](benchmark::State &st) { exportCardsProgram(st, s); });
            add("next_product/program/" + sc, [s](benchmark::State &st) { nextProductProgram(st, s); });
            add("picker/program/" + sc, [s](benchmark::State &st) { pickerProgram(st, s); });
        }
    }
}

} // namespace bench

namespace bench {

// Goes once through the main operations in a fixed order, in one process, and prints the peak
// after each. The peak does not fall, so a rise belongs to the step before the line, while a step
// that needs less than an earlier one shows no change. Returns 0 within the budget, 1 above it and
// 2 when a step failed.
int peakMemoryRun(double budgetMiB)
{
    Env &env = Env::get();
    QTextStream out(stdout);
    auto step = [&out](const char *what) {
        out << QString::fromUtf8(what).leftJustified(40) << u" peak RSS "_s << QString::number(peakRssMiB(), 'f', 1)
            << u" MiB"_s << Qt::endl;
    };
    auto fail = [&env](const char *what) {
        // Prints both sources of an explanation: Env's own error and the messages the program
        // showed.
        fprintf(stderr, "peak memory run: %s failed: %s %s\n", what, qPrintable(env.error()),
                qPrintable(env.takeMessages()));
        return 2;
    };
    // The root is made ready before the first figure is printed, so that line already holds
    // whatever this took in the process.
    if (env.rootPath(Scale::Full).isEmpty())
        return fail("the data root");
    step("before start-up");
    if (!env.use(Scale::Full))
        return fail("start-up");
    env.mainWindow();
    step("start-up, main window shown");

    menu::MenuWindow *w = openMenuWindow();
    if (!w)
        return fail("menu window");
    settle();
    step("menu window open");
    // Nodes 2 and 3 of the tree are the two recipe bases; each is selected and expanded as in
    // recipeExpandProgram().
    for (int b = 2; b <= 3; ++b) {
        QTreeWidgetItem *base = w->recipeTree().nodes().node(b);
        w->recipeTree().nodes().select(base);
        base->setExpanded(true);
        settle();
    }
    step("both recipe bases expanded");

    for (const QString &name : twelveLineRecipes(1, 12)) {
        if (!addDish(w->composition(), name, RootFacts::baseTable(1)))
            return fail("add");
    }
    // The dishes were added to the composition directly, so the window's tree learns of them here.
    w->rebuildMenuTree();
    settle();
    step("12 dishes added");

    const RootFacts &f = env.facts();
    const int d = middleDay();
    (void)menu::loadMenu(env.store().savedMenus(), w->composition(), f.menuDate(d), f.menuPointOfSale(d));
    // The later export expects exactly 180 workbooks, so after the load the composition has to
    // hold the saved menu without the dishes added before.
    w->rebuildMenuTree();
    settle();
    step("menu of 3 x 60 x 12 loaded");

    const QDate free = f.freeDate();
    // Saved to a date without a menu; the rows are deleted again at the end of the run.
    if (saveMenu(w->composition(), free) != 3)
        return fail("save");
    step("menu saved");

    env.clearOutputFolder();
    const model::MenuDish &dish = w->composition().dishes(1).first();
    costing::MenuExportContext ctx(env.settings(), env.store(), w->composition());
    ctx.tree = costing::MenuTreeView{menu::buildMenuTree(w->composition()).nodes, menu::dishKey(1, dish.slot)};
    ctx.menuDate = f.menuDate(d);
    ctx.pointOfSale = u"Столовая № 1"_s;
    if (costing::exportSelectedCards(ctx).written.isEmpty())
        return fail("card");
    // The single card is removed before the full export, since it would otherwise count towards
    // the 180 workbooks.
    env.clearOutputFolder();
    step("one costing card");
    w->runPopupItem(menu::MenuWindow::ExportAllCardsExcelItem);
    if (env.writtenWorkbooks() != 180)
        return fail("export");
    env.clearOutputFolder();
    step("180 costing cards");

    catalogue::ProductCardWindow *card = openProductCard();
    if (!card)
        return fail("product card");
    settle();
    // Repeated moves show whether memory keeps growing with use, which a single move would not.
    for (int i = 0; i < 100; ++i) {
        card->moveTo(catalogue::ProductMove::Next);
        settle();
    }
    step("product card, 100 moves");
    card->openPicker();
    settle();
    step("product picker open");
    if (card->picker())
        card->picker()->abandon();
    settle();

    (void)mainDb().exec(u"DELETE FROM %1 WHERE Date = ?"_s.arg(table(tables().menu)), {menu::menuDateText(free)});
    // Read after the last step, so it covers the whole run. The comparison is strict: a peak of
    // exactly the budget counts as missed.
    const double peak = peakRssMiB();
    out << u"peak RSS %1 MiB, budget %2 MiB: %3"_s.arg(QString::number(peak, 'f', 1), QString::number(budgetMiB),
                                                     peak < budgetMiB ? u"within"_s : u"MISSED"_s)
        << Qt::endl;
    // Messages are printed for the reader and have no influence on the exit code.
    const QString messages = env.takeMessages();
    if (!messages.isEmpty())
        out << u"messages shown: "_s << messages.left(500) << Qt::endl;
    return peak < budgetMiB ? 0 : 1;
}

} // namespace bench
