#pragma once
// What the demo data root holds, as plain tables: units, suppliers, points of sale, products
// with their one delivery row each, mark-up rules by point of sale, monthly yields of the
// seasonal products, named processing variants and two recipe bases.
//
// Prices are per kilogram or litre with the unit coefficient 0.001, so that price x Koef is the
// price of one gram (or millilitre) and a recipe line's cost is that times its gross grams.

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace cli::demo {

struct Unit
{
    int id;
    QString pref;
    double koef;
};

struct Supplier
{
    int id;
    QString name;
    QString comment;
};

struct PointOfSale
{
    int id;
    QString name;
};

// A product and its only delivery row.
struct Product
{
    int code;
    QString shortName;
    QString fullName;
    double out; // standard preservation percent
    int supplier;
    int unit;
    double price;            // price of one unit
    double kol;              // quantity delivered, in that unit
    std::optional<double> nac; // mark-up of the delivery, percent
    int daysAgo;             // delivery date, days before the demo is made
};

struct MarkupRule
{
    int product;
    int pointOfSale;
    double nac;
};

// A seasonal product (l72 = 1): preservation percent by month, January first.
struct SeasonalYield
{
    int product;
    std::array<double, 12> months;
};

// Named processing variant n (Список n / Потери n) of a product that is not seasonal.
struct LossVariant
{
    int product;
    int slot;
    QString name;
    double value;
};

struct RecipeLine
{
    int product;
    double brutto; // grams for the recipe's own output
    double netto;
};

struct Recipe
{
    QString name;
    QString output; // "250", "150/50"
    QList<RecipeLine> lines;
};

struct RecipeBase
{
    QString name;  // BD_Name
    QString table; // BD_Table
    QList<Recipe> recipes;
};

const QList<Unit> &units();
const QList<Supplier> &suppliers();
const QList<PointOfSale> &pointsOfSale();
const QList<Product> &products();
const QList<MarkupRule> &markupRules();
const QList<SeasonalYield> &seasonalYields();
const QList<LossVariant> &lossVariants();
const QList<RecipeBase> &recipeBases();

// The product with `code`, or nullptr.
const Product *findProduct(int code);

// The installation offset the demo is written with unless another is asked for.
constexpr int kDefaultCodeOffset = 137;

} // namespace cli::demo
