// init and demo: every table and column of the stored data, names from the settings store,
// refusing to overwrite, writing whole or not at all.
#include "cli/CliCommand.h"
#include "cli/DataRootCommands.h"
#include "fixtures/TestEnv.h"
#include "platform/WorkbookTemplates.h"
#include "shell/SettingsStore.h"
#include "SqliteProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the init and demo commands inside the test process and then inspects the folders, files and
// databases they leave on disk. runCommand collects the exit code and both streams, while
// expectSchema, entries and readFile compare the resulting root with the expected schema, the
// exact folder listing and the exact bytes. The fixture gives each test a fresh temporary folder
// and a reset process, so settings written by one test are not meant to reach the next. Refusal
// tests check that the old content survived as well as the exit code.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

CliRun runCommand(cli::RunFn fn, const QStringList &args)
{
    // The streams write straight into the strings of r, so r must outlive them and both are
    // flushed before it is returned.
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    cli::Io io{out, err};
    r.code = fn(args, io);
    out.flush();
    err.flush();
    return r;
}

// An entry with an empty column list, as for dt104, checks only that the table exists.
struct TableColumns
{
    QString file;
    QString table;
    QStringList columns;
};

// The stored data as the program reads and writes it, with the default names.
QList<TableColumns> expectedTables()
{
    QStringList products = {u"Код"_s, u"Имя"_s, u"Имя2"_s, u"Out"_s, u"l72"_s};
    // Adds the names in pairs, Список1, Потери1 up to Список12, Потери12, which with the five
    // fixed ones makes 29 product columns.
    for (int i = 1; i <= 12; ++i)
        products << u"Список%1"_s.arg(i) << u"Потери%1"_s.arg(i);
    return {
        {u"db101.sqlite"_s, u"dt101"_s, {u"ID"_s, u"l1"_s, u"l2"_s}},
        {u"db101.sqlite"_s, u"dt102"_s,
         {u"ID"_s, u"KodProd"_s, u"ID_Sel"_s, u"ID_Real"_s, u"Price"_s, u"Kol"_s, u"Nac"_s, u"EdI"_s, u"Date"_s}},
        {u"db101.sqlite"_s, u"dt103"_s, {u"ID"_s, u"l1"_s}},
        {u"db101.sqlite"_s, u"dt104"_s, {}},
        {u"db101.sqlite"_s, u"dt105"_s, {u"ID"_s, u"Pref"_s, u"Koef"_s}},
        {u"db101.sqlite"_s, u"Menu"_s,
         {u"ID"_s, u"Date"_s, u"ID_Real"_s, u"NameMenu"_s, u"BaseName"_s, u"NameBl"_s, u"Out"_s, u"Kol"_s,
          u"KodProd"_s, u"Price"_s, u"Brutto"_s, u"Netto"_s, u"SN"_s, u"FN"_s}},
        {u"db011.sqlite"_s, u"dt010"_s, products},
        {u"bl_base.sqlite"_s, u"Base_ID"_s, {u"BD_Name"_s, u"BD_Table"_s}},
        {u"bl_base.sqlite"_s, u"Install"_s, {u"CodeOffset"_s}},
    };
}

// Opens the database again for each table and looks the names up, so extra tables or columns pass
// and only missing ones fail. A failed ASSERT leaves just this helper: the remaining tables are
// skipped, but the calling test runs on.
void expectSchema(const QString &dbFolder)
{
    for (const TableColumns &t : expectedTables()) {
        clitest::Probe probe(dbFolder + u'/' + t.file);
        ASSERT_TRUE(probe.isOpen()) << t.file.toStdString();
        ASSERT_TRUE(probe.tables().contains(t.table)) << t.file.toStdString() << " " << t.table.toStdString();
        const QStringList present = probe.columns(t.table);
        for (const QString &c : t.columns)
            EXPECT_TRUE(present.contains(c)) << t.table.toStdString() << "." << c.toStdString();
    }
}

// Hidden entries are listed too, so a leftover working folder whose name starts with a dot would
// still break the exact comparisons. The list is sorted by name, which lets callers write the
// expected names in a fixed order. A missing folder gives an empty list.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Creates the parent folders first, so a test can lay out a whole root by writing its files. An
// existing file is truncated, and the file closes when f goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that is missing or cannot be opened reads as empty bytes, just like an empty file.
// Comparisons with it therefore prove something only when the expected content is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DataRoot : public ::testing::Test
{
protected:
    void SetUp() override { testenv::resetProcess(); }
    // The test framework builds a new fixture object for each test, so each one gets its own
    // folder, removed when the object is destroyed.
    QTemporaryDir tmp;
};

TEST_F(DataRoot, InitCreatesEveryTableAndColumnWithOffsetZero)
{
    const QString root = tmp.path() + u"/new/root"_s; // missing parents are created
    const CliRun r = runCommand(&cli::runInit, {root});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Создан пустой корень данных"_s)) << r.out.toStdString();

    EXPECT_EQ(entries(root), (QStringList{u"DB"_s, u"Шаблоны"_s}));
    EXPECT_EQ(entries(root + u"/DB"_s), (QStringList{u"bl_base.sqlite"_s, u"db011.sqlite"_s, u"db101.sqlite"_s}));
    expectSchema(root + u"/DB"_s);
    EXPECT_EQ(entries(root + u"/Шаблоны"_s), (QStringList{u"calc.xltx"_s, u"menucalc.xltx"_s}));
    for (const QString &name : {u"calc.xltx"_s, u"menucalc.xltx"_s}) {
        // Without this check an empty default template would equal the empty result readFile gives
        // for a missing file, and the next comparison would pass with nothing written.
        EXPECT_FALSE(platform::defaultTemplate(name).isEmpty());
        EXPECT_EQ(readFile(root + u"/Шаблоны/"_s + name), platform::defaultTemplate(name)) << name.toStdString();
    }

    clitest::Probe bl(root + u"/DB/bl_base.sqlite"_s);
    // Comparing the whole row list checks two things at once: Install holds exactly one row, and
    // its offset is 0.
    EXPECT_EQ(bl.rows(u"SELECT CodeOffset FROM Install"_s), (QList<QVariantList>{{0}}));
    EXPECT_EQ(bl.scalar(u"SELECT COUNT(*) FROM Base_ID"_s).toInt(), 0);
    clitest::Probe prod(root + u"/DB/db011.sqlite"_s);
    EXPECT_EQ(prod.scalar(u"SELECT COUNT(*) FROM dt010"_s).toInt(), 0);

    // Nothing of the stage is left beside the new root, and the root is an ordinary folder of
    // the user, not a private temporary one.
    EXPECT_EQ(entries(tmp.path() + u"/new"_s), QStringList{u"root"_s});
    // An ordinary mkdir beside the root shows which permissions a new folder gets under the
    // current umask, so the test needs no fixed mode.
    ASSERT_TRUE(QDir().mkdir(tmp.path() + u"/new/plain"_s));
    EXPECT_EQ(QFileInfo(root).permissions(), QFileInfo(tmp.path() + u"/new/plain"_s).permissions());
}

TEST_F(DataRoot, DemoCreatesEveryTableAndColumnAndItsRecipeTables)
{
    const QString root = tmp.path() + u"/demo"_s;
    const CliRun r = runCommand(&cli::runDemo, {root});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();
    expectSchema(root + u"/DB"_s);

    clitest::Probe bl(root + u"/DB/bl_base.sqlite"_s);
    const QList<QVariantList> bases = bl.rows(u"SELECT BD_Table FROM Base_ID"_s);
    ASSERT_EQ(bases.size(), 2);
    // The recipe tables are found through Base_ID, not by fixed names, so the check follows
    // whatever the demo registered there. Each must have the columns l1 to l28.
    for (const QVariantList &b : bases) {
        const QStringList cols = bl.columns(b[0].toString());
        for (int i = 1; i <= 28; ++i)
            EXPECT_TRUE(cols.contains(u"l%1"_s.arg(i))) << b[0].toString().toStdString() << " l" << i;
    }
}

TEST_F(DataRoot, FolderFileAndTableNamesComeFromTheSettingsStore)
{
    {
        // The store object is gone before the command runs and the arguments carry only the root,
        // so the names can reach the command only through the saved settings.
        shell::SettingsStore settings;
        settings.setText(u"Data"_s, u"Dir_of_Base"_s, u"Базы"_s);
        settings.setText(u"Calc"_s, u"NameBase"_s, u"главная.sqlite"_s);
        settings.setText(u"Prod"_s, u"tbProd"_s, u"Продукты"_s);
        settings.setText(u"Prod"_s, u"tbReal"_s, u"Точки"_s);
        settings.setText(u"Bl"_s, u"Table_Bl_Bases"_s, u"Базы рецептур"_s);
    }

    const QString root = tmp.path() + u"/r"_s;
    const CliRun r = runCommand(&cli::runDemo, {root});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();

    clitest::Probe main(root + u"/Базы/главная.sqlite"_s);
    ASSERT_TRUE(main.isOpen());
    EXPECT_EQ(main.scalar(u"SELECT COUNT(*) FROM \"Точки\""_s).toInt(), 3);
    // The file names of this database and of bl_base.sqlite were not set above, so they keep their
    // defaults inside the renamed folder.
    clitest::Probe prod(root + u"/Базы/db011.sqlite"_s);
    EXPECT_GE(prod.scalar(u"SELECT COUNT(*) FROM \"Продукты\""_s).toInt(), 35);
    clitest::Probe bl(root + u"/Базы/bl_base.sqlite"_s);
    // The table name contains a space, so the SQL works only with the quotes around it.
    EXPECT_EQ(bl.scalar(u"SELECT COUNT(*) FROM \"Базы рецептур\""_s).toInt(), 2);
}

TEST_F(DataRoot, RefusesToOverwriteAnyExistingDatabaseFile)
{
    const QStringList files = {u"db101.sqlite"_s, u"db011.sqlite"_s, u"bl_base.sqlite"_s};
    int n = 0;
    // Two commands times three files gives six separate roots, r1 to r6. In each a single database
    // file is present, which must be enough to refuse the whole run.
    for (cli::RunFn fn : {&cli::runInit, &cli::runDemo}) {
        for (const QString &file : files) {
            const QString root = tmp.path() + u"/r%1"_s.arg(++n);
            writeFile(root + u"/DB/"_s + file, "keep me");
            writeFile(root + u"/notes.txt"_s, "mine");
            // Taken before the run and compared afterwards, so a template folder or working folder
            // added by a refused command would show.
            const QStringList before = entries(root);

            const CliRun r = runCommand(fn, {root});
            EXPECT_EQ(r.code, cli::ExitRefused) << file.toStdString();
            EXPECT_TRUE(r.err.contains(u"уже существует"_s)) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());

            EXPECT_EQ(readFile(root + u"/DB/"_s + file), QByteArray("keep me"));
            // The other two databases must not appear: a refusal may not leave a partly filled
            // folder.
            EXPECT_EQ(entries(root + u"/DB"_s), QStringList{file});
            EXPECT_EQ(entries(root), before);
        }
    }
}

TEST_F(DataRoot, RefusesARootThatIsAFile)
{
    const QString root = tmp.path() + u"/file"_s;
    // The root path itself is the file here, so no folder can be made there without destroying it.
    writeFile(root, "x");
    const CliRun r = runCommand(&cli::runInit, {root});
    EXPECT_EQ(r.code, cli::ExitRefused);
    EXPECT_TRUE(r.err.contains(u"занят файлом"_s)) << r.err.toStdString();
    EXPECT_EQ(readFile(root), QByteArray("x"));
}

TEST_F(DataRoot, AnExistingRootKeepsItsOtherFilesAndTemplatesAndGetsNoStageLeftBehind)
{
    const QString root = tmp.path() + u"/r"_s;
    writeFile(root + u"/notes.txt"_s, "mine");
    writeFile(root + u"/DB/old.bak"_s, "old");
    // Unlike a database file, a template already in place does not stop the command: it is kept,
    // named in the output, and only the other one is written.
    writeFile(root + u"/Шаблоны/calc.xltx"_s, "my own card");

    const CliRun r = runCommand(&cli::runDemo, {root});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();
    EXPECT_EQ(readFile(root + u"/Шаблоны/calc.xltx"_s), QByteArray("my own card"));
    EXPECT_EQ(readFile(root + u"/Шаблоны/menucalc.xltx"_s), platform::defaultTemplate(u"menucalc.xltx"_s));
    EXPECT_TRUE(r.out.contains(u"оставлен без изменений"_s) && r.out.contains(u"calc.xltx"_s)) << r.out.toStdString();
    EXPECT_EQ(entries(root), (QStringList{u"DB"_s, u"notes.txt"_s, u"Шаблоны"_s}));
    EXPECT_EQ(entries(root + u"/DB"_s),
              (QStringList{u"bl_base.sqlite"_s, u"db011.sqlite"_s, u"db101.sqlite"_s, u"old.bak"_s}));
    EXPECT_EQ(readFile(root + u"/notes.txt"_s), QByteArray("mine"));
    EXPECT_EQ(readFile(root + u"/DB/old.bak"_s), QByteArray("old"));
    expectSchema(root + u"/DB"_s);
}

TEST_F(DataRoot, InitOnARootWithItsDatabasesAddsOnlyTheMissingTemplates)
{
    // As an import or an older init left it: the databases, and one template or none.
    const QString root = tmp.path() + u"/r"_s;
    // Demo serves only to produce a full set of databases. With all three present init goes on to
    // the templates, whereas a root with just one of them is refused, as
    // RefusesToOverwriteAnyExistingDatabaseFile shows.
    ASSERT_EQ(runCommand(&cli::runDemo, {root}).code, cli::ExitDone);
    QDir(root + u"/Шаблоны"_s).removeRecursively();
    // File names mapped to their bytes, so the later comparison notices a changed, added or
    // removed database alike.
    QMap<QString, QByteArray> databases;
    for (const QString &f : entries(root + u"/DB"_s))
        databases.insert(f, readFile(root + u"/DB/"_s + f));

    CliRun r = runCommand(&cli::runInit, {root});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"calc.xltx"_s) && r.out.contains(u"menucalc.xltx"_s)) << r.out.toStdString();
    for (const QString &t : {u"calc.xltx"_s, u"menucalc.xltx"_s})
        EXPECT_EQ(readFile(root + u"/Шаблоны/"_s + t), platform::defaultTemplate(t)) << t.toStdString();
    QMap<QString, QByteArray> after;
    for (const QString &f : entries(root + u"/DB"_s))
        after.insert(f, readFile(root + u"/DB/"_s + f));
    EXPECT_EQ(after, databases) << "the databases are not touched";
    EXPECT_EQ(entries(root), (QStringList{u"DB"_s, u"Шаблоны"_s}));

    // A template of the user's own stays; the missing one comes.
    writeFile(root + u"/Шаблоны/calc.xltx"_s, "my own card");
    QFile::remove(root + u"/Шаблоны/menucalc.xltx"_s);
    r = runCommand(&cli::runInit, {root});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();
    EXPECT_EQ(readFile(root + u"/Шаблоны/calc.xltx"_s), QByteArray("my own card"));
    EXPECT_EQ(readFile(root + u"/Шаблоны/menucalc.xltx"_s), platform::defaultTemplate(u"menucalc.xltx"_s));

    // Nothing missing: nothing to do.
    r = runCommand(&cli::runInit, {root});
    EXPECT_EQ(r.code, cli::ExitRefused);
    EXPECT_TRUE(r.err.contains(u"Ничего не изменено"_s)) << r.err.toStdString();
}

} // namespace
