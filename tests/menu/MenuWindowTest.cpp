// The menu window driven as the user drives it: by its controls' objectNames.
#include "menu/KeyedTree.h"
#include "menu/MenuStore.h"
#include "menu/MenuTree.h"
#include "menu/MenuWindow.h"
#include "menu/RecipeTree.h"
#include "menu/TreeKeys.h"
#include "MenuTestData.h"
#include "fixtures/Today.h"
#include "platform/Dialogs.h"
#include "shell/EndProgram.h"
#include "shell/RecipeText.h"
#include "shell/StatusMessages.h"
#include "shell/ui/MainWindow.h"
#include "shell/widgets/NameElidingDelegate.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace menu;
using menutest::MenuData;

namespace {

// Typed characters, Cyrillic included (QTest maps only ASCII to keys).
void typeText(QWidget *w, const QString &text)
{
    // Each character goes out as a press and release whose text holds the character while the key
    // code stays Qt::Key_unknown, so only code that reads the event's text reacts. Editing keys
    // such as Backspace or Esc can't be typed this way; the tests send those with QTest. sendEvent
    // delivers at once, so the result can be checked as soon as this returns.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &release);
    }
}

// Stands in for the main window: keeps what the window tells in the status bar.
class StatusHost : public QWidget, public shell::StatusMessages
{
public:
    // Passing `this` makes the layout the host's own; open() puts the window in through
    // host.layout(), which would be null without it.
    StatusHost() { new QVBoxLayout(this); }
    // Messages are appended and outlive a reopened window, because the host stays the same through
    // a test. Tests therefore read the first with value(0) or the newest with last().
    void showStatusMessage(const QString &text) override { shown << text; }
    QStringList shown;
};

// Every test gets a fresh fixture: SetUp opens a window on newly made data, the helpers drive its
// controls, and TearDown removes the window while the store and settings it was given still exist.
// A test that needs a window to read changed data or settings calls open() again, which keeps the
// same `data`.
class MenuWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { open(); }
    // After a test in which the window closed itself the QPointer is null, and deleting null does
    // nothing.
    void TearDown() override { delete window.data(); }

    // A new window in the host (the one open before goes without a question).
    void open()
    {
        // Deleting skips the close event, which is why no question about an unsaved menu appears
        // here; tests of that question go through closeWindow(). The store and settings stay, so
        // the new window finds whatever the old one saved.
        delete window.data();
        window = new MenuWindow(*data.store, *data.settings, &host);
        host.layout()->addWidget(window);
        host.show();
        // The hasFocus() checks hold only in an active window, so the host is activated before the
        // wait.
        host.activateWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Closes the window as its close button does; true when it went.
    bool closeWindow()
    {
        // An accepted close destroys the window by a deferred delete, which would otherwise wait
        // for the event loop. Delivering it here lets the QPointer show the outcome at once: null
        // after an accepted close, still set after a refused one.
        const bool closed = window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(closed, window.isNull());
        return closed;
    }
    QStringList savedVariants(const QDate &date, int pointOfSaleId)
    {
        // A failed read gives the same empty list as a date without a menu, so compare the result
        // with the names expected, as the tests here do. A check for emptiness would also pass on
        // a failed read.
        return savedVariantNames(data.store->savedMenus(), date, pointOfSaleId).valueOr({});
    }

    template<typename T>
    T *control(const char *name)
    {
        // findChild matches both the class and the exact objectName, letter case included
        // (`LblBuff`, but `lblBl`), at any depth. A miss is reported without ending the test, so
        // the caller goes on with a null pointer: T and the name must fit the window.
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTreeWidget *trvBl() { return control<QTreeWidget>("trvBl"); }
    QTreeWidget *trvMenu() { return control<QTreeWidget>("trvMenu"); }
    KeyedTree &blNodes() { return window->recipeTree().nodes(); }
    KeyedTree &menuNodes() { return window->menuTree().nodes(); }

    void selectBl(const QString &key)
    {
        // A node has a key only once it is loaded, and selecting a node is what loads its
        // children. Select base, then recipe, then product line; asking for a recipe of a base not
        // yet selected fails here. The ASSERT leaves only this helper, and the calling test runs
        // on.
        QTreeWidgetItem *item = blNodes().nodeByKey(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        trvBl()->setCurrentItem(item);
    }
    void selectMenu(const QString &key)
    {
        QTreeWidgetItem *item = menuNodes().nodeByKey(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        trvMenu()->setCurrentItem(item);
    }
    // Adds recipe `r` of base `b` to the menu-tree node `target` with the typed output.
    void addRecipe(int r, const QString &target, const QString &out = QString(), int b = 1)
    {
        // The base comes first because its recipe nodes don't exist until it has been selected.
        // The output box is always overwritten, so the empty default clears what an earlier call
        // typed: after a dish added with "100", the next call without `out` doesn't inherit that
        // 100.
        selectBl(baseKey(b));
        selectBl(recipeKey(b, r));
        selectMenu(target);
        control<QLineEdit>("txtOut")->setText(out);
        QTest::mouseClick(control<QPushButton>("cmdAdd"), Qt::LeftButton);
    }

    // Members are built from top to bottom before SetUp runs and destroyed in reverse, so the host
    // goes before the dialog recorder, and the data goes after both. Keep `data` above anything
    // that may hold a window.
    const testenv::Today today; // taken before the window opens
    MenuData data;
    platform::ScopedRecordingDialogs dialogs;
    StatusHost host;
    // The host owns the window through its layout, yet the window can also delete itself on
    // closing. The QPointer turns null in that case, which closeWindow() and the Esc test check.
    QPointer<MenuWindow> window;
};

} // namespace

TEST_F(MenuWindowTest, ControlsCarryTheirCaptionsAndTooltips)
{
    // The title names what the window shows: the date and the point of sale of the menu.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Меню — ") + QDate::currentDate().toString(u"dd.MM.yyyy")
                                         + QStringLiteral(", Буфет"));
    // text() returns the caption with its ampersand, which marks the Alt key of the control. The
    // marked letters here (Д, л, Б, М, ы, з) are all different; keep it so when a caption changes,
    // or one key would be shared by two controls.
    EXPECT_EQ(control<QLabel>("lblDate")->text(), QStringLiteral("&Дата"));
    EXPECT_EQ(control<QLabel>("lblReal")->text(), QStringLiteral("д&ля"));
    EXPECT_EQ(control<QLabel>("lblBl")->text(), QStringLiteral("&Блюда"));
    EXPECT_EQ(control<QLabel>("lblMenu")->text(), QStringLiteral("&Меню"));
    EXPECT_EQ(control<QLabel>("lblOut")->text(), QStringLiteral("Пересчет на в&ыход"));
    EXPECT_EQ(control<QPushButton>("cmdReadMenu")->text(), QStringLiteral("Загру&зить меню"));
    EXPECT_EQ(control<QPushButton>("cmdReadMenu")->toolTip(), QStringLiteral("Загрузить выбранное меню"));
    EXPECT_EQ(control<QPushButton>("cmdAdd")->text(), QStringLiteral(">"));
    EXPECT_EQ(control<QPushButton>("cmdAdd")->toolTip(), QStringLiteral("добавить рецептуру в меню"));
    EXPECT_EQ(control<QPushButton>("cmdDel")->text(), QStringLiteral("<"));
    EXPECT_EQ(control<QPushButton>("cmdDel")->toolTip(), QStringLiteral("удалить рецептуру из меню"));
    // The date is checked against `today` and not against a second reading of the clock, since
    // midnight may pass between the opening and this line.
    EXPECT_TRUE(today.includes(control<QDateEdit>("dtpDate")->date()));
    EXPECT_EQ(control<QDateEdit>("dtpDate")->toolTip(), QStringLiteral("Дата на которую составляется (составлено) меню"));
    EXPECT_EQ(control<QComboBox>("cboReal")->toolTip(), QStringLiteral("Для кого составляется меню"));
    EXPECT_EQ(control<QComboBox>("cboMenu")->toolTip(), QStringLiteral("список дат на которые сохранено меню"));
    EXPECT_EQ(trvBl()->toolTip(), QStringLiteral("Доступ к рецептурам системы"));
    EXPECT_EQ(trvMenu()->toolTip(), QStringLiteral("структура меню"));
    EXPECT_FALSE(control<QLabel>("LblBuff")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("txtOut")->toolTip().startsWith(QStringLiteral("на какой выход пересчитать")));

    // Points of sale in stored order, the first chosen; the position maps to the row's ID.
    QComboBox *real = control<QComboBox>("cboReal");
    ASSERT_EQ(real->count(), 3);
    EXPECT_EQ(real->itemText(0), QStringLiteral("Буфет"));
    EXPECT_EQ(real->itemText(1), QStringLiteral("Столовая"));
    EXPECT_EQ(real->itemText(2), QStringLiteral("Кафе"));
    EXPECT_EQ(real->currentIndex(), 0);
    // Position and ID are different numbers: the second entry, index 1, is the row with ID 2. The
    // title is checked only after both the point of sale and the date have changed, so it has to
    // follow both controls.
    real->setCurrentIndex(1);
    EXPECT_EQ(window->pointOfSaleId(), 2);
    control<QDateEdit>("dtpDate")->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Меню — 05.03.2026, Столовая"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MenuWindowTest, PopupHasItsFourteenItems)
{
    widgets::PopupMenu *p = window->popup();
    ASSERT_NE(p, nullptr);
    for (int n = 1; n <= 14; ++n)
        EXPECT_TRUE(p->hasItem(n)) << n;
    EXPECT_EQ(p->itemCaption(1), QStringLiteral("&Сохранить"));
    EXPECT_EQ(p->itemCaption(10), QStringLiteral("Экспорт &всей калькуляции"));
    EXPECT_EQ(p->itemCaption(14), QStringLiteral("Корректировка цены"));
    // Item 14 is off because the new window holds no dish whose price could be corrected; a later
    // test sees the price correction come on for a dish. Items 2, 6, 7, 10 and 13 are in neither
    // list, so their state isn't checked here.
    for (int n : {4, 9, 12, 14})
        EXPECT_FALSE(p->isItemEnabled(n)) << n;
    for (int n : {1, 3, 5, 8, 11})
        EXPECT_TRUE(p->isItemEnabled(n)) << n;
}

TEST_F(MenuWindowTest, RecipeTreeLoadsBasesRecipesAndLinesOnceEach)
{
    // Only the root and the two bases exist at the start; recipes and product lines come on
    // selection. node() counts from 1, so node(1) is the root and node(3) the second base.
    ASSERT_EQ(blNodes().count(), 3);
    QTreeWidgetItem *root = blNodes().node(1);
    EXPECT_EQ(KeyedTree::keyOf(root), QStringLiteral("mbl0001"));
    EXPECT_EQ(root->text(0), QStringLiteral("Основная база МВ"));
    EXPECT_TRUE(root->isSelected());
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(KeyedTree::keyOf(blNodes().node(3)), QStringLiteral("bbl00010002"));
    EXPECT_EQ(blNodes().node(3)->text(0), menutest::kHotBase);

    selectBl(baseKey(1));
    QTreeWidgetItem *base = blNodes().nodeByKey(baseKey(1));
    ASSERT_EQ(base->childCount(), 2);
    // Ordered by the stored encoded name: Б before С.
    EXPECT_EQ(base->child(0)->text(0), QStringLiteral("Борщ     [250]"));
    // The numbers in a key are positions in the tree, each written with four digits: `blu` 0001
    // 0002 is base 1, recipe 2. Since recipes are sorted by name, recipe 1 of base 1 is «Борщ» and
    // recipe 2 the soup in all tests that use this data. A product line adds a third number, as in
    // `pro000100010002`.
    EXPECT_EQ(KeyedTree::keyOf(base->child(1)), QStringLiteral("blu00010002"));
    EXPECT_EQ(base->child(1)->text(0), menutest::kSoup + QStringLiteral("     [150/50]"));

    // The selection has to leave the base and return, because choosing the current item again
    // changes nothing and would not reach the loading code. The count of 2 then proves that a
    // second visit adds no duplicates.
    selectBl(rootKey());
    selectBl(baseKey(1));
    EXPECT_EQ(base->childCount(), 2);

    selectBl(recipeKey(1, 1));
    QTreeWidgetItem *recipe = blNodes().nodeByKey(recipeKey(1, 1));
    ASSERT_EQ(recipe->childCount(), 2);
    EXPECT_EQ(KeyedTree::keyOf(recipe->child(1)), QStringLiteral("pro000100010002"));
    EXPECT_EQ(recipe->child(0)->text(0), QStringLiteral("Капуста свежий     [75,000]"));
    EXPECT_EQ(recipe->child(1)->text(0), QStringLiteral("Лук свежий     [9,000]"));
    selectBl(recipeKey(1, 2));
    selectBl(recipeKey(1, 1));
    EXPECT_EQ(recipe->childCount(), 2);
    selectBl(productKey(1, 1, 1)); // a product line: nothing to load
    EXPECT_EQ(blNodes().nodeByKey(productKey(1, 1, 1))->childCount(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

namespace {
// countEnd keeps nothing itself, so the count lives here and the test sets it to zero before use.
// With this hook in place a request to end the program is merely counted, and the test can go on
// to look at the tree.
int g_endRequests = 0;
void countEnd(int)
{
    ++g_endRequests;
}
} // namespace

TEST_F(MenuWindowTest, ARecipeTextThatDoesNotDecodeAsksWhetherToGoOn)
{
    // A dish row whose name is no four-digit code (the other columns as the program writes them).
    data::RecipeRepository &recipes = data.store->recipes();
    // Only the name is written raw. The other two values go through encode(), so this row has
    // exactly one text that fails to decode, and exactly one question is expected below.
    ASSERT_TRUE(data.store->recipeDatabase()
                    .exec(QStringLiteral("INSERT INTO bl_soups (l1, l2, l15) VALUES ('12ab', ?, ?)"),
                          {recipes.encode(QStringLiteral("100")), recipes.encode(QStringLiteral("bld"))})
                    .ok());
    // The hook belongs to the process and not to this window, so the previous one is kept and put
    // back at the end. Later tests would otherwise run with the counting hook.
    const shell::EndProgramHook previous = shell::setEndProgramHook(&countEnd);
    g_endRequests = 0;

    // Yes: the program goes on, the text reads as empty.
    dialogs.answers = {platform::Answer::Yes};
    selectBl(baseKey(1));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Себестой"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Внутренняя ошибка\nПродолжить?\nSet_Str\n13"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
    // Two good recipes and the undecodable one make 3: after Yes the row still gets a node.
    EXPECT_EQ(blNodes().nodeByKey(baseKey(1))->childCount(), 3);
    EXPECT_EQ(g_endRequests, 0);

    // No: the program ends; the base stays without recipes.
    open();
    // open() gives a tree in which base 1 isn't loaded yet, so selecting it reads the recipes
    // again and asks again. After No not even the two readable recipes are added, and the count of
    // end requests goes from 0 to 1.
    dialogs.clear();
    dialogs.answers = {platform::Answer::No};
    selectBl(baseKey(1));
    EXPECT_EQ(g_endRequests, 1);
    EXPECT_EQ(blNodes().nodeByKey(baseKey(1))->childCount(), 0);
    shell::setEndProgramHook(previous);
}

TEST_F(MenuWindowTest, TypingSearchesTheRecipesAndShowsTheTextInLblBuff)
{
    selectBl(baseKey(1));
    selectBl(recipeKey(1, 1)); // Борщ, collapsed
    // The loaded line «Капуста свежий» under this recipe contains «КА» too, but the recipe is
    // collapsed and the search is expected to land on the next recipe. The match ignores case and
    // may lie inside the name: «КА» is found in the second word of «Суп картофельный».
    blNodes().nodeByKey(recipeKey(1, 1))->setExpanded(false);
    trvBl()->setFocus();
    typeText(trvBl(), QStringLiteral("КА"));
    EXPECT_EQ(control<QLabel>("LblBuff")->text(), QStringLiteral("КА"));
    EXPECT_EQ(blNodes().selectedKey(), recipeKey(1, 2)); // "Суп картофельный"

    // Backspace and Esc edit the text; a text nothing matches leaves the selection.
    QTest::keyClick(trvBl(), Qt::Key_Backspace);
    EXPECT_EQ(control<QLabel>("LblBuff")->text(), QStringLiteral("К"));
    QTest::keyClick(trvBl(), Qt::Key_Escape);
    EXPECT_EQ(control<QLabel>("LblBuff")->text(), QString());
    typeText(trvBl(), QStringLiteral("яя"));
    EXPECT_EQ(blNodes().selectedKey(), recipeKey(1, 2));

    // Up with a search text goes to the nearest earlier match.
    QTest::keyClick(trvBl(), Qt::Key_Escape);
    typeText(trvBl(), QStringLiteral("щ"));
    EXPECT_EQ(blNodes().selectedKey(), recipeKey(1, 2)); // from its own position onwards: none
    // «щ» occurs in «Борщ», which stands above the selected recipe. Typing searches downwards from
    // the selection without starting over at the top, so only Up gets there.
    QTest::keyClick(trvBl(), Qt::Key_Up);
    EXPECT_EQ(blNodes().selectedKey(), recipeKey(1, 1));

    // Left clears the text; the root selected searches its children.
    QTest::keyClick(trvBl(), Qt::Key_Left);
    EXPECT_EQ(window->recipeTree().searchText(), QString());
    selectBl(rootKey());
    // With the root selected the bases are searched, so the same typing that found recipes above
    // now finds the second base.
    typeText(trvBl(), QStringLiteral("втор"));
    EXPECT_EQ(blNodes().selectedKey(), baseKey(2));
}

TEST_F(MenuWindowTest, EnterInTheOutputBoxAddsTheRecipeAndReturnsToTheRecipeTree)
{
    selectBl(baseKey(1));
    selectBl(recipeKey(1, 2));
    selectMenu(variantKey(1));
    trvBl()->setFocus();
    QTest::keyClick(trvBl(), Qt::Key_Return);
    QLineEdit *txtOut = control<QLineEdit>("txtOut");
    EXPECT_TRUE(txtOut->hasFocus());
    QTest::keyClicks(txtOut, QStringLiteral("100"));
    QTest::keyClick(txtOut, Qt::Key_Return);
    EXPECT_TRUE(trvBl()->hasFocus());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();

    EXPECT_EQ(menuNodes().selectedKey(), dishKey(1, 1));
    // A dish node reads name, cost, output, with the cost already worked out for the output typed.
    // The new dish is also the selected node, so its text can be read through selected(); its
    // parent, the group, carries the name of the recipe base.
    EXPECT_EQ(menuNodes().selected()->text(0), menutest::kSoup + QStringLiteral(" [4,50] [100]"));
    EXPECT_EQ(menuNodes().selected()->parent()->text(0), menutest::kSoupBase);
    EXPECT_FALSE(control<QComboBox>("cboReal")->isEnabled());
    EXPECT_EQ(txtOut->text(), QStringLiteral("100"));

    // A point typed is the decimal comma (as the keypad sends it), the editing keys work.
    txtOut->setFocus();
    txtOut->selectAll();
    // Delete is sent with the control character a real keyboard puts in the event's text. The box
    // filters typed characters, and this shows that the filter lets an editing key pass although
    // its text is no digit.
    QTest::sendKeyEvent(QTest::Click, txtOut, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
    EXPECT_EQ(txtOut->text(), QString());
    // The point turns into a comma and the «x» is dropped, so "12.5x" leaves "12,5". Return then
    // adds the recipe a second time: the node selected in the menu is now a dish, and the new one
    // goes in without a message.
    typeText(txtOut, QStringLiteral("12.5x"));
    EXPECT_EQ(txtOut->text(), QStringLiteral("12,5"));
    QTest::keyClick(txtOut, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_TRUE(menuNodes().selected()->text(0).endsWith(QStringLiteral(" [12,5]"))) << menuNodes().selected()->text(0).toStdString();
}

TEST_F(MenuWindowTest, AddNeedsAPlaceInTheMenuAndARecipe)
{
    // Both conditions fail here, as no menu node is selected and a base is no recipe, yet one
    // message comes: the place in the menu is checked first. With a variant selected, the same
    // click gets as far as the check of the recipe.
    trvMenu()->clearSelection();
    selectBl(baseKey(1));
    QTest::mouseClick(control<QPushButton>("cmdAdd"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Необходимо выделить область вставки"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Меню"));

    dialogs.clear();
    selectMenu(variantKey(2));
    QTest::mouseClick(control<QPushButton>("cmdAdd"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Добавлять можно только отдельные рецептуры"));
    EXPECT_TRUE(window->composition().isEmpty());

    // A selected product line adds its recipe; a group node adds to its variant.
    dialogs.clear();
    selectBl(recipeKey(1, 2));
    selectBl(productKey(1, 2, 1));
    selectMenu(variantKey(2));
    QTest::mouseClick(control<QPushButton>("cmdAdd"), Qt::LeftButton);
    // Adding from a product line moves the selection in the recipe tree up to the recipe that was
    // added.
    EXPECT_EQ(blNodes().selectedKey(), recipeKey(1, 2));
    // The second number of a dish key is the dish's slot in the whole menu and not in its variant.
    // This is the first dish of the menu, so it has slot 1 although it stands in variant 2; had
    // variant 1 held one dish, the key would be dishKey(2, 2).
    EXPECT_EQ(menuNodes().selectedKey(), dishKey(2, 1));
    selectMenu(groupKey(2, 1));
    QTest::mouseClick(control<QPushButton>("cmdAdd"), Qt::LeftButton);
    // The same recipe added twice gives two dishes; they are not merged.
    EXPECT_EQ(window->composition().dishes(2).size(), 2);
    // cboReal is locked while any variant holds a dish, not only variant 1: every line was
    // priced for the point of sale chosen.
    dialogs.clear();
    trvMenu()->clearSelection();
    // With nothing selected no dish is removed, and the click must not unlock the list just
    // because variant 1 is empty.
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    EXPECT_FALSE(control<QComboBox>("cboReal")->isEnabled());
    for (int i = 0; i < 2; ++i) {
        // The key is the same in both rounds because the second dish moves down to slot 1 when the
        // first is removed.
        selectMenu(dishKey(2, 1));
        QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    }
    EXPECT_TRUE(window->composition().isEmpty());
    EXPECT_TRUE(control<QComboBox>("cboReal")->isEnabled());
}

TEST_F(MenuWindowTest, RemovingDishesRebuildsTheTreeAndUnlocksThePointOfSale)
{
    // Slots follow the order of adding and not the order of names: the soup gets slot 1 and «Борщ»
    // slot 2, both in the one group of their recipe base.
    addRecipe(2, variantKey(1));
    addRecipe(1, variantKey(1));
    EXPECT_FALSE(control<QComboBox>("cboReal")->isEnabled());

    selectMenu(groupKey(1, 1));
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Удалить можно только блюдо"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Меню"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(window->composition().dishCount(), 2);

    dialogs.clear();
    selectMenu(dishKey(1, 1));
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->composition().dishCount(), 1);
    EXPECT_NE(menuNodes().nodeByKey(dishKey(1, 1)), nullptr); // Борщ moved to slot 1
    EXPECT_EQ(menuNodes().indexOfKey(dishKey(1, 2)), -1);
    EXPECT_FALSE(control<QComboBox>("cboReal")->isEnabled());

    selectMenu(dishKey(1, 1));
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    EXPECT_TRUE(window->composition().isEmpty());
    // The menu tree has no root node above the variants, so an empty menu counts exactly as many
    // nodes as there are variants.
    EXPECT_EQ(menuNodes().count(), 3); // the variants alone
    EXPECT_TRUE(control<QComboBox>("cboReal")->isEnabled());
}

TEST_F(MenuWindowTest, ExpandedStatesSurviveRebuilds)
{
    addRecipe(2, variantKey(1));
    addRecipe(2, variantKey(2));
    // The dish just added is shown (its parents opened); the user collapses what he likes.
    EXPECT_TRUE(menuNodes().nodeByKey(variantKey(1))->isExpanded());
    // One node is collapsed in each variant, but only variant 1 gets another dish. The tree is
    // rebuilt on every add, so the nodes are new and their state must come back by key: the group
    // of the new dish opens to show it, while variant 2 stays closed.
    menuNodes().nodeByKey(groupKey(1, 1))->setExpanded(false);
    menuNodes().nodeByKey(variantKey(2))->setExpanded(false);

    addRecipe(1, variantKey(1));
    EXPECT_TRUE(menuNodes().nodeByKey(variantKey(1))->isExpanded());
    EXPECT_TRUE(menuNodes().nodeByKey(groupKey(1, 1))->isExpanded()) << "opened again to show the new dish";
    EXPECT_FALSE(menuNodes().nodeByKey(variantKey(2))->isExpanded());
    EXPECT_TRUE(window->menuTree().isExpanded(variantKey(1)));
    EXPECT_FALSE(window->menuTree().isExpanded(variantKey(2)));
}

TEST_F(MenuWindowTest, PopupOffersThePriceCorrectionOnlyForADish)
{
    addRecipe(2, variantKey(1));
    // The event goes straight to the viewport, so the handler has run when sendEvent returns and
    // the state of the item can be read. The menu is hidden before returning so that the next call
    // can't take an already open menu for its own.
    auto rightClick = [&](const QString &key) {
        selectMenu(key);
        QTreeWidgetItem *item = menuNodes().nodeByKey(key);
        const QPoint pos = trvMenu()->visualItemRect(item).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, trvMenu()->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(trvMenu()->viewport(), &ev);
        const bool enabled = window->popup()->isItemEnabled(MenuWindow::CorrectPriceItem);
        EXPECT_TRUE(window->popup()->menu()->isVisible());
        window->popup()->menu()->hide();
        return enabled;
    };
    // A node inside a collapsed parent has no rectangle on screen, and the click position is taken
    // from that rectangle.
    menuNodes().nodeByKey(variantKey(1))->setExpanded(true);
    menuNodes().nodeByKey(groupKey(1, 1))->setExpanded(true);
    EXPECT_FALSE(rightClick(groupKey(1, 1)));
    EXPECT_TRUE(rightClick(dishKey(1, 1)));

    // The context-menu key opens it too.
    selectMenu(variantKey(1));
    trvMenu()->setFocus();
    QTest::keyClick(trvMenu(), Qt::Key_Menu);
    EXPECT_TRUE(window->popup()->menu()->isVisible());
    EXPECT_FALSE(window->popup()->isItemEnabled(MenuWindow::CorrectPriceItem));
    window->popup()->menu()->hide();
}

TEST_F(MenuWindowTest, CostingCommandsAreHandedToTheirHooks)
{
    // The spies must exist before the first command, as a spy counts only signals sent after it
    // was made.
    QSignalSpy preview(window, &MenuWindow::exportMenuWorkbookRequested);
    QSignalSpy calc(window, &MenuWindow::exportSelectedCardsRequested);
    QSignalSpy calcAll(window, &MenuWindow::exportAllCardsRequested);
    QSignalSpy corPrice(window, &MenuWindow::correctPriceRequested);
    addRecipe(2, variantKey(1));
    widgets::PopupMenu *p = window->popup();
    // choose() tells whether the item ran: true for an enabled item, false for a disabled one.
    EXPECT_TRUE(p->choose(MenuWindow::ExportMenuExcelItem));
    EXPECT_TRUE(p->choose(MenuWindow::ExportCardExcelItem));
    EXPECT_TRUE(p->choose(MenuWindow::ExportAllCardsExcelItem));
    EXPECT_FALSE(p->choose(MenuWindow::ExportCardWordItem)); // disabled
    EXPECT_EQ(preview.count(), 1);
    EXPECT_EQ(calc.count(), 1);
    EXPECT_EQ(calcAll.count(), 1);

    selectMenu(dishKey(1, 1));
    // Return on a dish in the menu tree asks for the price correction just as the popup item does,
    // so the two ways together give a count of 2.
    trvMenu()->setFocus();
    QTest::keyClick(trvMenu(), Qt::Key_Return);
    window->runPopupItem(MenuWindow::CorrectPriceItem);
    EXPECT_EQ(corPrice.count(), 2);
}

TEST_F(MenuWindowTest, ClearAsksAndBringsBackTheVariantNames)
{
    addRecipe(2, variantKey(1));
    dialogs.clear();
    dialogs.answers = {platform::Answer::No};
    window->popup()->choose(MenuWindow::ClearItem);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Разработка меню"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Активное меню удалится,\nпродолжить?"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Information);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(window->composition().dishCount(), 1);
    EXPECT_NE(menuNodes().nodeByKey(dishKey(1, 1)), nullptr);

    dialogs.answers = {platform::Answer::Yes};
    window->popup()->choose(MenuWindow::ClearItem);
    // Yes empties the menu, but the three variant nodes remain with the first one selected, ready
    // for the next dish, and the point of sale can be chosen again. After No, above, neither the
    // dishes nor the tree had changed.
    EXPECT_TRUE(window->composition().isEmpty());
    EXPECT_EQ(menuNodes().count(), 3);
    EXPECT_EQ(menuNodes().selectedKey(), variantKey(1));
    EXPECT_TRUE(control<QComboBox>("cboReal")->isEnabled());
}

TEST_F(MenuWindowTest, ASaveRefreshesTheDateListAndAnEntryLoadsTheMenuOfItsPointOfSale)
{
    // The point of sale and the date come before the first dish, because the list of points of
    // sale is locked as soon as the menu holds one.
    control<QComboBox>("cboReal")->setCurrentIndex(2);
    control<QDateEdit>("dtpDate")->setDate(QDate(2024, 2, 3));
    addRecipe(2, variantKey(1), QStringLiteral("100"));
    addRecipe(1, variantKey(3));
    window->popup()->choose(MenuWindow::SaveItem);
    ASSERT_EQ(dialogs.messages.size(), 1); // the empty variant 2
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("В меню: Диетическое меню")));
    EXPECT_EQ(host.shown.value(0), QStringLiteral("Сохранено: 2 варианта, 2 блюда"));
    // The list has the new date at once, with the point of sale its menu is for.
    QComboBox *dates = control<QComboBox>("cboMenu");
    ASSERT_EQ(dates->count(), 1);
    EXPECT_EQ(dates->itemText(0), QStringLiteral("03.02.2024, Кафе"));

    dialogs.clear();
    open();
    dates = control<QComboBox>("cboMenu");
    ASSERT_EQ(dates->count(), 1);
    EXPECT_EQ(dates->itemText(0), QStringLiteral("03.02.2024, Кафе"));

    // Nothing chosen: nothing happens. A date typed in for a point of sale without a menu on it:
    // the load says so.
    QTest::mouseClick(control<QPushButton>("cmdReadMenu"), Qt::LeftButton);
    EXPECT_TRUE(window->composition().isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A typed date names no point of sale, so the load takes the one in cboReal. The new window is
    // back at the first entry, «Буфет», while the menu was saved for «Кафе», and so nothing is
    // found.
    dates->setEditText(QStringLiteral("03.02.2024"));
    QTest::mouseClick(control<QPushButton>("cmdReadMenu"), Qt::LeftButton);
    EXPECT_TRUE(window->composition().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Меню"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("На 03.02.2024 для «Буфет» меню не сохранено"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Information);
    EXPECT_EQ(control<QComboBox>("cboReal")->currentIndex(), 0);

    // The entry brings its point of sale.
    dialogs.clear();
    dates->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdReadMenu"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(control<QComboBox>("cboReal")->currentText(), QStringLiteral("Кафе"));
    // Variant 2 was empty and isn't among the saved ones, so the loaded menu closes the gap: what
    // was composed as variant 3 comes back as variant 2. Its dish has slot 2, the second of the
    // whole menu, hence dishKey(2, 2) below.
    ASSERT_EQ(window->composition().variantCount(), 2);
    EXPECT_EQ(menuNodes().node(1)->text(0), QStringLiteral("Основное меню"));
    EXPECT_EQ(KeyedTree::keyOf(menuNodes().nodeByKey(variantKey(2))), variantKey(2));
    EXPECT_EQ(menuNodes().nodeByKey(variantKey(2))->text(0), QStringLiteral("Банкетное меню"));
    EXPECT_EQ(menuNodes().nodeByKey(dishKey(1, 1))->text(0), menutest::kSoup + QStringLiteral(" [4,50] [100]"));
    EXPECT_NE(menuNodes().nodeByKey(dishKey(2, 2)), nullptr);
    EXPECT_EQ(menuNodes().selectedKey(), variantKey(1));
    // The menu loaded is in sight: its variants and groups open.
    for (const QString &key : {variantKey(1), variantKey(2), KeyedTree::keyOf(menuNodes().nodeByKey(dishKey(2, 2))->parent())})
        EXPECT_TRUE(menuNodes().nodeByKey(key)->isExpanded()) << key.toStdString();
    EXPECT_EQ(control<QDateEdit>("dtpDate")->date(), QDate(2024, 2, 3));
    EXPECT_FALSE(control<QComboBox>("cboReal")->isEnabled());
    EXPECT_EQ(window->savedVariantNames(), (QStringList{QStringLiteral("Основное меню"), QStringLiteral("Банкетное меню")}));
    EXPECT_EQ(host.shown.last(), QStringLiteral("Загружено меню на 03.02.2024, Кафе: 2 варианта, 2 блюда"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Меню — 03.02.2024, Кафе"));

    // Clearing forgets what the load found.
    dialogs.answers = {platform::Answer::Yes};
    window->popup()->choose(MenuWindow::ClearItem);
    // The cleared state is a list with one empty name and not an empty list.
    EXPECT_EQ(window->savedVariantNames(), QStringList{QString()});
}

TEST_F(MenuWindowTest, ClosingOrLoadingOverAMenuNotSavedAsksToSaveItFirst)
{
    // Nothing composed: the window closes without a word.
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    open();
    const QDate day(2024, 2, 3);
    // A fixed date lets the later checks find the menu in the store by day and point of sale ID 1.
    control<QDateEdit>("dtpDate")->setDate(day);
    addRecipe(2, variantKey(1));
    dialogs.clear();
    // Отмена keeps the window with its menu.
    dialogs.answers = {platform::Answer::Cancel};
    EXPECT_FALSE(closeWindow());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Меню"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Сохранить меню?"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->composition().dishCount(), 1);
    // Да saves it, then the window closes.
    dialogs.answers = {platform::Answer::Yes};
    EXPECT_TRUE(closeWindow());
    // Only variant 1 held a dish, so its name is the only one saved for the day.
    EXPECT_EQ(savedVariants(day, 1), QStringList{QStringLiteral("Основное меню")});

    // A menu as it was saved closes without a question; one changed since asks, and Нет lets
    // the change go.
    open();
    QComboBox *dates = control<QComboBox>("cboMenu");
    dates->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdReadMenu"), Qt::LeftButton);
    ASSERT_EQ(window->composition().dishCount(), 1);
    dialogs.clear();
    addRecipe(1, variantKey(1));
    // Loading over it asks as well: Отмена keeps the menu composed.
    dialogs.answers = {platform::Answer::Cancel};
    dates->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdReadMenu"), Qt::LeftButton);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Сохранить меню?"));
    EXPECT_EQ(window->composition().dishCount(), 2);
    // Да saves it over the one saved before, then loads what is now saved.
    dialogs.answers = {platform::Answer::Yes, platform::Answer::Yes};
    dates->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdReadMenu"), Qt::LeftButton);
    EXPECT_EQ(window->composition().dishCount(), 2);
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("Удаление меню")) << dialogs.lastText().toStdString();

    dialogs.clear();
    addRecipe(1, variantKey(1));
    dialogs.answers = {platform::Answer::No};
    EXPECT_TRUE(closeWindow());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Сохранить меню?"));
    model::Composition saved;
    // The store is read directly, as the window is gone. The window held three dishes when it
    // closed, so 2 shows that the stored menu was left as it was.
    ASSERT_TRUE(loadMenu(data.store->savedMenus(), saved, day, 1).ok());
    EXPECT_EQ(saved.dishCount(), 2) << "Нет saved nothing";
}

TEST_F(MenuWindowTest, VariantsNamedAlikeAreRefusedOnSavingAndTheWindowStaysOpen)
{
    // Settings edited by hand: two variants that differ in case and blanks.
    data.settings->setMenuVariantNames({QStringLiteral("Основное меню"), QStringLiteral(" ОСНОВНОЕ меню")});
    // The window opened by SetUp still has the former variant names, so a new one is needed to
    // work with these two.
    open();
    addRecipe(2, variantKey(1));
    addRecipe(1, variantKey(2));
    dialogs.clear();
    window->popup()->choose(MenuWindow::SaveItem);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Меню"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("«Основное меню» и « ОСНОВНОЕ меню»")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    // The fallback is a list with one entry, so a failed read makes this check fail and can't pass
    // for a store without menus.
    EXPECT_TRUE(savedMenuDates(data.store->savedMenus()).valueOr({QStringLiteral("?")}).isEmpty());
    EXPECT_EQ(host.shown.last(), QStringLiteral("Меню не сохранено"));

    // Да to «Сохранить меню?» cannot save it: the window stays open with the menu.
    dialogs.clear();
    dialogs.answers = {platform::Answer::Yes};
    EXPECT_FALSE(closeWindow());
    // Two messages are expected: the question whether to save, then the refusal because of the
    // names.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(window->composition().dishCount(), 2);
    // Each of the two variants keeps its own dishes when one is removed.
    selectMenu(dishKey(2, 2));
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    EXPECT_EQ(window->composition().dishes(1).size(), 1);
    EXPECT_TRUE(window->composition().dishes(2).isEmpty());
}

TEST_F(MenuWindowTest, KeysCtrlSSavesEscClosesAndEveryPopupItemShowsItsKeys)
{
    const QDate day(2024, 2, 3);
    control<QDateEdit>("dtpDate")->setDate(day);
    addRecipe(2, variantKey(1));
    dialogs.clear();
    trvBl()->setFocus();
    QTest::keyClick(trvBl(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedVariants(day, 1), QStringList{QStringLiteral("Основное меню")});
    // The Russian nouns change with the number: «1 вариант, 1 блюдо» here, «2 варианта, 2 блюда»
    // for a menu with two of each.
    EXPECT_EQ(host.shown.last(), QStringLiteral("Сохранено: 1 вариант, 1 блюдо"));

    for (int item : {MenuWindow::SaveItem, MenuWindow::ExportMenuExcelItem, MenuWindow::ExportMenuPdfItem,
                     MenuWindow::ClearItem, MenuWindow::ExportCardExcelItem, MenuWindow::ExportCardPdfItem,
                     MenuWindow::ExportAllCardsExcelItem, MenuWindow::ExportAllCardsPdfItem, MenuWindow::CorrectPriceItem})
        EXPECT_FALSE(window->popup()->itemShortcut(item).isEmpty()) << item;
    EXPECT_EQ(window->popup()->itemShortcut(MenuWindow::SaveItem), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(window->popup()->itemShortcut(MenuWindow::CorrectPriceItem), QKeySequence(Qt::Key_Enter));

    // Questions whose Yes throws a menu away default to No.
    dialogs.clear();
    dialogs.answers = {platform::Answer::No};
    window->popup()->choose(MenuWindow::ClearItem);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].defaultButton, platform::Answer::No);
    // The messages were not cleared, so index 0 is still the question about clearing and index 1
    // the question about replacing: 1 + 1 + 2 = 4. The notes about the empty variants come even
    // when the replacement is declined.
    dialogs.answers = {platform::Answer::No};
    window->popup()->choose(MenuWindow::SaveItem);
    ASSERT_EQ(dialogs.messages.size(), 4); // the replace question, then the two empty variants
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Удаление меню"));
    EXPECT_EQ(dialogs.messages[1].defaultButton, platform::Answer::No);

    // Esc first empties a search text, then closes the window (the menu is saved: no question).
    dialogs.clear();
    trvBl()->setFocus();
    typeText(trvBl(), QStringLiteral("Б"));
    QTest::keyClick(trvBl(), Qt::Key_Escape);
    EXPECT_EQ(control<QLabel>("LblBuff")->text(), QString());
    // trvBl() goes through the window, so it must still be there before the second Esc is sent;
    // the first Esc may only empty the search text.
    ASSERT_TRUE(window);
    QTest::keyClick(trvBl(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
}

TEST_F(MenuWindowTest, TheDishAddedIsInSightAndARemoveSelectsTheNextDish)
{
    // Enough dishes in variant 3 for the tree to scroll, by turns from the two bases.
    for (int i = 0; i < 40; ++i)
        addRecipe(i % 2 == 0 ? 2 : 1, variantKey(3), QString(), 1 + i % 2);
    // Even `i` adds recipe 2 of base 1 and odd `i` recipe 1 of base 2, so slots 1, 3, 5 and on
    // fall in the first group and slots 2, 4, 6 and on in the second. The last add, i = 39, is
    // slot 40.
    QTreeWidgetItem *added = menuNodes().selected();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(KeyedTree::keyOf(added), dishKey(3, 40));
    // If everything fitted without scrolling, the new dish would be in sight anyway and the check
    // of its rectangle would prove nothing.
    ASSERT_GT(trvMenu()->verticalScrollBar()->maximum(), 0) << "the tree must scroll for this test";
    for (QTreeWidgetItem *p = added->parent(); p; p = p->parent())
        EXPECT_TRUE(p->isExpanded());
    EXPECT_TRUE(trvMenu()->viewport()->rect().contains(trvMenu()->visualItemRect(added)));

    // Group 1 (the soups) holds the odd slots, group 2 the even ones: the next dish in the tree
    // after slot 37 is slot 39; after the last of a variant, the one before it.
    selectMenu(dishKey(3, 37));
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    EXPECT_EQ(menuNodes().selectedKey(), dishKey(3, 38)) << "slot 39 moved down to 38";
    // After the first removal the former slots 38, 39 and 40 are 37, 38 and 39. Slot 39 is thus
    // the last dish of the second group and of the variant. The one before it in the tree is the
    // former 38, now slot 37, because the former 39 belongs to the first group.
    selectMenu(dishKey(3, 39));
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    EXPECT_EQ(menuNodes().selectedKey(), dishKey(3, 37));
    EXPECT_TRUE(trvMenu()->viewport()->rect().contains(trvMenu()->visualItemRect(menuNodes().selected())));
    // «<» goes on working on the selection.
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    // Three of the 40 dishes are gone, the third without selecting a node first.
    EXPECT_EQ(window->composition().dishes(3).size(), 37);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();

    // The only dish of a variant gone: the variant node is selected, «>» adds to it again.
    addRecipe(2, variantKey(2));
    // The 37 dishes of variant 3 keep their slots, so the dish added to variant 2 takes slot 38 of
    // the menu even though it is the only one in its variant.
    selectMenu(dishKey(2, 38));
    QTest::mouseClick(control<QPushButton>("cmdDel"), Qt::LeftButton);
    EXPECT_EQ(menuNodes().selectedKey(), variantKey(2));
}

TEST_F(MenuWindowTest, ADishWithAProductWithoutAPriceIsMarkedWhenAddedAndWhenLoaded)
{
    // The window is already open at this point, so the missing price can show only because prices
    // are looked up when a dish is added.
    data.main(u"DELETE FROM dt102 WHERE KodProd = 2"); // Морковь: no delivery left
    control<QDateEdit>("dtpDate")->setDate(QDate(2024, 2, 3));
    addRecipe(2, variantKey(1)); // Суп картофельный: картофель and морковь
    addRecipe(1, variantKey(2), {}, 2); // Картофельное пюре: картофель only
    // The same checks run on the freshly composed menu and on the one loaded from the store. The
    // second dish is in variant 2 but has slot 2, the slots being counted through the whole menu.
    auto expectMarked = [&] {
        QTreeWidgetItem *soup = menuNodes().nodeByKey(dishKey(1, 1));
        ASSERT_NE(soup, nullptr);
        // The cost shown is what the priced product gives, and the mark tells that it is
        // incomplete. No output was typed, so the recipe's own «150/50» counts as 150 + 50 = 200.
        EXPECT_EQ(soup->text(0), menutest::kSoup + QStringLiteral(" [5,00] [200] [нет цены]"));
        EXPECT_EQ(soup->toolTip(0), QStringLiteral("Нет цены:\n«Морковь свежий» — нет поставки"));
        QTreeWidgetItem *puree = menuNodes().nodeByKey(dishKey(2, 2));
        ASSERT_NE(puree, nullptr);
        EXPECT_FALSE(puree->text(0).contains(QStringLiteral("нет цены"))) << puree->text(0).toStdString();
        EXPECT_TRUE(puree->toolTip(0).isEmpty());
    };
    expectMarked();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "the tree tells, no box: " << dialogs.lastText().toStdString();

    // A saved menu keeps only the costs; the load finds the reason again.
    window->popup()->choose(MenuWindow::SaveItem);
    dialogs.clear();
    // Reopening drops the composed menu with the reasons it held, so the mark seen after the load
    // can't be left over from adding.
    open();
    QComboBox *dates = control<QComboBox>("cboMenu");
    ASSERT_EQ(dates->count(), 1);
    dates->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdReadMenu"), Qt::LeftButton);
    expectMarked();
}

TEST_F(MenuWindowTest, ALongDishNameGivesWayToItsPriceAndShowsWholeAsItsTooltip)
{
    const QString longName = QStringLiteral("Суп-пюре из свежих овощей с гренками, зеленью, сметаной и сыром по-домашнему");
    data.addRecipe(menutest::kSoupTable, longName, QStringLiteral("250"),
                   {{QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("Картофель")}});
    // The recipe went into the database after SetUp, so a new window is opened to list it. By name
    // it sorts after «Борщ» and «Суп картофельный», which makes it recipe 3 below.
    open();
    host.resize(640, 480);
    QCoreApplication::processEvents();
    addRecipe(3, variantKey(1));
    QTreeWidgetItem *node = menuNodes().nodeByKey(dishKey(1, 1));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->text(0).startsWith(longName));
    const QString tail = QStringLiteral(" [5,00] [250]");
    ASSERT_TRUE(node->text(0).endsWith(tail)) << node->text(0).toStdString();

    // The option repeats what the tree passes to its delegate for this node. The icon and its size
    // matter, because the picture takes room from the text; without them the computed width would
    // be larger than the one really drawn.
    QStyleOptionViewItem option;
    option.initFrom(trvMenu());
    option.rect = trvMenu()->visualItemRect(node);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = trvMenu()->iconSize().isValid() ? trvMenu()->iconSize() : QSize(16, 16);
    option.icon = node->icon(0);
    option.text = node->text(0);
    option.widget = trvMenu();
    const int width = widgets::NameElidingDelegate::textWidth(option);
    const QString drawn = widgets::NameElidingDelegate::fittedText(node->text(0), trvMenu()->fontMetrics(), width);
    // A name that fits would leave the text unshortened, and the checks of the ellipsis below
    // would have nothing to test.
    ASSERT_NE(drawn, node->text(0)) << "the name must be too long for this test";
    EXPECT_TRUE(drawn.endsWith(tail)) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QChar(0x2026)));
    EXPECT_LE(trvMenu()->fontMetrics().horizontalAdvance(drawn), width);

    const QPoint at = option.rect.center();
    // Sending the help event directly saves waiting for the hover delay. The tooltip has the full
    // text even though the drawn text is shortened, and it is hidden at the end because QToolTip
    // is shared by the whole process.
    QHelpEvent help(QEvent::ToolTip, at, trvMenu()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(trvMenu()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), node->text(0));
    QToolTip::hideText();
}

TEST(MenuWindowPlacement, MaximisedAndNormalPlacementsAreRestoredAndWritten)
{
    MenuData data;
    platform::ScopedRecordingDialogs dialogs;
    // The area is declared after `data` and so destroyed first, taking any windows still in it
    // along while their store and settings exist.
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    shell::SettingsStore &settings = *data.settings;
    const QString section = QStringLiteral("Меню");

    // State 2 is maximised and state 0, used further down, is normal. The check after closing
    // reads through a new SettingsStore, so it sees what was stored and not what this object
    // remembers.
    settings.setText(section, QStringLiteral("WindowState"), QStringLiteral("2"));
    {
        auto *w = new MenuWindow(*data.store, settings);
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->show();
        EXPECT_TRUE(sub->isMaximized());
        sub->close();
    }
    EXPECT_EQ(shell::SettingsStore().text(section, QStringLiteral("WindowState"), QString()), QStringLiteral("2"));

    settings.setText(section, QStringLiteral("WindowState"), QStringLiteral("0"));
    settings.setText(section, QStringLiteral("Width"), QStringLiteral("9000"));
    settings.setText(section, QStringLiteral("Height"), QStringLiteral("6000"));
    settings.setText(section, QStringLiteral("Left"), QStringLiteral("300"));
    settings.setText(section, QStringLiteral("Top"), QStringLiteral("150"));
    auto *w = new MenuWindow(*data.store, settings);
    QMdiSubWindow *sub = area.addSubWindow(w);
    sub->show();
    EXPECT_FALSE(sub->isMaximized());
    // Stored lengths are 15 units to a pixel: 300 / 15 = 20, 150 / 15 = 10, 9000 / 15 = 600 and
    // 6000 / 15 = 400. The way back multiplies, so 630 × 420 pixels are written as 9450 and 6300.
    EXPECT_EQ(sub->geometry(), QRect(20, 10, 600, 400));
    sub->resize(630, 420);
    // Written at once, into the file.
    const shell::SettingsStore file;
    EXPECT_EQ(file.text(section, QStringLiteral("Width"), QString()), QStringLiteral("9450"));
    EXPECT_EQ(file.text(section, QStringLiteral("Height"), QString()), QStringLiteral("6300"));
    EXPECT_EQ(file.text(section, QStringLiteral("WindowState"), QString()), QStringLiteral("0"));
    sub->close();
}

TEST(MenuWindowNoPointOfSale, OpensWithAnEmptyListAfterItsMessage)
{
    MenuData data;
    data.main(u"DELETE FROM dt103");
    // The recorder must be in place before the window is made, as the message already comes from
    // the constructor.
    platform::ScopedRecordingDialogs dialogs;
    MenuWindow w(*data.store, *data.settings);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Точки реализации"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Нет точек реализации\nПеред работой необходимо их добавить"));
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cboReal"))->count(), 0);
    dialogs.clear();
    // Asking for the ID with no point of sale in the list has two effects: it returns -1 and shows
    // a message of its own. The recorder is cleared first so that lastText() can only be that
    // second message.
    EXPECT_EQ(w.pointOfSaleId(), -1);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Ошибка, точка реализации отсутствует в списке"));
}

TEST(MenuWindowInTheProgram, ClosingTheProgramOverAMenuNotSavedAsksAndOtmenaKeepsItRunning)
{
    MenuData data;
    platform::ScopedRecordingDialogs dialogs;
    auto *main = new shell::MainWindow;
    // The factory captures `data` by reference, so `data` has to outlive the main window; that
    // holds because main is deleted at the end of the test body.
    main->registerWindow(QStringLiteral("menu"), [&data] { return new MenuWindow(*data.store, *data.settings); });
    main->show();
    auto *window = static_cast<MenuWindow *>(main->openWindow(QStringLiteral("menu")));
    ASSERT_NE(window, nullptr);
    // The dish is put straight into the composition, without the trees and buttons. The window
    // doesn't redraw by itself after that, hence the explicit rebuildMenuTree().
    model::DishLine line;
    line.productCode = QStringLiteral("1");
    line.gross = line.net = 10;
    line.cost = 1;
    line.recipeBaseName = menutest::kSoupBase;
    ASSERT_TRUE(window->composition().addDish(1, {menutest::kSoup, QStringLiteral("100"), 0, 0}, {line}));
    window->rebuildMenuTree();

    dialogs.answers = {platform::Answer::Cancel};
    EXPECT_FALSE(main->close());
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Сохранить меню?"));
    EXPECT_TRUE(main->isVisible());
    // Cancelling in one window stops the closing of the whole program, and the menu window stays
    // registered as open under its name.
    EXPECT_EQ(main->openedWindow(QStringLiteral("menu")), window);

    // The window tells the main window's status bar what it did.
    dialogs.answers = {platform::Answer::Yes, platform::Answer::Ok, platform::Answer::Ok};
    EXPECT_TRUE(main->close());
    // close() leaves the main window object in place, so its status bar can still be read until
    // the delete below.
    EXPECT_TRUE(main->statusBar()->currentMessage().startsWith(QStringLiteral("Сохранено: 1 вариант")))
        << main->statusBar()->currentMessage().toStdString();
    delete main;
}
