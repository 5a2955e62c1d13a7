// sebestoy-cli list: the names compose and export take, read as the menu window reads them.
#include "cli/BatchCommands.h"
#include "cli/BatchDataRoot.h"
#include "data/DataStore.h"
#include "shell/TextHelpers.h"

#include <QDate>
#include <QHash>
#include <QMap>

#include <cmath>
#include <future>
#include <optional>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

CommandDef listDef()
{
    return {u"list"_s,
            u"Показывает точки реализации с номерами, базы рецептур с числом рецептур, варианты меню\n"
            u"и сохранённые меню по датам и точкам реализации."_s,
            u"Номера и названия — те, что принимают --real, --dish и --variant команд compose и export."_s,
            {{u"КАТАЛОГ"_s, u"корень данных: папка с DB/ и Шаблоны/ или адрес сервера postgresql://сервер/база"_s}},
            {{u"recipes"_s, QString(), u"перечислить и рецептуры каждой базы (с выходом)"_s}}};
}

// A point-of-sale ID as the menu table stores it; nothing for Null and for what no ID equals.
std::optional<int> storedId(const QVariant &value)
{
    bool isNumber = false;
    const double number = value.isNull() ? 0 : value.toDouble(&isNumber);
    if (!isNumber || number != std::floor(number) || std::abs(number) > 2147483647.0)
        return std::nullopt;
    return int(number);
}

// The date a stored date text stands for, as the program writes it ("dd.MM.yyyy"); nothing when
// it is not a date. What the program wrote is checked digit by digit (years of menus).
std::optional<QString> writtenDateText(const QString &text)
{
    if (const std::optional<QDate> written = shell::dateInWrittenForm(text))
        return written->isValid() ? std::optional<QString>(text) : std::nullopt;
    const QDate date = QDate::fromString(text, u"dd.MM.yyyy"_s);
    if (!date.isValid())
        return std::nullopt;
    return data::SavedMenuRepository::dateText(date);
}

// The recipe bases with their recipes, as far as they could be read, and why the rest could not.
struct BaseListing
{
    QList<std::pair<QString, QList<data::RecipeSummary>>> bases;
    std::optional<shell::Error> failure;
};

BaseListing listBases(data::RecipeRepository &recipes)
{
    BaseListing listing;
    const auto bases = recipes.bases();
    if (!bases) {
        listing.failure = bases.error();
        return listing;
    }
    for (const data::RecipeBase &b : std::as_const(*bases)) {
        auto read = recipes.recipes(b.table);
        if (!read) {
            listing.failure = read.error();
            break;
        }
        listing.bases.append({b.name, std::move(read.value())});
    }
    return listing;
}

// listBases of the store's recipe bases. A data root on disk has them in a file of their own,
// read on a connection and a thread of their own while the caller reads the main file.
std::future<BaseListing> listBasesAside(data::DataStore &store)
{
    if (store.isServer())
        return std::async(std::launch::deferred, [&store] { return listBases(store.recipes()); });
    return std::async(std::launch::async, [root = store.root(), offset = store.recipes().codeOffset()] {
        auto opened = data::Database::openPlainFile(root.dbPath(data::DbFile::BlList));
        if (!opened)
            return BaseListing{{}, opened.error()};
        data::RecipeRepository recipes(**opened, root.tables.blBases, offset);
        return listBases(recipes);
    });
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
    std::optional<shell::StartupResult> opened = openDataRootForBatch(parsed.positionals.value(0), io);
    if (!opened)
        return ExitRefused;
    data::DataStore &store = *opened->store;
    const bool withRecipes = parsed.isSet(u"recipes"_s);
    auto failed = [&io](const shell::Error &error) {
        io.err << u"Ошибка: "_s << error.text << u'\n';
        return ExitRefused;
    };
    // The recipe-base list file is read beside the saved menus of the main file.
    std::future<BaseListing> readBases = listBasesAside(store);
    const auto readPoints = store.pointsOfSale().all();
    const auto readSaved = readPoints ? store.savedMenus().variantsByDate() : readPoints.error();
    const BaseListing bases = readBases.get();

    if (!readPoints)
        return failed(readPoints.error());
    const QList<data::PointOfSale> &points = *readPoints;
    io.out << u"Точки реализации (--real: номер или название):\n"_s;
    if (points.isEmpty())
        io.out << u"  нет\n"_s;
    for (qsizetype i = 0; i < points.size(); ++i)
        io.out << u"  %1  %2\n"_s.arg(i + 1).arg(points[i].name);

    io.out << u"\nБазы рецептур (--dish \"БАЗА/РЕЦЕПТУРА\"):\n"_s;
    if (bases.bases.isEmpty() && !bases.failure)
        io.out << u"  нет\n"_s;
    for (const auto &[base, recipes] : bases.bases) {
        io.out << u"  %1 — рецептур: %2\n"_s.arg(base, QString::number(recipes.size()));
        if (withRecipes) {
            for (const data::RecipeSummary &r : recipes)
                io.out << u"      %1  [%2]\n"_s.arg(r.name, r.output);
        }
    }
    if (bases.failure)
        return failed(*bases.failure);

    io.out << u"\nВарианты меню (--variant):\n"_s;
    for (const QString &v : std::as_const(opened->menuVariantNames))
        io.out << u"  "_s << v << u'\n';

    // One line per point of sale having a menu on a date, dates in calendar order, points in
    // list order; the menus of points that are not in the list counted.
    if (!readSaved)
        return failed(readSaved.error());
    const QList<data::SavedVariants> &saved = *readSaved;
    io.out << u"\nСохранённые меню (--date, --real):\n"_s;
    if (saved.isEmpty())
        io.out << u"  нет\n"_s;
    QHash<int, qsizetype> positionOfId; // the first list position of each point's ID
    for (qsizetype p = points.size() - 1; p >= 0; --p)
        positionOfId.insert(points[p].id, p);
    QStringList dates; // each stored date once, in calendar order
    QHash<QString, QList<const data::SavedVariants *>> menusOn;
    for (const data::SavedVariants &menu : saved) {
        QList<const data::SavedVariants *> &menus = menusOn[menu.date];
        if (menus.isEmpty())
            dates << menu.date;
        menus << &menu;
    }
    for (const QString &dateText : std::as_const(dates)) {
        // The menus of the date by list position: those saved under the date as the program
        // writes it. A text that is not a date lists none.
        QMap<qsizetype, const data::SavedVariants *> listed;
        if (const std::optional<QString> date = writtenDateText(dateText)) {
            for (const data::SavedVariants *menu : menusOn.value(*date)) {
                const bool named = !(menu->variantNames.size() == 1 && menu->variantNames.first().isEmpty());
                const std::optional<int> id = storedId(menu->pointOfSaleId);
                if (named && id && positionOfId.contains(*id))
                    listed.insert(positionOfId.value(*id), menu);
            }
        }
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            io.out << u"  %1  %2  %3: %4\n"_s.arg(dateText, QString::number(it.key() + 1), points[it.key()].name,
                                                  it.value()->variantNames.join(u", "_s));
        const qsizetype unlisted = menusOn.value(dateText).size() - listed.size();
        if (unlisted > 0)
            io.out << u"  %1  меню точек реализации, которых нет в списке: %2\n"_s.arg(dateText, QString::number(unlisted));
    }
    return ExitDone;
}

} // namespace cli
