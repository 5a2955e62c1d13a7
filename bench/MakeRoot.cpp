// sebestoy-bench-root: makes (or finds in the cache) a generated data root and prints its path,
// so that the desktop program or sebestoy-cli can be run on it by hand or by
// bench/whole-process.
#include "LargeRoot.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// A whole number of at least `least`, or nothing.
std::optional<int> count(const QString &text, int least)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= least ? std::optional<int>(n) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    std::uint64_t seed = bench::RootSizes{}.seed;
    bool tenth = false;
    int days = 0; // 0: the size's own
    std::optional<int> products, years;
    QString cache = bench::defaultCacheDir();
    QTextStream err(stderr);
    auto usage = [&err] {
        err << "usage: sebestoy-bench-root [--tenth] [--products N] [--years N] [--days N] [--seed N] [--cache DIR]\n"
               "  --tenth        one tenth of the full root (2,000 products, 1,000 recipes a base, 183 days)\n"
               "  --products N   N products (at least 1) and 3 x N price rows, the rest as chosen\n"
               "  --years N      N years of daily menus (at least 1) instead of five (the tenth: half a year)\n"
               "  --days N       N days of daily menus (7305: twenty years)\n";
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QStringLiteral("--tenth")) {
            tenth = true;
        } else if (a == QStringLiteral("--seed") && hasValue) {
            seed = args[++i].toULongLong();
        } else if (a == QStringLiteral("--days") && hasValue) {
            days = args[++i].toInt();
            if (days < 1)
                return usage();
        } else if (a == QStringLiteral("--cache") && hasValue) {
            cache = args[++i];
        } else if (a == QStringLiteral("--products") && hasValue) {
            if (!(products = count(args[++i], 1)))
                return usage();
        } else if (a == QStringLiteral("--years") && hasValue) {
            if (!(years = count(args[++i], 1)))
                return usage();
        } else {
            return usage();
        }
    }
    bench::RootSizes sizes = tenth ? bench::RootSizes::tenth(seed) : bench::RootSizes::full(seed);
    if (products)
        sizes = sizes.withProducts(*products);
    if (years)
        sizes = sizes.withYears(*years);
    if (days > 0)
        sizes.days = days; // e.g. 7305 for twenty years of saved menus
    QString error;
    const auto root = bench::ensureLargeRoot(cache, sizes, &error, [](const QString &line) {
        QTextStream(stderr) << line << '\n';
    });
    if (!root) {
        err << "sebestoy-bench-root: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << *root << '\n';
    return 0;
}
