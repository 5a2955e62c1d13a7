// sebestoy-cli list: the names compose and export take, read as the menu window reads them.
#include "cli/BatchCommands.h"
#include "cli/BatchDataRoot.h"
#include "cli/StreamDialogs.h"
#include "data/DataStore.h"
#include "menu/MenuStore.h"
#include "menu/PointsOfSale.h"
#include "shell/AppState.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

CommandDef listDef()
{
    return {u"list"_s,
            u"Показывает точки реализации с номерами, базы рецептур с числом рецептур, варианты меню\n"
            u"и сохранённые меню по датам и точкам реализации."_s,
            u"Номера и названия — те, что принимают --real, --dish и --variant команд compose и export."_s,
            {{u"КАТАЛОГ"_s, u"корень данных (папка с DB/ и Шаблоны/)"_s}},
            {{u"recipes"_s, QString(), u"перечислить и рецептуры каждой базы (с выходом)"_s}}};
}

} // namespace

Command listCommand()
{
    return {u"list"_s, u"показать точки реализации, базы рецептур и сохранённые меню"_s, &runList};
}

int runList(const QStringList &args, Io &io)
{
    const CommandDef def = listDef();
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    ScopedStreamDialogs dialogs(io.err);
    const std::unique_ptr<data::DataStore> store = openDataRootForBatch(parsed.positionals.value(0), io);
    if (!store)
        return ExitRefused;
    const bool withRecipes = parsed.isSet(u"recipes"_s);
    auto failed = [&io](const shell::Error &error) {
        io.err << u"Ошибка: "_s << error.text << u'\n';
        return ExitRefused;
    };

    const auto readPoints = menu::pointOfSaleNames(store->pointsOfSale());
    if (!readPoints)
        return failed(readPoints.error());
    const QStringList &points = *readPoints;
    io.out << u"Точки реализации (--real: номер или название):\n"_s;
    if (points.isEmpty())
        io.out << u"  нет\n"_s;
    for (qsizetype i = 0; i < points.size(); ++i)
        io.out << u"  %1  %2\n"_s.arg(i + 1).arg(points[i]);

    io.out << u"\nБазы рецептур (--dish \"БАЗА/РЕЦЕПТУРА\"):\n"_s;
    const auto bases = store->recipes().bases();
    if (!bases)
        return failed(bases.error());
    if (bases->isEmpty())
        io.out << u"  нет\n"_s;
    for (const data::RecipeBase &b : std::as_const(*bases)) {
        const auto recipes = store->recipes().recipes(b.table);
        if (!recipes)
            return failed(recipes.error());
        io.out << u"  %1 — рецептур: %2\n"_s.arg(b.name, QString::number(recipes->size()));
        if (withRecipes) {
            for (const data::RecipeSummary &r : std::as_const(*recipes))
                io.out << u"      %1  [%2]\n"_s.arg(r.name, r.output);
        }
    }

    io.out << u"\nВарианты меню (--variant):\n"_s;
    for (const QString &v : shell::appState().menuVariantNames)
        io.out << u"  "_s << v << u'\n';

    // One date per point of sale having a menu on it, in calendar order.
    const auto readDates = menu::savedMenuDates(store->savedMenus());
    if (!readDates)
        return failed(readDates.error());
    const QStringList &dates = *readDates;
    io.out << u"\nСохранённые меню (--date, --real):\n"_s;
    if (dates.isEmpty())
        io.out << u"  нет\n"_s;
    QStringList seen;
    for (const QString &dateText : dates) {
        if (seen.contains(dateText))
            continue;
        seen << dateText;
        const QDate date = QDate::fromString(dateText, u"dd.MM.yyyy"_s);
        int found = 0;
        for (int p = 1; p <= points.size() && date.isValid(); ++p) {
            const auto id = menu::pointOfSaleIdAt(store->pointsOfSale(), p);
            if (!id)
                return failed(id.error());
            const auto read = menu::savedVariantNames(store->savedMenus(), date, *id);
            if (!read)
                return failed(read.error());
            const QStringList &names = *read;
            if (names.size() == 1 && names.first().isEmpty())
                continue;
            ++found;
            io.out << u"  %1  %2  %3: %4\n"_s.arg(dateText).arg(p).arg(points[p - 1], names.join(u", "_s));
        }
        const int unlisted = int(dates.count(dateText)) - found;
        if (unlisted > 0)
            io.out << u"  %1  меню точек реализации, которых нет в списке: %2\n"_s.arg(dateText).arg(unlisted);
    }
    return ExitDone;
}

} // namespace cli
