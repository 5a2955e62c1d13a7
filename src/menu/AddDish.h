#pragma once
// How a recipe becomes a dish of the menu, step by step: read from its recipe table, scaled to
// the requested output, gross masses of seasonal products taken from the month's yield, every
// line priced for the point of sale, then added to the composition. Each step takes what it
// needs as arguments, so that it can be tried without a database; addDish runs them all, for
// the window, the command line and the tests alike.
//
// The steps report in `notices`: warnings that do not stop the add (a zero gross mass, a missing
// monthly yield) in the order they arise, and a refusal as the last notice when a step gives
// nothing. A refused add leaves the composition as it was.

#include "catalogue/UnitPriceLookup.h"
#include "data/ProductRepository.h"
#include "menu/Notice.h"
#include "model/Composition.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace data {
class RecipeRepository;
}

namespace menu {

// A product line of a recipe, its numbers read and checked.
struct RecipeLine
{
    int productCode = 0;
    QString productCodeText; // as written; the dish line keeps it
    QString fullName;
    QString shortName;
    double gross = 0;
    double net = 0;
};

// A recipe and the output its quantities are for.
struct Recipe
{
    QString name;
    QString baseName; // display name of its recipe base
    double output = 0;
    QList<RecipeLine> lines;
};

// The losses of a product by its code; nothing for a product that is not in the products table.
using ProductLossesSource = std::function<shell::Result<std::optional<data::ProductLosses>>(int productCode)>;
// The price of one unit of a product, with the reason when it has none.
using UnitPriceSource
    = std::function<shell::Result<catalogue::UnitPrice>(int productCode, const catalogue::PriceOptions &options)>;

// How a dish line is priced for the point of sale: any supplier, the row's own mark-up and the
// unit factor applied.
catalogue::PriceOptions dishLinePriceOptions(int pointOfSaleId);

// Step 1. The recipe `name` of the recipe table `table` at its own output: the header row's
// output, or `nodeOutput` (the one the recipe tree shows) when the header gives 0; its product
// lines in stored order. Refused when there is no header row, no output, no product line, or a
// value that is not a number.
std::optional<Recipe> readRecipe(data::RecipeRepository &recipes, const QString &table, const QString &name,
                                 const QString &nodeOutput, Notices &notices);

// Step 2. The recipe at `output` (0: its own; never negative): every mass times output / the
// recipe's output. A zero gross mass is warned about and becomes the net mass where there is one.
Recipe scaleRecipe(const Recipe &recipe, double output, Notices &notices);

// Step 3. A seasonal product's gross mass follows from its yield in `month` (1..12): net x 100 /
// yield. A seasonal product without a usable yield that month (none, 0 or negative) keeps its
// gross mass after a warning.
// False (after the data layer's notice) when the products cannot be read.
bool applySeasonalYield(Recipe &recipe, const ProductLossesSource &losses, int month, Notices &notices);

// Step 4. The dish lines with their costs: the unit price for the point of sale (as
// dishLinePriceOptions says) times the gross mass. A line whose product has no price costs 0
// and carries the reason.
std::optional<QList<model::DishLine>> priceLines(const Recipe &recipe, const UnitPriceSource &unitPrice,
                                                 int pointOfSaleId, Notices &notices);

struct DishRequest
{
    QString recipeName;
    QString recipeTable;
    double output = 0;      // 0: the recipe's own output
    int variant = 1;
    int pointOfSaleId = 0;  // 0 or kNoPointOfSale: no point-of-sale rule
    QDate today;            // the month whose yields apply; invalid: the current month
    QString nodeOutput;     // the output the recipe tree shows, for a header that gives 0
};

// Reads at once what `losses` and `unitPrice` will be asked about the products of one dish at a
// point of sale, so that a dish costs a few statements rather than some for every line; and
// forgets it again when the dish is added.
using ReadAheadSource = std::function<shell::Status(const QList<int> &productCodes, int pointOfSaleId)>;

struct DishSources
{
    data::RecipeRepository &recipes;
    ProductLossesSource losses;
    UnitPriceSource unitPrice;
    ReadAheadSource readAhead;      // may be empty
    std::function<void()> forget;   // may be empty
};

// The unit prices of the data root's price lookup.
UnitPriceSource unitPriceSource(catalogue::UnitPriceLookup &prices);
// The sources over the data root's repositories and its price lookup.
DishSources dishSources(data::RecipeRepository &recipes, data::ProductRepository &products,
                        catalogue::UnitPriceLookup &prices);

struct AddedDish
{
    std::optional<int> slot; // of the new dish; nothing when it was refused
    double output = 0;       // the output used
    Notices notices;

    explicit operator bool() const { return slot.has_value(); }
};

// The whole add: the steps above, then the dish enters variant `request.variant` of `c`.
AddedDish addDish(model::Composition &c, const DishSources &sources, const DishRequest &request);

// The output typed in txtOut: 0 for an empty box; refused (naming the text) when it is not a
// number or is negative.
shell::Result<double> parseRequestedOutput(const QString &typed);

} // namespace menu
