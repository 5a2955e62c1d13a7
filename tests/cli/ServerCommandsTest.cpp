// sebestoy-cli on a data root on a PostgreSQL server, through the built binary as a user runs it:
// every command taking the URI, push and pull, the refusal of a password in the URI, the roles
// the server enforces, saves of one menu by several processes at once, and a save whose server
// connection dies in the middle.
#include "fixtures/EngineRoot.h"
#include "fixtures/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kDate = u"05.03.2026"_s;
const QString kVariant = u"Основное меню"_s;
const QString kOmelette = u"Горячий цех/Омлет натуральный"_s;
const QString kSoup = u"Горячий цех/Суп куриный с рисом"_s;
const QString kBorscht = u"Горячий цех/Борщ из свежей капусты с картофелем"_s;
const QString kCutlets = u"Горячий цех/Котлеты рубленые из говядины"_s;
const QString kSalad = u"Холодный цех и напитки/Салат «Столичный»"_s;
const QString kVinaigrette = u"Холодный цех и напитки/Винегрет овощной"_s;

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

std::string str(const QString &s)
{
    return s.toStdString();
}

class ServerCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        SEBESTOY_SKIP_WITHOUT_SERVER();
        ASSERT_TRUE(tmp.isValid());
        server = std::make_unique<testenv::TempServerDatabase>();
        ASSERT_TRUE(server->isValid());
        const CliRun demo = run({u"demo"_s, u"демо"_s});
        ASSERT_EQ(demo.code, 0) << str(demo.err);
        const CliRun push = run({u"push"_s, u"демо"_s, server->uri()});
        ASSERT_EQ(push.code, 0) << str(push.err);
    }

    void start(QProcess &p, const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SEBESTOY_CONFIG_DIR"_s, tmp.path() + u"/config"_s);
        env.insert(u"LC_ALL"_s, u"ru_RU.UTF-8"_s);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(tmp.path());
        p.start(QStringLiteral(SEBESTOY_CLI_PATH), args);
    }
    static CliRun finish(QProcess &p)
    {
        CliRun r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    CliRun run(const QStringList &args)
    {
        QProcess p;
        start(p, args);
        return finish(p);
    }

    QStringList composeArgs(const QString &uri, const QString &point, const QStringList &dishes)
    {
        QStringList args{u"compose"_s, uri, u"--date"_s, kDate, u"--real"_s, point, u"--variant"_s, kVariant};
        for (const QString &d : dishes)
            args << u"--dish"_s << d;
        return args << u"--replace"_s;
    }

    // The dishes saved under the variant for the point, one name per product line, in stored order.
    QStringList savedLines(int point)
    {
        QStringList lines;
        const auto text = server->scalar(u"SELECT string_agg(\"NameBl\", '|' ORDER BY \"ID\") FROM db101.\"Menu\""
                                         " WHERE \"Date\" = ? AND \"ID_Real\" = ? AND \"NameMenu\" = ?"_s,
                                         {kDate, point, kVariant});
        EXPECT_TRUE(text.has_value());
        if (text && !text->isNull())
            lines = text->toString().split(u'|');
        return lines;
    }
    int count(const QString &table)
    {
        return server->scalar(u"SELECT count(*) FROM "_s + table)->toInt();
    }

    QTemporaryDir tmp;
    std::unique_ptr<testenv::TempServerDatabase> server;
};

TEST_F(ServerCommands, EveryCommandTakesTheUriAndRootsGoToTheServerAndBack)
{
    const QString uri = server->uri();
    CliRun r = run(composeArgs(uri, u"Кафе «Уют»"_s, {kOmelette, kSalad}));
    ASSERT_EQ(r.code, 0) << str(r.err);
    const QStringList saved = savedLines(2);
    EXPECT_TRUE(saved.contains(u"Омлет натуральный"_s)) << str(saved.join(u", "_s));

    r = run({u"list"_s, uri});
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_TRUE(r.out.contains(u"05.03.2026  2  Кафе «Уют»: Основное меню"_s)) << str(r.out);
    r = run({u"export"_s, uri, u"--date"_s, kDate, u"--real"_s, u"2"_s, u"--to"_s, u"карточки"_s, u"--cards"_s});
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_EQ(QDir(tmp.filePath(u"карточки"_s)).entryList(QDir::Files).size(), 2) << str(r.out);

    // A second fill of the same database, by init or by push, is refused and changes nothing.
    const int menuRows = count(u"db101.\"Menu\""_s);
    for (const QStringList &args : {QStringList{u"init"_s, uri}, QStringList{u"push"_s, u"демо"_s, uri}}) {
        r = run(args);
        EXPECT_EQ(r.code, 1) << str(args.join(u' '));
        EXPECT_TRUE(r.err.contains(u"уже есть данные"_s)) << str(r.err);
    }
    EXPECT_EQ(count(u"db101.\"Menu\""_s), menuRows);

    // The copy taken back opens offline with the same menu; a folder that is not new is refused.
    r = run({u"pull"_s, uri, u"копия"_s});
    ASSERT_EQ(r.code, 0) << str(r.err);
    r = run({u"list"_s, u"копия"_s});
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_TRUE(r.out.contains(u"05.03.2026  2  Кафе «Уют»: Основное меню"_s)) << str(r.out);
    r = run({u"pull"_s, uri, u"копия"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"не пуста"_s)) << str(r.err);

    // An empty database made by init takes a push; the two roots then hold the same menus.
    testenv::TempServerDatabase second;
    ASSERT_TRUE(second.isValid());
    r = run({u"init"_s, second.uri()});
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_TRUE(r.out.contains(u"схемы: db101, db011, bl_base"_s)) << str(r.out);
    EXPECT_EQ(second.scalar(u"SELECT count(*) FROM sebestoy.templates"_s)->toInt(), 2);
    r = run({u"push"_s, u"копия"_s, second.uri()});
    ASSERT_EQ(r.code, 0) << str(r.err);
    r = run({u"list"_s, second.uri()});
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_TRUE(r.out.contains(u"05.03.2026  2  Кафе «Уют»: Основное меню"_s)) << str(r.out);
}

TEST_F(ServerCommands, AUriWithAPasswordIsRefusedByEveryCommandWithoutShowingIt)
{
    const QString withPassword = u"postgresql://повар:секрет42@localhost/menu"_s;
    // The import looks at its sources before the target: three files by the old names will do.
    const QString old = tmp.filePath(u"старые"_s);
    QDir().mkpath(old);
    for (const QString &name : {u"db101.mdb"_s, u"db011.MDB"_s, u"bl_base.mdb"_s}) {
        QFile f(old + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QList<QStringList> calls = {
        {u"init"_s, withPassword},
        {u"demo"_s, withPassword},
        {u"list"_s, withPassword},
        {u"compose"_s, withPassword, u"--date"_s, kDate, u"--real"_s, u"1"_s, u"--variant"_s, kVariant, u"--dish"_s, kSoup},
        {u"push"_s, u"демо"_s, withPassword},
        {u"pull"_s, withPassword, u"копия"_s},
        {u"grant"_s, withPassword, u"кухня"_s, u"--economist"_s},
        {u"prices"_s, withPassword, u"прайс.csv"_s, u"--supplier"_s, u"1"_s},
        {u"import"_s, old, withPassword},
    };
    for (const QStringList &args : calls) {
        const CliRun r = run(args);
        EXPECT_EQ(r.code, 1) << str(args.join(u' '));
        EXPECT_TRUE(r.err.contains(u"~/.pgpass"_s)) << str(args.join(u' ')) << "\n" << str(r.err);
        EXPECT_FALSE((r.err + r.out).contains(u"секрет42"_s)) << str(args.join(u' '));
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(u"копия"_s)));

    // A server database is only ever filled when empty: there is nothing to force.
    const CliRun forced = run({u"import"_s, old, server->uri(), u"--force"_s});
    EXPECT_EQ(forced.code, 2);
    EXPECT_TRUE(forced.err.contains(u"--force не действует для сервера"_s)) << str(forced.err);
}

// A kitchen saves only its own points' menus and changes no price; the economist the other way
// round. What the server refuses is said, and nothing is written.
TEST_F(ServerCommands, TheServerKeepsEachRoleToItsRights)
{
    const QString kitchen = server->role(u"kitchen"_s);
    const QString economist = server->role(u"economist"_s);
    CliRun r = run({u"grant"_s, server->uri(), kitchen, u"--kitchen"_s, u"Столовая № 1"_s, u"--kitchen"_s, u"3"_s});
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_TRUE(r.out.contains(u"«Столовая № 1», «Буфет»"_s)) << str(r.out);
    r = run({u"grant"_s, server->uri(), economist, u"--economist"_s});
    ASSERT_EQ(r.code, 0) << str(r.err);

    QFile list(tmp.filePath(u"овощи.csv"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(u"Наименование;Цена\nКартофель продовольственный свежий;50\n"_s.toUtf8());
    list.close();
    const QStringList prices{u"prices"_s, list.fileName(), u"--supplier"_s, u"ООО «Овощной двор»"_s,
                             u"--name-column"_s, u"A"_s, u"--price-column"_s, u"B"_s, u"--header-rows"_s, u"1"_s};
    const int deliveries = count(u"db101.dt102"_s);

    r = run(composeArgs(server->uri(kitchen), u"1"_s, {kSoup, kVinaigrette}));
    EXPECT_EQ(r.code, 0) << str(r.err);
    EXPECT_FALSE(savedLines(1).isEmpty());

    r = run(composeArgs(server->uri(kitchen), u"Кафе «Уют»"_s, {kSoup}));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"только меню своих точек реализации"_s)) << str(r.err);
    EXPECT_TRUE(savedLines(2).isEmpty());

    r = run(QStringList{prices[0], server->uri(kitchen)} + prices.mid(1));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"нет права добавлять строки в таблицу «dt102» (цены и наценки)"_s)) << str(r.err);
    EXPECT_EQ(count(u"db101.dt102"_s), deliveries);

    r = run(composeArgs(server->uri(economist), u"2"_s, {kSoup}));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"(сохранённые меню)"_s)) << str(r.err);
    EXPECT_TRUE(savedLines(2).isEmpty());
    r = run(QStringList{prices[0], server->uri(economist)} + prices.mid(1));
    EXPECT_EQ(r.code, 0) << str(r.err);
    EXPECT_EQ(count(u"db101.dt102"_s), deliveries + 1);

    // A kitchen may not hand out rights; bad calls of grant change nothing either.
    r = run({u"grant"_s, server->uri(kitchen), kitchen, u"--economist"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"Права роли не изменены"_s)) << str(r.err);
    struct Bad
    {
        QStringList args;
        int code;
        QString says;
    };
    const QList<Bad> bad = {
        {{server->uri(), kitchen, u"--economist"_s, u"--kitchen"_s, u"1"_s}, 2, u"--economist или --kitchen"_s},
        {{server->uri(), kitchen}, 2, u"--economist или --kitchen"_s},
        {{u"демо"_s, kitchen, u"--economist"_s}, 2, u"только на сервере"_s},
        {{server->uri(), kitchen, u"--kitchen"_s, u"Ресторан"_s}, 1, u"Точки реализации «Ресторан» нет"_s},
    };
    for (const Bad &b : bad) {
        r = run(QStringList{u"grant"_s} + b.args);
        EXPECT_EQ(r.code, b.code) << str(b.args.join(u' '));
        EXPECT_TRUE(r.err.contains(b.says)) << str(r.err);
    }
    r = run(composeArgs(server->uri(kitchen), u"1"_s, {kOmelette}));
    EXPECT_EQ(r.code, 0) << str(r.err);
}

// Saves of one date, point and variant at the same time: each waits for the one before, and one
// whole menu of one process remains.
TEST_F(ServerCommands, ProcessesSavingOneMenuAtOnceLeaveOneWholeMenu)
{
    const QList<QStringList> menus = {{kSoup, kSalad, kOmelette},
                                      {kBorscht, kCutlets},
                                      {kVinaigrette, kSoup, kSoup, kCutlets},
                                      {kOmelette},
                                      {kSalad, kBorscht, kVinaigrette}};
    // The product lines each menu is saved as, learnt from a save of its own.
    QList<QStringList> expected;
    for (const QStringList &dishes : menus) {
        ASSERT_EQ(run(composeArgs(server->uri(), u"3"_s, dishes)).code, 0);
        expected << savedLines(3);
    }
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (const QStringList &dishes : menus) {
            running.push_back(std::make_unique<QProcess>());
            start(*running.back(), composeArgs(server->uri(), u"1"_s, dishes));
        }
        for (auto &p : running) {
            const CliRun r = finish(*p);
            EXPECT_EQ(r.code, 0) << str(r.err);
        }
        const QStringList saved = savedLines(1);
        EXPECT_TRUE(expected.contains(saved)) << "round " << round << ": " << str(saved.join(u", "_s));
    }
}

// The server ends the connection of a save after it has deleted the old rows and before the new
// ones are in (as a restart of the server does): the old menu stays whole and the command says
// the menu was not saved.
TEST_F(ServerCommands, AServerGoneInTheMiddleOfASaveLeavesTheOldMenuWhole)
{
    ASSERT_EQ(run(composeArgs(server->uri(), u"1"_s, {kSoup, kSalad})).code, 0);
    const QStringList before = savedLines(1);
    ASSERT_FALSE(before.isEmpty());

    // The insert of the next save waits on a lock the test holds.
    ASSERT_TRUE(server->exec(u"CREATE FUNCTION public.hold_save() RETURNS trigger LANGUAGE plpgsql AS"
                             " $$ BEGIN PERFORM pg_advisory_lock(4242); PERFORM pg_advisory_unlock(4242); RETURN NULL; END $$"_s));
    ASSERT_TRUE(server->exec(u"CREATE TRIGGER hold_save BEFORE INSERT ON db101.\"Menu\""
                             " FOR EACH STATEMENT EXECUTE FUNCTION public.hold_save()"_s));
    ASSERT_TRUE(server->exec(u"SELECT pg_advisory_lock(4242)"_s));

    QProcess p;
    start(p, composeArgs(server->uri(), u"1"_s, {kBorscht, kCutlets, kOmelette}));
    QVariant saving;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        saving = server->scalar(u"SELECT pid FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND objid = 4242"
                                " AND NOT granted"_s)
                     .value_or(QVariant());
        if (saving.isValid() && !saving.isNull())
            break;
        QThread::msleep(50);
    }
    ASSERT_TRUE(saving.isValid() && !saving.isNull()) << "the save never reached its insert";
    EXPECT_TRUE(savedLines(1) == before); // the delete is not seen outside the save
    ASSERT_TRUE(server->exec(u"SELECT pg_terminate_backend(?)"_s, {saving}));
    const CliRun r = finish(p);
    ASSERT_TRUE(server->exec(u"SELECT pg_advisory_unlock(4242)"_s));

    EXPECT_EQ(r.code, 1) << str(r.out);
    EXPECT_TRUE(r.err.contains(u"не сохранено, сохраненное ранее меню не изменено"_s)) << str(r.err);
    EXPECT_TRUE(r.err.contains(u"сервер"_s, Qt::CaseInsensitive)) << str(r.err);
    EXPECT_EQ(savedLines(1), before);
}

} // namespace
