// Database files that are damaged, not databases at all, read-only, or locked by another
// process for longer than the busy timeout: the program says so in a message that names the
// file, and the files stay exactly as they were.

#include "ChildRun.h"
#include "Kitchen.h"
#include "Permissions.h"

#include "menu/AddDish.h"
#include "menu/MenuStore.h"
#include "model/Composition.h"
#include "platform/Dialogs.h"
#include "shell/ui/DesktopStartup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

const QDate kDate(2024, 6, 14);
constexpr char kLockVar[] = "SEBESTOY_LOCK_FILE";
constexpr char kLockModeVar[] = "SEBESTOY_LOCK_MODE";

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

class DatabaseFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kitchen.addStandardRecipes();
        model::Composition c{kVariants};
        double out = 0;
        ASSERT_TRUE(kitchen.menu().addDish(c, u"Борщ"_s, kBaseTable, out, 1, 2, kDate)) << messagesOf(dialogs);
        ASSERT_EQ(kitchen.menu().saveVariant(c, kDate, 2, 1), MenuCalls::Saved::Saved);
        kitchen.closeStore();
        dialogs.clear();
        files = {kitchen.root->dbPath(data::DbFile::Main), kitchen.root->dbPath(data::DbFile::Products),
                 kitchen.root->dbPath(data::DbFile::BlList)};
    }

    QString dbFolder() const { return kitchen.root->dataRoot().dbFolderPath(); }

    // The folder listing and every file's bytes. An empty journal or WAL file that SQLite
    // leaves beside a database when a process holding it is killed carries nothing.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> s;
        for (const QString &name : QDir(dbFolder()).entryList(QDir::Files | QDir::Hidden)) {
            const QByteArray bytes = bytesOf(dbFolder() + u'/' + name);
            const bool sideFile = name.endsWith(u"-wal"_s) || name.endsWith(u"-journal"_s) || name.endsWith(u"-shm"_s);
            if (!(sideFile && bytes.isEmpty()))
                s[name] = bytes;
        }
        return s;
    }

    bool startProgram()
    {
        shell::StartupOptions o;
        o.programFolder = kitchen.root->path();
        o.lockFilePath = lockDir.filePath(u"sebestoy.lock"_s);
        const QString root = kitchen.root->path();
        return shell::runStartup({u"sebestoy"_s, u"/DIR:"_s + root}, o).has_value();
    }

    // The one message of a refused start: the error box naming `file`, with `reason`.
    void expectRefusal(const QString &file, const QString &reason)
    {
        ASSERT_EQ(dialogs.messages.size(), 1) << messagesOf(dialogs);
        const auto &m = dialogs.messages[0];
        EXPECT_EQ(m.icon, platform::Icon::Error);
        EXPECT_TRUE(m.text.contains(file)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(reason, Qt::CaseInsensitive)) << m.text.toStdString();
    }

    Kitchen kitchen;
    platform::ScopedRecordingDialogs dialogs;
    QTemporaryDir lockDir;
    QStringList files;
};

} // namespace

TEST_F(DatabaseFaults, DamagedOrForeignFilesStopTheStartNamingTheFile)
{
    const struct
    {
        const char *what;
        std::function<QByteArray(const QByteArray &)> damage;
        QString reason;
    } cases[] = {
        {"a text file", [](const QByteArray &) { return QByteArray("Это не база данных.\n"); },
         u"не является базой данных"_s},
        {"an empty file", [](const QByteArray &) { return QByteArray(); }, u"пуст"_s},
        {"half of the first page", [](const QByteArray &b) { return b.left(2048); }, u"Не удалось открыть"_s},
        {"a damaged header", [](const QByteArray &b) { return b.left(16) + QByteArray(84, '\xff') + b.mid(100); },
         u"Не удалось открыть"_s},
        {"a damaged schema page", [](const QByteArray &b) { return b.left(100) + QByteArray(3996, '\x5a') + b.mid(4096); },
         u"malformed"_s},
        {"an old Access file",
         [](const QByteArray &) { return QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'); },
         u"import"_s},
    };
    int i = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case damages another of the three files in turn.
        const QString file = files[i++ % 3];
        const QByteArray good = bytesOf(file);
        writeBytes(file, k.damage(good));
        const QMap<QString, QByteArray> before = snapshot();
        dialogs.clear();
        EXPECT_FALSE(startProgram());
        expectRefusal(file, k.reason);
        EXPECT_EQ(snapshot(), before) << "the files were changed";
        writeBytes(file, good);
    }
    dialogs.clear();
    EXPECT_TRUE(startProgram()) << messagesOf(dialogs);
}

TEST_F(DatabaseFaults, ReadOnlyFilesStopTheStartNamingTheFileAndStayAsTheyWere)
{
    // Read-only files in a read-only folder (a share or a medium mounted read-only): the engine
    // cannot keep its WAL index beside them, so the start stops with the error box naming the
    // first file it opens; the files are never changed and nothing is added beside them.
    for (const QString &f : files)
        ASSERT_TRUE(QFile::setPermissions(f, kReadOnlyFile));
    ASSERT_TRUE(QFile::setPermissions(dbFolder(), kReadOnlyFolder));
    {
        ScopedFilePermissions respect;
        const QMap<QString, QByteArray> before = snapshot();
        EXPECT_FALSE(startProgram());
        expectRefusal(files[0], u"attempt to write a readonly database"_s);
        kitchen.closeStore();
        EXPECT_EQ(snapshot(), before);
    }
    QFile::setPermissions(dbFolder(), kWritableFolder);
    for (const QString &f : files)
        QFile::setPermissions(f, kWritableFile);
}

// Not a test of its own: holds a lock on a database file until killed. "exclusive": the file
// for this process alone, no reader either; "write": a write transaction, as another copy of
// the program in the middle of a long save.
TEST(DatabaseLock, ChildHoldsTheLock)
{
    const QString file = qEnvironmentVariable(kLockVar);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of the lock test";
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"lock-holder"_s);
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    if (qEnvironmentVariable(kLockModeVar) == u"exclusive"_s) {
        ASSERT_TRUE(q.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s));
        ASSERT_TRUE(q.exec(u"BEGIN EXCLUSIVE"_s));
    } else {
        ASSERT_TRUE(q.exec(u"BEGIN IMMEDIATE"_s));
    }
    ASSERT_TRUE(q.exec(u"UPDATE Menu SET Kol = Kol"_s)) << q.lastError().text().toStdString();
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

TEST_F(DatabaseFaults, AFileLockedLongerThanTheBusyTimeoutIsReportedAndNothingChanges)
{
    const QMap<QString, QByteArray> before = snapshot();
    auto holdLock = [&](const QString &mode) {
        QProcessEnvironment vars;
        vars.insert(QString::fromLatin1(kLockVar), files[0]);
        vars.insert(QString::fromLatin1(kLockModeVar), mode);
        std::unique_ptr<QProcess> holder = startChildTest(u"DatabaseLock.ChildHoldsTheLock"_s, vars);
        QByteArray out;
        EXPECT_TRUE(waitForOutput(*holder, "locked", 30000, &out)) << holder->readAllStandardError().constData();
        return holder;
    };

    // The busy timeout (5 s) measured, with room for a loaded machine: a wait that is not there,
    // or one that repeats, is outside.
    auto expectBusyTimeout = [](const QElapsedTimer &waited) {
        const qint64 ms = waited.elapsed();
        EXPECT_TRUE(ms >= 4000 && ms <= 8000) << "waited " << ms << " ms";
    };

    // Another process has the main file to itself: the start waits the busy timeout, then
    // stops with the error box naming the file.
    {
        std::unique_ptr<QProcess> holder = holdLock(u"exclusive"_s);
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(startProgram());
        expectBusyTimeout(waited);
        expectRefusal(files[0], u"locked"_s);
        holder->kill();
        holder->waitForFinished(10000);
    }
    EXPECT_EQ(snapshot(), before);

    // The program runs when another process starts a long write: saving waits the busy
    // timeout, then fails with its message naming the file; the menu saved earlier stays.
    dialogs.clear();
    ASSERT_TRUE(startProgram()) << messagesOf(dialogs);
    model::Composition c{kVariants};
    double dish = 0;
    ASSERT_TRUE(kitchen.menu().addDish(c, u"Пюре"_s, kBaseTable, dish, 1, 2, kDate)) << messagesOf(dialogs);
    {
        std::unique_ptr<QProcess> holder = holdLock(u"write"_s);
        dialogs.clear();
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(kitchen.menu().saveVariant(c, kDate, 2, 1), MenuCalls::Saved::Failed);
        expectBusyTimeout(waited);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().text.contains(u"locked"_s)) << messagesOf(dialogs);
        EXPECT_TRUE(dialogs.messages.last().text.contains(files[0])) << messagesOf(dialogs);
        holder->kill();
        holder->waitForFinished(10000);
    }
    model::Composition loaded{kVariants};
    ASSERT_TRUE(kitchen.menu().loadMenu(loaded, kDate, 2));
    ASSERT_EQ(loaded.dishCount(), 1);
    EXPECT_EQ(loaded.dishes(1).first().name, u"Борщ"_s);
    kitchen.closeStore();
    EXPECT_EQ(snapshot(), before);
}
