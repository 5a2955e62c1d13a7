// A database object of either engine: statements with bound values, errors that name the file
// (or server), transactions that are whole or not at all, statements that never hold a read
// snapshot open, and on a server a connection that comes back after the link was lost.

#include "data/Connection.h"
#include "data/Database.h"
#include "data/DatabaseFile.h"
#include "fixtures/EngineRoot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the same checks on a database object of either engine, chosen by the test parameter. SetUp
// prepares a new SQLite file or a temporary server database, keeps its location in path, and
// creates table t in it. open() can be called again for a second, independent connection to the
// same data, which the tests on snapshots and change marks use as the other party. Results come
// back as values or errors, so a test first checks that a call succeeded and then looks at its
// value.
class DatabaseTest : public ::testing::TestWithParam<data::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == data::Engine::Postgres) {
            SEBESTOY_SKIP_WITHOUT_SERVER();
            server = std::make_unique<testenv::TempServerDatabase>();
            ASSERT_TRUE(server->isValid());
            // From here path is the server's address and no longer a file name; open() and the
            // error checks use it for both engines.
            path = server->uri();
        } else {
            ASSERT_TRUE(dir.isValid());
            path = dir.filePath(u"test.sqlite"_s);
        }
        db = open();
        ASSERT_TRUE(db);
        // One definition in SQLite's wording serves both engines. Postgres does not know
        // AUTOINCREMENT, so createTable has to adapt the type.
        ASSERT_TRUE(data::createTable(*db, {u"t"_s,
                                            {{u"ID"_s, u"INTEGER PRIMARY KEY AUTOINCREMENT"_s},
                                             {u"name"_s, u"TEXT"_s},
                                             {u"n"_s, u"REAL"_s}},
                                            {}}));
    }

    // Reports a failed opening as a test failure and returns null, so callers still have to assert
    // the pointer before using it.
    std::unique_ptr<data::Database> open()
    {
        if (GetParam() == data::Engine::Postgres) {
            auto connection = data::Connection::openServer(*data::parseServerAddress(path));
            EXPECT_TRUE(connection.ok()) << connection.error().text.toStdString();
            if (!connection)
                return nullptr;
            return data::Database::onSchema(*connection, u"public"_s, path);
        }
        auto opened = data::Database::openPlainFile(path);
        EXPECT_TRUE(opened.ok()) << opened.error().text.toStdString();
        return opened ? std::move(opened.value()) : nullptr;
    }

    // Reads the names in insertion order. ID is quoted because Postgres folds unquoted names to
    // lower case and would look for id.
    QStringList names(data::Database &d)
    {
        QStringList out;
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(d.select(u"SELECT name FROM t ORDER BY \"ID\""_s, {}, [&](const data::Database::Row &r) {
            out << r.text(0);
        }));
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<testenv::TempServerDatabase> server;
    QString path;
    // Declared last and so destroyed first: the connection closes before the server database or
    // the temporary folder is removed.
    std::unique_ptr<data::Database> db;
};

// insert() returns the new key, and exec() the number of rows changed. The second name contains
// SQL that would drop the table if it were pasted into the text; bound, it is stored as plain
// characters.
TEST_P(DatabaseTest, StatementsTakeTheirValuesBoundAndAreReused)
{
    const QString insert = u"INSERT INTO t (name, n) VALUES (?, ?)"_s;
    auto first = db->insert(insert, {u"Картофель"_s, 1.5});
    auto second = db->insert(insert, {u"x'); DROP TABLE t; --"_s, QVariant()});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*second, *first + 1);
    EXPECT_EQ(names(*db), (QStringList{u"Картофель"_s, u"x'); DROP TABLE t; --"_s}));

    auto changed = db->exec(u"UPDATE t SET n = ? WHERE n IS NULL"_s, {2.5});
    ASSERT_TRUE(changed);
    // Only the second row was inserted with a Null n, so one row changes.
    EXPECT_EQ(*changed, 1);

    // Two kinds of nothing have to stay distinct: a missing row gives an invalid value, a stored
    // Null a valid one that is null.
    auto none = db->scalar(u"SELECT name FROM t WHERE \"ID\" = ?"_s, {999});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isValid()) << "no row is an invalid value";
    ASSERT_TRUE(db->run(u"INSERT INTO t (name) VALUES (NULL)"_s));
    auto null = db->scalar(u"SELECT name FROM t WHERE name IS NULL"_s);
    ASSERT_TRUE(null);
    EXPECT_TRUE(null->isValid() && null->isNull()) << "a Null value is a valid null value";
}

// The message has to say where it happened and what the engine objected to, because a user may
// have several bases open.
TEST_P(DatabaseTest, AFailedStatementNamesTheFileAndTheEngineReason)
{
    auto bad = db->exec(u"UPDATE missing SET x = 1"_s);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().text.contains(path)) << bad.error().text.toStdString();
    EXPECT_TRUE(bad.error().text.contains(u"missing"_s)) << bad.error().text.toStdString();
    EXPECT_EQ(bad.error().subject, path);

    // SQLite creates a missing file but not missing folders, which makes this path certain to
    // fail.
    if (GetParam() == data::Engine::Sqlite) {
        auto missing = data::Database::openPlainFile(dir.filePath(u"нет/такой/папки.sqlite"_s));
        ASSERT_FALSE(missing);
        EXPECT_TRUE(missing.error().text.contains(u"нет/такой/папки.sqlite"_s));
    }
}

// Covers the ways a transaction can end: leaving the scope, an inner rollback, an error returned
// from inTransaction, and a commit. The first three must leave the table empty, so each part
// starts from no rows.
TEST_P(DatabaseTest, TransactionsAreWholeOrNotAtAll)
{
    {
        data::Transaction t(*db);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(db->exec(u"INSERT INTO t (name) VALUES ('отменено')"_s));
    } // out of scope uncommitted: rolled back
    EXPECT_TRUE(names(*db).isEmpty());

    {
        data::Transaction outer(*db);
        ASSERT_TRUE(db->exec(u"INSERT INTO t (name) VALUES ('внешняя')"_s));
        {
            data::Transaction inner(*db);
            ASSERT_TRUE(inner.started());
            ASSERT_TRUE(db->exec(u"INSERT INTO t (name) VALUES ('внутренняя')"_s));
            // The inner transaction has no separate undo. Its rollback condemns the outer one,
            // whose commit then fails and takes the outer row with it.
            inner.rollback();
        }
        EXPECT_FALSE(outer.commit()) << "an inner rollback spoils the whole transaction";
    }
    EXPECT_TRUE(names(*db).isEmpty());

    auto failed = data::inTransaction(*db, [&]() -> shell::Status {
        if (auto r = db->exec(u"INSERT INTO t (name) VALUES ('первая')"_s); !r)
            return r.error();
        // The first insert has succeeded by now; the returned error is what makes inTransaction
        // undo it.
        return db->exec(u"INSERT INTO missing VALUES (1)"_s).error();
    });
    EXPECT_FALSE(failed);
    EXPECT_TRUE(names(*db).isEmpty());

    EXPECT_TRUE(data::inTransaction(*db, [&]() -> shell::Status {
        data::Transaction nested(*db); // joins, its commit leaves the work to the outer one
        if (auto r = db->exec(u"INSERT INTO t (name) VALUES ('сохранено')"_s); !r)
            return r.error();
        return nested.commit();
    }));
    EXPECT_EQ(names(*db), QStringList{u"сохранено"_s});
}

// A SELECT that is not finished after its last row keeps its read transaction open, and later
// reads would go on seeing the old state. Reading 1, then 2 after the other connection's commit
// shows that kept statements are released.
TEST_P(DatabaseTest, AReadNeverKeepsAnotherConnectionsCommitOutOfSight)
{
    auto other = open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(db->exec(u"INSERT INTO t (name) VALUES ('a')"_s));
    const QString countSql = u"SELECT COUNT(*) FROM t"_s;
    EXPECT_EQ(db->scalar(countSql)->toInt(), 1);
    EXPECT_EQ(names(*db).size(), 1);
    ASSERT_TRUE(other->exec(u"INSERT INTO t (name) VALUES ('b')"_s));
    EXPECT_EQ(db->scalar(countSql)->toInt(), 2) << "the kept statement was left holding its snapshot";
    EXPECT_EQ(names(*db).size(), 2);
}

// The mark lets rows read earlier be kept while nothing has changed. It must stay the same over
// reads and differ after any change, including one made by another connection; an unchanged mark
// would mean showing old rows.
TEST_P(DatabaseTest, TheChangeMarkMovesWithEveryChangeOfThisOrAnotherConnection)
{
    // The call can fail, or succeed with no mark. A failure is recorded as such; both then come
    // back as nullopt.
    auto mark = [](data::Database &d) {
        auto m = d.changeMark();
        EXPECT_TRUE(m) << m.error().text.toStdString();
        return m ? *m : std::nullopt;
    };
    const auto first = mark(*db);
    if (GetParam() == data::Engine::Postgres) {
        EXPECT_FALSE(first) << "a server keeps no mark: what was read is read again";
        return;
    }
    ASSERT_TRUE(first);
    auto other = open();
    ASSERT_TRUE(other);
    (void)names(*db);
    EXPECT_EQ(mark(*db), first) << "reading changes nothing";
    ASSERT_TRUE(db->exec(u"INSERT INTO t (name) VALUES ('a')"_s));
    const auto afterOwn = mark(*db);
    EXPECT_NE(afterOwn, first);
    ASSERT_TRUE(other->exec(u"UPDATE t SET name = 'b'"_s));
    const auto afterOther = mark(*db);
    EXPECT_NE(afterOther, afterOwn) << "another connection's commit";
    // Creating an index alters no row, yet it has to move the mark too.
    ASSERT_TRUE(other->run(u"CREATE INDEX t_name ON t (name)"_s));
    EXPECT_NE(mark(*db), afterOther) << "another connection's schema change";
}

// The server goes away in the middle of a piece of work (here: the administrator ends the
// connection): the work is not stored, the user reads that the link was lost, and the next
// statement runs on a new connection.
class ServerLinkTest : public DatabaseTest
{
};

// Inside a transaction a lost link must surface as an error. Reconnecting silently there would run
// the insert on its own, without the DELETE that came before it.
TEST_P(ServerLinkTest, ALostLinkLosesTheUnfinishedWorkAndTheNextStatementReconnects)
{
    ASSERT_TRUE(db->exec(u"INSERT INTO t (name) VALUES ('сохранено')"_s));
    // The backend's process number identifies the connection: it is the target to end, and later
    // the proof that a new one is in use.
    const qint64 pid = db->scalar(u"SELECT pg_backend_pid()"_s)->toLongLong();
    {
        data::Transaction work(*db);
        ASSERT_TRUE(work.started());
        ASSERT_TRUE(db->exec(u"DELETE FROM t"_s));
        // Sent over the fixture's own connection, as the one under test is being ended. The
        // timeout of 5000 ms makes the call wait until the backend is gone, so the next statement
        // meets a dead link.
        ASSERT_TRUE(server->exec(u"SELECT pg_terminate_backend(?, 5000)"_s, {pid}));
        const auto lost = db->exec(u"INSERT INTO t (name) VALUES ('не сохранено')"_s);
        ASSERT_FALSE(lost);
        EXPECT_TRUE(lost.error().text.contains(u"Связь с сервером базы данных прервана"_s)) << lost.error().text.toStdString();
        EXPECT_FALSE(work.commit());
    }
    // The server discards the uncommitted DELETE with the connection, so the earlier row is still
    // there.
    EXPECT_EQ(names(*db), QStringList{u"сохранено"_s}) << "the old rows are whole; the read reconnected";
    EXPECT_NE(db->scalar(u"SELECT pg_backend_pid()"_s)->toLongLong(), pid);
    EXPECT_TRUE(db->exec(u"INSERT INTO t (name) VALUES ('после')"_s));

    // A server gone between two actions: the first read finds out and runs again on a new link.
    ASSERT_TRUE(server->exec(u"SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"_s,
                             {server->name()}));
    EXPECT_EQ(names(*db).size(), 2);
}

// The general tests run once per engine, and the generator puts the engine into the test name.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, ::testing::Values(data::Engine::Sqlite, data::Engine::Postgres),
                         testenv::EngineParamName());
INSTANTIATE_TEST_SUITE_P(Server, ServerLinkTest, ::testing::Values(data::Engine::Postgres), testenv::EngineParamName());

// Whether another process would find the engine's lock bytes of `path` taken: asked from a
// child, since closing a descriptor of the file here would itself drop this process's locks.
bool lockedForOthers(const QString &path)
{
    // Encoded before the fork, so the child is left with little more than system calls to make.
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    // Record locks are not inherited over fork, so the child sees the parent's locks as those of
    // another process.
    if (pid == 0) {
        const int fd = ::open(file.constData(), O_RDONLY);
        struct flock probe {};
        // Asks about a write lock, which conflicts with shared and exclusive locks alike. F_GETLK
        // takes nothing: it changes l_type to F_UNLCK if the range is free, or describes the lock
        // in the way.
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000000; // the engine's pending, reserved and shared bytes
        // One pending byte, one reserved byte and 510 shared bytes.
        probe.l_len = 512;
        const bool taken = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(taken ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that could not open the file, or did not exit normally, counts as finding no lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// POSIX drops all of a process's locks on a file as soon as any of its descriptors for that file
// is closed. A check that opened and closed the file in this process would therefore strip the
// open connection of its lock.
TEST_P(DatabaseTest, CheckingAFileThisProcessHasOpenKeepsTheEngineLocks)
{
    if (GetParam() == data::Engine::Postgres)
        GTEST_SKIP() << "a server has no file to check";
    // SQLite opens its file lazily, so a first read makes sure the connection really holds
    // something.
    ASSERT_TRUE(db->scalar(u"SELECT COUNT(*) FROM t"_s));
    ASSERT_TRUE(lockedForOthers(path)) << "an open connection holds its shared lock";
    // The locks are checked before and after this call, so a loss can be put down to the probe
    // itself.
    EXPECT_TRUE(data::probeDatabaseFile(path).ok);
    EXPECT_TRUE(lockedForOthers(path)) << "another process could now remove the journal in use";
}

} // namespace
