/*
 * Creates a new data root, empty or filled with demo data, in a folder or in a server database.
 * runInit and runDemo parse the arguments, build the root from the settings and the location
 * given, and branch on isServer(). For a folder, both go through writeDataRoot and differ in the
 * content function and code offset they pass. For a server, init creates the root there directly,
 * while demo first builds a temporary folder root and copies it over. The outcome is printed on
 * `out` only after the work succeeded; failures go to `err` with ExitRefused.
 */
#include "cli/DataRootCommands.h"

#include "cli/CliPaths.h"
#include "cli/DefaultTemplates.h"
#include "cli/DemoContent.h"
#include "cli/DemoWriter.h"
#include "cli/ServerCommands.h"
#include "data/DataStore.h"
#include "data/ServerSchema.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Shared by init and demo, which accept the same kinds of location and tell them apart only after
// parsing.
const ArgumentDef kDirArgument{u"КАТАЛОГ"_s,
                                  u"корень данных: папка (создаётся, если её нет; относительный путь — от текущей папки)\n"
                                  u"или база данных на сервере postgresql://[пользователь@]сервер[:порт]/база, без пароля"_s};

CommandDef initDef()
{
    return {u"init"_s,
            u"Создаёт пустой корень данных: три файла баз с таблицами в DB/ и шаблоны в Шаблоны/."_s,
            u"Имена папок, файлов и таблиц берутся из настроек программы (как при её запуске).\n"
            u"Существующие файлы баз не перезаписываются; существующие шаблоны остаются как есть.\n"
            u"В корень данных, где все три файла баз уже есть (например, после импорта), добавляются\n"
            u"только недостающие шаблоны; базы при этом не трогаются.\n"
            u"На сервере в пустой базе данных создаются схемы db101, db011 и bl_base с таблицами и\n"
            u"индексами и шаблоны документов; базу данных, где они уже есть, команда не трогает.\n"
            u"Пароль в адресе не принимается: его место — файл ~/.pgpass."_s,
            {kDirArgument},
            {}};
}

CommandDef demoDef()
{
    return {u"demo"_s,
            u"Создаёт демонстрационный корень данных: продукты с ценами и наценками, поставщиков,\n"
            u"точки реализации и две базы рецептур, с которыми можно сразу составить меню."_s,
            u"Имена папок, файлов и таблиц берутся из настроек программы (как при её запуске).\n"
            u"Существующие файлы баз не перезаписываются; существующие шаблоны остаются как есть.\n"
            u"На сервере демонстрационные данные пишутся в пустую базу данных одной транзакцией."_s,
            {kDirArgument},
            {{u"offset"_s, u"K"_s,
              u"смещение кодировки рецептур, 0…999 (по умолчанию %1)"_s.arg(demo::kDefaultCodeOffset)}}};
}

// Turns a write result into output and an exit code. `done` is prepared by the caller in advance
// and dropped on failure, so it may already speak of success. Templates that were kept are listed
// one by one, because the user may have expected new ones.
int report(const WriteResult &r, const QString &done, Io &io)
{
    if (!r.ok) {
        io.err << u"Ошибка: "_s << r.message << u'\n';
        return ExitRefused;
    }
    io.out << done;
    for (const QString &t : r.keptTemplates)
        io.out << u"Шаблон уже был и оставлен без изменений: %1\n"_s.arg(QDir::toNativeSeparators(t));
    return ExitDone;
}

// Meant for folder roots, as it prints the folder and the paths built on it; the server branches
// use serverRootSummary instead. The text ends in a line break, so callers can append further
// lines directly.
QString summary(const QString &title, const data::DataRoot &root)
{
    return u"%1: %2\n  базы: %3 (%4, %5, %6)\n  шаблоны: %7\n"_s.arg(
        title, QDir::toNativeSeparators(root.folder), QDir::toNativeSeparators(root.dbFolderPath()),
        root.files.main, root.files.products, root.files.recipeBases,
        QDir::toNativeSeparators(root.templatesPath()));
}

// The address and the templates are checked before createServerDataRoot runs, so a wrong address
// or an unreadable template is reported before any schema is created.
int initServer(const data::DataRoot &root, Io &io)
{
    if (!checkServerUri(root, io))
        return ExitRefused;
    data::TemplateFiles templates;
    QString error;
    if (!readDefaultTemplates(&templates, &error)) {
        io.err << u"Ошибка: "_s << error << u'\n';
        return ExitRefused;
    }
    if (auto s = data::createServerDataRoot(root, templates); !s) {
        io.err << u"Ошибка: "_s << s.error().text << u'\n';
        return ExitRefused;
    }
    io.out << serverRootSummary(u"Создан пустой корень данных на сервере"_s, root);
    return ExitDone;
}

// The demo is built on disk as for a folder and then copied onto the server in one transaction.
int demoOnServer(const data::DataRoot &root, int codeOffset, const QString &counts, Io &io)
{
    // Checked before the demo is built, so that a bad address does not cost the work of creating
    // the temporary root.
    if (!checkServerUri(root, io))
        return ExitRefused;
    // Deletes the folder with everything in it when it goes out of scope, on the error returns
    // too. `store` is declared later and therefore destroyed first, so it is gone before its files
    // are removed.
    QTemporaryDir staging;
    if (!staging.isValid()) {
        io.err << u"Ошибка: не удалось создать временную папку: "_s << staging.errorString() << u'\n';
        return ExitRefused;
    }
    // Copying `root` keeps the folder, file and table names from the settings. Clearing the URI
    // and setting the folder turns the copy into a folder root, while `root` still names the
    // server as the target of the copy.
    data::DataRoot local = root;
    local.serverUri.clear();
    local.folder = staging.path();
    if (const WriteResult w = createDemoDataRoot(local, codeOffset, QDate::currentDate()); !w.ok) {
        io.err << u"Ошибка: "_s << w.message << u'\n';
        return ExitRefused;
    }
    // The finished files are opened again as an ordinary data store, which is what copyToServer
    // takes as its source.
    auto store = data::DataStore::open(local);
    if (!store) {
        io.err << u"Ошибка: "_s << store.error().text << u'\n';
        return ExitRefused;
    }
    if (!copyToServer(**store, root, io))
        return ExitRefused;
    io.out << serverRootSummary(u"Создан демонстрационный корень данных на сервере"_s, root) << counts;
    return ExitDone;
}

} // namespace

// Passes code offset 0 and no content function, so nothing beyond what writeDataRoot creates
// itself is added.
WriteResult createEmptyDataRoot(const data::DataRoot &root)
{
    return writeDataRoot(root, 0, {});
}

// The day comes from the caller instead of being read here, so the same arguments describe the
// same demo. The lambda holds its own copy of it.
WriteResult createDemoDataRoot(const data::DataRoot &root, int codeOffset, const QDate &today)
{
    return writeDataRoot(root, codeOffset, [today](StageDatabases &dbs) { return writeDemoContent(dbs, today); });
}

Command initCommand()
{
    return {u"init"_s, u"создать пустой корень данных"_s, &runInit};
}

Command demoCommand()
{
    return {u"demo"_s, u"создать демонстрационный корень данных"_s, &runDemo};
}

// Chooses among three cases: a server root, a folder where all the databases exist and only
// templates are added, and a folder where a new root is written.
int runInit(const QStringList &args, Io &io)
{
    const CommandDef def = initDef();
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    // parseArgs guarantees that the word was given, not that it has content: an unset shell
    // variable in quotes arrives as "". It is refused here, before it can be resolved to a path.
    const QString dir = parsed.positionals.value(0);
    if (dir.isEmpty())
        return usageError(def.name, u"Каталог корня данных не может быть пустым."_s, io);

    const shell::SettingsStore settings;
    const data::DataRoot root = dataRootAt(settings, dir);
    // Has to come before the file checks below: dataRootAt clears the folder of a server root, so
    // there is no path to look at.
    if (root.isServer())
        return initServer(root, io);
    // Only the complete set of databases leads to the templates-only path. With some of them
    // missing, control goes on to createEmptyDataRoot, whose result decides what is reported.
    if (root.hasAllDatabases()) {
        // Runs before the message is built, since the message lists the templates that were
        // actually added.
        const WriteResult r = addMissingTemplatesToDataRoot(root);
        QString done = u"В корне данных %1 уже есть файлы баз; они не тронуты. Добавлены недостающие шаблоны:\n"_s.arg(
            QDir::toNativeSeparators(root.folder));
        for (const QString &t : r.addedTemplates)
            done += u"  %1\n"_s.arg(QDir::toNativeSeparators(t));
        return report(r, done, io);
    }
    // C++ does not fix which of the two arguments is evaluated first. That does no harm, because
    // the summary reads only names and paths from `root`, not the files being written.
    return report(createEmptyDataRoot(root), summary(u"Создан пустой корень данных"_s, root), io);
}

int runDemo(const QStringList &args, Io &io)
{
    const CommandDef def = demoDef();
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    const QString dir = parsed.positionals.value(0);
    if (dir.isEmpty())
        return usageError(def.name, u"Каталог корня данных не может быть пустым."_s, io);

    int offset = demo::kDefaultCodeOffset;
    // Without --offset the default stays. Otherwise the whole value must be an integer: "abc",
    // "1.5" and an empty value clear `ok`, while -1 and 1000 convert but fall outside 0 to 999.
    // All of them end as a usage error before the settings are read or anything is written.
    if (parsed.isSet(u"offset"_s)) {
        bool ok = false;
        offset = parsed.value(u"offset"_s).toInt(&ok);
        if (!ok || offset < 0 || offset > 999)
            return usageError(def.name,
                              u"Смещение кодировки должно быть целым числом от 0 до 999: %1"_s.arg(
                                  parsed.value(u"offset"_s)),
                              io);
    }

    const shell::SettingsStore settings;
    const data::DataRoot root = dataRootAt(settings, dir);
    // Recipes are held per base, so their total has to be summed; the other figures are plain list
    // sizes.
    int recipes = 0;
    for (const demo::RecipeBase &b : demo::recipeBases())
        recipes += int(b.recipes.size());
    // Taken from the demo lists themselves, so the figures follow when the lists change. The text
    // is shared by the server and folder branches.
    const QString counts = u"  продуктов: %1, поставщиков: %2, точек реализации: %3, баз рецептур: %4, рецептур: %5\n"_s
                               .arg(demo::products().size())
                               .arg(demo::suppliers().size())
                               .arg(demo::pointsOfSale().size())
                               .arg(demo::recipeBases().size())
                               .arg(recipes);
    if (root.isServer())
        return demoOnServer(root, offset, counts, io);
    // The start hint is added only for a folder, since /DIR: is filled from root.folder, which is
    // empty for a server root.
    const QString done = summary(u"Создан демонстрационный корень данных"_s, root) + counts
        + u"Запуск программы на нём: sebestoy /DIR:%1\n"_s.arg(QDir::toNativeSeparators(root.folder));
    return report(createDemoDataRoot(root, offset, QDate::currentDate()), done, io);
}

} // namespace cli
