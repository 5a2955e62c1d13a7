/*
 * Copies a data root between a disk folder and a PostgreSQL database, in either direction, and
 * gives server roles their rights. The run functions share one path: parse the arguments, resolve
 * the roots, check their kind and the URI, open the source or server store, call one data-layer
 * function and print a summary. The helpers write their own errors to io.err and leave the exit
 * code to the caller; those that return int use -1 for going on. Progress also goes to io.err, so
 * io.out gets only the final summary.
 */
#include "cli/ServerCommands.h"

#include "cli/CliPaths.h"
#include "cli/DefaultTemplates.h"
#include "data/DataRootCopy.h"
#include "data/DataStore.h"
#include "data/ServerRoles.h"
#include "shell/DataRootLock.h"
#include "shell/startup/Startup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// These two definitions also supply the argument names in the usage errors of expectKinds and
// runGrant, so a message names an argument just as the command definition does.
const ArgumentDef kFolderArgument{u"КОРЕНЬ_ДАННЫХ"_s, u"папка корня данных на диске (относительный путь — от текущей папки)"_s};
const ArgumentDef kUriArgument{u"АДРЕС"_s,
                               u"база данных на сервере: postgresql://[пользователь@]сервер[:порт]/база[?…], без пароля"_s};

const QString kPasswordNote = u"Пароль в адресе не принимается: его место — файл ~/.pgpass (или PGPASSFILE, файл служб)."_s;

// The folder comes first and the URI second; runPush passes 0 as folderAt to match.
CommandDef pushDef()
{
    return {u"push"_s,
            u"Переносит корень данных с диска в базу данных на сервере PostgreSQL."_s,
            u"Переносятся все таблицы трёх файлов баз со всеми строками (в том числе таблицы и столбцы,\n"
            u"которых программа не знает), смещение кодировки рецептур и шаблоны документов; счётчики\n"
            u"номеров продолжаются с тех же значений. Всё пишется одной транзакцией: при ошибке на сервере\n"
            u"не остаётся ничего. База данных должна быть пустой или созданной командой init без данных.\n"
            u"Корень данных на диске только читается.\n"_s
            + kPasswordNote,
            {kFolderArgument, kUriArgument},
            {}};
}

// The arguments stand the other way round from push, so runPull passes 1 as folderAt. The folder
// has its own description here because it is the target, not an existing data root.
CommandDef pullDef()
{
    return {u"pull"_s,
            u"Копирует корень данных с сервера PostgreSQL в новую папку на диске."_s,
            u"Копия снимается на один момент и открывается программой без сервера (/DIR:ПАПКА).\n"
            u"Папка не должна существовать или должна быть пустой; она пишется рядом и встаёт на место\n"
            u"целиком. Данные на сервере только читаются.\n"_s
            + kPasswordNote,
            {kUriArgument, {u"КОРЕНЬ_ДАННЫХ"_s, u"новая папка корня данных"_s}},
            {}};
}

// The definition lists both kinds of role as plain options; that exactly one of them must be given
// is checked in runGrant.
CommandDef grantDef()
{
    return {u"grant"_s,
            u"Назначает роли сервера PostgreSQL права на корень данных на этом сервере."_s,
            u"--economist: роль правит продукты, цены, наценки, потери, поставщиков, точки реализации и\n"
            u"базы рецептур и читает меню. --kitchen ТОЧКА (можно несколько раз): роль читает всё это и\n"
            u"составляет, сохраняет, загружает и удаляет меню только своих точек реализации; сервер не даст\n"
            u"ей ни изменить цену, ни сохранить меню чужой точки. Прежние права роли на корень данных\n"
            u"заменяются. Роли, которой нет, создаётся вход без пароля: пароль задаёт администратор сервера,\n"
            u"а пользователь хранит его в ~/.pgpass. Команду выполняет владелец базы данных.\n"_s
            + kPasswordNote,
            {kUriArgument, {u"РОЛЬ"_s, u"имя роли на сервере"_s}},
            {{u"economist"_s, QString(), u"роль экономиста"_s},
             {u"kitchen"_s, u"ТОЧКА"_s, u"роль кухни точки реализации (название или номер в списке)"_s}}};
}

// A data root on disk opened for reading, with its hold.
struct OpenedFolder
{
    // Declared before store and therefore destroyed after it: the store is closed before the
    // folder is released. Swapping the two fields would reverse that.
    std::unique_ptr<shell::DataRootLock> hold;
    std::unique_ptr<data::DataStore> store;
};

// The order of the steps matters: the folder must exist, then have its databases, then be held,
// and only then is it opened. A failure writes its message and returns nothing; if opening fails,
// the hold just taken is released with the local result that owns it.
std::optional<OpenedFolder> openFolder(const data::DataRoot &root, Io &io)
{
    if (!QFileInfo(root.folder).isDir()) {
        io.err << u"Ошибка: корень данных не найден: %1\n"_s.arg(QDir::toNativeSeparators(root.folder));
        return std::nullopt;
    }
    if (shell::Status present = shell::checkDatabases(root); !present) {
        io.err << u"Ошибка: "_s << present.error().text << u'\n';
        return std::nullopt;
    }
    auto hold = shell::holdDataRoot(root.folder);
    if (!hold) {
        io.err << u"Ошибка: "_s << hold.error().text << u'\n';
        return std::nullopt;
    }
    auto store = data::DataStore::open(root);
    if (!store) {
        io.err << u"Ошибка: "_s << store.error().text << u'\n';
        return std::nullopt;
    }
    return OpenedFolder{std::move(hold.value()), std::move(store.value())};
}

// The server counterpart of openFolder, with no folder check and no hold. Null means the message
// has already been written, so callers only test the pointer.
std::unique_ptr<data::DataStore> openServer(const data::DataRoot &root, Io &io)
{
    auto store = data::DataStore::open(root);
    if (!store) {
        io.err << u"Ошибка: "_s << store.error().text << u'\n';
        return nullptr;
    }
    return std::move(store.value());
}

// One line on io.err for every table copied, and one for every 200,000 rows of a large one.
data::CopyProgress tableLines(Io &io)
{
    constexpr qint64 kRowsBetweenLines = 200000;
    // The counters live in the closure: last is the table count of the latest table line, told the
    // row count last printed. A call with done unchanged is progress inside a table; a changed
    // done prints a table line and starts the row count afresh. io is captured by reference, so it
    // must outlive the callback.
    return [&io, last = 0, told = qint64(0)](const QString &table, qint64 rows, int done, int total) mutable {
        if (done == last) {
            // With told at 0, calls at 150,000, 200,000, 390,000 and 400,000 rows print at 200,000
            // and 400,000; the third is only 190,000 past the last printed line.
            if (rows - told >= kRowsBetweenLines) {
                told = rows;
                io.err << u"  %1: скопировано строк: %2…\n"_s.arg(table).arg(rows);
                // Flushed so that the line shows while the copy is still running.
                io.err.flush();
            }
            return;
        }
        last = done;
        told = 0;
        io.err << u"  %1 из %2: %3 — строк: %4\n"_s.arg(done).arg(total).arg(table).arg(rows);
        io.err.flush();
    };
}

// The kind of root each positional must be: a usage error otherwise.
int expectKinds(const CommandDef &def, const data::DataRoot &folder, const data::DataRoot &server, Io &io)
{
    // Catches swapped arguments: a push given the URI first has a server root in the folder's
    // place and stops here.
    if (folder.isServer())
        return usageError(def.name, u"%1 — папка на диске, а не адрес сервера."_s.arg(kFolderArgument.name), io);
    if (!server.isServer())
        return usageError(def.name,
                          u"%1 — адрес сервера вида postgresql://сервер/база, а не «%2»."_s.arg(
                              kUriArgument.name, QDir::toNativeSeparators(server.folder)),
                          io);
    return -1;
}

// The folder and the server of push and pull, from the command line (the folder at position
// `folderAt`), the URI checked: -1 with both filled in, or the exit code.
struct FolderAndServer
{
    data::DataRoot folder;
    data::DataRoot server;
};
int readFolderAndServer(const CommandDef &def, const QStringList &args, int folderAt, FolderAndServer *roots, Io &io)
{
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    const shell::SettingsStore settings;
    roots->folder = dataRootAt(settings, parsed.positionals.value(folderAt));
    // Takes the other of the two positions: 1 - 0 is 1 for push, 1 - 1 is 0 for pull.
    roots->server = dataRootAt(settings, parsed.positionals.value(1 - folderAt));
    // The kinds come before the URI check, so a folder in the server's place is a usage error and
    // is not parsed as an address.
    if (const int code = expectKinds(def, roots->folder, roots->server, io); code >= 0)
        return code;
    return checkServerUri(roots->server, io) ? -1 : int(ExitRefused);
}

QString grantSummary(const QString &role, const data::RoleGrant &grant, const data::DataRoot &root)
{
    QString text = u"Роль «%1» на %2: "_s.arg(role, root.serverUri);
    if (grant.kind == data::RoleGrant::Kind::Economist)
        return text + u"экономист (продукты, цены, наценки, потери, поставщики, точки реализации, базы рецептур).\n"_s;
    // The separator closes one quotation and opens the next: points A and B inside «%1» come out
    // as «A», «B».
    return text + u"кухня; меню составляет и сохраняет только для точек: «%1».\n"_s.arg(grant.pointsOfSale.join(u"», «"_s));
}

// A kitchen's points of sale as the user named them: a name, or a number in the list.
std::optional<QStringList> kitchenPoints(data::DataStore &store, const QStringList &given, Io &io)
{
    auto all = store.pointsOfSale().all();
    if (!all) {
        io.err << u"Ошибка: "_s << all.error().text << u'\n';
        return std::nullopt;
    }
    QStringList names;
    for (const QString &point : given) {
        // An exact name wins over a number, so a point of sale whose name is "2" can still be
        // given by that name.
        const bool named = std::any_of(all->cbegin(), all->cend(), [&](const data::PointOfSale &p) { return p.name == point; });
        bool isNumber = false;
        const int n = point.trimmed().toInt(&isNumber);
        // Numbers count from 1 in the order of all(), the numbering the list command prints. With
        // three points, 2 gives the name at index 1, while 7 is out of range and is passed on as
        // typed, like an unknown name.
        if (!named && isNumber && n >= 1 && n <= all->size())
            names << all->at(n - 1).name;
        else
            names << point;
    }
    return names;
}

} // namespace

// Parses the URI only to learn whether it is accepted; the parsed address is not kept. The reason
// for a refusal is written here, so callers just return ExitRefused.
bool checkServerUri(const data::DataRoot &root, Io &io)
{
    auto address = data::parseServerAddress(root.serverUri);
    if (!address)
        io.err << u"Ошибка: "_s << address.error().text << u'\n';
    return address.ok();
}

// The caller opens the source and must keep it open for the whole copy. On false the error is
// already written, and the caller adds only its closing words and the exit code.
bool copyToServer(data::DataStore &source, const data::DataRoot &target, Io &io)
{
    data::TemplateFiles defaults;
    QString error;
    // Read before the push starts, so default templates that cannot be read end the run before the
    // target is used.
    if (!readDefaultTemplates(&defaults, &error)) {
        io.err << u"Ошибка: "_s << error << u'\n';
        return false;
    }
    io.err << u"Перенос на сервер %1:\n"_s.arg(target.serverUri);
    io.err.flush();
    if (auto s = data::pushDataRoot(source, target, defaults, tableLines(io)); !s) {
        io.err << u"Ошибка: "_s << s.error().text << u'\n';
        return false;
    }
    return true;
}

QString serverRootSummary(const QString &title, const data::DataRoot &root)
{
    // A single arg call with all the values fills the markers in one pass, so a percent-encoded
    // character in the URI, such as %40, is not taken for a marker. %2 stands twice, and both
    // places get the URI.
    return u"%1: %2\n  схемы: %3, %4, %5 и %6 (шаблоны документов)\n"
           "Запуск программы на нём: sebestoy \"/DIR:%2\"\n"_s.arg(
        title, root.serverUri, data::serverSchema(data::DbFile::Main), data::serverSchema(data::DbFile::Products),
        data::serverSchema(data::DbFile::BlList), data::programSchema());
}

Command pushCommand()
{
    return {u"push"_s, u"перенести корень данных с диска на сервер PostgreSQL"_s, &runPush};
}

Command pullCommand()
{
    return {u"pull"_s, u"скопировать корень данных с сервера в новую папку"_s, &runPull};
}

Command grantCommand()
{
    return {u"grant"_s, u"назначить роли сервера права экономиста или кухни"_s, &runGrant};
}

int runPush(const QStringList &args, Io &io)
{
    FolderAndServer roots;
    if (const int code = readFolderAndServer(pushDef(), args, 0, &roots, io); code >= 0)
        return code;
    const data::DataRoot &source = roots.folder;
    const data::DataRoot &target = roots.server;
    // Lives until the function returns, which keeps the folder held and its store open throughout
    // the copy.
    std::optional<OpenedFolder> opened = openFolder(source, io);
    if (!opened)
        return ExitRefused;
    if (!copyToServer(*opened->store, target, io)) {
        io.err << u"Данные на сервере не изменены.\n"_s;
        return ExitRefused;
    }
    io.out << serverRootSummary(u"Корень данных %1 перенесён на сервер"_s.arg(QDir::toNativeSeparators(source.folder)),
                                target);
    return ExitDone;
}

int runPull(const QStringList &args, Io &io)
{
    FolderAndServer roots;
    if (const int code = readFolderAndServer(pullDef(), args, 1, &roots, io); code >= 0)
        return code;
    const data::DataRoot &source = roots.server;
    const data::DataRoot &target = roots.folder;
    // Only the source is opened. The target goes to pullDataRoot as a root rather than a store, so
    // nothing here requires its folder to exist.
    std::unique_ptr<data::DataStore> store = openServer(source, io);
    if (!store)
        return ExitRefused;
    io.err << u"Копирование с сервера %1:\n"_s.arg(source.serverUri);
    io.err.flush();
    if (auto s = data::pullDataRoot(*store, target, tableLines(io)); !s) {
        io.err << u"Ошибка: "_s << s.error().text << u'\n';
        return ExitRefused;
    }
    io.out << u"Корень данных с сервера %1 скопирован в %2\n  базы: %3\n  шаблоны: %4\n"
              "Запуск программы на копии: sebestoy \"/DIR:%2\"\n"_s.arg(
        source.serverUri, QDir::toNativeSeparators(target.folder), QDir::toNativeSeparators(target.dbFolderPath()),
        QDir::toNativeSeparators(target.templatesPath()));
    return ExitDone;
}

int runGrant(const QStringList &args, Io &io)
{
    const CommandDef def = grantDef();
    ParsedArgs parsed;
    if (const int code = parseOrExit(def, args, &parsed, io); code >= 0)
        return code;
    const bool economist = parsed.isSet(u"economist"_s);
    const QStringList points = parsed.values(u"kitchen"_s);
    // True when both or neither are given. With neither, economist is false and so is
    // !points.isEmpty(); with both, the two are true. Equal values are refused either way.
    if (economist == !points.isEmpty())
        return usageError(def.name, u"Укажите одно из двух: --economist или --kitchen ТОЧКА."_s, io);
    // Trimmed before the test, so a name made of blanks counts as empty and does not reach
    // grantRole.
    const QString role = parsed.positionals.value(1).trimmed();
    if (role.isEmpty())
        return usageError(def.name, u"Имя роли не может быть пустым."_s, io);
    const shell::SettingsStore settings;
    const data::DataRoot root = dataRootAt(settings, parsed.positionals.value(0));
    // Kept apart from the URI check because the exit differs: a folder is a usage error, an
    // unacceptable URI a refusal.
    if (!root.isServer())
        return usageError(def.name,
                          u"Права назначаются только на сервере: %1 — адрес вида postgresql://сервер/база."_s.arg(
                              kUriArgument.name),
                          io);
    if (!checkServerUri(root, io))
        return ExitRefused;
    std::unique_ptr<data::DataStore> store = openServer(root, io);
    if (!store)
        return ExitRefused;

    data::RoleGrant grant;
    grant.kind = economist ? data::RoleGrant::Kind::Economist : data::RoleGrant::Kind::Kitchen;
    // Points are resolved only once the store is open, because a number has meaning only against
    // that store's list. For an economist the step is skipped and no points are set.
    if (!economist) {
        std::optional<QStringList> names = kitchenPoints(*store, points, io);
        if (!names)
            return ExitRefused;
        grant.pointsOfSale = *names;
    }
    if (auto s = data::grantRole(*store, role, grant); !s) {
        io.err << u"Ошибка: "_s << s.error().text << u"\nПрава роли не изменены.\n"_s;
        return ExitRefused;
    }
    io.out << grantSummary(role, grant, root);
    return ExitDone;
}

} // namespace cli
