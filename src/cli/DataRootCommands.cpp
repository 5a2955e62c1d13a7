#include "cli/DataRootCommands.h"

#include "cli/CliPaths.h"
#include "cli/DemoContent.h"
#include "cli/DemoWriter.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

const ArgumentDef kDirArgument{u"КАТАЛОГ"_s,
                                  u"корень данных; создаётся, если его нет (относительный путь — от текущей папки)"_s};

CommandDef initDef()
{
    return {u"init"_s,
            u"Создаёт пустой корень данных: три файла баз с таблицами в DB/ и шаблоны в Шаблоны/."_s,
            u"Имена папок, файлов и таблиц берутся из настроек программы (как при её запуске).\n"
            u"Существующие файлы баз не перезаписываются; существующие шаблоны остаются как есть.\n"
            u"В корень данных, где все три файла баз уже есть (например, после импорта), добавляются\n"
            u"только недостающие шаблоны; базы при этом не трогаются."_s,
            {kDirArgument},
            {}};
}

CommandDef demoDef()
{
    return {u"demo"_s,
            u"Создаёт демонстрационный корень данных: продукты с ценами и наценками, поставщиков,\n"
            u"точки реализации и две базы рецептур, с которыми можно сразу составить меню."_s,
            u"Имена папок, файлов и таблиц берутся из настроек программы (как при её запуске).\n"
            u"Существующие файлы баз не перезаписываются; существующие шаблоны остаются как есть."_s,
            {kDirArgument},
            {{u"offset"_s, u"K"_s,
              u"смещение кодировки рецептур, 0…999 (по умолчанию %1)"_s.arg(demo::kDefaultCodeOffset)}}};
}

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

QString summary(const QString &title, const data::DataRoot &root)
{
    return u"%1: %2\n  базы: %3 (%4, %5, %6)\n  шаблоны: %7\n"_s.arg(
        title, QDir::toNativeSeparators(root.folder), QDir::toNativeSeparators(root.dbFolderPath()),
        root.files.main, root.files.products, root.files.recipeBases,
        QDir::toNativeSeparators(root.templatesPath()));
}

} // namespace

WriteResult createEmptyDataRoot(const data::DataRoot &root)
{
    return writeDataRoot(root, 0, {});
}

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

int runInit(const QStringList &args, Io &io)
{
    const CommandDef def = initDef();
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    const QString dir = parsed.positionals.value(0);
    if (dir.isEmpty())
        return usageError(def.name, u"Каталог корня данных не может быть пустым."_s, io);

    const shell::SettingsStore settings;
    const data::DataRoot root = dataRootAt(settings, dir);
    if (root.hasAllDatabases()) {
        const WriteResult r = addMissingTemplatesToDataRoot(root);
        QString done = u"В корне данных %1 уже есть файлы баз; они не тронуты. Добавлены недостающие шаблоны:\n"_s.arg(
            QDir::toNativeSeparators(root.folder));
        for (const QString &t : r.addedTemplates)
            done += u"  %1\n"_s.arg(QDir::toNativeSeparators(t));
        return report(r, done, io);
    }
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
    int recipes = 0;
    for (const demo::RecipeBase &b : demo::recipeBases())
        recipes += int(b.recipes.size());
    const QString done = summary(u"Создан демонстрационный корень данных"_s, root)
        + u"  продуктов: %1, поставщиков: %2, точек реализации: %3, баз рецептур: %4, рецептур: %5\n"_s
              .arg(demo::products().size())
              .arg(demo::suppliers().size())
              .arg(demo::pointsOfSale().size())
              .arg(demo::recipeBases().size())
              .arg(recipes)
        + u"Запуск программы на нём: sebestoy /DIR:%1\n"_s.arg(QDir::toNativeSeparators(root.folder));
    return report(createDemoDataRoot(root, offset, QDate::currentDate()), done, io);
}

} // namespace cli
