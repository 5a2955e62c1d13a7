// sebestoy-bench: the benchmarks of the large data root. Google Benchmark's own flags apply;
// in addition:
//   --summary=FILE   writes the summary table (medians, ratios, budgets, growth) as Markdown
//   --peak-memory    does every operation once on the full root and reports the peak RSS
// Without --benchmark_repetitions every benchmark is repeated 5 times and the median is used.
#include "BenchEnv.h"
#include "BenchOps.h"
#include "PriceListBench.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One row of the summary table. `op`, a kind and `scale` together form a benchmark's name: the
// next_product row looks up next_product/program/full, next_product/sql/full and, through `floor`,
// next_product/repaint/full.
struct Budget
{
    // Has to match the first part of a name given to add() in registerBenchmarks() or in the price
    // list benchmarks; without a match the row is left out of the table, with no message.
    const char *op;
    const char *what;
    double ms;    // 0: none
    double ratio; // 0: none
    const char *scale = "full";
    // A floor beside the bare SQL (work the program cannot leave out either, such as painting
    // what it shows): the ratio is taken against the two together.
    const char *floor = nullptr;
};

const std::vector<Budget> &budgets()
{
    // The table is printed in this order, and the rows that begin with "…" read as parts of the
    // row above them, so they belong together. A row with 0 for both limits is there for its
    // figures and passes unless the benchmark failed.
    static const std::vector<Budget> b = {
        {"startup", "start-up until the main window is shown", 300, 0},
        {"menu_window", "opening the menu window", 300, 3},
        {"menu_window", "opening the menu window, 20 years of saved dates", 100, 3, "years20"},
        {"menu_dates", "… of which the saved dates read (20 years)", 0, 0, "years20"},
        {"menu_dates_box", "… and the date box filled with them (20 years)", 0, 0, "years20"},
        {"recipe_expand", "expanding a recipe base of 10,000 recipes", 300, 3},
        {"add_dish", "adding a dish of 12 lines", 5, 3},
        {"save_menu", "saving a menu of 3 x 60 x 12", 200, 2},
        {"load_menu", "loading such a menu from the 4M-row table", 100, 3},
        {"card", "one costing card written to disk", 10, 0},
        {"export_cards", "exporting all 180 costing cards", 2000, 0},
        {"next_product", "next product in the card (three grids)", 10, 3, "full", "repaint"},
        {"picker", "opening the product picker over 20,000 products", 200, 0},
        {"picker_first", "… its first opening in a card (names read and sorted)", 200, 0},
        {"price_list", "importing a price list of 20,000 lines (CSV)", 2000, 0},
        {"price_list_xlsx", "importing a price list of 20,000 lines (xlsx)", 2000, 0},
    };
    return b;
}

struct Result
{
    // Stays 0 until a median or single run is recorded, so readers check `error` and a value above
    // 0 before dividing by it.
    double ms = 0;
    std::string error;
    // A negative value means not counted, and is printed as a dash.
    double statements = -1; // per run, where counted
};

// The operations measured on the server beside their figures on disk, with the scale.
struct ServerPair
{
    // An operation may appear more than once with other scales; the scales are the texts
    // scaleName() returns.
    const char *op;
    const char *what;
    const char *fileScale;
    const char *serverScale;
};

const std::vector<ServerPair> &serverPairs()
{
    static const std::vector<ServerPair> p = {
        {"menu_window", "opening the menu window", "full", "server"},
        {"menu_dates", "… of which the saved dates read", "full", "server"},
        {"recipe_expand", "expanding a recipe base of 10,000 recipes", "full", "server"},
        {"add_dish", "adding a dish of 12 lines", "full", "server"},
        {"save_menu", "saving a menu of 3 x 60 x 12", "full", "server"},
        {"load_menu", "loading such a menu from the 4M-row table", "full", "server"},
        {"card", "one costing card written to disk", "full", "server"},
        {"export_cards", "exporting all 180 costing cards", "full", "server"},
        {"next_product", "next product in the card (three grids)", "full", "server"},
        {"picker", "opening the product picker over 20,000 products", "full", "server"},
        {"price_list", "importing a price list of 20,000 lines (CSV)", "full", "server"},
        {"add_dish", "adding a dish of 12 lines (tenth)", "tenth", "server_tenth"},
        {"save_menu", "saving a menu of 3 x 60 x 12 (tenth)", "tenth", "server_tenth"},
        {"load_menu", "loading such a menu (tenth)", "tenth", "server_tenth"},
        {"card", "one costing card written to disk (tenth)", "tenth", "server_tenth"},
    };
    return p;
}

// The server's budget: no operation more than three times its figure on disk.
constexpr double kServerRatio = 3;

// The program runs under the Russian numeric locale; Google Benchmark parses and prints numbers
// with the C library, so it gets the "C" locale while it does.
class CLocale
{
public:
    // The name is copied into a string because a later setlocale() call may overwrite the buffer
    // it returned. The locale belongs to the whole process, so objects of this class live just
    // around the library's own calls, and measured code keeps the Russian one.
    CLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr)) { std::setlocale(LC_NUMERIC, "C"); }
    ~CLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    // A copy would restore the locale a second time, at a moment of its own.
    CLocale(const CLocale &) = delete;
    CLocale &operator=(const CLocale &) = delete;

private:
    std::string m_saved;
};

// Prints as the console reporter does and keeps the median of every benchmark.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    bool ReportContext(const Context &context) override
    {
        CLocale c;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        {
            // The inner block ends the "C" locale as soon as the console lines are printed.
            CLocale c;
            ConsoleReporter::ReportRuns(runs);
        }
        for (const Run &r : runs) {
            // The function name is the registered name without the "/real_time" that UseRealTime()
            // adds to the printed one, so it equals the key find() builds.
            const std::string name = r.run_name.function_name;
            // One failed repetition marks the whole benchmark: the error stays in the entry even
            // if other repetitions deliver figures, and the tables show it in place of a verdict.
            if (r.error_occurred) {
                m_results[name].error = r.error_message;
                continue;
            }
            // With 5 repetitions the median aggregate is kept and the five single runs are passed
            // over. With one repetition there is no median, so the iteration run itself is taken.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (median || single) {
                // The adjusted time is given in the benchmark's own unit, hence the conversion. In
                // an aggregate run the counters are aggregated as well, so `statements` is then a
                // median too.
                m_results[name].ms = toMs(r.GetAdjustedRealTime(), r.time_unit);
                const auto counted = r.counters.find("statements");
                if (counted != r.counters.end())
                    m_results[name].statements = counted->second.value;
            }
        }
    }

    QString summary() const
    {
        QString out;
        out += u"| operation | budget | program (median) | bare SQL | ratio | ratio limit | verdict |\n"_s;
        out += u"|---|---:|---:|---:|---:|---:|---|\n"_s;
        for (const Budget &b : budgets()) {
            // Benchmarks that were not run, for instance because of a filter, leave no row.
            const auto p = find(b.op, "program", b.scale);
            if (!p)
                continue;
            const auto s = find(b.op, "sql", b.scale);
            const auto f = b.floor ? find(b.op, b.floor, b.scale) : std::nullopt;
            QString verdict, ratio = u"—"_s, sql = u"—"_s;
            if (!p->error.empty()) {
                verdict = u"error: "_s + QString::fromStdString(p->error);
            } else {
                // For example, a move of 6 ms beside 1.5 ms of SQL and 1 ms of repainting gives 6
                // / 2.5 = 2.40, within a limit of 3; against the SQL alone it would be 4.00 and
                // missed.
                const bool inBudget = b.ms == 0 || p->ms <= b.ms;
                bool inRatio = true;
                // Without a usable SQL figure the ratio stays a dash and inRatio stays true, so
                // the verdict rests on the time budget alone.
                if (s && s->error.empty() && s->ms > 0) {
                    double bare = s->ms;
                    sql = ms(s->ms);
                    if (f && f->error.empty() && f->ms > 0) {
                        bare += f->ms;
                        sql += u" + "_s + ms(f->ms) + u" "_s + QString::fromLatin1(b.floor);
                    }
                    ratio = QString::number(p->ms / bare, 'f', 2);
                    inRatio = b.ratio == 0 || p->ms / bare <= b.ratio;
                }
                if (inBudget && inRatio)
                    verdict = u"ok"_s;
                else if (!inBudget && !inRatio)
                    verdict = u"MISSED (time, ratio)"_s;
                else
                    verdict = !inBudget ? u"MISSED (time)"_s : u"MISSED (ratio)"_s;
            }
            // All seven texts go into one arg() call, which replaces the markers in a single pass.
            // Chained calls would treat a "%1" inside an error text as another marker.
            out += u"| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n"_s.arg(QString::fromUtf8(b.what),
                                                                 b.ms > 0 ? QString::number(b.ms) + u" ms"_s : u"—"_s,
                                                                    ms(p->ms), sql, ratio,
                                                                    b.ratio > 0 ? u"≤ "_s + QString::number(b.ratio) : u"—"_s,
                                                                    verdict);
        }
        out += u"\nGrowth (program path, median):\n\n"_s;
        out += u"| operation | one tenth of the data | full data | full / tenth |\n|---|---:|---:|---:|\n"_s;
        // The last column tells how an operation grows: 5 ms on the tenth and 6 ms on the full
        // root give 1.20, nearly independent of the data, while a value near 10 means time in
        // proportion to it.
        for (const char *op : {"add_dish", "save_menu", "load_menu", "card"}) {
            const auto full = find(op, "program", "full");
            const auto tenth = find(op, "program", "tenth");
            if (!full || !tenth || !full->error.empty() || !tenth->error.empty() || tenth->ms <= 0)
                continue;
            out += u"| %1 | %2 | %3 | %4 |\n"_s.arg(QString::fromLatin1(op), ms(tenth->ms), ms(full->ms),
                                                     QString::number(full->ms / tenth->ms, 'f', 2));
        }
        out += serverSummary();
        return out;
    }

    QString serverSummary() const
    {
        QString rows;
        // The server figure decides whether there is a row; the file figure may be missing, and
        // then ratio and verdict stay empty. With 16 ms on disk, 40 ms on the server gives 2.50
        // and passes, 60 ms gives 3.75 and misses.
        for (const ServerPair &p : serverPairs()) {
            const auto server = find(p.op, "program", p.serverScale);
            const auto file = find(p.op, "program", p.fileScale);
            if (!server)
                continue;
            QString ratio = u"—"_s, verdict;
            if (!server->error.empty()) {
                verdict = u"error: "_s + QString::fromStdString(server->error);
            } else if (file && file->error.empty() && file->ms > 0) {
                ratio = QString::number(server->ms / file->ms, 'f', 2);
                verdict = server->ms / file->ms <= kServerRatio ? u"ok"_s : u"MISSED (ratio)"_s;
            }
            rows += u"| %1 | %2 | %3 | %4 | %5 | %6 |\n"_s.arg(
                QString::fromUtf8(p.what), file && file->error.empty() ? ms(file->ms) : u"—"_s,
                server->error.empty() ? ms(server->ms) : u"—"_s, ratio,
                server->statements >= 0 ? QString::number(server->statements, 'f', 1) : u"—"_s, verdict);
        }
        // No server benchmark ran, so the whole section is left out, heading included. One that
        // ran and failed still has a row with its error.
        if (rows.isEmpty())
            return {};
        return u"\nOn a PostgreSQL server (program path, median; limit ≤ %1 × the files):\n\n"
               "| operation | SQLite files | server | server / files | statements per run | verdict |\n"
               "|---|---:|---:|---:|---:|---|\n"_s.arg(kServerRatio)
            + rows;
    }

private:
    // Three significant digits: "4.21 ms", "182 ms", "1530 ms".
    static QString ms(double v)
    {
        // The number of decimals is chosen before rounding: two below 10, one below 100, none
        // above. QString::number() writes a decimal point whatever the numeric locale is.
        return QString::number(v, 'f', v < 10 ? 2 : (v < 100 ? 1 : 0)) + u" ms"_s;
    }
    static double toMs(double v, benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond:
            return v / 1e6;
        case benchmark::kMicrosecond:
            return v / 1e3;
        case benchmark::kMillisecond:
            return v;
        case benchmark::kSecond:
            return v * 1e3;
        }
        return v;
    }
    std::optional<Result> find(const char *op, const char *kind, const char *scale) const
    {
        // Gives nothing for a benchmark that did not run, and an entry with its error set for one
        // that failed; callers treat the two differently.
        const auto it = m_results.find(std::string(op) + "/" + kind + "/" + scale);
        if (it == m_results.end())
            return std::nullopt;
        return it->second;
    }

    std::map<std::string, Result> m_results;
};

bool hasFlag(const std::vector<std::string> &args, const char *prefix)
{
    for (const std::string &a : args) {
        // Matches at the start, so "--benchmark_repetitions" is found in
        // "--benchmark_repetitions=3".
        if (a.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the QApplication is constructed, so this has to be set before it;
    // the benchmarks then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SEBESTOY_NO_OPEN", "1");
    // The program runs under a Russian numeric locale, and so do its benchmarks.
    qputenv("LC_NUMERIC", "ru_RU.UTF-8");
    QApplication app(argc, argv);
    // On Unix the QApplication constructor sets the locale from the environment, where LC_ALL
    // would win over LC_NUMERIC. Setting it once more afterwards settles the numeric part.
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");

    // Copied after the QApplication has taken its own options out of argv. The program's name goes
    // along as the first element of `rest`, where benchmark::Initialize() expects it.
    std::vector<std::string> args(argv, argv + argc);
    std::string summaryPath;
    bool peakMemory = false;
    std::vector<std::string> rest;
    for (const std::string &a : args) {
        if (a.rfind("--summary=", 0) == 0)
            summaryPath = a.substr(std::strlen("--summary="));
        else if (a == "--peak-memory")
            peakMemory = true;
        else
            rest.push_back(a);
    }
    if (peakMemory) {
        // Replaces the benchmarks altogether. The exit code is 0 within the 250 MiB, 1 above them
        // and 2 when a step failed.
        const int code = bench::peakMemoryRun(250);
        bench::Env::get().shutdown();
        return code;
    }

    // Defaults are added only where the command line did not choose, so the user's own value wins.
    if (!hasFlag(rest, "--benchmark_repetitions"))
        rest.push_back("--benchmark_repetitions=5");
    if (!hasFlag(rest, "--benchmark_report_aggregates_only") && !hasFlag(rest, "--benchmark_display_aggregates_only"))
        rest.push_back("--benchmark_report_aggregates_only=true");
    // The pointers refer to the strings in `rest`, which must not grow or change from here on.
    // Initialize() takes out the flags it knows, and what is left is reported as unrecognized.
    std::vector<char *> cargs;
    for (std::string &a : rest)
        cargs.push_back(a.data());
    int cargc = int(cargs.size());
    {
        CLocale c;
        benchmark::Initialize(&cargc, cargs.data());
        if (benchmark::ReportUnrecognizedArguments(cargc, cargs.data()))
            return 2;
    }

    // Both roots are made (when not cached) and opened once before anything is measured: the
    // first opening of a generated file brings it to the program's schema.
    for (bench::Scale s : {bench::Scale::Tenth, bench::Scale::Full}) {
        // The full root comes last, so the program is left running on it when the benchmarks
        // start.
        if (!bench::Env::get().use(s)) {
            QTextStream(stderr) << u"sebestoy-bench: "_s << bench::Env::get().error() << Qt::endl;
            return 1;
        }
    }
    bench::registerBenchmarks();
    bench::registerPriceListBenchmarks();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Has to happen while `app` still exists: widgets and database connections are not to outlive
    // it.
    bench::Env::get().shutdown();

    const QString summary = u"Run of %1 on %2 (%3, %4 CPUs), medians of real time.\n\n"_s.arg(
                                QDateTime::currentDateTime().toString(Qt::ISODate), QSysInfo::machineHostName(),
                                QSysInfo::prettyProductName(), QString::number(benchmark::CPUInfo::Get().num_cpus))
        + reporter.summary();
    QTextStream(stdout) << u"\n"_s << summary;
    if (!summaryPath.empty()) {
        QFile f(QString::fromStdString(summaryPath));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(summary.toUtf8());
    }
    // Missed budgets show in the table and do not change the exit code.
    return 0;
}
