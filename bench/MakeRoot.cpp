// sebestoy-bench-root: makes (or finds in the cache) the large data root and prints its path,
// so that the desktop program or sebestoy-cli can be run on it by hand; --days gives it more or
// fewer days of saved menus.
#include "LargeRoot.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    std::uint64_t seed = bench::RootSizes{}.seed;
    bool tenth = false;
    int days = 0; // 0: the size's own
    QString cache = bench::defaultCacheDir();
    QTextStream err(stderr);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QStringLiteral("--tenth")) {
            tenth = true;
        } else if (a == QStringLiteral("--seed") && i + 1 < args.size()) {
            seed = args[++i].toULongLong();
        } else if (a == QStringLiteral("--days") && i + 1 < args.size()) {
            days = args[++i].toInt();
            if (days < 1) {
                err << "sebestoy-bench-root: --days takes a number of days above 0\n";
                return 2;
            }
        } else if (a == QStringLiteral("--cache") && i + 1 < args.size()) {
            cache = args[++i];
        } else {
            err << "usage: sebestoy-bench-root [--tenth] [--seed N] [--days N] [--cache DIR]\n";
            return 2;
        }
    }
    bench::RootSizes sizes = tenth ? bench::RootSizes::tenth(seed) : bench::RootSizes::full(seed);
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
