/*
 * Sets up and owns everything a benchmark runs against: a scratch folder with its own settings and
 * output, recording dialogs, a generated data root, and the program started on it. use() is the
 * way in: it goes through startProgram(), which finds the root with rootPath() or serverRoot(),
 * opens it and fills the store, settings, price lookup and facts that the accessors dereference,
 * so those may be called after a successful use() or startProgram(). Windows work on the store and
 * settings, so they are closed before either is replaced. Failures leave their reason in m_error
 * and come back as false or an empty string.
 */
#include "BenchEnv.h"

#include "catalogue/PointsOfSaleWindow.h"
#include "catalogue/ProductCardWindow.h"
#include "catalogue/SuppliersWindow.h"
#include "catalogue/UnitPriceLookup.h"
#include "costing/ui/MenuCosting.h"
#include "costing/ui/SettingsWindow.h"
#include "data/Connection.h"
#include "data/DataRootCopy.h"
#include "data/DataStore.h"
#include "data/ServerSchema.h"
#include "menu/MenuWindow.h"
#include "shell/SettingsStore.h"
#include "shell/ui/DesktopStartup.h"
#include "shell/ui/MainWindow.h"
#include "shell/startup/Startup.h"
#include "shell/ui/MenuVariantsWindow.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <set>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace bench {

RootSizes sizesOf(Scale s)
{
    // Full and Server leave the switch for the return below, since a server root is pushed from
    // files of the same sizes. TwentyYears is the full root with its years alone changed.
    switch (s) {
    case Scale::Full:
    case Scale::Server:
        break;
    case Scale::Tenth:
    case Scale::ServerTenth:
        return RootSizes::tenth();
    case Scale::TwentyYears:
        return RootSizes::full().withYears(20);
    }
    return RootSizes::full();
}

const char *scaleName(Scale s)
{
    switch (s) {
    case Scale::Full:
        break;
    case Scale::Tenth:
        return "tenth";
    case Scale::TwentyYears:
        return "years20";
    case Scale::Server:
        return "server";
    case Scale::ServerTenth:
        return "server_tenth";
    }
    return "full";
}

bool onServer(Scale s)
{
    return s == Scale::Server || s == Scale::ServerTenth;
}

Scale fileScaleOf(Scale s)
{
    switch (s) {
    case Scale::Server:
        return Scale::Full;
    case Scale::ServerTenth:
        return Scale::Tenth;
    default:
        return s;
    }
}

namespace {

void logLine(const QString &line)
{
    fprintf(stderr, "%s\n", qPrintable(line));
}

// The URI of database `name` on the server of the administrator's URI `admin`.
QString databaseUri(const data::ServerAddress &admin, const QString &name)
{
    // The host goes into the query rather than the authority part, because libpq also accepts a
    // socket directory there, whose slashes would not fit a host name. The user, host and port are
    // carried over when set; a port of 0 counts as unset and is left to the default.
    QUrl url;
    url.setScheme(u"postgresql"_s);
    if (!admin.user.isEmpty())
        url.setUserName(admin.user);
    url.setHost(QString());
    url.setPath(u'/' + name);
    QUrlQuery query;
    if (!admin.host.isEmpty())
        query.addQueryItem(u"host"_s, admin.host);
    if (admin.port > 0)
        query.addQueryItem(u"port"_s, QString::number(admin.port));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

Env &Env::get()
{
    // Built on the first call and destroyed after main() has returned, when the QApplication is
    // gone. That is why shutdown() has to release the windows and connections earlier.
    static Env env;
    return env;
}

Env::Env()
{
    // A static inside the constructor is complete before Env itself is, and statics are destroyed
    // in reverse order, so the folder outlives Env. Its path is used by the settings, the output
    // and the lock file.
    static QTemporaryDir scratch(QDir::tempPath() + u"/sebestoy-bench-XXXXXX"_s);
    m_scratch = scratch.path();
    m_outputFolder = m_scratch + u"/out"_s;
    QDir().mkpath(m_outputFolder);
    QDir().mkpath(m_scratch + u"/settings"_s);
    // This has to come before the first SettingsStore is made, so that the stores created here and
    // in startProgram() work in the scratch folder and not on the user's own settings.
    shell::SettingsStore::useFolder(m_scratch + u"/settings"_s);
    shell::SettingsStore settings;
    settings.setOutputFolder(m_outputFolder);
    settings.setOpenDocuments(false);
    platform::setDialogs(&m_dialogs);
}

Env::~Env() = default;

QString Env::rootPath(Scale s)
{
    m_error.clear();
    const auto root = ensureLargeRoot(defaultCacheDir(), sizesOf(s), &m_error, [](const QString &line) {
        fprintf(stderr, "%s\n", qPrintable(line));
    });
    return root.value_or(QString());
}

QString Env::serverRoot(Scale s)
{
    const QString admin = qEnvironmentVariable("SEBESTOY_BENCH_PG_URI").trimmed();
    if (admin.isEmpty()) {
        m_error = u"no PostgreSQL server for the server benchmarks: start one with `scripts/test-postgres-cluster "
                  "start` and put the URI it prints into SEBESTOY_BENCH_PG_URI"_s;
        return {};
    }
    // The files come first even when the database already exists, because the database's name is
    // derived from the folder's name. rootPath() also clears the error of an earlier attempt.
    const QString folder = rootPath(fileScaleOf(s));
    if (folder.isEmpty())
        return {};
    auto address = data::parseServerAddress(admin);
    if (!address) {
        m_error = address.error().text;
        return {};
    }
    // One database per generated root: its name follows the cache folder's, which names the
    // generator's version, seed and sizes.
    const QString name = u"sebestoy_bench_"_s
        + QString::fromLatin1(QCryptographicHash::hash(QFileInfo(folder).fileName().toUtf8(), QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(16));
    // The paths from the settings are the base; clearing the folder and setting the URI turns them
    // into a root that lives on the server alone.
    data::DataRoot target = shell::readPaths(shell::SettingsStore(), QString());
    target.folder.clear();
    target.serverUri = databaseUri(*address, name);

    auto adminConnection = data::connectToServer(data::DataRoot::at(admin));
    if (!adminConnection) {
        m_error = adminConnection.error().text;
        return {};
    }
    auto server = data::Database::onSchema(*adminConnection, QString(), admin);
    auto exists = server->scalar(u"SELECT 1 FROM pg_catalog.pg_database WHERE datname = ?"_s, {name});
    if (!exists) {
        m_error = exists.error().text;
        return {};
    }
    // A database that holds all the contents is used as it stands, so a later run skips opening
    // the files and the push.
    if (exists->isValid()) {
        auto look = data::lookAtServer(target);
        if (look && look->contents == data::ServerContents::All)
            return target.serverUri;
        // A push cut short leaves nothing; anything else is not ours to keep.
        (void)server->run(u"DROP DATABASE "_s + data::quoteIdent(name));
    }
    // PostgreSQL takes no bound parameters in CREATE DATABASE or DROP DATABASE, so the name is
    // quoted into the text, while the lookup above could bind it. The name has 15 + 16 = 31
    // characters, well under the server's limit of 63 bytes.
    if (auto made = server->run(u"CREATE DATABASE "_s + data::quoteIdent(name)); !made) {
        m_error = made.error().text;
        return {};
    }
    data::DataRoot files = target;
    files.serverUri.clear();
    files.folder = folder;
    auto source = data::DataStore::open(files);
    if (!source) {
        m_error = source.error().text;
        return {};
    }
    logLine(u"pushing %1 to %2"_s.arg(folder, target.serverUri));
    QElapsedTimer took;
    took.start();
    const shell::Status pushed
        = data::pushDataRoot(**source, target, {}, [](const QString &table, qint64 rows, int done, int total) {
              // The callback may report the same table count several times; a line is logged when
              // `done` differs from the last one seen.
              static int last = -1;
              if (done != last)
                  logLine(u"  %1/%2 %3: %4 rows"_s.arg(done).arg(total).arg(table).arg(rows));
              last = done;
          });
    // After a failed push the database just created is dropped, with the outcome ignored, so that
    // a partial copy is not left for the next run to find.
    if (!pushed) {
        m_error = u"push to the server failed: "_s + pushed.error().text;
        (void)server->run(u"DROP DATABASE "_s + data::quoteIdent(name));
        return {};
    }
    // The planner's statistics, as the server's autovacuum would gather them in a while.
    if (auto look = data::lookAtServer(target))
        (void)data::Database::onSchema(look->connection, QString(), target.serverUri)->run(u"ANALYZE"_s);
    logLine(u"pushed in %1 s"_s.arg(double(took.elapsed()) / 1000, 0, 'f', 1));
    return target.serverUri;
}

quint64 Env::statementsSent()
{
    // The three databases may share one connection, and the set keeps it from being counted more
    // than once: with one shared connection that sent 40 statements the result is 40, not 120.
    std::set<data::Connection *> connections;
    for (data::Database *db : {&m_store->mainDatabase(), &m_store->productsDatabase(), &m_store->recipeDatabase()})
        connections.insert(db->sharedConnection().get());
    quint64 sent = 0;
    for (data::Connection *c : connections)
        sent += c->statementsSent;
    return sent;
}

bool Env::startProgram(Scale s)
{
    const QString root = onServer(s) ? serverRoot(s) : rootPath(s);
    if (root.isEmpty())
        return false;
    // Tear-down runs from user to used: child windows, main window, price lookup, store. The
    // lookup was built on the store and the settings, so it has to go before either is replaced.
    // From here until success the program counts as not running, and a refusal below leaves
    // store() and prices() without an object.
    closeChildren();
    m_main.reset();
    m_running = false;
    m_prices.reset();
    m_store.reset();
    shell::StartupOptions options;
    options.programFolder = m_scratch;
    options.lockFilePath = m_scratch + u"/sebestoy.lock"_s;
    std::optional<shell::StartupResult> started;
    if (onServer(s)) {
        // The start-up once it knows its data root, which for a server is all there is to it.
        auto settings = std::make_unique<shell::SettingsStore>();
        data::DataRoot server = shell::readPaths(*settings, m_scratch);
        server.folder.clear();
        server.serverUri = root;
        auto opened = shell::openDataRoot(std::move(settings), server);
        if (!opened) {
            m_error = u"start-up refused: "_s + opened.error().text;
            return false;
        }
        started = std::move(opened.value());
    } else {
        // The first argument stands for the program's name, as in a real command line; the root
        // follows in the /DIR: switch.
        started = shell::runStartup({u"sebestoy"_s, u"/DIR:"_s + root}, options);
    }
    if (!started) {
        m_error = u"start-up refused: "_s + takeMessages();
        return false;
    }
    m_menuVariantNames = started->menuVariantNames;
    m_settings = std::move(started->settings);
    m_store = std::move(started->store);
    m_prices = std::make_unique<catalogue::UnitPriceLookup>(*m_store, *m_settings);
    m_scale = s;
    m_facts = std::make_unique<RootFacts>(sizesOf(s));
    return true;
}

bool Env::use(Scale s)
{
    // Asking again for the scale that is already running costs nothing, so each benchmark can call
    // this first. startProgram() itself leaves m_running false, which makes the next use() start
    // afresh.
    if (m_running && m_scale == s)
        return true;
    if (!startProgram(s))
        return false;
    m_running = true;
    takeMessages();
    return true;
}

void Env::forget()
{
    // The store and settings stay open here; startProgram() replaces them later.
    closeChildren();
    m_main.reset();
    m_running = false;
}

void Env::shutdown()
{
    forget();
    m_prices.reset();
    m_store.reset();
    platform::setDialogs(nullptr);
}

std::unique_ptr<shell::MainWindow> Env::makeMainWindow()
{
    auto window = std::make_unique<shell::MainWindow>();
    // The factories capture `this` and read m_settings and m_store when a window is opened, not
    // when it is registered. A window therefore gets the store current at that moment, and must be
    // closed before startProgram() replaces it.
    window->registerWindow(u"Rename_Menu"_s, [this] { return new shell::MenuVariantsWindow(*m_settings); });
    window->registerWindow(u"menu"_s, [this] { return costing::createMenuWindow(*m_store, *m_settings); });
    window->registerWindow(u"Feat_Sys"_s, [this] { return new costing::SettingsWindow(*m_settings, m_store->units()); });
    window->registerWindow(u"base_prod"_s, [this] { return new catalogue::ProductCardWindow(*m_store, *m_settings); });
    window->registerWindow(u"Поставщики"_s,
                           [this] { return new catalogue::SuppliersWindow(*m_store, *m_settings); });
    window->registerWindow(u"real"_s, [this] { return new catalogue::PointsOfSaleWindow(m_store->pointsOfSale()); });
    window->showMaximized();
    return window;
}

shell::MainWindow &Env::mainWindow()
{
    if (!m_main) {
        m_main = makeMainWindow();
        settle();
    }
    return *m_main;
}

void Env::closeChildren()
{
    if (!m_main)
        return;
    // Closing may leave deletions queued as events; settle() delivers them, so that the windows
    // are gone when this returns.
    m_main->mdiArea()->closeAllSubWindows();
    settle();
}

QString Env::takeMessages()
{
    // Taking also empties the record. Two messages come back as "title: text | title: text", and
    // none as an empty string, which callers test for.
    QStringList texts;
    for (const auto &m : std::as_const(m_dialogs.messages))
        texts << m.title + u": "_s + m.text;
    m_dialogs.messages.clear();
    m_dialogs.inputs.clear();
    return texts.join(u" | "_s);
}

int Env::writtenWorkbooks() const
{
    return int(QDir(m_outputFolder).entryList({u"*.xlsx"_s}, QDir::Files).size());
}

void Env::clearOutputFolder()
{
    QDir out(m_outputFolder);
    // Removes every file, not just the workbooks that writtenWorkbooks() counts.
    for (const QString &f : out.entryList(QDir::Files))
        out.remove(f);
}

void settle()
{
    // processEvents() alone does not deliver deferred deletions when called outside a running
    // event loop, so they are sent explicitly. Handling one round can post new events, hence three
    // rounds.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

double peakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in KiB, so 256000 becomes 250.0 MiB. It is a high-water mark: memory
    // given back does not lower it.
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace bench
