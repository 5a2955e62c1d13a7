#pragma once
// A data root at a large kitchen's scale, made from a seed: products, suppliers, price rows and
// mark-up rules, points of sale, two recipe bases and years of saved daily menus. Everything
// the benchmarks need to know about the content (which recipe has twelve lines, which date has
// a menu at which point of sale) follows from the seed alone, so nothing has to be read back.
//
// Generated roots are cached: the folder name carries the generator version, the seed and the
// sizes, and a root is used only when its stamp file says it was written whole.

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace bench {

struct RootSizes
{
    std::uint64_t seed = 20240601;
    int products = 20000;      // a tenth of them seasonal
    int suppliers = 200;
    int priceRows = 60000;     // one delivery row per product, the rest mark-up rules
    int pointsOfSale = 20;
    // Two bases, each recipe with 8 to 16 product lines. 9,999 is the most a base can show: the
    // tree keys carry the recipe number in four digits (pad4), so a 10,000th recipe is refused.
    int recipesPerBase = 9999;
    int days = 1826;           // five years of daily menus
    int variants = 3;
    int dishesPerVariant = 60;
    int linesPerDish = 12;     // saved menus use the twelve-line recipes

    static RootSizes full(std::uint64_t seed = 20240601);
    // One tenth of the data (same structure: 20 points of sale, two bases, 3 x 60 x 12 a day).
    static RootSizes tenth(std::uint64_t seed = 20240601);

    // The same root with `n` products (and three price rows per product, as the full root has).
    RootSizes withProducts(int n) const;
    // The same root with `years` years of daily menus (365.25 days a year, rounded down).
    RootSizes withYears(int years) const;

    // Folder name of the cached root: generator version, seed and sizes.
    QString key() const;
    qint64 menuRows() const { return qint64(days) * variants * dishesPerVariant * linesPerDish; }
};

// What the content is, derived from the sizes (no database access).
class RootFacts
{
public:
    explicit RootFacts(const RootSizes &sizes) : m_sizes(sizes) {}

    static constexpr int kBases = 2;
    static QString baseName(int b);  // display name, b = 1..2
    static QString baseTable(int b); // recipe table name
    static QStringList variantNames();
    static int codeOffset() { return 17; }

    // Recipe r (0-based) of base b: its name and number of product lines.
    QString recipeName(int b, int r) const;
    int recipeLineCount(int b, int r) const;
    // The n-th recipe of base b with exactly `lines` product lines (0-based n; wraps around).
    int recipeWithLines(int b, int lines, int n) const;

    // Day d (0-based) of the saved menus: its date and point of sale.
    static QDate firstMenuDate() { return QDate(2019, 1, 1); }
    QDate menuDate(int d) const { return firstMenuDate().addDays(d); }
    int menuPointOfSale(int d) const { return 1 + d % m_sizes.pointsOfSale; }
    // A date no saved menu uses (for saving without touching the generated menus).
    QDate freeDate() const { return menuDate(m_sizes.days + 400); }

    const RootSizes &sizes() const { return m_sizes; }

private:
    RootSizes m_sizes;
};

// The cached root of `sizes` under `cacheDir` (made when missing). Returns the data root path,
// or nothing with *error. `log` receives progress lines (may be null).
std::optional<QString> ensureLargeRoot(const QString &cacheDir, const RootSizes &sizes, QString *error,
                                       void (*log)(const QString &) = nullptr);

// Writes the root of `sizes` into `dataRoot` (which must not exist yet).
bool generateLargeRoot(const QString &dataRoot, const RootSizes &sizes, QString *error,
                       void (*log)(const QString &) = nullptr);

// The default cache folder: $SEBESTOY_BENCH_DATA, else the one given at build time.
QString defaultCacheDir();

} // namespace bench
