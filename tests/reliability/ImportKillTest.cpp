// The import killed at every moment of writing and of the final move. A child process (this
// executable again) imports over an existing data root and stops itself at one step; it is
// killed there (SIGKILL). The database folder is then wholly the former one or wholly the new
// one, never a mix, and the next import clears up what the kill left: the stage goes, a former
// folder the killed import had swapped out is kept, one it had moved aside comes back. While the
// child holds the data root, the program does not start on it; while the program or another
// process has it open, the import does not replace it.

#include "ChildRun.h"
#include "GeneratedSource.h"

#include "fixtures/TestEnv.h"
#include "importer/Importer.h"
#include "importer/Staging.h"
#include "shell/DataRootLock.h"
#include "shell/startup/Startup.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

constexpr char kRootVar[] = "SEBESTOY_IMPORT_KILL_ROOT";
constexpr char kStepVar[] = "SEBESTOY_IMPORT_KILL_AT";
constexpr char kNoExchangeVar[] = "SEBESTOY_IMPORT_KILL_NO_EXCHANGE";

[[noreturn]] void waitToBeKilled()
{
    std::printf("paused\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// The real move, stopping the process before or after the named step.
class StoppingMover : public importer::FolderMover
{
public:
    StoppingMover(QString at, bool canExchange) : m_at(std::move(at)), m_canExchange(canExchange) {}
    int rename(const QString &from, const QString &to) override
    {
        const QString step = u"rename"_s + QString::number(++m_renames);
        stopAt(u"before-"_s + step);
        const int rc = FolderMover::rename(from, to);
        stopAt(u"after-"_s + step);
        return rc;
    }
    int exchange(const QString &a, const QString &b) override
    {
        if (!m_canExchange)
            return EINVAL;
        stopAt(u"before-exchange"_s);
        const int rc = FolderMover::exchange(a, b);
        stopAt(u"after-exchange"_s);
        return rc;
    }

private:
    void stopAt(const QString &step) const
    {
        if (step == m_at)
            waitToBeKilled();
    }
    QString m_at;
    bool m_canExchange;
    int m_renames = 0;
};

// The old files of one generation of the data: every file carries `marker`.
struct Generation
{
    explicit Generation(const QString &marker)
        : main(mainFile({marker})), products(productsFile({marker})), bl(recipeList(40, marker))
    {
    }
    GeneratedSource main;
    GeneratedSource products;
    GeneratedSource bl;
};

bool importInto(const QString &root, Generation &g, bool force, importer::ImportReport *report, QString *error,
                importer::FolderMover *mover = nullptr)
{
    importer::ImportTarget target;
    target.dataRoot = root;
    importer::ImportOptions options;
    options.force = force;
    options.mover = mover;
    return importer::runImport(g.main, g.products, g.bl, target, options, report, error);
}

QString firstValue(const QString &file, const QString &sql)
{
    const QString name = u"kill-probe"_s;
    QString v = u"<unreadable>"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (QFileInfo(file).isFile() && db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                v = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return v;
}

// Which generation a database folder holds: the marker all three files agree on, "<missing>"
// without a folder, "<mixed: …>" otherwise.
QString generationOf(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return u"<missing>"_s;
    const QStringList markers = {
        firstValue(folder + u"/db101.sqlite"_s, u"SELECT l1 FROM dt101"_s),
        firstValue(folder + u"/db011.sqlite"_s, u"SELECT l1 FROM dt010"_s),
        firstValue(folder + u"/bl_base.sqlite"_s, u"SELECT BD_Name FROM Base_ID"_s),
    };
    return markers.count(markers.first()) == markers.size() ? markers.first() : u"<mixed: "_s + markers.join(u", "_s) + u'>';
}

QStringList entriesOf(const QString &folder, const QString &filter)
{
    return QDir(folder).entryList({filter}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList backupGenerations(const QString &root)
{
    QStringList g;
    for (const QString &b : entriesOf(root, u"DB.до-импорта-*"_s))
        g << generationOf(root + u'/' + b);
    g.sort();
    return g;
}

} // namespace

// Not a test of its own: the import of the child, stopped at one step.
TEST(ImportKill, ChildImports)
{
    const QString root = qEnvironmentVariable(kRootVar);
    if (root.isEmpty())
        GTEST_SKIP() << "runs only as the child of the import kill tests";
    testenv::resetProcess();
    const QString at = qEnvironmentVariable(kStepVar);
    Generation g(u"новая"_s);
    if (at == u"rows"_s) {
        g.main.onFirstRow = [](const QString &table) {
            if (table == u"dt102"_s)
                waitToBeKilled();
        };
    }
    StoppingMover mover(at, !qEnvironmentVariableIsSet(kNoExchangeVar));
    importer::ImportReport report;
    QString error;
    const bool ok = importInto(root, g, true, &report, &error, &mover);
    std::printf("finished: %d %s\n", ok, qPrintable(error));
}

// Not a test of its own: another program with a database file of the data root open.
TEST(ImportKill, ChildKeepsADatabaseOpen)
{
    const QString root = qEnvironmentVariable(kRootVar);
    if (root.isEmpty() || qEnvironmentVariableIsSet(kStepVar))
        GTEST_SKIP() << "runs only as the child of the import kill tests";
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
    db.setDatabaseName(root + u"/DB/db101.sqlite"_s);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"PRAGMA journal_mode = WAL"_s) && q.exec(u"SELECT count(*) FROM dt101"_s));
    q.finish();
    waitToBeKilled();
}

TEST(ImportKill, AKillAtAnyMomentLeavesTheFormerFolderOrTheNewOneAndTheNextImportClearsUp)
{
    struct Case
    {
        const char *at;
        bool canExchange;
        QString leaves;      // the generation in DB/ after the kill
        QStringList backups; // the generations kept after the next import
    };
    const QString oldGen = u"старая"_s;
    const QString newGen = u"новая"_s;
    const QList<Case> cases = {
        {"rows", true, oldGen, {oldGen}},
        {"before-exchange", true, oldGen, {oldGen}},
        {"after-exchange", true, newGen, {newGen, oldGen}},
        {"after-rename1", true, newGen, {newGen, oldGen}}, // after the former folder took its backup name
        // A file system without the exchange: between the two renames the folder is missing,
        // never mixed, and the next import puts the former one back.
        {"after-rename1", false, u"<missing>"_s, {oldGen}},
        {"after-rename2", false, newGen, {newGen, oldGen}},
    };
    bool programTried = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.canExchange ? "" : ", without the exchange"));
        testenv::resetProcess();
        QTemporaryDir dir;
        const QString root = dir.path() + u"/MV_Bases"_s;
        importer::ImportReport report;
        QString error;
        Generation old(oldGen);
        ASSERT_TRUE(importInto(root, old, false, &report, &error)) << error.toStdString();

        QProcessEnvironment vars;
        vars.insert(QString::fromLatin1(kRootVar), root);
        vars.insert(QString::fromLatin1(kStepVar), QString::fromLatin1(c.at));
        if (!c.canExchange)
            vars.insert(QString::fromLatin1(kNoExchangeVar), u"1"_s);
        std::unique_ptr<QProcess> child = startChildTest(u"ImportKill.ChildImports"_s, vars);
        QByteArray seen;
        ASSERT_TRUE(waitForOutput(*child, "paused", 30000, &seen)) << seen.constData()
                                                                  << child->readAllStandardError().constData();
        if (!programTried) {
            // The import holds the data root: the program does not start on it.
            programTried = true;
            const auto started = shell::openDataRoot(std::make_unique<shell::SettingsStore>(), data::DataRoot::at(root));
            ASSERT_FALSE(started);
            EXPECT_TRUE(started.error().text.startsWith(u"Идёт импорт данных в корень данных "_s))
                << started.error().text.toStdString();
        }
        child->kill();
        child->waitForFinished(10000);

        EXPECT_EQ(generationOf(root + u"/DB"_s), c.leaves);

        Generation next(u"третья"_s);
        ASSERT_TRUE(importInto(root, next, true, &report, &error)) << error.toStdString();
        EXPECT_EQ(generationOf(root + u"/DB"_s), u"третья"_s);
        EXPECT_TRUE(entriesOf(root, u".sebestoy-import-*"_s).isEmpty()) << "the stage was cleared";
        EXPECT_TRUE(report.notes.join(u'\n').contains(u"прерванного импорта"_s)) << report.notes.join(u'\n').toStdString();
        QStringList expected = c.backups;
        expected.sort();
        EXPECT_EQ(backupGenerations(root), expected) << "nothing was lost";
    }
}

TEST(ImportKill, ADataRootOpenElsewhereIsNotReplaced)
{
    testenv::resetProcess();
    QTemporaryDir dir;
    const QString root = dir.path() + u"/MV_Bases"_s;
    importer::ImportReport report;
    QString error;
    Generation old(u"старая"_s);
    ASSERT_TRUE(importInto(root, old, false, &report, &error)) << error.toStdString();

    // The program has it open.
    {
        const auto started = shell::openDataRoot(std::make_unique<shell::SettingsStore>(), data::DataRoot::at(root));
        ASSERT_TRUE(started) << started.error().text.toStdString();
        Generation next(u"новая"_s);
        EXPECT_FALSE(importInto(root, next, true, &report, &error));
        EXPECT_TRUE(error.contains(u"сейчас открыт"_s)) << error.toStdString();
    }
    EXPECT_EQ(generationOf(root + u"/DB"_s), u"старая"_s);

    // Another process has a database file open.
    QProcessEnvironment vars;
    vars.insert(QString::fromLatin1(kRootVar), root);
    std::unique_ptr<QProcess> holder = startChildTest(u"ImportKill.ChildKeepsADatabaseOpen"_s, vars);
    QByteArray seen;
    ASSERT_TRUE(waitForOutput(*holder, "paused", 30000, &seen)) << holder->readAllStandardError().constData();
    Generation next(u"новая"_s);
    EXPECT_FALSE(importInto(root, next, true, &report, &error));
    EXPECT_TRUE(error.contains(u"открыты другой программой (db101.sqlite)"_s)) << error.toStdString();
    holder->kill();
    holder->waitForFinished(10000);
    EXPECT_EQ(generationOf(root + u"/DB"_s), u"старая"_s);
    ASSERT_TRUE(importInto(root, next, true, &report, &error)) << error.toStdString();
    EXPECT_EQ(generationOf(root + u"/DB"_s), u"новая"_s);
}
