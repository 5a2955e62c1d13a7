/*
 * Prints one of two histories as CSV: the delivery prices of a product, or the cost of a dish over
 * time. runHistory checks that the options fit together before it opens the data root, then hands
 * over to productHistory or dishHistory. The product path reads deliveries directly, while the
 * dish path first composes the dish in a temporary menu and then prices its lines. Tables go to
 * io.out and messages to io.err, so redirected output holds only the CSV.
 */
#include "cli/HistoryCommand.h"

#include "catalogue/CsvText.h"
#include "catalogue/PriceHistory.h"
#include "catalogue/UnitPriceLookup.h"
#include "cli/BatchDataRoot.h"
#include "cli/DishText.h"
#include "cli/MessageText.h"
#include "costing/CostHistory.h"
#include "data/DataStore.h"
#include "menu/AddDish.h"
#include "menu/RecipeTreeLayout.h"
#include "model/Composition.h"

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Shared by the option table and the lookups in runHistory, so the two cannot drift apart.
const QString kProduct = u"product"_s;
const QString kDish = u"dish"_s;
const QString kReal = u"real"_s;

// That --real is needed with --dish is only described here; runHistory enforces it.
CommandDef historyDef()
{
    return {u"history"_s,
            u"Печатает в CSV цены поставок продукта или себестоимость блюда за последние 12 месяцев."_s,
            u"С --product — все строки поставки продукта от старых к новым: дата поступления, поставщик,\n"
            u"цена за 1 ед., единица и «да» у строки, по которой калькуляция считает цену сегодня.\n"
            u"С --dish — себестоимость одной порции блюда по месяцам, от давнего к текущему: прошлый\n"
            u"месяц считается по поставкам, последним на его последний день, текущий — по ценам, по\n"
            u"которым калькуляция считает сегодня (наценки точки реализации, единицы и общая наценка —\n"
            u"нынешние); затем доля каждого продукта и продукты, у которых в том месяце не было цены\n"
            u"(они считаются по 0). БЛЮДО — «БАЗА/РЕЦЕПТУРА» или «БАЗА/РЕЦЕПТУРА@ВЫХОД», как в compose;\n"
            u"ТОЧКА — номер в списке точек реализации (с 1) или точное название.\n"
            u"CSV — с разделителем «;», числа с десятичной запятой, первая строка — заголовки.\n\n"
            u"Примеры:\n"
            u"  sebestoy-cli history ~/демо --product 12 > картофель.csv\n"
            u"  sebestoy-cli history ~/демо --dish \"Горячий цех/Омлет натуральный@120\" --real 1"_s,
            {{u"КАТАЛОГ"_s, u"корень данных (папка с DB/ и Шаблоны/)"_s}},
            {{kProduct, u"КОД"_s, u"код продукта: история его цен"_s},
             {kDish, u"БЛЮДО"_s, u"«БАЗА/РЕЦЕПТУРА[@ВЫХОД]»: себестоимость блюда по месяцам"_s},
             {kReal, u"ТОЧКА"_s, u"точка реализации блюда: номер в списке или название (обязательно с --dish)"_s}}};
}

// Prints the message and returns the exit code, so a caller can report and leave in one statement.
int refuse(const QString &text, Io &io)
{
    io.err << u"Ошибка: "_s << text << u'\n';
    return ExitRefused;
}

int productHistory(data::DataStore &store, int code, Io &io)
{
    // Two separate outcomes: the outer check catches a failed read, the inner one a code that no
    // product has.
    auto product = store.products().find(code);
    if (!product)
        return refuse(product.error().text, io);
    if (!*product)
        return refuse(u"нет продукта с кодом %1."_s.arg(code), io);
    auto points = catalogue::productPriceHistory(store.deliveries(), store.suppliers(), store.units(), code);
    if (!points)
        return refuse(points.error().text, io);
    io.out << catalogue::csvText(catalogue::priceHistoryTable(*points));
    // A product without deliveries is not a failure: the table is still printed, the note goes to
    // io.err and the command ends with ExitDone.
    if (points->isEmpty()) {
        // The short name stands in when the full name is blank.
        const QString name = (*product)->fullName.trimmed().isEmpty() ? (*product)->name : (*product)->fullName;
        io.err << u"У продукта «%1» (код %2) нет строк поставки.\n"_s.arg(name.trimmed()).arg(code);
    }
    return ExitDone;
}

// Each step needs the one before: the point of sale, the bases, the recipe, the output, the
// composed dish and last its history. The first that fails ends the command with ExitRefused.
int dishHistory(shell::StartupResult &opened, const QString &dishText, const QString &pointText, Io &io)
{
    data::DataStore &store = *opened.store;
    const std::optional<PointOfSale> point = findPointOfSale(store.pointsOfSale(), pointText, io);
    if (!point)
        return ExitRefused;
    const auto bases = store.recipes().bases();
    if (!bases)
        return refuse(bases.error().text, io);
    // The index is given the same text that is resolved next, because it finds only names gathered
    // from its texts.
    RecipeIndex recipes(store.recipes(), *bases, {dishText});
    const std::optional<DishRequest> dish = resolveDish(recipes, dishText, *bases, io);
    if (!dish)
        return ExitRefused;
    const auto requested = menu::parseRequestedOutput(dish->outputText);
    if (!requested)
        return refuse(u"«%1»: %2"_s.arg(dishText, requested.error().text), io);

    // The dish as the menu window would add it today, priced month by month.
    catalogue::UnitPriceLookup prices(store, *opened.settings);
    // The price lookup made above serves both the composing of the dish and the pricing of its
    // months.
    const menu::DishSources sources = menu::dishSources(store.recipes(), store.products(), prices);
    // Read once, so that composing and pricing use the same day even if midnight passes in
    // between.
    const QDate today = QDate::currentDate();
    menu::DishRequest request;
    request.recipeName = dish->recipe.name;
    request.recipeTable = dish->table;
    request.output = *requested;
    request.pointOfSaleId = point->id;
    request.today = today;
    // The recipe's output is taken from the text its tree node would show, not from the output
    // asked for.
    request.nodeOutput = menu::outputOfNodeText(menu::recipeNodeText(dish->recipe));
    // A temporary menu with one variant, used only to hold the lines of this dish; nothing here
    // saves it.
    model::Composition c(QStringList{u"Меню"_s});
    const menu::AddedDish added = menu::addDish(c, sources, request);
    // Notices come before the check, so what the composing step had to say is printed ahead of the
    // refusal.
    for (const menu::Notice &notice : added.notices)
        io.err << messageText(notice.title, notice.text, notice.icon);
    if (!added)
        return refuse(u"блюдо «%1» не составлено."_s.arg(dishText), io);

    // The slot is read only after the check above has shown that the dish was added.
    auto history = costing::dishCostHistory(c.lines(*added.slot), prices, point->id, today);
    if (!history)
        return refuse(history.error().text, io);
    io.out << catalogue::csvText(costing::costHistoryTable(*history));
    return ExitDone;
}

} // namespace

Command historyCommand()
{
    return {u"history"_s, u"цены продукта или себестоимость блюда по времени (CSV)"_s, &runHistory};
}

// Both paths validate their options first, so a usage error is reported without opening any data.
int runHistory(const QStringList &args, Io &io)
{
    const CommandDef def = historyDef();
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    const bool product = parsed.isSet(kProduct);
    const bool dish = parsed.isSet(kDish);
    // Equal flags mean both or neither; `product` then tells which of the two messages fits.
    if (product == dish)
        return usageError(def.name, product ? u"Укажите что-то одно: --product или --dish."_s
                                            : u"Не указано, что показать: --product КОД или --dish БЛЮДО."_s,
                          io);
    // Stays 0 on the dish path, where it is not used.
    int code = 0;
    if (product) {
        // Refused, not ignored, so nobody takes the prices for those of one point of sale.
        if (parsed.isSet(kReal))
            return usageError(def.name, u"--real относится только к --dish: цены продукта от точки не зависят."_s, io);
        bool ok = false;
        // Blanks around the number are allowed: " 12 " gives 12, while "12a", "0" and "-3" are
        // refused.
        code = parsed.value(kProduct).trimmed().toInt(&ok);
        if (!ok || code <= 0)
            return usageError(def.name,
                              u"Неверный код продукта «%1»: нужно целое число больше 0."_s.arg(parsed.value(kProduct)),
                              io);
    } else if (const int missing = requireOptions(def, parsed, {kReal}, io); missing >= 0) {
        // Reached only with --dish and no usable --real; the code is passed on as requireOptions
        // gave it.
        return missing;
    }

    // value(0) yields an empty string if there is no positional argument, so the access itself
    // cannot go out of range.
    std::optional<shell::StartupResult> opened = openDataRootForBatch(parsed.positionals.value(0), io);
    if (!opened)
        return ExitRefused;
    if (product)
        return productHistory(*opened->store, code, io);
    return dishHistory(*opened, parsed.value(kDish), parsed.value(kReal), io);
}

} // namespace cli
