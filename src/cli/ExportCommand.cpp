// sebestoy-cli export: the menu saved for a date and point of sale, loaded as the menu window
// loads it and written by the window's own export commands into the folder given, opening
// nothing.
#include "cli/BatchCommands.h"
#include "cli/BatchDataRoot.h"
#include "cli/CliPaths.h"
#include "cli/MessageText.h"
#include "costing/CostingCommands.h"
#include "data/DataStore.h"
#include "menu/MenuStore.h"
#include "menu/MenuTreeLayout.h"
#include "menu/NoPriceLines.h"
#include "model/Composition.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Describes the arguments for the parser and the help. The option names are repeated as literals
// in runExport, and a rename has to be made in both places.
CommandDef exportDef()
{
    return {u"export"_s,
            u"Записывает калькуляции и меню сохранённого меню в папку, как окно «Меню»."_s,
            u"Меню загружается, как кнопкой «Загрузить меню», для даты и точки реализации (номер в\n"
            u"списке с 1 или точное название). --cards: калькуляция каждого блюда в порядке дерева меню\n"
            u"(«Экспорт всей калькуляции»); --menu: книга меню на каждый вариант с блюдами («Экспорт\n"
            u"меню»); без этих флагов — и то, и другое. --one-book: все калькуляции в одной книге\n"
            u"«Калькуляции - <точка> - <дата>.xlsx», по листу на блюдо (так же при OneBook=True в разделе\n"
            u"Documents настроек). --pdf: рядом с каждой книгой её PDF через LibreOffice (soffice); без\n"
            u"LibreOffice книги всё равно записываются, а команда сообщает об этом и завершается с кодом 1.\n"
            u"Каждый записанный файл печатается отдельной строкой; существующие файлы не перезаписываются\n"
            u"(к имени добавляется « (2)»), ничего не открывается.\n\n"
            u"Пример:\n"
            u"  sebestoy-cli export ~/демо --date 05.03.2026 --real 1 --to ~/Калькуляции --cards --one-book --pdf"_s,
            {{u"КАТАЛОГ"_s, u"корень данных: папка с DB/ и Шаблоны/ или адрес сервера postgresql://сервер/база"_s}},
            {{u"date"_s, u"ДД.ММ.ГГГГ"_s, u"дата сохранённого меню (обязательно)"_s},
             {u"real"_s, u"ТОЧКА"_s, u"точка реализации: номер в списке или название (обязательно)"_s},
             {u"to"_s, u"ПАПКА"_s, u"куда записать книги; создаётся, если её нет (обязательно)"_s},
             {u"cards"_s, QString(), u"калькуляции блюд"_s},
             {u"menu"_s, QString(), u"книги меню по вариантам"_s},
             {u"one-book"_s, QString(), u"все калькуляции в одной книге, по листу на блюдо"_s},
             {u"pdf"_s, QString(), u"PDF рядом с каждой книгой (нужен LibreOffice)"_s}}};
}

} // namespace

// The command name is also written in exportDef, from which runExport takes it for usage errors,
// so the two should stay equal.
Command exportCommand()
{
    return {u"export"_s, u"записать калькуляции и меню сохранённого меню"_s, &runExport};
}

// Runs in a fixed order: check the arguments, open the data, load the menu, mark unpriced lines,
// build the export context, run the exports and compare the number of files written with the
// number expected. Messages go to io.err, and io.out gets only the paths of written files from the
// code here.
int runExport(const QStringList &args, Io &io)
{
    const CommandDef def = exportDef();
    ParsedArgs parsed;
    // A code of 0 or more means the command ends here with that code; a negative one means carry
    // on. requireOptions below follows the same rule.
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    if (const int code = requireOptions(def, parsed, {u"date"_s, u"real"_s, u"to"_s}, io); code >= 0)
        return code;
    // requireOptions is followed by a separate check because a value of blanks would otherwise
    // reach the path conversion.
    if (parsed.value(u"to"_s).trimmed().isEmpty())
        return usageError(def.name, u"Папка --to не может быть пустой."_s, io);
    // Giving neither flag asks for the same as giving both.
    const bool both = !parsed.isSet(u"cards"_s) && !parsed.isSet(u"menu"_s);
    const bool cards = both || parsed.isSet(u"cards"_s);
    const bool menus = both || parsed.isSet(u"menu"_s);
    const QString folder = absoluteDataRoot(parsed.value(u"to"_s));

    const std::optional<MenuTarget> target = openMenuTarget(parsed, io);
    if (!target)
        return ExitRefused;
    // References into `target`, which lives to the end of the function.
    const QDate &date = target->date;
    const PointOfSale &point = target->point;

    model::Composition c(target->opened.menuVariantNames);
    // Fills `c`. The result has two levels: the outer one fails when loading fails, the inner one
    // is false when there is no saved menu for this date and point.
    const auto loaded = menu::loadMenu(target->opened.store->savedMenus(), c, date, point.id);
    if (!loaded) {
        io.err << u"Ошибка: "_s << loaded.error().text << u'\n';
        return ExitRefused;
    }
    // Printed before the inner check, so warnings are shown even if the command then refuses.
    for (const menu::Notice &notice : loaded->warnings)
        io.err << messageText(notice.title, notice.text, notice.icon);
    if (!*loaded) {
        io.err << u"Ошибка: на %1 для «%2» меню не сохранено (сохранённые меню: %3 list КАТАЛОГ).\n"_s.arg(
            menu::menuDateText(date), point.name, programName());
        return ExitRefused;
    }
    catalogue::UnitPriceLookup prices(*target->opened.store, *target->opened.settings);
    // Needs the loaded lines, and comes before the warning below, which is about the lines marked
    // here.
    if (auto marked = menu::markNoPriceLines(c, menu::unitPriceSource(prices), point.id); !marked) {
        io.err << u"Ошибка: "_s << marked.error().text << u'\n';
        return ExitRefused;
    }
    warnOfNoPriceLines(c, io);

    // The window after the load: the tree rebuilt, its first node selected; into `folder`,
    // opening nothing.
    costing::MenuExportContext ctx(*target->opened.settings, *target->opened.store, c);
    // The tree must be built from the loaded composition, since the cards counted and exported
    // below are taken from it.
    ctx.tree.nodes = menu::buildMenuTree(c).nodes;
    if (!ctx.tree.nodes.isEmpty())
        ctx.tree.selectedKey = ctx.tree.nodes.first().key;
    ctx.outputFolder = folder;
    // An opener that does nothing, so a written workbook is not shown.
    ctx.opener = [](const QString &) {};
    ctx.menuDate = date;
    ctx.pointOfSale = point.name;
    ctx.pointOfSaleId = point.id;
    // The flag can only switch the single book on; a setting that is already true stays true
    // without it.
    ctx.oneBook = ctx.oneBook || parsed.isSet(u"one-book"_s);
    ctx.pdf = parsed.isSet(u"pdf"_s);

    // The number of files a full success would produce, worked out apart from the export so that a
    // shortfall shows up at the end.
    int expected = 0;
    QStringList written;
    // Both export commands have this signature; their notices are printed at once and their paths
    // are collected for the end.
    auto run = [&](costing::ExportReport (*command)(const costing::MenuExportContext &)) {
        const costing::ExportReport report = command(ctx);
        for (const menu::Notice &notice : report.notices)
            io.err << messageText(notice.title, notice.text, notice.icon);
        written += report.written;
    };
    if (cards) {
        const int n = int(costing::cardsOfTree(c, ctx.tree).size());
        // Three cards give 3 files, or 1 in a single book. One card gives 1 either way, and none
        // gives 0.
        expected += ctx.oneBook && n > 1 ? 1 : n;
        run(costing::exportAllCards);
    }
    if (menus) {
        // Variants are numbered from 1, and one without dishes yields no workbook.
        for (int m = 1; m <= c.variantCount(); ++m)
            expected += c.dishes(m).isEmpty() ? 0 : 1;
        run(costing::exportMenuWorkbook);
    }
    // Must follow both counts: 3 cards and 2 menus make 5 files, or 10 with PDFs.
    if (ctx.pdf)
        expected *= 2; // a PDF beside every workbook
    // Listed before the comparison, so a partly successful run still tells which files exist.
    for (const QString &path : written)
        io.out << QDir::toNativeSeparators(path) << u'\n';
    // Equality also holds when nothing was expected and nothing written, and the command then ends
    // with ExitDone.
    if (written.size() != expected) {
        io.err << u"Ошибка: записано файлов: %1 из %2.\n"_s.arg(written.size()).arg(expected);
        return ExitRefused;
    }
    return ExitDone;
}

} // namespace cli
