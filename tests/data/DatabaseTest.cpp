// A database object: statements with bound values, errors that name the file, transactions
// that are whole or not at all, and statements that never hold a read snapshot open.

#include "data/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"test.sqlite"_s);
        db = open();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->run(u"CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, n REAL)"_s));
    }

    std::unique_ptr<data::Database> open()
    {
        auto opened = data::Database::openPlainFile(path);
        EXPECT_TRUE(opened.ok()) << opened.error().text.toStdString();
        return opened ? std::move(opened.value()) : nullptr;
    }

    QStringList names(data::Database &d)
    {
        QStringList out;
        EXPECT_TRUE(d.select(u"SELECT name FROM t ORDER BY id"_s, {}, [&](const data::Database::Row &r) {
            out << r.text(0);
        }));
        return out;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<data::Database> db;
};

TEST_F(DatabaseTest, StatementsTakeTheirValuesBoundAndAreReused)
{
    const QString insert = u"INSERT INTO t (name, n) VALUES (?, ?)"_s;
    auto first = db->insert(insert, {u"Картофель"_s, 1.5});
    auto second = db->insert(insert, {u"x'); DROP TABLE t; --"_s, QVariant()});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*second, *first + 1);
    EXPECT_EQ(names(*db), (QStringList{u"Картофель"_s, u"x'); DROP TABLE t; --"_s}));

    auto changed = db->exec(u"UPDATE t SET n = ? WHERE n IS NULL"_s, {2.5});
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, 1);

    auto none = db->scalar(u"SELECT name FROM t WHERE id = ?"_s, {999});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isValid()) << "no row is an invalid value";
    ASSERT_TRUE(db->run(u"INSERT INTO t (name) VALUES (NULL)"_s));
    auto null = db->scalar(u"SELECT name FROM t WHERE name IS NULL"_s);
    ASSERT_TRUE(null);
    EXPECT_TRUE(null->isValid() && null->isNull()) << "a Null value is a valid null value";
}

TEST_F(DatabaseTest, AFailedStatementNamesTheFileAndTheEngineReason)
{
    auto bad = db->exec(u"UPDATE missing SET x = 1"_s);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().text.contains(path)) << bad.error().text.toStdString();
    EXPECT_TRUE(bad.error().text.contains(u"missing"_s)) << bad.error().text.toStdString();
    EXPECT_EQ(bad.error().subject, path);

    auto missing = data::Database::openPlainFile(dir.filePath(u"нет/такой/папки.sqlite"_s));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().text.contains(u"нет/такой/папки.sqlite"_s));
}

TEST_F(DatabaseTest, TransactionsAreWholeOrNotAtAll)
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
            inner.rollback();
        }
        EXPECT_FALSE(outer.commit()) << "an inner rollback spoils the whole transaction";
    }
    EXPECT_TRUE(names(*db).isEmpty());

    auto failed = data::inTransaction(*db, [&]() -> shell::Status {
        if (auto r = db->exec(u"INSERT INTO t (name) VALUES ('первая')"_s); !r)
            return r.error();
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

TEST_F(DatabaseTest, AReadNeverKeepsAnotherConnectionsCommitOutOfSight)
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

} // namespace
