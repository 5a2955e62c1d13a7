// The disk refusing a write. During a card or menu export: the failure injected in the
// workbook layer's save, and the real thing — a child process whose files may not grow past a
// few kilobytes (RLIMIT_FSIZE, the way a full disk refuses). During an import: the same limit
// while the new database files are written. Each time: a clear message, and no half-written
// file in the output folder, the database folder or the data root.

#include "ChildRun.h"
#include "CostingRun.h"
#include "GeneratedSource.h"
#include "Kitchen.h"

#include "importer/Importer.h"
#include "menu/MenuTreeLayout.h"
#include "menu/TreeKeys.h"
#include "model/Composition.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

const QDate kDate(2024, 6, 14);
constexpr char kOutVar[] = "SEBESTOY_FULL_DISK_OUT";
constexpr char kRootVar[] = "SEBESTOY_FULL_DISK_ROOT";
constexpr rlim_t kFileSizeLimit = 4096; // smaller than any workbook or database file written

// Every file under `folder` with a digest of its bytes.
QMap<QString, QByteArray> tree(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // SQLite's shared-memory index of the write-ahead log changes with every transaction,
        // also with one rolled back (a card number not kept): it holds no data.
        if (path.endsWith(u"-shm"_s))
            continue;
        QFile f(path);
        files[path.mid(folder.size())] = it.fileInfo().isDir() || !f.open(QIODevice::ReadOnly)
            ? QByteArray("<folder>")
            : QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

// A small menu: three dishes of variant 1, in the tree as the window shows it.
model::Composition threeDishes()
{
    model::Composition c{kVariants};
    for (const QString &name : {u"Борщ"_s, u"Щи"_s, u"Пюре"_s}) {
        model::DishLine line;
        line.fullName = u"Картофель"_s;
        line.gross = 100;
        line.net = 80;
        line.cost = 5;
        line.dishName = name;
        line.output = u"250"_s;
        line.recipeBaseName = kBaseName;
        c.addDish(1, {name, u"250"_s, 0, 0}, {line});
    }
    return c;
}

// From now on no file of this process may grow past the limit (a write beyond it fails with
// EFBIG instead of ending the process).
void fillTheDisk()
{
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

enum class DiskFull { FromTheStart, WhenTheChildSays };

// Runs this executable's test `name` in a child whose disk is full from its start, or from the
// moment it calls fillTheDisk() (after it has opened what it needs). Returns its output.
QByteArray runWithFullDisk(const QString &name, const QProcessEnvironment &vars, int *exitCode,
                           DiskFull full = DiskFull::FromTheStart)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(vars);
    p.setProcessEnvironment(env);
    if (full == DiskFull::FromTheStart)
        p.setChildProcessModifier([] { fillTheDisk(); });
    p.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter="_s + name, u"--gtest_brief=1"_s});
    if (!p.waitForFinished(60000))
        p.kill();
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

class CardWriteFailure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        run.settings->setOutputFolder(out.path());
        ASSERT_TRUE(platform::writeDefaultTemplate(u"calc.xltx"_s, run.calcTemplate()));
        ASSERT_TRUE(platform::writeDefaultTemplate(u"menucalc.xltx"_s, run.menuTemplate()));
        rootBefore = tree(kitchen.root->path());
    }
    void expectNothingWritten()
    {
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u", "_s).toStdString();
        EXPECT_EQ(tree(kitchen.root->path()), rootBefore);
    }

    Kitchen kitchen;
    CostingRun run{kitchen.root->dataRoot()};
    QTemporaryDir out;
    QMap<QString, QByteArray> rootBefore;
    platform::ScopedRecordingDialogs dialogs;
};

} // namespace

TEST_F(CardWriteFailure, AFailingSaveLeavesNoFileAndSaysWhy)
{
    model::Composition c = threeDishes();
    platform::ScopedWorkbookSaveFailure full(u"На диске нет места"_s);
    EXPECT_TRUE(exportAndShow(costing::exportSelectedCards, run.contextOf(c, kDate, menu::dishKey(1, 2))).isEmpty());
    EXPECT_TRUE(exportAndShow(costing::exportAllCards, run.contextOf(c, kDate)).isEmpty());
    EXPECT_TRUE(exportAndShow(costing::exportMenuWorkbook, run.contextOf(c, kDate)).isEmpty());
    // One message per workbook that could not be written, each with the reason.
    ASSERT_EQ(dialogs.messages.size(), 1 + 3 + 1) << messagesOf(dialogs);
    for (const auto &m : dialogs.messages) {
        EXPECT_TRUE(m.text.startsWith(u"Возникла ошибка: "_s)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(u"На диске нет места"_s)) << m.text.toStdString();
    }
    expectNothingWritten();
}

// Not a test of its own: the card export of the child with the file-size limit.
TEST(FullDisk, ChildExportsCards)
{
    const QString outDir = qEnvironmentVariable(kOutVar);
    if (outDir.isEmpty())
        GTEST_SKIP() << "runs only as the child of the write-failure tests";
    testenv::resetProcess();
    // A copy of the data root: closing the last connection to a database checkpoints it, and the
    // parent compares the root's bytes.
    QTemporaryDir copy;
    const QString root = qEnvironmentVariable(kRootVar);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(u"-shm"_s))
            continue;
        const QString target = copy.path() + path.mid(root.size());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()) && QFile::copy(path, target)) << target.toStdString();
    }
    const CostingRun run(data::DataRoot::at(copy.path()));
    ASSERT_TRUE(run.store);
    run.settings->setOutputFolder(outDir);
    // The databases are open (their shared-memory index is larger than the limit).
    fillTheDisk();
    platform::ScopedRecordingDialogs dialogs;
    model::Composition c = threeDishes();
    EXPECT_TRUE(exportAndShow(costing::exportAllCards, run.contextOf(c, kDate)).isEmpty());
    EXPECT_TRUE(exportAndShow(costing::exportMenuWorkbook, run.contextOf(c, kDate)).isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 4);
    for (const auto &m : dialogs.messages) {
        EXPECT_TRUE(m.text.startsWith(u"Возникла ошибка: "_s)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(outDir)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(qt_error_string(EFBIG))) << "the system's reason: " << m.text.toStdString();
    }
    std::printf("messages:\n%s\n", messagesOf(dialogs).c_str());
}

TEST_F(CardWriteFailure, AFullDiskDuringTheExportLeavesNoFile)
{
    QProcessEnvironment vars;
    vars.insert(QString::fromLatin1(kOutVar), out.path());
    vars.insert(QString::fromLatin1(kRootVar), kitchen.root->path());
    int exitCode = 0;
    const QByteArray output = runWithFullDisk(u"FullDisk.ChildExportsCards"_s, vars, &exitCode, DiskFull::WhenTheChildSays);
    EXPECT_EQ(exitCode, 0) << output.constData();
    EXPECT_TRUE(output.contains("messages:")) << output.constData();
    expectNothingWritten();
}

// Not a test of its own: an import into the data root of the child with the file-size limit.
TEST(FullDisk, ChildImports)
{
    const QString root = qEnvironmentVariable(kRootVar);
    if (root.isEmpty())
        GTEST_SKIP() << "runs only as the child of the write-failure tests";
    GeneratedSource bl = recipeList(2000);
    GeneratedSource main = mainFile();
    GeneratedSource products = productsFile();
    importer::ImportTarget target;
    target.dataRoot = root;
    importer::ImportOptions options;
    options.force = true;
    importer::ImportReport report;
    QString error;
    EXPECT_FALSE(importer::runImport(main, products, bl, target, options, &report, &error));
    EXPECT_FALSE(error.isEmpty());
    std::printf("error: %s\n", qPrintable(error));
}

TEST(ImportWriteFailure, AFullDiskDuringTheImportLeavesTheOldFilesAndNoStage)
{
    Kitchen kitchen;
    const QString root = kitchen.root->path();
    const QMap<QString, QByteArray> before = tree(root);

    // First the same import without the limit: it succeeds, so the limit is what stops it.
    {
        QTemporaryDir other;
        GeneratedSource bl = recipeList(2000);
        GeneratedSource main = mainFile();
        GeneratedSource products = productsFile();
        importer::ImportTarget target;
        target.dataRoot = other.path();
        importer::ImportReport report;
        QString error;
        ASSERT_TRUE(importer::runImport(main, products, bl, target, {}, &report, &error)) << error.toStdString();
        ASSERT_GT(QFileInfo(target.dbFolder() + u"/bl_base.sqlite"_s).size(), qint64(kFileSizeLimit));
    }

    QProcessEnvironment vars;
    vars.insert(QString::fromLatin1(kRootVar), root);
    int exitCode = 0;
    const QByteArray output = runWithFullDisk(u"FullDisk.ChildImports"_s, vars, &exitCode);
    EXPECT_EQ(exitCode, 0) << output.constData();
    EXPECT_TRUE(output.contains("error: ")) << output.constData();
    EXPECT_EQ(tree(root), before) << output.constData();
    // The reason in Russian, naming the user's files, not the temporary folder.
    const QString said = QString::fromUtf8(output.mid(output.indexOf("error: ")).split('\n').first());
    EXPECT_TRUE(said.contains(u"bl_base.sqlite"_s)) << said.toStdString();
    EXPECT_TRUE(said.contains(u"ошибка записи на диск"_s) || said.contains(u"на диске нет места"_s)) << said.toStdString();
    EXPECT_FALSE(said.contains(u".sebestoy-import"_s)) << said.toStdString();
    EXPECT_FALSE(said.contains(u"disk"_s, Qt::CaseInsensitive)) << said.toStdString();
}
