// The menu window as a new user first sees it: at the size it first opens at in the main window,
// with the demo data and a menu of every demo dish, no text of either tree is cut short.
#include "cli/DataRootCommands.h"
#include "cli/DemoContent.h"
#include "data/DataStore.h"
#include "fixtures/TestEnv.h"
#include "menu/AddDish.h"
#include "menu/KeyedTree.h"
#include "menu/MenuStore.h"
#include "menu/MenuTree.h"
#include "menu/MenuWindow.h"
#include "menu/RecipeTree.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/NameElidingDelegate.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The texts of `tree` (every node, expanded) that its own drawing would shorten or that lie out
// of sight to the right: a node is drawn in the width its column leaves after the indentation,
// the picture and the margins.
QStringList cutTexts(QTreeWidget *tree)
{
    QStringList cut;
    const QHeaderView *header = tree->header();
    if (!header->isHidden()) {
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = tree->headerItem()->text(c);
            const int room = header->sectionSize(c) - 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            if (header->fontMetrics().elidedText(caption, Qt::ElideRight, room) != caption)
                cut << u"header: "_s + caption;
        }
    }
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        QTreeWidgetItem *item = *it;
        const QString text = item->text(0);
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.widget = tree;
        option.rect = tree->visualItemRect(item);
        option.features = QStyleOptionViewItem::HasDisplay;
        if (!item->icon(0).isNull()) {
            option.features |= QStyleOptionViewItem::HasDecoration;
            option.icon = item->icon(0);
            option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
        }
        option.text = text;
        const int width = widgets::NameElidingDelegate::textWidth(option);
        // Whole in the width drawn, and that width in sight without scrolling sideways.
        if (option.rect.isEmpty() || option.rect.right() >= tree->viewport()->width()
            || tree->fontMetrics().elidedText(text, Qt::ElideRight, width) != text)
            cut << text;
    }
    return cut;
}

void expandAll(QTreeWidget *tree)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        (*it)->setExpanded(true);
}

} // namespace

TEST(MenuWindowLook, AtItsFirstSizeWithTheDemoDataNoTextIsCut)
{
    testenv::resetProcess();
    platform::ScopedRecordingDialogs dialogs;
    QTemporaryDir tmp;
    const data::DataRoot root = data::DataRoot::at(tmp.path() + u"/demo"_s);
    const cli::WriteResult written = cli::createDemoDataRoot(root, cli::demo::kDefaultCodeOffset, QDate(2026, 3, 1));
    ASSERT_TRUE(written.ok) << written.message.toStdString();
    auto opened = data::DataStore::open(root);
    ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
    data::DataStore &store = *opened.value();
    shell::SettingsStore settings;

    // A menu of every demo dish, a variant per recipe base, saved for a day.
    const QDate day(2026, 3, 5);
    model::Composition menu({u"Основное меню"_s, u"Диетическое меню"_s, u"Банкетное меню"_s});
    catalogue::UnitPriceLookup prices(store, settings);
    const menu::DishSources sources = menu::dishSources(store.recipes(), store.products(), prices);
    int variant = 0;
    for (const cli::demo::RecipeBase &base : cli::demo::recipeBases()) {
        ++variant;
        for (const cli::demo::Recipe &r : base.recipes) {
            menu::DishRequest request;
            request.recipeName = r.name;
            request.recipeTable = base.table;
            request.variant = variant;
            request.pointOfSaleId = 1;
            request.today = day;
            ASSERT_TRUE(menu::addDish(menu, sources, request)) << r.name.toStdString();
        }
    }
    ASSERT_EQ(menu::saveMenu(store.savedMenus(), menu, day, 1, {}, {}), variant);

    // The main window's area on a 1366 × 900 screen, the window never placed before.
    QMdiArea area;
    area.resize(1366, 900 - 2 * 24);
    area.show();
    auto *window = new menu::MenuWindow(store, settings);
    QMdiSubWindow *frame = area.addSubWindow(window);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    EXPECT_TRUE(area.rect().contains(frame->geometry())) << "it opens inside the area";

    auto *dates = window->findChild<QComboBox *>(u"cboMenu"_s);
    ASSERT_EQ(dates->count(), 1);
    dates->setCurrentIndex(0);
    window->findChild<QPushButton *>(u"cmdReadMenu"_s)->click();
    ASSERT_EQ(window->composition().dishCount(), menu.dishCount()) << dialogs.lastText().toStdString();

    // Every recipe and product line of both bases in the recipe tree.
    menu::KeyedTree &recipes = window->recipeTree().nodes();
    for (int b = 1; b <= int(cli::demo::recipeBases().size()); ++b) {
        recipes.select(recipes.nodeByKey(menu::baseKey(b)));
        for (int r = 1; r <= int(cli::demo::recipeBases()[b - 1].recipes.size()); ++r)
            recipes.select(recipes.nodeByKey(menu::recipeKey(b, r)));
    }
    auto *recipeTree = window->findChild<QTreeWidget *>(u"trvBl"_s);
    auto *menuTree = window->findChild<QTreeWidget *>(u"trvMenu"_s);
    expandAll(recipeTree);
    expandAll(menuTree);
    QCoreApplication::processEvents();
    EXPECT_GT(recipeTree->topLevelItem(0)->child(0)->childCount(), 0);

    for (QTreeWidget *tree : {menuTree, recipeTree}) {
        const QStringList cut = cutTexts(tree);
        EXPECT_TRUE(cut.isEmpty()) << tree->objectName().toStdString() << ":\n" << cut.join(u'\n').toStdString();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
}
