// sebestoy-cli list: the names compose and export take, read as the menu window reads them.
#include "cli/BatchCommands.h"
#include "cli/BatchDataRoot.h"
#include "cli/StreamDialogs.h"
#include "menu/MenuStore.h"
#include "menu/RealList.h"
#include "menu/RecipeSource.h"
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
    if (!openDataRootForBatch(parsed.positionals.value(0), io))
        return ExitRefused;
    const bool withRecipes = parsed.isSet(u"recipes"_s);

    const QStringList points = menu::readRealNames();
    io.out << u"Точки реализации (--real: номер или название):\n"_s;
    if (points.isEmpty())
        io.out << u"  нет\n"_s;
    for (qsizetype i = 0; i < points.size(); ++i)
        io.out << u"  %1  %2\n"_s.arg(i + 1).arg(points[i]);

    io.out << u"\nБазы рецептур (--dish \"БАЗА/РЕЦЕПТУРА\"):\n"_s;
    const QList<menu::RecipeBaseRow> bases = menu::readRecipeBases();
    if (bases.isEmpty())
        io.out << u"  нет\n"_s;
    for (const menu::RecipeBaseRow &b : bases) {
        const QList<menu::RecipeEntry> recipes = menu::readRecipes(b.table);
        io.out << u"  %1 — рецептур: %2\n"_s.arg(b.name, QString::number(recipes.size()));
        if (withRecipes) {
            for (const menu::RecipeEntry &r : recipes)
                io.out << u"      %1  [%2]\n"_s.arg(r.name, r.output);
        }
    }

    io.out << u"\nВарианты меню (--variant):\n"_s;
    for (const QString &v : shell::appState().menuVariantNames)
        io.out << u"  "_s << v << u'\n';

    // One date per point of sale having a menu on it, in calendar order.
    const QStringList dates = menu::Load_Menu_Dates();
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
            const QStringList names = menu::MenuReadNames(date, menu::ShowKodReal(p));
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
