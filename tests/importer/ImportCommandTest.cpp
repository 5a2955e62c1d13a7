// `sebestoy-cli import` from its command line to the files it writes, on copies of the fixtures.
#include "fixtures/TestEnv.h"
#include "importer/QtPrinters.h"
#include "importer/ImportCommand.h"
#include "importer/SqlProbe.h"
#include "shell/Settings.h"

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

TEST_F(ImportCommand, ImportsFilesOfAnyLetterCaseAndLeavesThemAsTheyWere)
{
    putReadable();
    const QByteArray before = hashOf(oldDir);
    ASSERT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s}), 0) << err.toStdString();
    for (const QString &f : {u"db101.sqlite"_s, u"db011.sqlite"_s, u"bl_base.sqlite"_s})
        EXPECT_TRUE(QFileInfo::exists(root + u"/DB/"_s + f)) << f.toStdString();
    EXPECT_EQ(hashOf(oldDir), before);
    EXPECT_EQ(QDir(oldDir).entryList(QDir::Files).size(), 3) << "no lock or journal files beside the sources";
    EXPECT_TRUE(out.contains(u"Импорт завершён"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"DB101.MDB (Jet 3 (Access 97)) → db101.sqlite"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Смещение кодировки рецептур: 3 (задано параметром --offset"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"«Склад» — не используется программой"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"db011.mdb: в файле нет ни одной таблицы программы (dt010)"_s)) << out.toStdString();
    EXPECT_TRUE(err.contains(u"Чтение DB101.MDB"_s)) << err.toStdString();
    SqlProbe bl(root + u"/DB/bl_base.sqlite"_s);
    EXPECT_EQ(bl.scalar(u"SELECT CodeOffset FROM Install"_s), QVariant(3));

    // A second run refuses to overwrite, until told to.
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s}), 1);
    EXPECT_TRUE(err.contains(u"--force"_s)) << err.toStdString();
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"4"_s, u"--force"_s}), 0) << err.toStdString();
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

    // Another name for it.
    put(u"jet4-cyrillic-ucs2.mdb"_s, u"products-2004.mdb"_s);
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s, u"--products"_s, u"PRODUCTS-2004.MDB"_s}), 0)
        << err.toStdString();
}

TEST_F(ImportCommand, TheSourcesAreNeverTheTarget)
{
    // Settings that name the program's file like the old one, with the old files in place.
    shell::Param_Save(shell::SectionCalc, u"NameBase"_s, u"DB101.MDB"_s);
    oldDir = root + u"/DB"_s;
    QDir().mkpath(oldDir);
    putReadable();
    const QByteArray before = hashOf(oldDir);
    EXPECT_EQ(run({oldDir, root, u"--offset"_s, u"3"_s, u"--force"_s}), 1);
    EXPECT_TRUE(err.contains(u"совпадает с исходным файлом"_s)) << err.toStdString();
    EXPECT_EQ(hashOf(oldDir), before);
}
