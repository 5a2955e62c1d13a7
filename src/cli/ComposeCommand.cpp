// sebestoy-cli compose: a menu made of named dishes and saved, through the menu window's add
// and save. Everything is checked and every dish added in memory first; the database is
// touched only when the whole menu can be saved.
#include "cli/BatchCommands.h"
#include "cli/BatchDataRoot.h"
#include "cli/DishText.h"
#include "cli/MessageText.h"
#include "costing/CostingCommands.h"
#include "data/DataStore.h"
#include "menu/AddDish.h"
#include "menu/MenuStore.h"
#include "menu/RecipeTreeLayout.h"
#include "model/Composition.h"
#include "shell/Numbers.h"

#include <QDir>
#include <QHash>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Used both in the option list of composeDef and in the loop of runCompose that pairs dishes with
// variants, so the two spellings cannot drift apart.
const QString kVariant = u"variant"_s;
const QString kDish = u"dish"_s;

CommandDef composeDef()
{
    return {u"compose"_s,
            u"Составляет меню на дату для точки реализации и сохраняет его, как окно «Меню»."_s,
            u"Каждое --dish добавляется в вариант, названный перед ним последним --variant. Вариант\n"
            u"ищется среди вариантов меню программы без учёта регистра. ТОЧКА — номер в списке точек\n"
            u"реализации (с 1) или точное название (число всегда считается номером). БЛЮДО —\n"
            u"«БАЗА/РЕЦЕПТУРА» или\n"
            u"«БАЗА/РЕЦЕПТУРА@ВЫХОД»: БАЗА — название базы рецептур, РЕЦЕПТУРА — название рецептуры,\n"
            u"ВЫХОД — выход, на который пересчитать рецептуру (запятая или точка); без него — выход\n"
            u"самой рецептуры. Названия показывает команда list.\n"
            u"Если блюдо не добавлено, или вариант уже сохранён на эту дату для этой точки, а --replace\n"
            u"не указан, ничего не сохраняется. Варианты без блюд не затрагиваются.\n\n"
            u"Пример:\n"
            u"  sebestoy-cli compose ~/демо --date 05.03.2026 --real 1 \\\n"
            u"      --variant \"Основное меню\" --dish \"Горячий цех/Омлет натуральный@120\""_s,
            {{u"КАТАЛОГ"_s, u"корень данных: папка с DB/ и Шаблоны/ или адрес сервера postgresql://сервер/база"_s}},
            {{u"date"_s, u"ДД.ММ.ГГГГ"_s, u"дата меню (обязательно)"_s},
             {u"real"_s, u"ТОЧКА"_s, u"точка реализации: номер в списке или название (обязательно)"_s},
             {kVariant, u"ВАРИАНТ"_s, u"вариант меню, в который идут следующие --dish"_s},
             {kDish, u"БЛЮДО"_s, u"«БАЗА/РЕЦЕПТУРА[@ВЫХОД]»; можно несколько раз"_s},
             {u"replace"_s, QString(), u"заменить варианты, уже сохранённые на эту дату для этой точки"_s}}};
}

// One --variant with the --dish values that followed it. Naming a variant twice gives two entries;
// both resolve to the same variant of the composition, where their dishes add up.
struct VariantRequest
{
    // As typed on the command line; messages after the lookup use the composition's own spelling.
    QString name;
    QStringList dishes;
};

// Picks the Russian plural by the last digits. 11 to 14 have to be tested first, because their
// last digit would mislead: 21 gives "21 блюдо" and 22 "22 блюда", but 12 and 112 give "блюд".
QString dishCountText(int n)
{
    const int tens = n % 100;
    const int ones = n % 10;
    if (tens >= 11 && tens <= 14)
        return u"%1 блюд"_s.arg(n);
    if (ones == 1)
        return u"%1 блюдо"_s.arg(n);
    if (ones >= 2 && ones <= 4)
        return u"%1 блюда"_s.arg(n);
    return u"%1 блюд"_s.arg(n);
}

// Shows on the error stream what the menu code has to say to the user, which leaves `out` for the
// result of the command.
void print(const menu::Notice &notice, Io &io)
{
    io.err << messageText(notice.title, notice.text, notice.icon);
}

// Adds the dishes of every variant to `c` in the order given, all priced from one view of the
// data: each file is read in one transaction while they are added (which also spares the engine
// taking and giving back its locks for every statement). False after the message.
bool addDishes(model::Composition &c, const QList<VariantRequest> &variants, data::DataStore &store,
               const menu::DishSources &sources, int pointOfSaleId, Io &io)
{
    // The array lives until the function returns, early returns included, so the three
    // transactions span every lookup and price read below. Moving it into a narrower block would
    // end the common view too soon.
    const data::Transaction reads[] = {data::Transaction(store.mainDatabase()),
                                       data::Transaction(store.productsDatabase()),
                                       data::Transaction(store.recipeDatabase())};
    // All three must have started before the first read; otherwise part of the prices would be
    // read outside the common view.
    for (const data::Transaction &read : reads) {
        if (!read.started()) {
            io.err << u"Ошибка: "_s << read.error().text << u"\nМеню не сохранено.\n"_s;
            return false;
        }
    }
    // Read once and used twice: to build the recipe index and to resolve each dish text.
    const auto bases = store.recipes().bases();
    if (!bases) {
        io.err << u"Ошибка: "_s << bases.error().text << u"\nМеню не сохранено.\n"_s;
        return false;
    }
    // The texts of all variants are collected first, so that one index serves the whole command
    // instead of one per variant.
    QStringList dishTexts;
    for (const VariantRequest &v : variants)
        dishTexts << v.dishes;
    RecipeIndex recipes(store.recipes(), *bases, dishTexts);
    // Taken once, so a run that crosses midnight still gives every dish the same day. This is the
    // current day, not the menu date from --date.
    const QDate today = QDate::currentDate();
    for (const VariantRequest &v : variants) {
        // Variants count from 1 and a negative result means the name is unknown. The message then
        // lists the valid names, since the user can only choose among those.
        const int m = c.findVariant(v.name);
        if (m < 0) {
            io.err << u"Ошибка: нет варианта меню «%1». Варианты меню:\n"_s.arg(v.name);
            for (int known = 1; known <= c.variantCount(); ++known)
                io.err << u"  "_s << c.variantName(known) << u'\n';
            io.err << u"Меню не сохранено.\n"_s;
            return false;
        }
        for (const QString &dishText : v.dishes) {
            const std::optional<DishRequest> dish = resolveDish(recipes, dishText, *bases, io);
            if (!dish) {
                io.err << u"Меню не сохранено.\n"_s;
                return false;
            }
            // The output is parsed here, before addDish, so a bad number is reported together with
            // the dish text as typed and never enters the request.
            const auto requested = menu::parseRequestedOutput(dish->outputText);
            if (!requested) {
                print(menu::programNotice(requested.error().text, platform::Icon::Error), io);
                io.err << u"Ошибка: «%1»: неверный выход. Меню не сохранено.\n"_s.arg(dishText);
                return false;
            }
            // The request joins what the dish text named (recipe, table, output) with what holds
            // for the whole command (point of sale, day) and the variant found above.
            menu::DishRequest request;
            request.recipeName = dish->recipe.name;
            request.recipeTable = dish->table;
            request.output = *requested;
            request.variant = m;
            request.pointOfSaleId = pointOfSaleId;
            request.today = today;
            request.nodeOutput = menu::outputOfNodeText(menu::recipeNodeText(dish->recipe));
            const menu::AddedDish added = menu::addDish(c, sources, request);
            // Printed before the result is tested, so that notices about a dish that was added are
            // shown as well as those explaining a refusal.
            for (const menu::Notice &notice : added.notices)
                print(notice, io);
            // The first dish that fails ends the command. Dishes added earlier remain in `c`, but
            // the caller returns without saving when this function gives false.
            if (!added) {
                io.err << u"Ошибка: блюдо «%1» не добавлено в «%2». Меню не сохранено.\n"_s.arg(
                    dishText, c.variantName(m));
                return false;
            }
        }
    }
    return true;
}

} // namespace

Command composeCommand()
{
    return {u"compose"_s, u"составить и сохранить меню на дату"_s, &runCompose};
}

// Works in stages that must keep their order: check the command line, open the data root, build
// the menu in memory, look for saved variants, save, print. Each stage returns on failure, so the
// save is reached only with a complete menu.
int runCompose(const QStringList &args, Io &io)
{
    const CommandDef def = composeDef();
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    if (const int code = requireOptions(def, parsed, {u"date"_s, u"real"_s}, io); code >= 0)
        return code;

    // The variants and their dishes, in the order given.
    QList<VariantRequest> variants;
    // Walks the options in the order given, because a dish belongs to the last --variant before
    // it: "--variant A --dish x --dish y --variant B --dish z" gives A with x and y, and B with z.
    // Other options are passed over here.
    for (const auto &[name, value] : parsed.options) {
        if (name == kVariant) {
            variants.append({value, {}});
        } else if (name == kDish) {
            if (variants.isEmpty())
                return usageError(def.name, u"Перед --dish «%1» не указан --variant."_s.arg(value), io);
            variants.last().dishes.append(value);
        }
    }
    if (variants.isEmpty())
        return usageError(def.name, u"Не указан ни один --variant с блюдами."_s, io);
    // An empty variant would be skipped by the counting and printing loops below without a word,
    // so a forgotten --dish is reported as a usage error.
    for (const VariantRequest &v : variants) {
        if (v.dishes.isEmpty())
            return usageError(def.name, u"Для варианта «%1» не указано ни одного --dish."_s.arg(v.name), io);
    }

    // The replace question of the save is answered by --replace, never from the terminal.
    const bool replace = parsed.isSet(u"replace"_s);

    // Comes after the pairing checks, so a badly formed list of variants is reported without
    // opening the data root.
    const std::optional<MenuTarget> target = openMenuTarget(parsed, io);
    if (!target)
        return ExitRefused;
    // These four are references into `target`, which owns the opened store and settings; it has to
    // stay in scope until the last line is printed.
    const QDate &date = target->date;
    const PointOfSale &point = target->point;
    data::DataStore &store = *target->opened.store;
    const shell::SettingsStore &settings = *target->opened.settings;
    catalogue::UnitPriceLookup prices(store, settings);
    const menu::DishSources sources = menu::dishSources(store.recipes(), store.products(), prices);

    // As the menu window opens: the program's variants, empty.
    model::Composition c(target->opened.menuVariantNames);
    c.setPriceRule(costing::cardPriceRule(settings, store.units())); // the prices printed are those of the cards
    if (!addDishes(c, variants, store, sources, point.id, io))
        return ExitRefused;
    warnOfNoPriceLines(c, io);

    // A menu saved earlier refuses the whole command before anything is written.
    const auto savedNames = menu::savedVariantNames(store.savedMenus(), date, point.id);
    // A failed read is kept apart from an empty list: treating it as "nothing saved" would let the
    // command pass the --replace check below.
    if (!savedNames) {
        io.err << u"Ошибка: "_s << savedNames.error().text << u"\nМеню не сохранено.\n"_s;
        return ExitRefused;
    }
    const QStringList &saved = *savedNames;
    QStringList existing;
    int toSave = 0;
    // Counts filled variants in the composition rather than entries of `variants`, because two
    // --variant words may name the same one: they make two entries but only one variant to save.
    for (int m = 1; m <= c.variantCount(); ++m) {
        if (c.dishes(m).isEmpty())
            continue;
        ++toSave;
        if (saved.contains(c.variantName(m)))
            existing << c.variantName(m);
    }
    // The whole list is gathered before refusing, so the user sees every conflict at once. The
    // separator closes and reopens the quotes: two names come out as «A», «B».
    if (!existing.isEmpty() && !replace) {
        io.err << u"Ошибка: на %1 для «%2» уже сохранено: «%3». Чтобы заменить, добавьте --replace. "
                  u"Меню не сохранено.\n"_s.arg(menu::menuDateText(date), point.name, existing.join(u"», «"_s));
        return ExitRefused;
    }

    // The first callback gives the --replace answer whatever it is asked, and the second passes
    // notices on to the error stream. Without --replace it answers no, also for a variant that was
    // saved by someone else after the check above.
    const int written = menu::saveMenu(
        store.savedMenus(), c, date, point.id, [replace](const QString &) { return replace; },
        [&io](const menu::Notice &notice) { print(notice, io); });
    // The number written has to match the number of filled variants counted above. With 1 of 2 the
    // command reports both figures and fails instead of printing the menu as saved.
    if (written != toSave) {
        io.err << u"Ошибка: сохранено вариантов: %1 из %2.\n"_s.arg(written).arg(toSave);
        return ExitRefused;
    }

    io.out << u"Меню на %1 для «%2» сохранено в %3:\n"_s.arg(
        menu::menuDateText(date), point.name, QDir::toNativeSeparators(store.root().dbPath(data::DbFile::Main)));
    // Printed from the composition in memory, not read back, and with the same skip of empty
    // variants as the counting loop.
    for (int m = 1; m <= c.variantCount(); ++m) {
        const QList<model::MenuDish> &dishes = c.dishes(m);
        if (dishes.isEmpty())
            continue;
        const QString name = c.variantName(m);
        // `existing` can be non-empty here only with --replace, so the mark stands just at
        // variants that had been saved before.
        io.out << u"  %1%2: %3\n"_s.arg(name, existing.contains(name) ? u" (заменено)"_s : QString(),
                                        dishCountText(int(dishes.size())));
        for (const model::MenuDish &dish : dishes)
            io.out << u"    %1 — выход %2, цена %3\n"_s.arg(dish.name, dish.output,
                                                          shell::formatAmount(c.dishPrice(dish)));
    }
    return ExitDone;
}

} // namespace cli
