// Where the data lives: a data root whose path has spaces and Cyrillic letters, made by
// sebestoy-cli and used by the program from start to costing card; and read-only folders for
// the templates and the output, which must end in a message naming the folder or file, with
// nothing half-written.

#include "CostingRun.h"
#include "Kitchen.h"
#include "Permissions.h"

#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "menu/AddDish.h"
#include "menu/MenuStore.h"
#include "menu/MenuTreeLayout.h"
#include "menu/TreeKeys.h"
#include "model/Composition.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"
#include "shell/ui/DesktopStartup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

const QDate kDate(2024, 6, 14);

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(DataRootPath, SpacesAndCyrillicFromTheCommandLineToTheCostingCard)
{
    testenv::resetProcess();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.filePath(u"Мои документы/Себестой 2024 «Кухня №1»"_s);

    // sebestoy-cli makes the data root, as a user would: one argument with blanks in it.
    QProcess cli;
    cli.start(QStringLiteral(SEBESTOY_CLI_PATH), {u"demo"_s, root});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo(root + u"/Шаблоны/calc.xltx"_s).isFile());

    // The program starts from it ("/DIR:" with the path as one word), composes, saves, loads.
    platform::ScopedRecordingDialogs dialogs;
    QTemporaryDir lockDir;
    shell::StartupOptions o;
    o.programFolder = scratch.path();
    o.lockFilePath = lockDir.filePath(u"sebestoy.lock"_s);
    std::optional<shell::StartupResult> started = shell::runStartup({u"sebestoy"_s, u"/DIR:"_s + root + u'/'}, o);
    ASSERT_TRUE(started) << messagesOf(dialogs);
    EXPECT_EQ(started->dataRoot().folder, root);
    data::DataStore *store = started->store.get();
    MenuCalls menuCalls(*store);
    const QList<data::RecipeBase> bases = store->recipes().bases().valueOr({});
    ASSERT_FALSE(bases.isEmpty());
    const QList<data::RecipeSummary> recipes = store->recipes().recipes(bases[0].table).valueOr({});
    ASSERT_FALSE(recipes.isEmpty());
    model::Composition c{started->menuVariantNames};
    double out = 0;
    const std::optional<int> s = menuCalls.addDish(c, recipes[0].name, bases[0].table, out, 1, 1, kDate);
    ASSERT_TRUE(s.has_value()) << messagesOf(dialogs);
    ASSERT_EQ(menuCalls.saveVariant(c, kDate, 1, 1), MenuCalls::Saved::Saved) << messagesOf(dialogs);
    model::Composition loaded{started->menuVariantNames};
    ASSERT_TRUE(menuCalls.loadMenu(loaded, kDate, 1));
    EXPECT_EQ(loaded.dishes(1).first().name, recipes[0].name);

    // The card goes into an output folder under the same root, made on the way.
    const QString outDir = root + u"/Документы для печати"_s;
    started->settings->setOutputFolder(outDir);
    costing::MenuExportContext ctx(*started->settings, *started->store, c);
    ctx.tree = costing::MenuTreeView{menu::buildMenuTree(c).nodes, menu::dishKey(1, *s)};
    ctx.menuDate = kDate;
    const QStringList written = exportAndShow(costing::exportSelectedCards, ctx);
    ASSERT_EQ(written.size(), 1) << messagesOf(dialogs);
    EXPECT_EQ(QFileInfo(written[0]).path(), outDir);
    platform::Workbook card;
    QString error;
    ASSERT_TRUE(card.open(written[0], &error)) << error.toStdString();
    EXPECT_EQ(card.cellText(u"F4"), recipes[0].name);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messagesOf(dialogs);
}

TEST(DataRootPath, ReadOnlyTemplatesAndOutputFolders)
{
    Kitchen kitchen;
    const CostingRun run(kitchen.root->dataRoot());
    platform::ScopedRecordingDialogs dialogs;
    QTemporaryDir scratch;
    ASSERT_TRUE(platform::writeDefaultTemplate(u"calc.xltx"_s, run.calcTemplate()));
    ASSERT_TRUE(platform::writeDefaultTemplate(u"menucalc.xltx"_s, run.menuTemplate()));
    model::Composition c{kVariants};
    kitchen.addStandardRecipes();
    for (const QString &dish : {u"Борщ"_s, u"Пюре"_s}) {
        double out = 0;
        ASSERT_TRUE(kitchen.menu().addDish(c, dish, kBaseTable, out, 1, 2, kDate)) << messagesOf(dialogs);
    }
    const QString templates = kitchen.root->dataRoot().templatesPath();
    const QString out = scratch.filePath(u"Вывод"_s);
    ASSERT_TRUE(QDir().mkpath(out));

    ScopedFilePermissions respect;
    // Templates on a read-only medium are only read: the export works.
    for (const QString &t : {run.calcTemplate(), run.menuTemplate()})
        ASSERT_TRUE(QFile::setPermissions(t, kReadOnlyFile));
    ASSERT_TRUE(QFile::setPermissions(templates, kReadOnlyFolder));
    run.settings->setOutputFolder(out);
    EXPECT_EQ(exportAndShow(costing::exportAllCards, run.contextOf(c, kDate)).size(), 2) << messagesOf(dialogs);
    EXPECT_EQ(exportAndShow(costing::exportMenuWorkbook, run.contextOf(c, kDate)).size(), 1) << messagesOf(dialogs);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messagesOf(dialogs);

    // A read-only output folder: every workbook is refused with its path and the reason;
    // nothing is left in the folder.
    const QStringList before = entriesOf(out);
    ASSERT_TRUE(QFile::setPermissions(out, kReadOnlyFolder));
    dialogs.clear();
    EXPECT_TRUE(exportAndShow(costing::exportAllCards, run.contextOf(c, kDate)).isEmpty());
    EXPECT_TRUE(exportAndShow(costing::exportMenuWorkbook, run.contextOf(c, kDate)).isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 3) << messagesOf(dialogs);
    for (const auto &m : dialogs.messages) {
        EXPECT_TRUE(m.text.startsWith(u"Возникла ошибка: "_s) && m.text.contains(out)) << m.text.toStdString();
    }
    EXPECT_EQ(entriesOf(out), before);

    // An output folder that cannot be made (its parent is read-only): one message naming it.
    const QString missing = out + u"/Новая папка"_s;
    run.settings->setOutputFolder(missing);
    dialogs.clear();
    EXPECT_TRUE(exportAndShow(costing::exportAllCards, run.contextOf(c, kDate)).isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1) << messagesOf(dialogs);
    EXPECT_TRUE(dialogs.messages[0].text.contains(missing)) << messagesOf(dialogs);
    EXPECT_FALSE(QFileInfo::exists(missing));

    QFile::setPermissions(out, kWritableFolder);
    QFile::setPermissions(templates, kWritableFolder);
}
