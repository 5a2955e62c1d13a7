/*
 * Turns a stored recipe into a priced dish of the menu composition. addDish runs the steps in
 * order: readRecipe loads and checks the recipe, scaleRecipe brings its masses to the requested
 * output, applySeasonalYield recomputes gross masses for the month, and priceLines costs them. The
 * composition is changed only after these have succeeded, so a failure in one of them leaves it
 * untouched. The steps share one list of notices; an empty optional or false ends the add, while a
 * notice alone may be just a warning.
 */
#include "menu/AddDish.h"

#include "data/RecipeRepository.h"
#include "menu/RecipeTreeLayout.h"
#include "shell/TextHelpers.h"
#include "shell/Numbers.h"

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace menu {

namespace {

// Forgets what was read ahead for a dish however its add ends.
class ReadAheadScope
{
public:
    explicit ReadAheadScope(const DishSources &sources) : m_sources(sources) {}
    // Runs on every return after the scope is made, the early ones for a failed yield or price
    // included; forget is optional, hence the test.
    ~ReadAheadScope()
    {
        if (m_sources.forget)
            m_sources.forget();
    }
    // A copy would drop the read-ahead at its own end, while the original still relies on it.
    ReadAheadScope(const ReadAheadScope &) = delete;
    ReadAheadScope &operator=(const ReadAheadScope &) = delete;

private:
    // Held by reference: the sources must outlive the scope.
    const DishSources &m_sources;
};

// The names the error box shows for the add.
const QString kWindowName = u"frmMenu"_s;
const QString kProcedureName = u"Add_Bludo_To_Menu"_s;

Notice refusal(const QString &text)
{
    return programNotice(text + u'\n' + u"Добавление невозможно"_s, platform::Icon::Error);
}

QString quoted(const QString &value)
{
    return u'«' + value + u'»';
}

// A quantity of a recipe line: empty counts as 0.
std::optional<double> quantity(const QString &text)
{
    // A field of spaces passes as 0 too. Other text that does not parse gives nullopt, on which
    // readLine refuses the recipe.
    if (text.trimmed().isEmpty())
        return 0.0;
    return parseRecipeNumber(text);
}

// The code must be a whole number that fits an int: 12.5 fails because cutting it to 12 changes
// it.
std::optional<int> productCode(const QString &text)
{
    const std::optional<double> v = parseRecipeNumber(text);
    if (!v || *v != double(qint64(*v)) || *v < 0 || *v > 2147483647.0)
        return std::nullopt;
    return int(*v);
}

// The recipe's own output: the header's, else the one the recipe tree shows.
std::optional<double> ownOutput(const QString &name, const QString &headerOutput, const QString &nodeOutput,
                                Notices &notices)
{
    double output = 0;
    // A header text that is not a number ends the add at once; the tree's output is not tried in
    // its place.
    if (!headerOutput.trimmed().isEmpty()) {
        const std::optional<double> sum = shell::sumParts(headerOutput);
        if (!sum) {
            notices.append(refusal(u"Выход рецептуры "_s + quoted(name) + u" не является числом: "_s
                                   + quoted(headerOutput)));
            return std::nullopt;
        }
        output = *sum;
    }
    // Zero means the header was blank or added up to nothing. An unreadable tree output also
    // counts as zero and so ends in the error below.
    if (output == 0)
        output = shell::sumParts(nodeOutput).value_or(0.0);
    if (output == 0) {
        notices.append(errorBoxNotice(u"Невозможно определить выход данной рецептуры"_s, kWindowName, kProcedureName));
        return std::nullopt;
    }
    return output;
}

std::optional<RecipeLine> readLine(const QString &recipeName, const data::RecipeProductLine &stored, Notices &notices)
{
    RecipeLine line;
    // The text is kept beside the parsed number: priceLines copies the text into the dish line and
    // looks the price up by the number.
    line.productCodeText = stored.productCode;
    line.fullName = stored.fullName;
    line.shortName = stored.shortName;
    const std::optional<int> code = productCode(stored.productCode);
    if (!code) {
        notices.append(refusal(u"В рецептуре "_s + quoted(recipeName) + u" код продукта "_s + quoted(stored.fullName)
                               + u" не является числом: "_s + quoted(stored.productCode)));
        return std::nullopt;
    }
    line.productCode = *code;
    const std::optional<double> gross = quantity(stored.gross);
    const std::optional<double> net = quantity(stored.net);
    // One notice covers both masses; when both are bad it quotes the gross text.
    if (!gross || !net) {
        notices.append(refusal(u"В рецептуре "_s + quoted(recipeName) + u" количество продукта "_s
                               + quoted(stored.fullName) + u" не является числом: "_s
                               + quoted(gross ? stored.net : stored.gross)));
        return std::nullopt;
    }
    line.gross = *gross;
    line.net = *net;
    return line;
}

} // namespace

// Gives nullopt only after adding a notice that says why, so the caller need not add its own. A
// returned recipe has a non-zero output and at least one line.
std::optional<Recipe> readRecipe(data::RecipeRepository &recipes, const QString &table, const QString &name,
                                 const QString &nodeOutput, Notices &notices)
{
    auto header = recipes.output(table, name);
    if (!header) {
        notices.append(dataNotice(header.error()));
        return std::nullopt;
    }
    // The result has two layers: the failed query was handled above, and here the query worked but
    // found no output value.
    if (!header->has_value()) {
        notices.append(programNotice(u"Ошибка в блюде."_s + u'\n' + u"Возможно для данной рецептуры не указан выход"_s));
        return std::nullopt;
    }
    Recipe recipe;
    recipe.name = name;
    const std::optional<double> output = ownOutput(name, **header, nodeOutput, notices);
    if (!output)
        return std::nullopt;
    recipe.output = *output;

    auto stored = recipes.productLines(table, name);
    if (!stored) {
        notices.append(dataNotice(stored.error()));
        return std::nullopt;
    }
    if (stored->isEmpty()) {
        notices.append(programNotice(u"В блюде нет продуктов!"_s + u'\n' + u"Добавление невозможно"_s));
        return std::nullopt;
    }
    recipe.lines.reserve(stored->size());
    // One unreadable line rejects the whole recipe, since a dish without it would have a wrong
    // cost.
    for (const data::RecipeProductLine &s : std::as_const(*stored)) {
        std::optional<RecipeLine> line = readLine(name, s, notices);
        if (!line)
            return std::nullopt;
        recipe.lines.append(*line);
    }

    auto baseName = recipes.baseName(table);
    if (!baseName) {
        notices.append(dataNotice(baseName.error()));
        return std::nullopt;
    }
    recipe.baseName = *baseName;
    return recipe;
}

// Works on a copy and scales both masses in proportion: with an own output of 200 and 300
// requested, a gross of 50 becomes 50 * 300 / 200 = 75. A requested output of 0 keeps the recipe's
// own.
Recipe scaleRecipe(const Recipe &recipe, double output, Notices &notices)
{
    Recipe scaled = recipe;
    const double own = recipe.output;
    if (output == 0)
        output = own;
    scaled.output = output;
    for (RecipeLine &line : scaled.lines) {
        // readRecipe refuses a zero output, but a recipe built elsewhere may have one; its masses
        // then stay unscaled instead of being divided by zero.
        if (own != 0) {
            line.gross = line.gross * output / own;
            line.net = line.net * output / own;
        }
        if (line.gross != 0)
            continue;
        notices.append(errorBoxNotice(u"Для компонента:"_s + line.fullName + u'\n'
                                          + u"закладка по брутто равна нулю, калькуляция невозможна!"_s,
                                      QString(), QString()));
        // Net stands in for the missing gross. With both at zero the line stays in the dish with a
        // gross of 0, and the add goes on.
        if (line.net != 0) {
            line.gross = line.net;
            notices.append(programNotice(u"Масса брутто приравнена к массе нетто!"_s, platform::Icon::Information));
        }
    }
    return scaled;
}

// Recomputes gross from net, replacing what scaleRecipe left there: a net of 80 at a yield of 80
// percent gives 80 * 100 / 80 = 100. False comes only from a failed lookup, and the lines before
// it are then already changed, so the recipe should be discarded.
bool applySeasonalYield(Recipe &recipe, const ProductLossesSource &losses, int month, Notices &notices)
{
    for (RecipeLine &line : recipe.lines) {
        auto found = losses(line.productCode);
        if (!found) {
            notices.append(dataNotice(found.error()));
            return false;
        }
        // A product with no losses record, or not marked seasonal, keeps its scaled gross.
        if (!found->has_value() || !(*found)->seasonal)
            continue;
        // Month 1 is at index 0. A month out of range counts as a missing value.
        const std::optional<double> yield = month >= 1 && month <= int((*found)->values.size())
            ? (*found)->values[size_t(month - 1)]
            : std::nullopt;
        // The yield is a divisor, so zero, missing, negative and non-finite values are turned
        // away; the line then keeps its gross and the user gets a notice.
        if (yield && *yield > 0 && std::isfinite(*yield)) {
            line.gross = line.net * 100 / *yield;
        } else {
            // A negative yield (left in older files) would make the gross mass negative.
            const bool negative = yield && *yield < 0;
            notices.append(errorBoxNotice(u"Для продукта: "_s + line.fullName + u'\n'
                                              + (negative ? u"Имеется отрицательное значение выхода"_s
                                                          : u"Имеется нулевое значение выхода"_s),
                                          kWindowName, kProcedureName));
        }
    }
    return true;
}

catalogue::PriceOptions dishLinePriceOptions(int pointOfSaleId)
{
    catalogue::PriceOptions options;
    options.supplierId = 0;
    options.withRowMarkup = true;
    options.pointOfSaleId = pointOfSaleId;
    options.withUnitFactor = true;
    return options;
}

// Needs the final gross masses, so it comes after scaling and seasonal yield. A failed lookup
// discards all lines.
std::optional<QList<model::DishLine>> priceLines(const Recipe &recipe, const UnitPriceSource &unitPrice,
                                                 int pointOfSaleId, Notices &notices)
{
    const catalogue::PriceOptions options = dishLinePriceOptions(pointOfSaleId);
    const QString output = shell::formatNumber(recipe.output);
    QList<model::DishLine> lines;
    lines.reserve(recipe.lines.size());
    for (const RecipeLine &r : recipe.lines) {
        auto price = unitPrice(r.productCode, options);
        if (!price) {
            notices.append(dataNotice(price.error()));
            return std::nullopt;
        }
        model::DishLine line;
        line.productCode = r.productCodeText;
        line.fullName = r.fullName;
        line.shortName = r.shortName;
        line.gross = r.gross;
        line.net = r.net;
        // Unit price times gross, not net, and not rounded here: a price of 0.5 and a gross of 75
        // give 37.5.
        line.cost = price->value * r.gross;
        // A product without a price does not stop the dish; the reason travels with its line.
        line.noPriceReason = catalogue::priceGapText(price->gap);
        line.dishName = recipe.name;
        line.output = output;
        line.recipeBaseName = recipe.baseName;
        lines.append(line);
    }
    return lines;
}

// The callable keeps a reference, so the lookup must outlive it.
UnitPriceSource unitPriceSource(catalogue::UnitPriceLookup &prices)
{
    return [&prices](int code, const catalogue::PriceOptions &options) { return prices.price(code, options); };
}

DishSources dishSources(data::RecipeRepository &recipes, data::ProductRepository &products,
                        catalogue::UnitPriceLookup &prices)
{
    // The seasonal yield reads only the seasonal flag and the twelve values of each product.
    // Read ahead for a dish: those of all its products at once, and their prices.
    using Read = QHash<int, data::ProductLosses>;
    // Shared by the callables returned below, so that what one reads the others see and clear. An
    // empty optional means nothing was read ahead, which differs from a read that found no
    // products.
    auto read = std::make_shared<std::optional<Read>>();
    return {recipes,
            [&products, read](int code) -> shell::Result<std::optional<data::ProductLosses>> {
                // Once a read-ahead is in place it alone answers: a code it lacks counts as having
                // no losses and is not queried. The list given to readAhead must therefore cover
                // every product of the dish.
                if (*read) {
                    const auto it = (*read)->constFind(code);
                    return it == (*read)->cend() ? std::optional<data::ProductLosses>() : *it;
                }
                return products.seasonalLosses(code);
            },
            unitPriceSource(prices),
            [&products, &prices, read](const QList<int> &codes, int pointOfSaleId) -> shell::Status {
                // Cleared first, so that a failed read cannot leave the values of an earlier dish
                // behind.
                read->reset();
                auto losses = products.seasonalLossesOf(codes);
                if (!losses)
                    return losses.error();
                *read = std::move(*losses);
                return prices.readAhead(codes, pointOfSaleId);
            },
            [&prices, read] {
                read->reset();
                prices.forgetReadAhead();
            }};
}

// Success shows in added.slot, not in an empty notice list, since warnings can accompany a dish
// that was added.
AddedDish addDish(model::Composition &c, const DishSources &sources, const DishRequest &request)
{
    AddedDish added;
    Notices &notices = added.notices;
    if (!c.hasVariant(request.variant)) {
        notices.append(programNotice(u"Вариант меню "_s + QString::number(request.variant) + u" отсутствует"_s,
                                     platform::Icon::Error));
        return added;
    }
    // Slot 10000's key would be taken for slot 1's.
    if (c.isFull()) {
        notices.append(refusal(u"В меню уже "_s + QString::number(model::Composition::kMaxSlots)
                               + u" блюд, больше не помещается"_s));
        return added;
    }
    if (request.output < 0) {
        notices.append(refusal(u"Выход для пересчета должен быть положительным числом: "_s
                               + quoted(shell::formatNumber(request.output))));
        return added;
    }

    const std::optional<Recipe> recipe
        = readRecipe(sources.recipes, request.recipeTable, request.recipeName, request.nodeOutput, notices);
    if (!recipe)
        return added;
    // Made before the read-ahead starts, so that one failing halfway, with losses stored but
    // prices not, is cleared as well.
    const ReadAheadScope readAhead(sources);
    if (sources.readAhead) {
        QList<int> codes;
        for (const RecipeLine &line : recipe->lines)
            codes << line.productCode;
        if (auto s = sources.readAhead(codes, request.pointOfSaleId); !s) {
            notices.append(dataNotice(s.error()));
            return added;
        }
    }
    Recipe dish = scaleRecipe(*recipe, request.output, notices);
    // The date decides which month's yield applies; an invalid one falls back to the current day.
    const QDate today = request.today.isValid() ? request.today : QDate::currentDate();
    if (!applySeasonalYield(dish, sources.losses, today.month(), notices))
        return added;
    std::optional<QList<model::DishLine>> lines = priceLines(dish, sources.unitPrice, request.pointOfSaleId, notices);
    if (!lines)
        return added;

    model::MenuDish entry;
    entry.name = dish.name;
    entry.output = shell::formatNumber(dish.output);
    // The first change to the composition, after every check and lookup.
    added.slot = c.addDish(request.variant, entry, std::move(*lines));
    if (added.slot)
        added.output = dish.output;
    return added;
}

// Blank text gives 0, which scaleRecipe takes as the recipe's own output; a typed 0 has the same
// effect.
shell::Result<double> parseRequestedOutput(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double v = shell::parseNumber(typed, &ok);
    if (!ok || v < 0)
        return shell::Error(u"Выход для пересчета должен быть положительным числом: "_s + quoted(typed));
    return v;
}

} // namespace menu
