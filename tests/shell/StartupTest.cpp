// The start-up: the data root from the settings and "/DIR:", the check and the opening of the
// three files, the layout and variant names it hands on, the second-copy question and the error box.
#include "fixtures/EngineRoot.h"
#include "fixtures/QStringPrinter.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/startup/Startup.h"
#include "shell/ui/DesktopStartup.h"
#include "shell/ui/FirstStartDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

namespace {

class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        ASSERT_TRUE(m_runtime.isValid());
        m_options.programFolder = m_program.path();
        m_options.lockFilePath = m_runtime.path() + u"/sebestoy.lock"_s;
    }

    // These roots have their database files, or some of them: the first-start offer must not come.
    std::optional<StartupResult> start(const QString &dataRoot)
    {
        QObject context;
        QTimer::singleShot(0, &context, [] {
            if (auto *offer = qobject_cast<FirstStartDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the first-start offer came";
                offer->reject();
            }
        });
        return runStartup({u"sebestoy"_s, u"/DIR:"_s + dataRoot}, m_options);
    }

    QTemporaryDir m_program;
    QTemporaryDir m_runtime;
    StartupOptions m_options;
    SettingsStore m_settings;
};

void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST_F(Startup, DirWordSetsTheDataRootForTheRun)
{
    struct Case { QStringList words; const char16_t *root; };
    const QString prog = u"/opt/prog"_s;
    const Case cases[] = {
        {{u"/DIR:/srv/data/"_s}, u"/srv/data"},             // one trailing separator removed
        {{u"/DIR:/srv/data//"_s}, u"/srv/data/"},           // only one
        {{u"/dir:/Srv/Data"_s}, u"/Srv/Data"},              // prefix in any case, path as typed
        {{u"/Dir:Data"_s}, u"/opt/prog/Data"},              // relative to the program folder
        {{u"/DIR:../Базы"_s}, u"/opt/prog/../Базы"},
        {{u"/DIR:/"_s}, u"/"},                              // the root folder stays a folder
        {{u"/DIR:"_s}, nullptr},                            // alone: ignored
        {{u"/FUNC"_s, u"DIR:/x"_s, u"-DIR:/y"_s}, nullptr}, // other words have no effect
        {{u"/DIR:/a"_s, u"/FUNC"_s, u"/DIR:/b"_s}, u"/b"},  // the last one wins
        {{u"/DIR:/a"_s, u"/DIR:"_s}, u"/a"},
        // A server data root's URI is kept as it is, not taken for a relative folder.
        {{u"/DIR:postgresql://кухня@db.example:5433/menu?sslmode=require"_s},
         u"postgresql://кухня@db.example:5433/menu?sslmode=require"},
        {{u"/dir:postgres:///menu?host=/run/postgresql"_s}, u"postgres:///menu?host=/run/postgresql"},
        {{}, nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QString> root = parseCommandLine(c.words, prog).dataRoot;
        ASSERT_EQ(root.has_value(), c.root != nullptr) << c.words.join(u' ').toStdString();
        if (root) {
            EXPECT_EQ(*root, QString::fromUtf16(c.root)) << c.words.join(u' ').toStdString();
        }
    }
    EXPECT_EQ(parseCommandLine({u"/DIR:x"_s}, u"/"_s).dataRoot, u"/x"); // no double separator
}

// The desktop program on a server data root, named on its command line or in Data/Dir_book.
TEST_F(Startup, AServerUriOpensTheServerDataRootAndAFailureNamesTheServerButNeverAPassword)
{
    SEBESTOY_SKIP_WITHOUT_SERVER();
    auto server = testenv::EngineRoot::make(data::Engine::Postgres, 17);
    ASSERT_TRUE(server);
    const QString uri = server->dataRoot().serverUri;
    platform::ScopedRecordingDialogs dialogs;
    for (const bool fromSettings : {false, true}) {
        SCOPED_TRACE(fromSettings ? "Data/Dir_book" : "/DIR:");
        std::optional<StartupResult> started;
        if (fromSettings) {
            m_settings.setText(u"Data"_s, u"Dir_book"_s, uri);
            started = runStartup({u"sebestoy"_s}, m_options);
        } else {
            started = start(uri);
        }
        ASSERT_TRUE(started) << dialogs.lastText().toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
        EXPECT_EQ(started->dataRoot().serverUri, uri);
        ASSERT_TRUE(started->store->isServer());
        EXPECT_EQ(started->store->recipes().codeOffset(), 17);
        EXPECT_TRUE(started->store->templates().onServer()) << "every kitchen prints the server's forms";
        EXPECT_TRUE(started->store->templates().read(u"calc.xltx"_s));
    }
    m_settings.remove(u"Data"_s, u"Dir_book"_s);

    struct Case
    {
        QString uri;
        QString shown;     // the message holds it
        QString neverShown;
    };
    const QString name = server->server()->name();
    const QString missing = QString(uri).replace(name, name + u"_none"_s); // no such database
    const Case cases[] = {
        {u"postgresql://повар:секрет@db.example/menu"_s, u".pgpass"_s, u"секрет"_s},
        {missing, u"Не удалось подключиться к серверу базы данных «"_s + missing + u'»', QString()},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        EXPECT_FALSE(start(c.uri)) << c.uri.toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString text = dialogs.messages.first().text;
        EXPECT_TRUE(text.contains(c.shown)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(u"\nStart_UP\nMain\nКод: 0"_s)) << text.toStdString();
        if (!c.neverShown.isEmpty()) {
            EXPECT_FALSE(text.contains(c.neverShown)) << text.toStdString();
        }
    }
}

TEST_F(Startup, DefaultDataRootIsBesideTheProgramWhenThatFolderExists)
{
    const QString userRoot = userDataRoot();
    EXPECT_TRUE(userRoot.endsWith(u"/Меновар/MV_Bases"_s)) << userRoot.toStdString();
    EXPECT_FALSE(userRoot.startsWith(m_program.path()));

    EXPECT_EQ(defaultDataRoot(m_program.path()), userRoot);
    ASSERT_TRUE(QDir(m_program.path()).mkdir(u"MV_Bases"_s));
    EXPECT_EQ(defaultDataRoot(m_program.path()), m_program.path() + u"/MV_Bases"_s);
    EXPECT_EQ(defaultDataRoot(m_program.path() + u'/'), m_program.path() + u"/MV_Bases"_s);
}

TEST_F(Startup, ReadPathsTakesDefaultsAndTheStoredNames)
{
    ASSERT_TRUE(QDir(m_program.path()).mkdir(u"MV_Bases"_s));
    data::DataRoot root = readPaths(m_settings, m_program.path());
    EXPECT_EQ(root.dbFolderPath(), m_program.path() + u"/MV_Bases/DB"_s);
    EXPECT_EQ(root.dbPath(data::DbFile::Main), m_program.path() + u"/MV_Bases/DB/db101.sqlite"_s);
    EXPECT_EQ(root.files.products, u"db011.sqlite");
    EXPECT_EQ(root.files.recipeBases, u"bl_base.sqlite");
    EXPECT_EQ(root.templatesPath(), m_program.path() + u"/MV_Bases/Шаблоны"_s);
    EXPECT_EQ(root.tables.real, u"dt103");
    EXPECT_EQ(root.tables.price, u"dt102");
    EXPECT_EQ(root.tables.nakl, u"dt104");

    // The price table renamed: the points of sale keep their own table.
    m_settings.setText(u"Prod"_s, u"tbProdCalc"_s, u"prices"_s);
    m_settings.setText(u"Prod"_s, u"tbReal"_s, u"points"_s);
    m_settings.setText(u"Data"_s, u"Dir_book"_s, u"/data/root"_s);
    m_settings.setText(u"Calc"_s, u"NameBase"_s, u"main.sqlite"_s);
    m_settings.setText(u"Bl"_s, u"Table_Bl_Bases"_s, u"Bases"_s);
    root = readPaths(m_settings, m_program.path());
    EXPECT_EQ(root.tables.price, u"prices");
    EXPECT_EQ(root.tables.real, u"points");
    EXPECT_EQ(root.dbPath(data::DbFile::Main), u"/data/root/DB/main.sqlite");
    EXPECT_EQ(root.tables.blBases, u"Bases");
    m_settings.remove(u"Prod"_s, u"tbReal"_s);
    EXPECT_EQ(readPaths(m_settings, m_program.path()).tables.real, u"dt103");
}

TEST_F(Startup, LayoutKeepsItsDefaultsForTextThatIsNoNumber)
{
    EXPECT_EQ(readLayout(m_settings).firstRow, 10);
    EXPECT_EQ(readLayout(m_settings).priceColumn, 10);
    EXPECT_TRUE(readLayout(m_settings).boldGroups);
    m_settings.setText(u"ШаблонМеню"_s, u"ПерваяСтрока"_s, u"12"_s);
    m_settings.setText(u"ШаблонМеню"_s, u"КолонкаИмя"_s, u"три"_s);
    m_settings.setText(u"ШаблонМеню"_s, u"ВыделятьЖГруппы"_s, u"False"_s);
    const MenuLayout layout = readLayout(m_settings);
    EXPECT_EQ(layout.firstRow, 12);
    EXPECT_EQ(layout.nameColumn, 2);
    EXPECT_FALSE(layout.boldGroups);
}

TEST_F(Startup, CheckDatabasesWantsAllThreeFiles)
{
    testenv::TempDataRoot temp;
    data::DataRoot root = readPaths(m_settings, m_program.path());
    root.folder = temp.path();
    EXPECT_TRUE(checkDatabases(root));
    for (data::DbFile file : {data::DbFile::Main, data::DbFile::Products, data::DbFile::BlList}) {
        const QString path = root.dbPath(file);
        ASSERT_TRUE(QFile::rename(path, path + u".away"_s));
        const Status present = checkDatabases(root);
        ASSERT_FALSE(present) << path.toStdString();
        EXPECT_EQ(present.error().text, u"Нет полного комплекта баз");
        EXPECT_EQ(present.error().subject, path);
        ASSERT_TRUE(QFile::rename(path + u".away"_s, path));
    }
    const QString products = root.dbPath(data::DbFile::Products);
    ASSERT_TRUE(QFile::remove(products));
    ASSERT_TRUE(QDir().mkdir(products)); // a folder is no file
    EXPECT_FALSE(checkDatabases(root));
}

TEST_F(Startup, OpensTheThreeFilesAndHandsOnTheOffsetLayoutAndVariants)
{
    testenv::TempDataRoot root(17);
    m_settings.setText(u"ШаблонМеню"_s, u"ПерваяСтрока"_s, u"12"_s);
    platform::ScopedRecordingDialogs dialogs;
    std::optional<StartupResult> started = start(root.path());
    ASSERT_TRUE(started);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(started->dataRoot().folder, root.path());
    data::DataStore &store = *started->store;
    EXPECT_EQ(store.mainDatabase().connection().databaseName(), root.dbPath(u"db101.sqlite"_s));
    EXPECT_EQ(store.productsDatabase().connection().databaseName(), root.dbPath(u"db011.sqlite"_s));
    EXPECT_EQ(store.recipeDatabase().connection().databaseName(), root.dbPath(u"bl_base.sqlite"_s));
    EXPECT_EQ(store.recipes().codeOffset(), 17);
    EXPECT_EQ(started->layout.firstRow, 12);
    EXPECT_EQ(started->menuVariantNames,
              (QStringList{u"Основное меню"_s, u"Диетическое меню"_s, u"Банкетное меню"_s}));
    ASSERT_TRUE(started->settings);
    EXPECT_TRUE(started->settings->contains(u"Calc"_s, u"Menu1"_s));
    // The root came from the command line: nothing is stored.
    EXPECT_FALSE(started->settings->contains(u"Data"_s, u"Dir_book"_s));
}

TEST_F(Startup, MissingFileEndsTheStartWithTheErrorBox)
{
    testenv::TempDataRoot root;
    ASSERT_TRUE(QFile::remove(root.dbPath(u"bl_base.sqlite"_s)));
    platform::ScopedRecordingDialogs dialogs;
    EXPECT_FALSE(start(root.path()));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Меновар");
    EXPECT_EQ(dialogs.messages[0].text, u"Нет полного комплекта баз\nStart_UP\nMain\nКод: 0");
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(testenv::openConnectionCount(), 0);
}

TEST_F(Startup, AnImportRunningOnTheDataRootStopsTheStartAndTheProgramHoldsTheRootWhileItRuns)
{
    testenv::TempDataRoot root;
    {
        DataRootLock import;
        ASSERT_EQ(import.tryLock(root.path(), DataRootLock::Mode::Exclusive), DataRootLock::Outcome::Held);
        platform::ScopedRecordingDialogs dialogs;
        EXPECT_FALSE(start(root.path()));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.lastText().startsWith(u"Идёт импорт данных в корень данных"_s)) << dialogs.lastText().toStdString();
    }
    platform::ScopedRecordingDialogs dialogs;
    std::optional<StartupResult> started = start(root.path());
    ASSERT_TRUE(started);
    DataRootLock import;
    EXPECT_EQ(import.tryLock(root.path(), DataRootLock::Mode::Exclusive), DataRootLock::Outcome::Busy);
    started.reset();
    EXPECT_EQ(import.tryLock(root.path(), DataRootLock::Mode::Exclusive), DataRootLock::Outcome::Held);
}

TEST_F(Startup, FileThatCannotBeOpenedIsNamedWithTheReason)
{
    struct Case { const char *what; QByteArray bytes; const char16_t *says; };
    QByteArray jet(256, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    const Case cases[] = {
        {"text", QByteArray("this is not a database, just some words of text"), u"SQLite"},
        {"empty", QByteArray(), u"пуст"},
        {"damaged", QByteArray(), u"malformed"}, // a real file with its schema page overwritten
        {"access", jet, u"sebestoy-cli import"},
    };
    for (const Case &c : cases) {
        testenv::resetProcess();
        testenv::TempDataRoot root;
        const QString path = root.dbPath(u"db011.sqlite"_s);
        QByteArray bytes = c.bytes;
        if (qstrcmp(c.what, "damaged") == 0) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
            ASSERT_GT(bytes.size(), 600);
            bytes.replace(100, 500, QByteArray(500, '\xff'));
        }
        overwrite(path, bytes);
        platform::ScopedRecordingDialogs dialogs;
        EXPECT_FALSE(start(root.path())) << c.what;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        const QString text = dialogs.messages[0].text;
        EXPECT_EQ(dialogs.messages[0].title, u"Меновар") << c.what;
        EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error) << c.what;
        EXPECT_TRUE(text.contains(path)) << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.says), Qt::CaseInsensitive)) << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.endsWith(u"\nStart_UP\nMain\nКод: 0"_s)) << c.what << ": " << text.toStdString();
        EXPECT_EQ(testenv::openConnectionCount(), 0) << c.what;
        // The file is left as it was.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << c.what;
    }
}

TEST_F(Startup, SecondCopyAsksAndEndsOnNo)
{
    testenv::TempDataRoot root;
    QLockFile other(m_options.lockFilePath);
    ASSERT_TRUE(other.tryLock(0));

    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        platform::ScopedRecordingDialogs dialogs;
        dialogs.answers = {answer};
        const std::optional<StartupResult> started = start(root.path());
        EXPECT_EQ(started.has_value(), answer == platform::Answer::Yes);
        ASSERT_GE(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, u"Ошибка");
        EXPECT_EQ(dialogs.messages[0].text, u"Программа уже запущена! Продолжить загрузку дополнительнй копии?");
        EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
        EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
        EXPECT_EQ(dialogs.messages.size(), 1);
        // "No" ends before anything is read.
        EXPECT_EQ(testenv::openConnectionCount(), answer == platform::Answer::Yes ? 3 : 0);
        if (started) {
            EXPECT_FALSE(started->instanceLock) << "the lock stays the first copy's";
        }
    }
}

TEST_F(Startup, FirstCopyAsksNothingAndHoldsTheLockWhileItRuns)
{
    testenv::TempDataRoot root;
    platform::ScopedRecordingDialogs dialogs;
    std::optional<StartupResult> started = start(root.path());
    ASSERT_TRUE(started);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QLockFile second(m_options.lockFilePath);
    EXPECT_FALSE(second.tryLock(0));
    started.reset();
    EXPECT_TRUE(second.tryLock(0));
}
