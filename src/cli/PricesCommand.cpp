/*
 * Turns a supplier's price list into delivery rows, or with --dry-run only into a report on them.
 * runPrices checks the command line first, so a usage error ends the run before a data root is
 * touched; then it resolves the root, opens its store and finds the supplier. The supplier's ID
 * picks the remembered columns, which mappingFor merges with those given. The file is read through
 * that mapping into lines, and PriceListImport prepares them against the store. columnOptions ties
 * each column option to its mapping field and sets the order that readMappingOptions and
 * mappingFor share.
 */
#include "cli/PricesCommand.h"

#include "catalogue/PriceListImport.h"
#include "catalogue/PriceListLines.h"
#include "catalogue/PriceListSource.h"
#include "cli/CliPaths.h"
#include "cli/ServerCommands.h"
#include "data/DataStore.h"
#include "shell/DataRootLock.h"
#include "shell/SettingsStore.h"
#include "shell/startup/Startup.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Option names without the leading dashes. pricesDef declares them and the code below looks them
// up through the same constants, so an option cannot be declared under one name and read under
// another.
const QString kSupplier = u"supplier"_s;
const QString kDate = u"date"_s;
const QString kDryRun = u"dry-run"_s;
const QString kHeaderRows = u"header-rows"_s;

// Pairs a column option with the mapping field it sets. The pointer to member lets one loop serve
// all the column options without a branch for each field.
struct ColumnOption
{
    QString option;
    int catalogue::PriceListMapping::*column;
};

// The position in this list links reading and merging: entry i here belongs to
// MappingOptions::columns[i]. pricesDef repeats these names as literals, so an option added here
// needs its declaration there too.
const QList<ColumnOption> &columnOptions()
{
    static const QList<ColumnOption> options = {
        {u"code-column"_s, &catalogue::PriceListMapping::codeColumn},
        {u"name-column"_s, &catalogue::PriceListMapping::nameColumn},
        {u"price-column"_s, &catalogue::PriceListMapping::priceColumn},
        {u"unit-column"_s, &catalogue::PriceListMapping::unitColumn},
    };
    return options;
}

// The order of the positionals matters: runPrices reads the data root at position 0 and the price
// list at position 1.
CommandDef pricesDef()
{
    return {u"prices"_s,
            u"Читает прайс-лист поставщика (.xlsx или .csv) и записывает цены строками поставки."_s,
            u"Каждая строка прайс-листа сопоставляется продукту по коду, иначе по полному или\n"
            u"сокращённому наименованию (без учёта регистра, «ё»/«е» и лишних пробелов); единица —\n"
            u"по сокращённому названию в справочнике единиц, без столбца единиц — единица последней\n"
            u"поставки продукта. На каждую сопоставленную строку добавляется строка поставки (поставщик,\n"
            u"цена, единица, дата, количество 0, наценка текущей поставки) — все в одной транзакции.\n"
            u"Печатается отчёт: сопоставлено, не сопоставлено, цены без изменений, цены, изменившиеся\n"
            u"больше чем на 30 % (против цены, по которой калькуляция считает сегодня).\n"
            u"Книга .xlsx читается с первого листа; CSV — с разделителем «;», «,» или табуляцией, в\n"
            u"UTF-8 или Windows-1251 (определяется по файлу); цена — с запятой или точкой, с пробелами\n"
            u"между разрядами. СТОЛБЕЦ — буква (A, B, …) или номер с 1; не указанные столбцы берутся из\n"
            u"запомненных окном «Импорт прайс-листа» для поставщика, иначе наименование A, цена B.\n"
            u"Прайс-лист с ошибками (не книга, нет столбца, цена — не число) не принимается: ошибки\n"
            u"печатаются с номерами строк, ничего не записывается.\n\n"
            u"Пример:\n"
            u"  sebestoy-cli prices ~/демо март.xlsx --supplier \"Молокозавод\" --date 05.03.2026 \\\n"
            u"      --code-column A --name-column B --unit-column C --price-column D --header-rows 2"_s,
            {{u"КАТАЛОГ"_s, u"корень данных: папка с DB/ и Шаблоны/ или адрес сервера postgresql://сервер/база"_s},
             {u"ФАЙЛ"_s, u"прайс-лист: книга .xlsx или текст .csv"_s}},
            {{kSupplier, u"ПОСТАВЩИК"_s, u"название поставщика, как в окне «Поставщики» (обязательно)"_s},
             {kDate, u"ДД.ММ.ГГГГ"_s, u"дата поставки (по умолчанию сегодня)"_s},
             {kDryRun, QString(), u"только показать отчёт, ничего не записывать"_s},
             {u"code-column"_s, u"СТОЛБЕЦ"_s, u"столбец кода продукта"_s},
             {u"name-column"_s, u"СТОЛБЕЦ"_s, u"столбец наименования"_s},
             {u"price-column"_s, u"СТОЛБЕЦ"_s, u"столбец цены"_s},
             {u"unit-column"_s, u"СТОЛБЕЦ"_s, u"столбец единицы измерения"_s},
             {kHeaderRows, u"N"_s, u"сколько строк сверху пропустить (заголовок, подписи столбцов)"_s}}};
}

// Lets a failing step of runPrices report and leave in one return statement. The text goes to the
// error stream, which keeps io.out for the report alone.
int refuse(const QString &text, Io &io)
{
    io.err << u"Ошибка: "_s << text << u'\n';
    return ExitRefused;
}

// The columns and header rows given on the command line; nothing after a usage error.
struct MappingOptions
{
    // An empty entry means the option was absent; mappingFor then keeps the remembered or default
    // column.
    QList<std::optional<int>> columns; // in the order of columnOptions()
    // Empty is not the same as 0: a given 0 replaces the mapping's own count, while empty leaves
    // it as it is.
    std::optional<int> headerRows;
};

// Stops at the first bad value, once usageError has been called with the message. The code
// usageError returns is dropped here, so runPrices returns ExitUsage itself.
std::optional<MappingOptions> readMappingOptions(const CommandDef &def, const ParsedArgs &parsed, Io &io)
{
    MappingOptions given;
    for (const ColumnOption &o : columnOptions()) {
        std::optional<int> column;
        if (parsed.isSet(o.option)) {
            column = catalogue::parseColumn(parsed.value(o.option));
            if (!column) {
                usageError(def.name,
                           u"Неверный столбец «%1» в --%2: нужна буква (A, B, …) или номер с 1."_s.arg(
                               parsed.value(o.option), o.option),
                           io);
                return std::nullopt;
            }
        }
        // Appended even when empty, so the positions stay in step with columnOptions(). With only
        // --price-column given the list is empty, empty, value, empty.
        given.columns.append(column);
    }
    if (parsed.isSet(kHeaderRows)) {
        bool ok = false;
        // toInt takes the whole text or fails: " 2 " gives 2 after trimming and 0 passes, while
        // "2.5", "-1" and an empty value end in the usage error.
        const int rows = parsed.value(kHeaderRows).trimmed().toInt(&ok);
        if (!ok || rows < 0) {
            usageError(def.name,
                       u"Неверное число строк заголовка «%1»: нужно целое число от 0."_s.arg(parsed.value(kHeaderRows)),
                       io);
            return std::nullopt;
        }
        given.headerRows = rows;
    }
    return given;
}

// The columns given, the rest as remembered for the supplier, else the defaults.
catalogue::PriceListMapping mappingFor(const MappingOptions &given, const shell::SettingsStore &settings,
                                       int supplierId)
{
    // Remembered columns are kept per supplier, which is why the supplier must be found before the
    // mapping can be built.
    const std::optional<shell::PriceListColumns> remembered = settings.priceListColumns(supplierId);
    catalogue::PriceListMapping mapping
        = remembered ? catalogue::mappingFromColumns(*remembered) : catalogue::defaultMapping();
    // Overrides column by column. With --price-column D alone only index 2 holds a value, so
    // priceColumn is replaced and the code, name and unit columns stay as the starting mapping had
    // them.
    for (qsizetype i = 0; i < columnOptions().size(); ++i) {
        if (given.columns[i])
            mapping.*columnOptions()[i].column = *given.columns[i];
    }
    if (given.headerRows)
        mapping.headerRows = *given.headerRows;
    return mapping;
}

} // namespace

Command pricesCommand()
{
    return {u"prices"_s, u"записать цены из прайс-листа поставщика (.xlsx, .csv)"_s, &runPrices};
}

int runPrices(const QStringList &args, Io &io)
{
    const CommandDef def = pricesDef();
    ParsedArgs parsed;
    // A code of 0 or more ends the run with that code; a negative one means go on.
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    if (const int code = requireOptions(def, parsed, {kSupplier}, io); code >= 0)
        return code;
    QDate date = QDate::currentDate();
    if (parsed.isSet(kDate)) {
        // Impossible dates fail as well as other formats: 31.02.2026 and 2026-03-05 both give an
        // invalid date and so a usage error.
        date = QDate::fromString(parsed.value(kDate).trimmed(), u"dd.MM.yyyy"_s);
        if (!date.isValid())
            return usageError(def.name,
                              u"Неверная дата «%1»: нужна дата вида ДД.ММ.ГГГГ, например 05.03.2026."_s.arg(
                                  parsed.value(kDate)),
                              io);
    }
    const std::optional<MappingOptions> given = readMappingOptions(def, parsed, io);
    if (!given)
        return ExitUsage;

    // The data root as the program opens it: the settings' names, the folder of the command line.
    const shell::SettingsStore settings;
    const data::DataRoot root = dataRootAt(settings, parsed.positionals.value(0));
    if (root.isServer() && !checkServerUri(root, io))
        return ExitRefused;
    // Declared before store so that it is destroyed after it: the hold on the folder outlasts the
    // open store on every way out. It stays null for a server root, which has no folder to hold.
    std::unique_ptr<shell::DataRootLock> held;
    if (!root.isServer()) {
        // A missing folder gets its own message before its databases are looked for, and the hold
        // is taken only on a folder that passed both checks.
        if (!QFileInfo(root.folder).isDir())
            return refuse(u"корень данных не найден: %1"_s.arg(QDir::toNativeSeparators(root.folder)), io);
        if (shell::Status present = shell::checkDatabases(root); !present)
            return refuse(present.error().text, io);
        auto hold = shell::holdDataRoot(root.folder);
        if (!hold)
            return refuse(hold.error().text, io);
        held = std::move(hold.value());
    }
    auto store = data::DataStore::open(root);
    if (!store)
        return refuse(store.error().text, io);

    auto suppliers = (*store)->suppliers().all();
    if (!suppliers)
        return refuse(suppliers.error().text, io);
    auto supplier = catalogue::findSupplier(*suppliers, parsed.value(kSupplier));
    if (!supplier)
        return refuse(supplier.error().text, io);
    const catalogue::PriceListMapping mapping = mappingFor(*given, settings, supplier->id);

    const QString file = parsed.positionals.value(1);
    auto table = catalogue::readPriceListFile(file);
    if (!table)
        return refuse(table.error().text, io);
    auto lines = catalogue::readPriceListLines(*table, mapping);
    if (!lines)
        return refuse(lines.error().text, io);
    auto import = catalogue::PriceListImport::prepare(**store, *lines, supplier->id, date);
    if (!import)
        return refuse(import.error().text, io);

    // Carries the merged mapping rather than the options, so it has the columns the lines were
    // actually read with.
    const catalogue::ImportHeading heading{file, table->format, supplier->name, date, mapping};
    // The trial run reports on the prepared import and returns before apply is reached.
    if (parsed.isSet(kDryRun)) {
        io.out << catalogue::reportText(heading, import->report(), catalogue::ReportStage::TrialRun);
        return ExitDone;
    }
    auto report = import->apply();
    if (!report)
        return refuse(report.error().text + u"\nНичего не записано."_s, io);
    io.out << catalogue::reportText(heading, *report, catalogue::ReportStage::Applied);
    return ExitDone;
}

} // namespace cli
