/*
 * Carries out the import command: it checks the options, finds the three source files, works out
 * the target and only then starts the import. A folder target is written by runImport() directly;
 * a server target goes through importIntoServer(), which runs the same import into a temporary
 * folder and copies the result up. Failures come back as text and end in a single refusal message,
 * bad arguments as a usage error. Progress and refusals go to the error stream, the final report
 * to the output stream.
 */
#include "importer/ImportCommand.h"

#include "cli/CliCommand.h"
#include "cli/CliPaths.h"
#include "cli/ServerCommands.h"
#include "data/DataStore.h"
#include "importer/Importer.h"
#include "importer/MdbSource.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

// In seconds; used both in the help text and as the real default.
constexpr int kDefaultTimeLimit = 60;

// The option names and the order of the two positional arguments are used again as plain strings
// and indexes in runImportCommand(), so both places have to change together.
cli::CommandDef importDef()
{
    return {u"import"_s,
            u"Переносит данные из старых файлов Access (.mdb) в файлы баз программы."_s,
            u"Читает основную базу, базу продуктов и список баз рецептур с их таблицами рецептур и пишет\n"
            u"три файла баз в КОРЕНЬ_ДАННЫХ/DB (имена папок, файлов и таблиц — из настроек программы), а\n"
            u"недостающие шаблоны документов — в папку шаблонов. Исходные файлы только читаются.\n"
            u"Папка баз пишется целиком рядом и встаёт на место одним шагом. Файлы баз, которые уже есть,\n"
            u"не заменяются без --force; с ним прежняя папка баз сохраняется рядом как DB.до-импорта-<дата>.\n"
            u"Пока в корне данных работает программа или другая команда, импорт не выполняется.\n"
            u"КОРЕНЬ_ДАННЫХ может быть и пустой базой данных на сервере (postgresql://сервер/база, без\n"
            u"пароля): данные переносятся туда одной транзакцией, как командой push."_s,
            {{u"КАТАЛОГ_MDB"_s, u"папка со старыми файлами (db101.mdb, db011.MDB, bl_base.mdb; регистр букв любой)"_s},
             {u"КОРЕНЬ_ДАННЫХ"_s, u"корень данных программы (папка; создаётся, если её нет) или адрес сервера"_s}},
            {{u"force"_s, QString(),
              u"заменить файлы баз, которые уже есть в КОРЕНЬ_ДАННЫХ/DB (прежние сохраняются в папке рядом)"_s},
             {u"offset"_s, u"K"_s, u"смещение кодировки рецептур, 0…999, когда его не удаётся определить по рецептурам"_s},
             {u"codepage"_s, u"N"_s,
              u"кодовая страница текста файлов Access 97 (Jet 3), например 1251; по умолчанию определяется"_s},
             {u"main"_s, u"ФАЙЛ"_s, u"основная база вместо db101.mdb (имя в КАТАЛОГ_MDB или путь)"_s},
             {u"products"_s, u"ФАЙЛ"_s, u"база продуктов вместо db011.MDB"_s},
             {u"bl"_s, u"ФАЙЛ"_s, u"список баз рецептур вместо bl_base.mdb"_s},
             {u"time-limit"_s, u"С"_s,
              u"сколько секунд ждать, когда чтение файла не продвигается (по умолчанию %1)"_s.arg(kDefaultTimeLimit)}}};
}

// A source file: a path as given, or a name looked up in `dir` in any letter case.
QString locate(const QString &dir, const QString &nameOrPath)
{
    // A path with a slash is resolved against the current directory, not `dir`, and is returned
    // even if nothing is there; the caller checks that it is a file.
    if (nameOrPath.contains(u'/'))
        return QFileInfo(nameOrPath).absoluteFilePath();
    const QString exact = dir + u'/' + nameOrPath;
    // The exact spelling wins over any other letter case.
    if (QFileInfo(exact).isFile())
        return QFileInfo(exact).absoluteFilePath();
    // Sorted, so that with both DB101.MDB and Db101.mdb in the folder the choice does not depend
    // on the order in which the disk lists them.
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : entries) {
        if (fi.fileName().compare(nameOrPath, Qt::CaseInsensitive) == 0)
            return fi.absoluteFilePath();
    }
    return QString();
}

// An option that was not given is a success that leaves *value empty, so the caller can apply its
// own default. On failure *value is untouched and *error holds the message.
bool intOption(const cli::ParsedArgs &parsed, const QString &name, int min, int max, std::optional<int> *value,
               QString *error)
{
    if (!parsed.isSet(name))
        return true;
    bool ok = false;
    const int v = parsed.value(name).trimmed().toInt(&ok);
    // Both bounds are allowed: for 0 to 999, "999" passes, while "1000" and "12a" are refused.
    if (!ok || v < min || v > max) {
        *error = u"Значение --%1 должно быть целым числом от %2 до %3: %4"_s.arg(name).arg(min).arg(max).arg(
            parsed.value(name));
        return false;
    }
    *value = v;
    return true;
}

int runForCli(const QStringList &args, cli::Io &io)
{
    return runImportCommand(args, io.out, io.err);
}

// `where`: the database folder or the server data root written.
void printReport(const ImportReport &report, const QString &where, const QList<const MdbSource *> &sources,
                 bool namesOnly, QTextStream &out)
{
    out << u"Импорт завершён: %1\n"_s.arg(where);
    for (const ImportedFile &f : report.files) {
        QString format;
        // Report entries know their source only by display name, so the format is found by
        // comparing names; without a match it is simply left out.
        for (const MdbSource *s : sources) {
            if (s->displayName() == f.source)
                format = u" ("_s + s->formatName() + u')';
        }
        out << u"  %1%2 → %3\n"_s.arg(f.source, format, f.target);
        for (const ImportedTable &t : f.tables)
            out << u"    %1: %2\n"_s.arg(t.name, rowsText(t.rows));
    }
    out << u"Смещение кодировки рецептур: %1 (%2)\n"_s.arg(report.offset).arg(report.offsetText);
    if (!report.backupFolder.isEmpty())
        out << u"Прежние базы сохранены в папке %1\n"_s.arg(report.backupFolder);
    // For a server the import ran in a temporary folder that is gone by now, so only the file name
    // means anything to the user.
    for (const QString &t : report.addedTemplates)
        out << u"Добавлен шаблон: %1\n"_s.arg(namesOnly ? QFileInfo(t).fileName() : QDir::toNativeSeparators(t));
    if (!report.skipped.isEmpty()) {
        out << u"Пропущено:\n"_s;
        for (const QString &s : report.skipped)
            out << u"  "_s << s << u'\n';
    }
    if (!report.notes.isEmpty()) {
        out << u"Замечания:\n"_s;
        for (const QString &s : report.notes)
            out << u"  "_s << s << u'\n';
    }
}

} // namespace

cli::Command importCommand()
{
    return {u"import"_s, u"перенести данные из старых файлов Access (.mdb)"_s, &runForCli};
}

QString importCommandSyntax()
{
    return u"sebestoy-cli import КАТАЛОГ_MDB КОРЕНЬ_ДАННЫХ"_s;
}

// Names and subfolders come from root but the location from `folder`, which lets the same layout
// be written to the real data root or to a staging folder.
ImportTarget importTargetAt(const data::DataRoot &root, const QString &folder)
{
    ImportTarget target;
    target.dataRoot = folder;
    target.dbSubfolder = root.dbSubfolder;
    target.mainFile = root.files.main;
    target.productsFile = root.files.products;
    target.blFile = root.files.recipeBases;
    target.templatesSubfolder = root.templatesSubfolder;
    target.tables = root.tables;
    return target;
}

bool importIntoServer(TableSource &main, TableSource &products, TableSource &blList, const data::DataRoot &root,
                      const ImportOptions &options, ImportReport *report, QString *error, cli::Io &io)
{
    // Declared before the store, so it is destroyed after it: the store is released before the
    // folder under it is removed.
    QTemporaryDir staging;
    if (!staging.isValid()) {
        *error = u"не удалось создать временную папку: "_s + staging.errorString();
        return false;
    }
    if (!runImport(main, products, blList, importTargetAt(root, staging.path()), options, report, error))
        return false;
    // A copy of the root turned into a folder root: no server address, the staging folder as its
    // place. Table and file names stay the same, so the store opens exactly what runImport() has
    // just written.
    data::DataRoot staged = root;
    staged.serverUri.clear();
    staged.folder = staging.path();
    auto store = data::DataStore::open(staged);
    if (!store) {
        *error = store.error().text;
        return false;
    }
    // The server is touched only here, after the whole import into files has succeeded and its
    // result could be opened.
    if (!cli::copyToServer(**store, root, io)) {
        *error = u"данные на сервере не изменены."_s;
        return false;
    }
    return true;
}

// Starts from the settings common to all three sources and adds the tables to sample in the given
// file. Table names come from the program's settings, not from fixed strings.
MdbReadOptions sourceReadOptions(data::DbFile file, const data::TableNames &n, const MdbReadOptions &common)
{
    MdbReadOptions o = common;
    switch (file) {
    case data::DbFile::Main:
        o.sampleTables = {n.suppliers, n.price, n.real, n.nakl, n.edi, n.menu};
        break;
    case data::DbFile::Products:
        o.sampleTables = {n.products};
        break;
    case data::DbFile::BlList:
        // The list's text and the recipe tables it names, not the other tables of the file.
        o.sampleTables = {n.blBases};
        o.sampleListColumn = u"BD_Table"_s;
        break;
    }
    return o;
}

int runImportCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    cli::Io io{out, err};
    const cli::CommandDef def = importDef();
    cli::ParsedArgs parsed;
    // A result of 0 or more is the exit code to end with; a negative one means carry on.
    if (const int code = cli::parseOrExit(def, args, &parsed, io); code >= 0)
        return code;

    QString usage;
    std::optional<int> offset;
    std::optional<int> codePage;
    std::optional<int> timeLimit;
    // The chain stops at the first bad option, so usage describes that one alone.
    if (!intOption(parsed, u"offset"_s, 0, 999, &offset, &usage) || !intOption(parsed, u"codepage"_s, 1, 65535, &codePage, &usage)
        || !intOption(parsed, u"time-limit"_s, 1, 86400, &timeLimit, &usage))
        return cli::usageError(def.name, usage, io);

    const QString sourceDir = QFileInfo(parsed.positionals.at(0)).absoluteFilePath();
    // Flushes the message and returns the exit code, so that a check can refuse in a single return
    // statement.
    auto refuse = [&](const QString &message) {
        err << u"Импорт не выполнен: "_s << message << u'\n';
        err.flush();
        return int(cli::ExitRefused);
    };
    if (!QFileInfo(sourceDir).isDir())
        return refuse(u"папка %1 не найдена."_s.arg(QDir::toNativeSeparators(sourceDir)));

    struct Wanted
    {
        QString option;
        QString defaultName;
        QString path;
    };
    // The order matters: the sources below are built from indexes 0, 1 and 2.
    QList<Wanted> wanted{{u"main"_s, u"db101.mdb"_s, {}}, {u"products"_s, u"db011.MDB"_s, {}}, {u"bl"_s, u"bl_base.mdb"_s, {}}};
    for (Wanted &w : wanted) {
        const QString name = parsed.value(w.option, w.defaultName);
        w.path = locate(sourceDir, name);
        if (w.path.isEmpty() || !QFileInfo(w.path).isFile()) {
            return refuse(u"в папке %1 нет файла %2 (другое имя задаёт --%3)."_s.arg(QDir::toNativeSeparators(sourceDir),
                                                                                       name, w.option));
        }
    }

    const shell::SettingsStore settings;
    const data::DataRoot root = cli::dataRootAt(settings, parsed.positionals.at(1));
    // Both server checks come before any source is read, so a wrong call ends without a long wait.
    if (root.isServer()) {
        if (parsed.isSet(u"force"_s))
            return cli::usageError(def.name,
                                   u"--force не действует для сервера: на сервер данные переносятся только в пустую "
                                   "базу данных."_s,
                                   io);
        if (!cli::checkServerUri(root, io))
            return refuse(u"адрес сервера не принят."_s);
    }
    // For a server, importIntoServer() makes its own target in the staging folder; this one still
    // supplies the table names for the read options.
    const ImportTarget target = importTargetAt(root, root.folder);

    // The sources are never written: refuse a target that would be one of them.
    for (const QString &name : target.fileNames()) {
        const QFileInfo t(target.dbFolder() + u'/' + name);
        for (const Wanted &w : std::as_const(wanted)) {
            // Canonical paths see through symbolic links and "..", so the same file is recognised
            // under another name. They are empty for a file that does not exist, hence the
            // exists() test first.
            if (t.exists() && t.canonicalFilePath() == QFileInfo(w.path).canonicalFilePath())
                return refuse(u"файл базы %1 совпадает с исходным файлом."_s.arg(QDir::toNativeSeparators(w.path)));
        }
    }

    MdbReadOptions read;
    // Zero stands for "not given"; it cannot come from the user, because --codepage starts at 1.
    read.codePage = codePage.value_or(0);
    // Seconds to milliseconds: the default 60 becomes 60000, and the largest allowed value, 86400,
    // becomes 86400000, which still fits an int.
    read.silenceLimitMs = timeLimit.value_or(kDefaultTimeLimit) * 1000;
    MdbSource mainSource(wanted.at(0).path, sourceReadOptions(data::DbFile::Main, target.tables, read));
    MdbSource productsSource(wanted.at(1).path, sourceReadOptions(data::DbFile::Products, target.tables, read));
    MdbSource blSource(wanted.at(2).path, sourceReadOptions(data::DbFile::BlList, target.tables, read));

    ImportOptions options;
    options.force = parsed.isSet(u"force"_s);
    options.offset = offset;
    // Flushed line by line so that progress shows while the import runs. It holds a reference to
    // err, so options must not outlive that stream.
    options.progress = [&err](const QString &line) {
        err << line << u'\n';
        err.flush();
    };
    ImportReport report;
    QString error;
    const bool done = root.isServer()
        ? importIntoServer(mainSource, productsSource, blSource, root, options, &report, &error, io)
        : runImport(mainSource, productsSource, blSource, target, options, &report, &error);
    if (!done)
        return refuse(error);
    // The sources are still alive here because the report asks them for their display and format
    // names.
    printReport(report, root.isServer() ? root.serverUri : QDir::toNativeSeparators(target.dbFolder()),
                {&mainSource, &productsSource, &blSource}, root.isServer(), out);
    out.flush();
    return cli::ExitDone;
}

} // namespace importer
