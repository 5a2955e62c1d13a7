// The costing commands as the menu window starts them: its popup items, Enter on the menu tree.
#include "costing/ui/MenuCosting.h"

#include "CardFixture.h"
#include "MenuFixture.h"
#include "menu/KeyedTree.h"
#include "menu/MenuTree.h"
#include "menu/MenuWindow.h"
#include "menu/TreeKeys.h"
#include "fixtures/StatusLine.h"
#include "shell/widgets/PopupMenu.h"

#include <QDateEdit>
#include <QTest>
#include <QTreeWidget>

using namespace costing;
using namespace Qt::StringLiterals;
using costingtest::addDish;
using menu::MenuWindow;

namespace {

// Opens a real menu window over the card fixture's database, with one dish in variant 1, one in
// variant 2 and variant 3 left empty. Questions and messages go to the fixture's dialogs object,
// which holds prepared answers and records what was shown.
class MenuCostingTest : public costingtest::CardFixture
{
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        onMain(QStringLiteral("INSERT INTO dt103 (l1) VALUES (?)"), {QStringLiteral("Столовая №1")});
        window = createMenuWindow(*store, *settings);
        // The Qt::Window flag keeps the window top-level although it gets a parent. setParent also
        // hides a widget, so show has to come after it.
        window->setParent(&status, Qt::Window);
        costing = window->findChild<MenuCosting *>();
        ASSERT_NE(costing, nullptr);
        window->show();
        window->activateWindow();
        // Key presses and focus checks need an active window. A fatal failure in SetUp makes
        // GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->findChild<QDateEdit *>(QStringLiteral("dtpDate"))->setDate(QDate(2008, 3, 5));

        model::Composition &c = window->composition();
        ASSERT_EQ(c.variantCount(), 3);
        // Slots are numbered across the variants: this dish gets slot 1 and the next one slot 2,
        // hence the keys dishKey(1, 1) and dishKey(2, 2) below.
        addDish(c, 1, QStringLiteral("Суп"), QStringLiteral("Супы"), {{QStringLiteral("x"), 0.1, 12}});
        addDish(c, 2, QStringLiteral("Каша"), QStringLiteral("Каши"), {{QStringLiteral("y"), 0.1, 8}});
        // The dishes were put straight into the composition, so the tree knows nothing of them
        // until it is rebuilt.
        window->rebuildMenuTree();
        // Messages from the set-up are dropped, so the tests can count their own from zero.
        dialogs.clear();
    }
    void TearDown() override
    {
        // The window was created from the fixture's store and settings, so it goes before the base
        // class tears down. Deleting it also takes it out of its parent, status, which therefore
        // will not delete it again.
        delete window;
        CardFixture::TearDown();
    }
    void select(const QString &key) { window->selectMenuNode(key); }

    QTreeWidget *menuTree() { return window->findChild<QTreeWidget *>(QStringLiteral("trvMenu")); }

    testenv::StatusLine status; // the main window's
    MenuWindow *window = nullptr;
    MenuCosting *costing = nullptr;
};

} // namespace

TEST_F(MenuCostingTest, ContextIsTheWindowsMenuTreeDateAndPointOfSale)
{
    select(menu::dishKey(2, 2));
    const MenuExportContext ctx = costing->exportContext();
    // The addresses are compared, not the contents: the context must refer to the window's own
    // composition and not to a copy.
    EXPECT_EQ(&ctx.composition, &window->composition());
    EXPECT_EQ(ctx.menuDate, QDate(2008, 3, 5));
    EXPECT_EQ(ctx.pointOfSale, u"Столовая №1");
    EXPECT_EQ(ctx.pointOfSaleId, 1);
    EXPECT_EQ(ctx.tree.selectedKey, menu::dishKey(2, 2));
    // Seven nodes are three variants, two groups and two dishes.
    EXPECT_EQ(ctx.tree.nodes.size(), 7);
    // The parent of a dish is its group, and the parent of the group is the variant.
    EXPECT_EQ(ctx.tree.grandparentOf(menu::dishKey(2, 2)), menu::variantKey(2));
}

TEST_F(MenuCostingTest, PopupItemsWriteTheirWorkbooks)
{
    select(menu::dishKey(2, 2));
    ASSERT_TRUE(window->popup()->choose(MenuWindow::ExportCardExcelItem));
    // The output folder is not emptied between commands, so the counts below add up: 1 card, then
    // 2 more make 3, then 2 menus make 5.
    ASSERT_EQ(outputFiles().size(), 1);
    EXPECT_EQ(read(outputFiles()[0]).cellText(u"F4"), u"Каша");

    ASSERT_TRUE(window->popup()->choose(MenuWindow::ExportAllCardsExcelItem));
    EXPECT_EQ(outputFiles().size(), 3);
    EXPECT_EQ(status.last, u"Записано 2 калькуляции в "_s + outDir.path()) << "the main window is told";
    ASSERT_TRUE(window->popup()->choose(MenuWindow::ExportMenuExcelItem));
    // Only two menus are added, because variant 3 has no dishes.
    EXPECT_EQ(outputFiles().size(), 5);
    EXPECT_EQ(status.last, u"Записано 2 меню в "_s + outDir.path());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();

    // What a command has to say is shown by the window: a group is no card.
    select(menu::groupKey(1, 1));
    ASSERT_TRUE(window->popup()->choose(MenuWindow::ExportCardExcelItem));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
    EXPECT_EQ(dialogs.messages[0].text, u"Просмотр группы недоступен");
}

TEST_F(MenuCostingTest, EnterOnADishCorrectsItsPriceAndKeepsItSelected)
{
    select(menu::dishKey(1, 1));
    menuTree()->setFocus();
    // The answer is queued before the key press, since the question is asked and answered while
    // the key is being handled.
    dialogs.inputAnswers << QStringLiteral("15");
    QTest::keyClick(menuTree(), Qt::Key_Return);
    // The dish costs 12, so a price of 15 gives 15 / 12 * 100 - 100 = 25 percent.
    EXPECT_DOUBLE_EQ(window->composition().dishes(1).first().markupPercent, 25);
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs[0].title, u"Корректировка цены");
    EXPECT_EQ(dialogs.inputs[0].prompt, u"Введите стоимость готового изделия:");
    EXPECT_EQ(dialogs.inputs[0].proposed, u"12,00");
    EXPECT_EQ(dialogs.inputs[0].kind, platform::InputKind::Decimal) << "the box takes a typed point as the comma";
    // The node is looked up by key after the correction, because a rebuilt tree may hold new items
    // in place of the old ones.
    QTreeWidgetItem *node = window->menuTree().nodes().nodeByKey(menu::dishKey(1, 1));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->text(0).contains(u"[15,00]")) << node->text(0).toStdString();
    EXPECT_EQ(window->menuTree().nodes().selectedKey(), menu::dishKey(1, 1));
    EXPECT_TRUE(menuTree()->hasFocus());
    // The dish of the other variant keeps its zero markup.
    EXPECT_DOUBLE_EQ(window->composition().dishes(2).first().markupPercent, 0);

    // Popup item, answered with a non-number: nothing changes.
    dialogs.inputAnswers << QStringLiteral("abc");
    window->runPopupItem(MenuWindow::CorrectPriceItem);
    EXPECT_DOUBLE_EQ(window->composition().dishes(1).first().markupPercent, 25);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Меновар");
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"Цена может быть указана только числом!"));
}

TEST_F(MenuCostingTest, PdfItemsExportAsTheirNeighboursAndTheTreeShowsTheCardsPrice)
{
    for (int item : {MenuWindow::ExportMenuPdfItem, MenuWindow::ExportCardPdfItem, MenuWindow::ExportAllCardsPdfItem})
        EXPECT_EQ(window->popup()->itemCaption(item), u"Экспорт в &PDF") << item;

    // Without LibreOffice the workbooks are written and the user is told why no PDF is.
    const bool wasSet = qEnvironmentVariableIsSet("SEBESTOY_SOFFICE");
    const QByteArray previous = qgetenv("SEBESTOY_SOFFICE");
    // The variable is emptied for the three commands only, and its former state, set or unset, is
    // put back afterwards.
    qputenv("SEBESTOY_SOFFICE", QByteArray());
    select(menu::dishKey(2, 2));
    ASSERT_TRUE(window->popup()->choose(MenuWindow::ExportCardPdfItem));
    ASSERT_TRUE(window->popup()->choose(MenuWindow::ExportAllCardsPdfItem));
    ASSERT_TRUE(window->popup()->choose(MenuWindow::ExportMenuPdfItem));
    if (wasSet)
        qputenv("SEBESTOY_SOFFICE", previous);
    else
        qunsetenv("SEBESTOY_SOFFICE");
    // One card, then two cards, then two menus: the missing converter does not stop the workbooks
    // from being written.
    EXPECT_EQ(outputFiles().size(), 1 + 2 + 2);
    // Each of the three commands reports once, however many workbooks it wrote.
    ASSERT_EQ(dialogs.messages.size(), 3);
    for (const auto &m : dialogs.messages)
        EXPECT_TRUE(m.text.contains(u"LibreOffice")) << m.text.toStdString();

    // A third of a gram: the card prints 3,3 g at 30,0000 a gram, 99,00 for 100 dishes.
    model::Composition &c = window->composition();
    // For 100 dishes the quantity is 100 / 30 = 3,33, printed as 3,3. At 1 / (1 / 30) = 30 a unit
    // that makes 99, or 0,99 a dish, so the tree must show the rounded card price and not the 1,00
    // of the product line.
    addDish(c, 3, QStringLiteral("Соус"), QStringLiteral("Соусы"), {{QStringLiteral("z"), 1.0 / 30, 1.0}});
    window->rebuildMenuTree();
    QTreeWidgetItem *node = window->menuTree().nodes().nodeByKey(menu::dishKey(3, 3));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->text(0).contains(u"[0,99]")) << node->text(0).toStdString();
}
