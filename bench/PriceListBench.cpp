// The import of a price list as the window and the command line run it: the file read, every
// line matched to a product and a unit and set beside the supplier's current delivery, and
// 20,000 delivery rows written in one transaction. The rows are taken out again after each run
// (not timed), so that every run imports into the same root.
#include "PriceListBench.h"

#include "BenchEnv.h"
#include "catalogue/PriceListImport.h"
#include "catalogue/PriceListLines.h"
#include "catalogue/PriceListSource.h"
#include "data/DataStore.h"
#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// The list has one line per product, so the root needs at least this many products; the full sizes
// have exactly 20,000.
constexpr int kLines = 20000;
// Must be a supplier of the generated root, where IDs start at 1.
constexpr int kSupplier = 1;
// importSql binds the same date as text, so the two have to be changed together.
const QDate kListDate(2024, 3, 15);

// Columns: code, name, unit, price; one caption row. Every other line carries its code, the
// others are found by their full name; every tenth price moves by more than 30 %.
struct ListLine
{
    // Empty for a line that is to be found by its name.
    QString code;
    QString name;
    double price = 0;
};

// Takes the products in the order the store returns them, up to kLines. If the names cannot be
// read the list is empty, and importProgram then does not reach its expected row count.
QList<ListLine> listLines(data::DataStore &store)
{
    QList<ListLine> lines;
    const auto products = store.products().allNames();
    if (!products)
        return lines;
    for (qsizetype i = 0; i < products->size() && lines.size() < kLines; ++i) {
        const data::ProductNames &p = (*products)[i];
        const double price = 50.0 + (i % 400) * 1.25 * (i % 10 == 0 ? 2.0 : 1.0);
        lines.append({i % 2 == 0 ? QString::number(p.code) : QString(), p.fullName, price});
    }
    return lines;
}

QString csvList(const QString &folder, const QList<ListLine> &lines)
{
    QString text = u"Код;Наименование;Ед.;Цена\r\n"_s;
    for (const ListLine &l : lines) {
        QString name = l.name;
        // Inside a quoted CSV field a quote is written twice; otherwise it would end the field
        // early.
        name.replace(u"\""_s, u"\"\""_s);
        text += l.code + u";\""_s + name + u"\";кг;"_s + QString::number(l.price, 'f', 2).replace(u'.', u',') + u"\r\n"_s;
    }
    const QString path = folder + u"/прайс-20000.csv"_s;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

// The same columns as the CSV, so one mapping serves both. Rows and columns count from 1, with the
// caption in row 1 and data from row 2.
QString workbookList(const QString &folder, const QList<ListLine> &lines)
{
    platform::Workbook book;
    if (!book.create(u"Прайс"_s))
        return QString();
    book.setString(1, 1, u"Код"_s);
    book.setString(1, 2, u"Наименование"_s);
    book.setString(1, 3, u"Ед."_s);
    book.setString(1, 4, u"Цена"_s);
    int row = 2;
    for (const ListLine &l : lines) {
        // A line without a code leaves the cell empty instead of writing 0, so it still has to be
        // matched by name.
        if (!l.code.isEmpty())
            book.setNumber(row, 1, l.code.toInt());
        book.setString(row, 2, l.name);
        book.setString(row, 3, u"кг"_s);
        book.setNumber(row, 4, l.price);
        ++row;
    }
    const QString path = folder + u"/прайс-20000.xlsx"_s;
    return book.save(path) ? path : QString();
}

QString prices(data::DataStore &store)
{
    return store.mainDatabase().table(store.deliveries().tableName());
}

// COALESCE turns the NULL that MAX gives on an empty table into 0, and removeRowsAfter then
// removes all rows that were added.
int lastRowId(data::DataStore &store)
{
    return store.mainDatabase().scalar(u"SELECT COALESCE(MAX(\"ID\"), 0) FROM "_s + prices(store))->toInt();
}

// Relies on imported rows getting IDs above the highest one noted before the loop. That mark must
// be read before the first import, or imported rows would stay behind.
void removeRowsAfter(data::DataStore &store, int id)
{
    (void)store.mainDatabase().exec(u"DELETE FROM "_s + prices(store) + u" WHERE \"ID\" > ?"_s, {id});
}

// The files are made once per process.
QString listFile(bool workbook, benchmark::State &state)
{
    // The file is built from the root in use at the first call and reused afterwards, whatever the
    // scale. After a failed write the path stays empty, so the next call tries again.
    static QString csv, xlsx;
    QString &path = workbook ? xlsx : csv;
    if (path.isEmpty()) {
        Env &env = Env::get();
        const QList<ListLine> lines = listLines(env.store());
        QDir().mkpath(env.outputFolder());
        path = workbook ? workbookList(env.outputFolder(), lines) : csvList(env.outputFolder(), lines);
    }
    if (path.isEmpty())
        state.SkipWithError("the price list was not written");
    return path;
}

// Times the whole path from file to committed rows. The root must be selected with use() before
// listFile, which reads product names from the current store.
void importProgram(benchmark::State &state, bool workbook, Scale s = Scale::Full)
{
    Env &env = Env::get();
    if (!env.use(s)) {
        state.SkipWithError(qPrintable(env.error()));
        return;
    }
    const QString path = listFile(workbook, state);
    if (path.isEmpty())
        return;
    data::DataStore &store = env.store();
    const int before = lastRowId(store);
    // Follows the columns both writers lay down: code 1, name 2, price 4, unit 3, and one caption
    // row.
    const catalogue::PriceListMapping mapping{1, 2, 4, 3, 1};
    int written = 0;
    for (auto _ : state) {
        // Each step runs only if the one before it succeeded; otherwise its error is handed down
        // the chain, so the single check on report covers reading, matching and writing.
        auto table = catalogue::readPriceListFile(path);
        auto lines = table ? catalogue::readPriceListLines(*table, mapping) : table.error();
        auto import = lines ? catalogue::PriceListImport::prepare(store, *lines, kSupplier, kListDate) : lines.error();
        auto report = import ? import->apply() : import.error();
        if (!report) {
            state.SkipWithError(qPrintable(report.error().text.left(300)));
            break;
        }
        written = report->written;
        state.PauseTiming();
        removeRowsAfter(store, before);
        state.ResumeTiming();
    }
    // An import that skipped lines would look faster than it is, so any other row count turns the
    // result into an error.
    if (written != kLines)
        state.SkipWithError(qPrintable(u"%1 rows written instead of %2"_s.arg(written).arg(kLines)));
    state.counters["rows"] = written;
}

// The statements the import cannot do without: the products' names, the supplier's delivery
// rows, the units, and the 20,000 inserts in one transaction.
void importSql(benchmark::State &state)
{
    Env &env = Env::get();
    if (!env.use(Scale::Full)) {
        state.SkipWithError(qPrintable(env.error()));
        return;
    }
    data::DataStore &store = env.store();
    const int before = lastRowId(store);
    // The names are in a different database file from the deliveries and units, hence two
    // connections.
    const QSqlDatabase products = store.productsDatabase().connection();
    const QSqlDatabase main = store.mainDatabase().connection();
    for (auto _ : state) {
        QSqlQuery names(products);
        // Forward-only queries let Qt drop each row once it has been read instead of caching the
        // whole result.
        names.setForwardOnly(true);
        names.exec(u"SELECT \"Код\", \"Имя\", \"Имя2\" FROM "_s + data::quoteIdent(store.products().tableName())
                   + u" ORDER BY rowid"_s);
        // Reading a value and passing it to DoNotOptimize keeps the compiler from discarding the
        // work of the loop.
        while (names.next())
            benchmark::DoNotOptimize(names.value(2));
        QSqlQuery rows(main);
        rows.setForwardOnly(true);
        rows.prepare(u"SELECT ID, KodProd, ID_Sel, Kol, Price, Nac, EdI, \"Date\" FROM "_s + prices(store)
                     + u" WHERE ID_Sel = ? ORDER BY rowid"_s);
        rows.addBindValue(kSupplier);
        rows.exec();
        while (rows.next())
            benchmark::DoNotOptimize(rows.value(7));
        QSqlQuery units(main);
        units.exec(u"SELECT ID, Pref, Koef FROM "_s + data::quoteIdent(store.units().tableName()));
        while (units.next())
            benchmark::DoNotOptimize(units.value(2));
        // transaction() is not const, so it needs a copy that is not const. Copies of a
        // QSqlDatabase share one connection, so the inserts made through main belong to this
        // transaction.
        QSqlDatabase db = main;
        db.transaction();
        QSqlQuery insert(main);
        insert.prepare(u"INSERT INTO "_s + prices(store)
                       + u" (KodProd, ID_Sel, ID_Real, Kol, Price, Nac, \"Date\", EdI) VALUES (?, ?, 0, ?, ?, ?, ?, ?)"_s);
        for (int i = 1; i <= kLines; ++i) {
            // The positions count placeholders, not columns: ID_Real is a literal 0 in the
            // statement, so position 2 is Kol and 3 is Price.
            insert.bindValue(0, i);
            insert.bindValue(1, kSupplier);
            insert.bindValue(2, 0.0);
            insert.bindValue(3, 100.0 + i);
            insert.bindValue(4, 0.0);
            insert.bindValue(5, u"15.03.2024"_s);
            insert.bindValue(6, 1);
            insert.exec();
        }
        db.commit();
        // Removing the rows is left out of the time, and each pass starts with the same table
        // contents.
        state.PauseTiming();
        removeRowsAfter(store, before);
        state.ResumeTiming();
    }
}

// Measures wall-clock time, so waiting for the disk counts too, and reports milliseconds.
void add(const char *name, void (*fn)(benchmark::State &))
{
    benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

// Has to run before the benchmarks are started. The lambdas capture nothing, which lets them
// convert to the plain function pointer add() takes. The server variant reuses the CSV path at
// another scale.
void registerPriceListBenchmarks()
{
    add("price_list/program/full", [](benchmark::State &s) { importProgram(s, false); });
    add("price_list/sql/full", importSql);
    add("price_list_xlsx/program/full", [](benchmark::State &s) { importProgram(s, true); });
    add("price_list/program/server", [](benchmark::State &s) { importProgram(s, false, Scale::Server); });
}

} // namespace bench
