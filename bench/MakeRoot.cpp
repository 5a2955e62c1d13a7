// sebestoy-bench-root: makes (or finds in the cache) the large data root and prints its path,
// so that the desktop program or sebestoy-cli can be run on it by hand.
#include "LargeRoot.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    std::uint64_t seed = bench::RootSizes{}.seed;
    bool tenth = false;
    QString cache = bench::defaultCacheDir();
    QTextStream err(stderr);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QStringLiteral("--tenth")) {
            tenth = true;
        } else if (a == QStringLiteral("--seed") && i + 1 < args.size()) {
            seed = args[++i].toULongLong();
        } else if (a == QStringLiteral("--cache") && i + 1 < args.size()) {
            cache = args[++i];
        } else {
            err << "usage: sebestoy-bench-root [--tenth] [--seed N] [--cache DIR]\n";
            return 2;
        }
    }
    const bench::RootSizes sizes = tenth ? bench::RootSizes::tenth(seed) : bench::RootSizes::full(seed);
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
