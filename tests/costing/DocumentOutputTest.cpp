/*
 * Checks how export names its workbooks, picks a free path, chooses the output folder and decides
 * what to open afterwards. A name is built from a title and a date, then passed with a folder to
 * uniqueFilePath, which must keep it inside that folder. ExportSession is driven in the order
 * begin, addWritten, finish, and begin has to succeed before the rest. Files and folders live in a
 * QTemporaryDir, so each test leaves nothing behind.
 */
#include "costing/DocumentOutput.h"

#include "fixtures/TestEnv.h"
#include "shell/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace costing;
using namespace Qt::StringLiterals;

namespace {

class DocumentOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { testenv::resetProcess(); }

    static void touch(const QString &path)
    {
        // The file is closed when f goes out of scope. A failed ASSERT here returns from touch
        // only, and the calling test goes on.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

} // namespace

TEST_F(DocumentOutputTest, NamesTellWhatTheWorkbookHolds)
{
    const QDate d(2008, 3, 5);
    EXPECT_EQ(cardFileName(QStringLiteral("Борщ"), d), u"Калькуляция - Борщ - 05.03.2008.xlsx");
    EXPECT_EQ(menuFileName(QStringLiteral("Основное меню"), d), u"Меню - Основное меню - 05.03.2008.xlsx");
}

TEST_F(DocumentOutputTest, UnsafeCharactersNeverLeaveTheFolder)
{
    // Separators become underscores first and leading dots go afterwards: "../../etc/passwd" turns
    // into ".._.._etc_passwd" and then "_.._etc_passwd". A part with nothing left, such as dots
    // and spaces or an empty text, becomes a single underscore, so a name never has a blank part.
    const struct { const char16_t *in; const char16_t *out; } cases[] = {
        {u"Салат \"Весна\"", u"Салат _Весна_"},
        {u"../../etc/passwd", u"_.._etc_passwd"},
        {u"a\\b:c*d?e<f>g|h", u"a_b_c_d_e_f_g_h"},
        {u"  ...  ", u"_"},
        {u"", u"_"},
        {u"Суп\nс\tлапшой", u"Суп_с_лапшой"},
        {u"Каша.", u"Каша"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(safeFileNamePart(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
    // The length is cut to 120 characters, counted in QChars and not in encoded bytes.
    EXPECT_EQ(safeFileNamePart(QString(300, u'ж')).size(), 120);

    QTemporaryDir dir;
    const QString path = uniqueFilePath(dir.path(), cardFileName(QStringLiteral("../../x/y"), QDate(2008, 3, 5)));
    // A slash surviving in the title would add a level to the path, and absolutePath would then
    // differ from the temporary folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST_F(DocumentOutputTest, AnExistingOrReservedFileGetsANumber)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("Меню - А - 05.03.2008.xlsx");
    const QString first = uniqueFilePath(dir.path(), name);
    EXPECT_EQ(QFileInfo(first).fileName(), name);
    // uniqueFilePath only proposes a path and creates nothing, so the file must be made here
    // before the name counts as taken.
    touch(first);
    const QString second = uniqueFilePath(dir.path(), name);
    EXPECT_EQ(QFileInfo(second).fileName(), u"Меню - А - 05.03.2008 (2).xlsx");
    // The second path is not on disk, only passed as reserved. The plain name is taken by the file
    // and (2) by the reservation, which leaves (3).
    const QString third = uniqueFilePath(dir.path(), name, {second});
    EXPECT_EQ(QFileInfo(third).fileName(), u"Меню - А - 05.03.2008 (3).xlsx");
}

TEST_F(DocumentOutputTest, OutputFolderComesFromSectionDocuments)
{
    shell::SettingsStore settings;
    QTemporaryDir dir;
    // With no folder stored, the data root passed as the second argument plays no part in the
    // result.
    EXPECT_EQ(outputFolder(settings, dir.path()), defaultOutputFolder());
    EXPECT_TRUE(defaultOutputFolder().endsWith(u"/Себестой"));
    settings.setOutputFolder(dir.path() + u"/Карты"_s);
    // An absolute folder is used as it stands, so even an empty data root does no harm.
    EXPECT_EQ(outputFolder(settings, QString()), dir.path() + u"/Карты"_s);
    // A relative folder is one of the data root.
    settings.setOutputFolder(u"Печать/"_s);
    EXPECT_EQ(outputFolder(settings, dir.path()), dir.path() + u"/Печать"_s);

    ExportSession session(outputFolder(settings, dir.path()), {});
    ASSERT_TRUE(session.begin());
    EXPECT_TRUE(QFileInfo(dir.path() + u"/Печать"_s).isDir());

    // A folder that cannot be made is named.
    touch(dir.path() + u"/файл"_s);
    // A plain file stands where a parent folder is needed, which makes creating the folder fail.
    ExportSession impossible(dir.path() + u"/файл/Карты"_s, {});
    const shell::Status begun = impossible.begin();
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error().text, u"Не удалось создать папку для документов:\n"_s + dir.path() + u"/файл/Карты"_s);
    EXPECT_FALSE(impossible.isActive());
}

TEST_F(DocumentOutputTest, MoreThanFiveWorkbooksOpenTheFolder)
{
    // Five is the last count that opens file by file. With the sixth the file list is emptied and
    // only the folder is given, so the two fields are never filled together here.
    const QStringList five{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    EXPECT_EQ(planOpening(five, QStringLiteral("/out")).files, five);
    EXPECT_TRUE(planOpening(five, QStringLiteral("/out")).folder.isEmpty());
    const OpenPlan six = planOpening(five + QStringList{QStringLiteral("6")}, QStringLiteral("/out"));
    EXPECT_TRUE(six.files.isEmpty());
    EXPECT_EQ(six.folder, u"/out");
}

TEST_F(DocumentOutputTest, OpeningIsSwitchedOffBySettingOrEnvironment)
{
    shell::SettingsStore settings;
    QTemporaryDir dir;
    QStringList opened;
    // The opener only records paths, so no program is started. The path need not exist: a.xlsx is
    // never written in this test.
    ExportSession session(dir.path(), [&](const QString &p) { opened << p; });
    ASSERT_TRUE(session.begin());
    session.addWritten(dir.path() + u"/a.xlsx"_s);
    session.finish();
    EXPECT_EQ(opened, QStringList{dir.path() + u"/a.xlsx"_s});
    ExportSession silent(dir.path(), {});
    ASSERT_TRUE(silent.begin());
    silent.addWritten(dir.path() + u"/b.xlsx"_s);
    silent.finish(); // opens nothing, and does not fail

    // A value inherited from the environment would switch opening off and spoil the first check,
    // so it is set aside and removed.
    const QByteArray saved = qgetenv(noOpenEnvironment());
    qunsetenv(noOpenEnvironment());
    EXPECT_TRUE(openingEnabled(settings));
    settings.setOpenDocuments(false);
    EXPECT_FALSE(openingEnabled(settings));
    settings.setOpenDocuments(true);
    qputenv(noOpenEnvironment(), "1");
    // The variable wins over the setting, which was just turned back on.
    EXPECT_FALSE(openingEnabled(settings));
    qputenv(noOpenEnvironment(), saved);
}
