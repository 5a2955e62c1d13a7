#include "QStringPrinter.h"
#include "data/Cursor.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/startup/Startup.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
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
    void TearDown() override
    {
        releaseInstanceLock();
        data::DB_Init();
    }

    bool start(const QString &dataRoot)
    {
        return runStartup({u"sebestoy"_s, u"/DIR:"_s + dataRoot}, m_options);
    }

    QTemporaryDir m_program;
    QTemporaryDir m_runtime;
    StartupOptions m_options;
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
        {{}, nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QString> root = dataRootFromWords(c.words, prog);
        ASSERT_EQ(root.has_value(), c.root != nullptr) << c.words.join(u' ').toStdString();
        if (root) {
            EXPECT_EQ(*root, QString::fromUtf16(c.root)) << c.words.join(u' ').toStdString();
        }
    }
    EXPECT_EQ(dataRootFromWords({u"/DIR:x"_s}, u"/"_s), u"/x"); // no double separator
}

TEST_F(Startup, CommandLineRootIsNotStored)
{
    appState().programFolder = m_program.path();
    ReadPaths();
    ParseCommandLine({u"/DIR:/elsewhere"_s});
    EXPECT_EQ(appState().dataRoot, u"/elsewhere");
    EXPECT_EQ(Param_Get(SectionData, u"Dir_book"_s, u"absent"_s), u"absent");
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
    appState().programFolder = m_program.path();
    ReadPaths();
    const AppState &s = appState();
    EXPECT_EQ(s.dbFolderPath(), m_program.path() + u"/MV_Bases/DB"_s);
    EXPECT_EQ(s.mainBasePath(), m_program.path() + u"/MV_Bases/DB/db101.sqlite"_s);
    EXPECT_EQ(s.prodBaseFile, u"db011.sqlite");
    EXPECT_EQ(s.blBaseFile, u"bl_base.sqlite");
    EXPECT_EQ(s.templatesPath(), m_program.path() + u"/MV_Bases/Шаблоны"_s);
    EXPECT_EQ(s.realTable, u"dt103");
    EXPECT_EQ(s.priceTable, u"dt102");

    // The price table renamed: the points of sale keep their own table.
    Param_Save(SectionProd, u"tbProdCalc"_s, u"prices"_s);
    Param_Save(SectionProd, u"tbReal"_s, u"points"_s);
    Param_Save(SectionData, u"Dir_book"_s, u"/data/root"_s);
    Param_Save(SectionCalc, u"NameBase"_s, u"main.sqlite"_s);
    Param_Save(SectionBl, u"Table_Bl_Bases"_s, u"Bases"_s);
    ReadPaths();
    EXPECT_EQ(s.priceTable, u"prices");
    EXPECT_EQ(s.realTable, u"points");
    EXPECT_EQ(s.mainBasePath(), u"/data/root/DB/main.sqlite");
    EXPECT_EQ(s.blBasesTable, u"Bases");
    Param_Del(SectionProd, u"tbReal"_s);
    ReadPaths();
    EXPECT_EQ(s.realTable, u"dt103");
}

TEST_F(Startup, LayoutParamsKeepTheirDefaultsForTextThatIsNoNumber)
{
    ReadLayoutParams();
    EXPECT_EQ(appState().layout.firstRow, 10);
    EXPECT_EQ(appState().layout.priceColumn, 10);
    EXPECT_TRUE(appState().layout.boldGroups);
    Param_Save(SectionLayout, u"ПерваяСтрока"_s, u"12"_s);
    Param_Save(SectionLayout, u"КолонкаИмя"_s, u"три"_s);
    Param_Save(SectionLayout, u"ВыделятьЖГруппы"_s, u"False"_s);
    ReadLayoutParams();
    EXPECT_EQ(appState().layout.firstRow, 12);
    EXPECT_EQ(appState().layout.nameColumn, 2);
    EXPECT_FALSE(appState().layout.boldGroups);
}

TEST_F(Startup, CheckBasesWantsAllThreeFiles)
{
    testenv::TempDataRoot root;
    EXPECT_TRUE(CheckBases());
    for (const QString &file : {appState().mainBaseFile, appState().prodBaseFile, appState().blBaseFile}) {
        const QString path = root.dbPath(file);
        ASSERT_TRUE(QFile::rename(path, path + u".away"_s));
        EXPECT_FALSE(CheckBases()) << file.toStdString();
        ASSERT_TRUE(QFile::rename(path + u".away"_s, path));
    }
    ASSERT_TRUE(QFile::remove(root.dbPath(appState().prodBaseFile)));
    ASSERT_TRUE(QDir().mkdir(root.dbPath(appState().prodBaseFile))); // a folder is no file
    EXPECT_FALSE(CheckBases());
}

TEST_F(Startup, OpensTheThreeFilesInOrderAndReadsOffsetAndVariants)
{
    testenv::TempDataRoot root(17);
    appState().codeOffset = 0;
    platform::ScopedRecordingDialogs dialogs;
    ASSERT_TRUE(start(root.path()));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(appState().dataRoot, root.path());
    EXPECT_EQ(data::DB_ConnectionCount(), 3);
    EXPECT_EQ(data::DB_CurrentConnection(), data::kConnBl);
    EXPECT_EQ(data::DB_Database(data::kConnMain).databaseName(), root.dbPath(u"db101.sqlite"_s));
    EXPECT_EQ(data::DB_Database(data::kConnProducts).databaseName(), root.dbPath(u"db011.sqlite"_s));
    EXPECT_EQ(data::DB_Database(data::kConnBl).databaseName(), root.dbPath(u"bl_base.sqlite"_s));
    EXPECT_EQ(appState().codeOffset, 17);
    EXPECT_EQ(appState().menuVariantNames.size(), 3);
}

TEST_F(Startup, MissingFileEndsTheStartWithTheErrorBox)
{
    testenv::TempDataRoot root;
    ASSERT_TRUE(QFile::remove(root.dbPath(appState().blBaseFile)));
    platform::ScopedRecordingDialogs dialogs;
    EXPECT_FALSE(start(root.path()));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Меновар");
    EXPECT_EQ(dialogs.messages[0].text, u"Нет полного комплекта баз\nStart_UP\nMain\nКод: 0");
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(data::DB_ConnectionCount(), 0);
    EXPECT_TRUE(appState().menuVariantNames.isEmpty());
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
        const QString path = root.dbPath(appState().prodBaseFile);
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
        EXPECT_EQ(data::DB_ConnectionCount(), 0) << c.what;
        // The file is left as it was.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << c.what;
        releaseInstanceLock();
    }
}

TEST_F(Startup, SecondCopyAsksAndEndsOnNo)
{
    testenv::TempDataRoot root;
    QLockFile other(m_options.lockFilePath);
    ASSERT_TRUE(other.tryLock(0));

    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        data::DB_Init();
        platform::ScopedRecordingDialogs dialogs;
        dialogs.answers = {answer};
        EXPECT_EQ(start(root.path()), answer == platform::Answer::Yes);
        ASSERT_GE(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, u"Ошибка");
        EXPECT_EQ(dialogs.messages[0].text, u"Программа уже запущена! Продолжить загрузку дополнительнй копии?");
        EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
        EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
        EXPECT_EQ(dialogs.messages.size(), 1);
        // "No" ends before anything is read.
        EXPECT_EQ(data::DB_ConnectionCount(), answer == platform::Answer::Yes ? 3 : 0);
    }
}

TEST_F(Startup, FirstCopyAsksNothingAndHoldsTheLock)
{
    testenv::TempDataRoot root;
    platform::ScopedRecordingDialogs dialogs;
    ASSERT_TRUE(start(root.path()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QLockFile second(m_options.lockFilePath);
    EXPECT_FALSE(second.tryLock(0));
    releaseInstanceLock();
    EXPECT_TRUE(second.tryLock(0));
}
