// `sebestoy-cli import` from its command line to the files it writes, on copies of the fixtures.
#include "fixtures/TestEnv.h"
#include "importer/QtPrinters.h"
#include "importer/ImportCommand.h"
#include "importer/SqlProbe.h"
#include "shell/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;
using namespace Qt::StringLiterals;

namespace {

class ImportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        ASSERT_TRUE(m_dir.isValid());
        oldDir = m_dir.path() + u"/old"_s;
        root = m_dir.path() + u"/MV_Bases"_s;
        QDir().mkpath(oldDir);
    }

    // Copies a fixture into the old-files folder under `name`.
    void put(const QString &fixture, const QString &name)
    {
        const QString to = oldDir + u'/' + name;
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(testenv::sharedFixtures() + u"/mdb/"_s + fixture, to));
    }

    void putReadable()
    {
        // Letter case as the old program's installer left it, or not.
        put(u"jet3-cyr1251-hdr1252.mdb"_s, u"DB101.MDB"_s);
        put(u"jet4-cyrillic-ucs2.mdb"_s, u"db011.mdb"_s);
        put(u"jet3-test2V1997.mdb"_s, u"Bl_Base.mdb"_s);
    }

    int run(const QStringList &args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        const int code = runImportCommand(args, o, e);
        o.flush();
        e.flush();
        return code;
    }

    QByteArray hashOf(const QString &dir) const
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name);
        for (const QString &n : names) {
            QFile f(dir + u'/' + n);
            f.open(QIODevice::ReadOnly);
            h.addData(n.toUtf8());
            h.addData(f.readAll());
        }
        return h.result();
    }

    QString oldDir;
    QString root;
    QString out;
    QString err;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ImportCommand, WrongCommandLinesAreUsageErrors)
{
    const QList<QStringList> cases = {
        {},
        {u"only-one"_s},
        {u"a"_s, u"b"_s, u"c"_s},
        {u"a"_s, u"b"_s, u"--offset"_s, u"1000"_s},
        {u"a"_s, u"b"_s, u"--offset"_s, u"x"_s},
        {u"a"_s, u"b"_s, u"--codepage"_s, u"0"_s},
        {u"a"_s, u"b"_s, u"--time-limit"_s, u"-5"_s},
        {u"a"_s, u"b"_s, u"--unknown"_s},
    };
    for (const QStringList &args : cases)
        EXPECT_EQ(run(args), 2) << args.join(u' ').toStdString();
    EXPECT_EQ(run({u"--help"_s}), 0);
    EXPECT_TRUE(out.contains(u"КАТАЛОГ_MDB КОРЕНЬ_ДАННЫХ"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"--offset K"_s));
    EXPECT_TRUE(importCommandSyntax().startsWith(u"sebestoy-cli import "_s));
}

TEST_F(ImportCommand, FilesOfAnyLetterCaseThatAreNotTheProgramsAreRefusedUntouched)
{
    // Readable Access files, but none holds the program's tables: the recipe-base list is the
    // first the user hears of, with or without an offset.
    putReadable();
    const QByteArray before = hashOf(oldDir);
    for (const QStringList &extra : {QStringList{}, QStringList{u"--offset"_s, u"3"_s}}) {
        EXPECT_EQ(run(QStringList{oldDir, root} + extra), 1) << out.toStdString();
        EXPECT_TRUE(err.contains(u"Чтение DB101.MDB"_s)) << err.toStdString();
        EXPECT_TRUE(err.contains(u"В файле Bl_Base.mdb нет таблицы списка баз рецептур «Base_ID»"_s))
            << err.toStdString();
        EXPECT_FALSE(err.contains(u"мещени"_s)) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root));
    }
    EXPECT_EQ(hashOf(oldDir), before);
    EXPECT_EQ(QDir(oldDir).entryList(QDir::Files).size(), 3) << "no lock or journal files beside the sources";

    // Database files that are there already are not replaced unless told to.
    QDir().mkpath(root + u"/DB"_s);
    QFile existing(root + u"/DB/db011.sqlite"_s);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s}), 1);
    EXPECT_TRUE(err.contains(u"--force"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"сохранены"_s)) << err.toStdString();
}

TEST_F(ImportCommand, TheRecipeBaseListDecidesTheCodePageOfItsFile)
{
    // A Jet 3 file whose header says 1252: across the whole file the Western test tables
    // outweigh the one Russian table, which is the list here. Read in 1252, the list would not
    // be found under its Russian name; read as the list's own text says, it is, and the import
    // goes on to what the list lacks.
    shell::SettingsStore().setText(u"Bl"_s, u"Table_Bl_Bases"_s, u"Продукт"_s);
    putReadable();
    put(u"jet3-cyr1251-hdr1252.mdb"_s, u"Bl_Base.mdb"_s);
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s}), 1);
    EXPECT_TRUE(err.contains(u"в таблице списка баз рецептур «Продукт» нет столбца BD_Table"_s)) << err.toStdString();
}

TEST_F(ImportCommand, ADamagedOrMissingFileEndsTheImportNamingIt)
{
    putReadable();
    put(u"not-an-mdb.mdb"_s, u"db011.mdb"_s);
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s}), 1);
    EXPECT_TRUE(err.contains(u"db011.mdb"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"не база Access"_s)) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root));

    QFile::remove(oldDir + u"/db011.mdb"_s);
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s}), 1);
    EXPECT_TRUE(err.contains(u"нет файла db011.MDB"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"--products"_s)) << err.toStdString();

    // Another name for it, in any letter case.
    put(u"jet4-cyrillic-ucs2.mdb"_s, u"products-2004.mdb"_s);
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s, u"--products"_s, u"PRODUCTS-2004.MDB"_s}), 1);
    EXPECT_TRUE(err.contains(u"Чтение products-2004.mdb"_s)) << err.toStdString();
}

TEST_F(ImportCommand, TheSourcesAreNeverTheTarget)
{
    // Settings that name the program's file like the old one, with the old files in place.
    shell::SettingsStore().setText(u"Calc"_s, u"NameBase"_s, u"DB101.MDB"_s);
    oldDir = root + u"/DB"_s;
    QDir().mkpath(oldDir);
    putReadable();
    const QByteArray before = hashOf(oldDir);
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s, u"--force"_s}), 1);
    EXPECT_TRUE(err.contains(u"совпадает с исходным файлом"_s)) << err.toStdString();
    EXPECT_EQ(hashOf(oldDir), before);
}
