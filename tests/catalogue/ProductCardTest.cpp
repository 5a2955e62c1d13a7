// The product card: what it shows, moving between products, adding, storing and deleting them.

#include "CardHarness.h"

#include "catalogue/DeliveryPriceGrid.h"
#include "catalogue/MarkupRulesGrid.h"
#include "catalogue/NewDeliveryDialog.h"
#include "catalogue/ProcessingLossGrid.h"
#include "fixtures/StatusLine.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/PopupMenu.h"

#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {


// Tests here put their rows into the tables, open the card, drive it by the names of its widgets,
// and then check two sides: what the card shows and what dt010 or dt102 holds. Rows added after
// the card is open stand for changes made outside it.
class ProductCardTest : public cattest::CardTest
{
protected:
    // The codes run 3, 7, 5 on purpose: stored order and code order differ, so a move that sorted
    // by code would go from 3 to 5 and fail the tests.
    void threeProducts()
    {
        addProduct(3, u"Молоко"_s, u"мол"_s);
        addProduct(7, u"Хлеб"_s, u"хл"_s);
        addProduct(5, u"Сахар"_s, u"сах"_s);
    }
};

TEST_F(ProductCardTest, NavigationFollowsStoredOrderAndEnablesButtonsForThePosition)
{
    threeProducts();
    openCard();
    // The title names the product; the code and the position are shown beside the buttons.
    EXPECT_EQ(card->windowTitle(), u"Продукты — мол"_s);
    EXPECT_EQ(fullName(), u"Молоко"_s);
    EXPECT_EQ(box(u"txtShortName"_s)->text(), u"мол"_s);
    EXPECT_EQ(card->currentProductCode(), 3);
    EXPECT_FALSE(child<QLabel>(u"lblKod"_s)->isVisible());
    EXPECT_EQ(child<QLabel>(u"lblCode"_s)->text(), u"Код: 3"_s);
    EXPECT_EQ(child<QLabel>(u"lblPosition"_s)->text(), u"1 из 3"_s);
    // buttonStates() names the buttons that are on and leaves out those that are off: "<<", "<",
    // ">", ">>" for the moves, "-" for delete, "#" for store. On the first of three products both
    // backward moves are missing.
    EXPECT_EQ(buttonStates(), u"> >> -"_s);

    click(u"cmdNext"_s);
    EXPECT_EQ(fullName(), u"Хлеб"_s);
    EXPECT_EQ(card->windowTitle(), u"Продукты — хл"_s);
    EXPECT_EQ(child<QLabel>(u"lblCode"_s)->text(), u"Код: 7"_s);
    EXPECT_EQ(child<QLabel>(u"lblPosition"_s)->text(), u"2 из 3"_s);
    EXPECT_EQ(buttonStates(), u"<< < > >> -"_s);
    // From the second product, so the jump to the end and the step back from it are told apart: 7
    // to 5, then 5 to 7.
    click(u"cmdLast"_s);
    EXPECT_EQ(fullName(), u"Сахар"_s);
    EXPECT_EQ(card->currentProductCode(), 5);
    EXPECT_EQ(buttonStates(), u"<< < -"_s);
    click(u"cmdPrev"_s);
    EXPECT_EQ(fullName(), u"Хлеб"_s);
    click(u"cmdFirst"_s);
    EXPECT_EQ(fullName(), u"Молоко"_s);

    // The popup items follow their buttons; a disabled one raises nothing.
    widgets::PopupMenu *popup = card->popup();
    // Still on the first product, so items 2 and 3 are off with the two backward buttons. Item 5
    // jumps to the last product, and only then does item 3 work, stepping back from Сахар to Хлеб.
    // choose() returns whether the item was raised.
    EXPECT_FALSE(popup->isItemEnabled(2));
    EXPECT_FALSE(popup->choose(3));
    EXPECT_TRUE(popup->isItemEnabled(5));
    EXPECT_TRUE(popup->choose(5));
    EXPECT_EQ(fullName(), u"Сахар"_s);
    EXPECT_TRUE(popup->choose(3));
    EXPECT_EQ(fullName(), u"Хлеб"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ProductCardTest, PopupOpensOnTheFreeAreaAndOnTheContextMenuKey)
{
    threeProducts();
    openCard();
    QMenu *menu = card->popup()->menu();
    // Five pixels in from the top right corner, measured from the card's current width, so the
    // click lands on the card itself and not on a child widget.
    QTest::mouseClick(card.get(), Qt::RightButton, {}, QPoint(card->width() - 5, 5));
    EXPECT_TRUE(menu->isVisible());
    // The menu is hidden between the two ways of opening it; otherwise the next check would pass
    // on the menu left from the click.
    menu->hide();
    // The key is sent as a release, with no press before it, so the card has to answer the
    // release.
    QTest::keyRelease(button(u"cmdNext"_s), Qt::Key_Menu);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // The grids answer the key with their own popups.
    QTest::keyRelease(grid(u"sgrMeh"_s), Qt::Key_Menu);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(card->processingLossGrid()->popup()->menu()->isVisible());
}

// One product is both first and last, so the backward and the forward moves are off together and
// only delete stays on.
TEST_F(ProductCardTest, SingleProductDisablesAllFourMoves)
{
    addProduct(1, u"Соль"_s);
    openCard();
    EXPECT_EQ(buttonStates(), u"-"_s);
}

// The card must remember its product by code, not by position. It stands on 7, position 2 of 3, 7,
// 5. After the outside change the order is 7, 5, 8: the next after code 7 is 5, while a step from
// the remembered position 2 would land on 8.
TEST_F(ProductCardTest, MovesAndStoresStartFromTheCardsOwnProductAfterTheTableChanged)
{
    threeProducts();
    openCard();
    click(u"cmdNext"_s); // Хлеб, code 7, the second product
    // Another copy of the program deletes the first product and appends one meanwhile.
    exec(Products, u"DELETE FROM dt010 WHERE \"Код\" = 3"_s);
    addProduct(8, u"Соль"_s, u"соль"_s);
    click(u"cmdNext"_s);
    EXPECT_EQ(fullName(), u"Сахар"_s);
    EXPECT_EQ(buttonStates(), u"<< < > >> -"_s);

    QLineEdit *full = box(u"txtFullName"_s);
    full->setFocus();
    // With the old name selected, typing replaces it instead of adding to it.
    full->selectAll();
    cattest::typeText(full, u"Сахар-песок"_s);
    // "#" appears as soon as a name differs from the stored one, and goes again after the store.
    EXPECT_EQ(buttonStates(), u"<< < > >> - #"_s);
    click(u"cmdSave"_s);
    EXPECT_EQ(buttonStates(), u"<< < > >> -"_s);
    EXPECT_EQ(row(Products, u"SELECT \"Имя2\", \"Имя\" FROM dt010 WHERE \"Код\" = 5"_s).value(u"Имя2"_s).toString(), u"Сахар-песок"_s);
    // The neighbour must keep its name: the store has to find its row by code 5, whatever position
    // that row has now.
    EXPECT_EQ(row(Products, u"SELECT \"Имя2\" FROM dt010 WHERE \"Код\" = 7"_s).value(u"Имя2"_s).toString(), u"Хлеб"_s);
    // The short name was not typed over, so storing the full name must leave it as it was.
    EXPECT_EQ(row(Products, u"SELECT \"Имя\" FROM dt010 WHERE \"Код\" = 5"_s).value(u"Имя"_s).toString(), u"сах"_s);
}

// The new code is one above the highest code found in the products and in the price rows. Products
// reach 7 and a price row names 12, so the first new product gets 13 and the second 14. Counting
// products alone would give 8, and later products would in time reach 12 and take over the old
// price rows.
TEST_F(ProductCardTest, AddingGivesConsecutiveCodesAboveEveryCodeInUse)
{
    threeProducts();
    // A deleted product's price rows still name code 12.
    const int supplier = addSupplier(u"Рынок"_s);
    addUnit(1, u"кг"_s, 1);
    addDelivery(12, supplier, 30, 0, 1);
    openCard();

    click(u"cmdAdd"_s);
    EXPECT_TRUE(card->isAdding());
    EXPECT_TRUE(fullName().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), box(u"txtFullName"_s));
    // Until the product is stored it has no code for price rows, the season flag or a delete to
    // refer to, so these are off. Store is on from the start, before a name is typed.
    EXPECT_FALSE(grid(u"sgrPrice"_s)->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(u"chkSeason"_s)->isEnabled());
    EXPECT_FALSE(button(u"cmdDel"_s)->isEnabled());
    EXPECT_TRUE(button(u"cmdSave"_s)->isEnabled());
    cattest::typeText(box(u"txtFullName"_s), u"Масло сливочное"_s);
    cattest::typeText(box(u"txtShortName"_s), u"масло"_s);
    click(u"cmdSave"_s);

    EXPECT_FALSE(card->isAdding());
    EXPECT_EQ(card->currentProductCode(), 13);
    EXPECT_EQ(fullName(), u"Масло сливочное"_s);
    // The new row goes to the end of the stored order, so the card stands on the last product and
    // the forward moves are off.
    EXPECT_EQ(buttonStates(), u"<< < -"_s);
    EXPECT_EQ(grid(u"sgrPrice"_s)->rows(), 0); // the old rows of code 12 stay with 12
    const QVariantMap added = row(Products, u"SELECT * FROM dt010 WHERE \"Код\" = 13"_s);
    EXPECT_EQ(added.value(u"Имя"_s).toString(), u"масло"_s);
    // A new product starts with 100 in "Out", and its losses grid shows a single standard row of
    // 100,00.
    EXPECT_EQ(added.value(u"Out"_s).toDouble(), 100.0);
    EXPECT_EQ(grid(u"sgrMeh"_s)->cellText(1, 1), u"(стандартн.)"_s);
    EXPECT_EQ(grid(u"sgrMeh"_s)->cellText(1, 2), u"100,00"_s);

    // A product needs a name, full or short: without one the card says so and keeps adding;
    // one of the two is enough.
    click(u"cmdAdd"_s);
    // Two spaces count as no name, so the refusal cannot be got round with blanks.
    cattest::typeText(box(u"txtShortName"_s), u"  "_s);
    click(u"cmdSave"_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.lastText(), u"Введите наименование продукта"_s);
    EXPECT_TRUE(card->isAdding());
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 4);
    // After the refusal the typed spaces are still in the box and have to go before the real name
    // is typed.
    box(u"txtShortName"_s)->clear();
    cattest::typeText(box(u"txtShortName"_s), u"соль"_s);
    click(u"cmdSave"_s);
    EXPECT_EQ(card->currentProductCode(), 14);
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 5);

    // Nor can an existing product lose both names.
    for (const char16_t *name : {u"txtFullName", u"txtShortName"}) {
        box(QString::fromUtf16(name))->selectAll();
        QTest::keyClick(box(QString::fromUtf16(name)), Qt::Key_Delete);
    }
    click(u"cmdSave"_s);
    // The second message is the same refusal for an existing product, and the row below shows that
    // the stored short name survived it.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(column(Products, u"SELECT \"Имя\" FROM dt010 WHERE \"Код\" = 14"_s).value(0).toString(), u"соль"_s);
}

TEST_F(ProductCardTest, AbandonedAddingStoresNothing)
{
    threeProducts();
    openCard();
    click(u"cmdAdd"_s);
    EXPECT_EQ(card->windowTitle(), u"Продукты — новый продукт"_s);
    EXPECT_TRUE(child<QLabel>(u"lblPosition"_s)->text().isEmpty());
    cattest::typeText(box(u"txtFullName"_s), u"Лишний"_s);
    // A name typed for the new product is not dropped without a word.
    dialogs.answers = {platform::Answer::No};
    // Leaving by the popup asks the same question as leaving by a button. No drops the typed name,
    // ends the adding and still carries out the move, so the card lands on the last product.
    card->popup()->choose(5); // В конец
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.lastText(), u"Сохранить изменения?"_s);
    EXPECT_EQ(dialogs.messages.first().buttons, platform::Buttons::YesNoCancel);
    EXPECT_FALSE(card->isAdding());
    EXPECT_EQ(fullName(), u"Сахар"_s);
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 3);

    // Nothing typed: nothing to ask.
    click(u"cmdAdd"_s);
    // The message count stays at 1 from the first half: an adding with empty boxes is left without
    // a question.
    click(u"cmdFirst"_s);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(fullName(), u"Молоко"_s);
}

TEST_F(ProductCardTest, FirstProductOfAnEmptyBaseGetsCodeOne)
{
    openCard();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().text, u"Продукт не обнаружен"_s);
    // -1 is the code of a card with no product. The moves and delete are off then, but adding
    // still works.
    EXPECT_EQ(card->currentProductCode(), -1);
    EXPECT_EQ(buttonStates(), QString());
    click(u"cmdAdd"_s);
    cattest::typeText(box(u"txtFullName"_s), u"Мука"_s);
    click(u"cmdSave"_s);
    // With no code in use, numbering starts at 1.
    EXPECT_EQ(card->currentProductCode(), 1);
    EXPECT_EQ(row(Products, u"SELECT \"Имя2\" FROM dt010 WHERE \"Код\" = 1"_s).value(u"Имя2"_s).toString(), u"Мука"_s);
    EXPECT_EQ(buttonStates(), u"-"_s);
}

TEST_F(ProductCardTest, DeletingShowsThePreviousOrTheNewFirstProduct)
{
    addProduct(1, u"Первый"_s);
    addProduct(2, u"Второй"_s);
    addProduct(3, u"Третий"_s);
    addProduct(4, u"Четвёртый"_s);
    const int supplier = addSupplier(u"Рынок"_s);
    addUnit(1, u"кг"_s, 1);
    addDelivery(2, supplier, 10, 0, 1);
    openCard();

    // The steps share one table, so each starts from what the step before left, and their order
    // matters.
    struct Step
    {
        const char *what;
        // The position counts the products left at that step, not the original four. At the third
        // step 2 and 4 remain, so position 2 is Четвёртый.
        int moveTo; // 1-based position to go to first
        const char16_t *question;
        const char16_t *shownAfter;
        // Rows left in dt010 after the delete.
        int left;
    };
    const Step steps[] = {
        {"a middle product: the previous one", 3, u"Удалить продукт - 'Третий' ?", u"Второй", 3},
        {"the first: the new first", 1, u"Удалить продукт - 'Первый' ?", u"Второй", 2},
        {"the last: the previous one", 2, u"Удалить продукт - 'Четвёртый' ?", u"Второй", 1},
        {"the only one: nothing", 1, u"Удалить продукт - 'Второй' ?", u"", 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        card->chooseProductPosition(s.moveTo);
        // Clears the messages of the step before, so that first() is this step's question.
        dialogs.clear();
        click(u"cmdDel"_s);
        // Not a check for exactly one message: the last step raises two, the question and then the
        // notice that no product is left. That is why the question is read with first() and the
        // notice after the loop with lastText().
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages.first().text, QString::fromUtf16(s.question));
        EXPECT_EQ(dialogs.messages.first().title, u"Себестой"_s);
        EXPECT_EQ(dialogs.messages.first().buttons, platform::Buttons::YesNo);
        // No is the default, so a hasty Enter does not delete the product.
        EXPECT_EQ(dialogs.messages.first().defaultButton, platform::Answer::No);
        EXPECT_EQ(fullName(), QString::fromUtf16(s.shownAfter));
        EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), s.left);
    }
    EXPECT_EQ(dialogs.lastText(), u"Продукт не обнаружен"_s);
    EXPECT_EQ(card->currentProductCode(), -1);
    EXPECT_EQ(buttonStates(), QString());
    // Price rows are not deleted with their product.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE KodProd = 2"_s), 1);
}

TEST_F(ProductCardTest, AnsweringNoKeepsTheProduct)
{
    threeProducts();
    openCard();
    dialogs.answers = {platform::Answer::No};
    click(u"cmdDel"_s);
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 3);
    EXPECT_EQ(fullName(), u"Молоко"_s);
}

TEST_F(ProductCardTest, SeasonalBoxStoresTheFlagAndShowsMonths)
{
    threeProducts();
    openCard();
    auto *season = child<QCheckBox>(u"chkSeason"_s);
    EXPECT_FALSE(season->isChecked());
    // Clicks near the left edge, on the box itself: a QCheckBox answers only over its box and
    // label, and the middle of a wide one can miss both.
    QTest::mouseClick(season, Qt::LeftButton, {}, QPoint(5, season->height() / 2));
    EXPECT_TRUE(season->isChecked());
    // The flag is in the table straight after the click, without the store button.
    EXPECT_EQ(row(Products, u"SELECT l72 FROM dt010 WHERE \"Код\" = 3"_s).value(u"l72"_s).toInt(), 1);
    widgets::EditGrid *meh = grid(u"sgrMeh"_s);
    // A seasonal product has a row for each month, counted from 1, and unticking brings back the
    // single standard row.
    ASSERT_EQ(meh->rows(), 12);
    EXPECT_EQ(meh->cellText(1, 1), u"январь"_s);
    EXPECT_EQ(meh->cellText(12, 1), u"декабрь"_s);
    QTest::mouseClick(season, Qt::LeftButton, {}, QPoint(5, season->height() / 2));
    EXPECT_EQ(row(Products, u"SELECT l72 FROM dt010 WHERE \"Код\" = 3"_s).value(u"l72"_s).toInt(), 0);
    EXPECT_EQ(meh->rows(), 1);
}

TEST_F(ProductCardTest, PlacementIsReadFromAndWrittenToTheProductsSection)
{
    addProduct(1, u"Соль"_s);
    // Sizes are stored at 15 units to a pixel: 12000 / 15 = 800 and 9000 / 15 = 600. They must be
    // in the settings before the card is made and shown.
    settings->setText(u"Продукты"_s, u"Width"_s, u"12000"_s);
    settings->setText(u"Продукты"_s, u"Height"_s, u"9000"_s);
    settings->setText(u"Продукты"_s, u"Left"_s, u"150"_s);
    card = std::make_unique<catalogue::ProductCardWindow>(*store, *settings);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    EXPECT_EQ(card->size(), QSize(800, 600));
    card->resize(810, 600);
    // Resizing to 810 writes 810 * 15 = 12150 at once, without closing the card. The height did
    // not change and comes back as the same 9000, with no rounding drift.
    EXPECT_EQ(settings->text(u"Продукты"_s, u"Width"_s, QString()), u"12150"_s);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"Height"_s, QString()), u"9000"_s);
}

} // namespace

namespace {

// Shares the three products among the tests about leaving names that are typed but not stored. The
// card is opened by editName(), not by SetUp().
class CardLeavingTest : public ProductCardTest
{
protected:
    void SetUp() override
    {
        ProductCardTest::SetUp();
        threeProducts();
    }
    // Opens the card on "Молоко" with its full name typed over and not stored.
    void editName()
    {
        // The old card goes first, then the stored name is put back, then a new card reads it. A
        // test can therefore call this repeatedly, even after a case that stored the new name.
        card.reset();
        exec(Products, u"UPDATE dt010 SET \"Имя2\" = 'Молоко' WHERE \"Код\" = 3"_s);
        openCard();
        // With the attribute on, Qt would delete the card after an accepted close(), and the
        // fixture would be left holding a dead pointer.
        card->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns the card
        QLineEdit *full = box(u"txtFullName"_s);
        full->setFocus();
        full->selectAll();
        cattest::typeText(full, u"Молоко цельное"_s);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(card->hasUnstoredNames());
    }
    // Reads the table and not the box, so a test can tell a stored name from one merely shown.
    QString storedFullName() const
    {
        return row(Products, u"SELECT \"Имя2\" FROM dt010 WHERE \"Код\" = 3"_s).value(u"Имя2"_s).toString();
    }
};

TEST_F(CardLeavingTest, NamesTypedAndNotStoredAreStoredDroppedOrKeptAfterTheQuestion)
{
    struct Case
    {
        const char *what;
        platform::Answer answer;
        // Full name in the table after the answer; shownAfter is the one in the box. Only Cancel
        // leaves them different: Молоко stored, Молоко цельное still typed.
        const char16_t *stored;
        const char16_t *shownAfter;
    };
    const Case cases[] = {
        {"Да: stored, then the move", platform::Answer::Yes, u"Молоко цельное", u"Хлеб"},
        {"Нет: dropped, then the move", platform::Answer::No, u"Молоко", u"Хлеб"},
        {"Отмена: the card stays with the text typed", platform::Answer::Cancel, u"Молоко", u"Молоко цельное"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        editName();
        // Drops the message of the case before, so that the count of 1 below belongs to this case.
        dialogs.clear();
        dialogs.answers = {c.answer};
        click(u"cmdNext"_s);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.lastText(), u"Сохранить изменения?"_s);
        EXPECT_EQ(dialogs.messages.first().buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(storedFullName(), QString::fromUtf16(c.stored));
        EXPECT_EQ(fullName(), QString::fromUtf16(c.shownAfter));
    }
}

TEST_F(CardLeavingTest, ClosingTheCardAsksTooAndCancelKeepsItOpen)
{
    editName();
    dialogs.answers = {platform::Answer::Cancel};
    // close() returns false when the card refuses to close. The text is still unstored then, so
    // the second close() asks again, which makes two messages in all.
    EXPECT_FALSE(card->close());
    EXPECT_TRUE(card->isVisible());
    dialogs.answers = {platform::Answer::Yes};
    EXPECT_TRUE(card->close());
    EXPECT_EQ(storedFullName(), u"Молоко цельное"_s);
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(CardLeavingTest, EnterInANameBoxStoresAsTheStoreButtonDoes)
{
    editName();
    testenv::StatusLine status; // the main window's
    // The card's messages reach the status line through its parent window. setParent() hides a
    // widget, hence the second show().
    card->setParent(&status, Qt::Window);
    card->show();
    QTest::keyClick(box(u"txtFullName"_s), Qt::Key_Return);
    EXPECT_EQ(storedFullName(), u"Молоко цельное"_s);
    EXPECT_EQ(status.last, u"Сохранён продукт «%1»"_s.arg(box(u"txtShortName"_s)->text()));
    EXPECT_FALSE(button(u"cmdSave"_s)->isEnabled());
    EXPECT_FALSE(card->hasUnstoredNames());

    // A new product too, from either box.
    click(u"cmdAdd"_s);
    cattest::typeText(box(u"txtShortName"_s), u"кефир"_s);
    // Key_Enter is the keypad key and Key_Return above is the main one; both must store.
    QTest::keyClick(box(u"txtShortName"_s), Qt::Key_Enter);
    EXPECT_FALSE(card->isAdding());
    EXPECT_EQ(card->windowTitle(), u"Продукты — кефир"_s);
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010 WHERE \"Имя\" = 'кефир'"_s), 1);
    // The code is taken from the card, because adding moved it to the new product.
    EXPECT_EQ(status.last, u"Добавлен продукт «кефир», код %1"_s.arg(card->currentProductCode()));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // And a delete.
    dialogs.answers = {platform::Answer::Yes};
    click(u"cmdDel"_s);
    EXPECT_EQ(status.last, u"Удалён продукт «кефир»"_s);
    // Must come before status goes out of scope: a parent deletes its children, and the fixture
    // would then delete the card a second time. Keep to EXPECT above, since a failed ASSERT would
    // return before this line.
    card->setParent(nullptr);
}

// Each Esc undoes the innermost thing in progress: a cell edit, an adding or a typed name. Only
// when there is none does it close the card. Esc drops typed names without the question that a
// move or a close asks.
TEST_F(CardLeavingTest, EscDropsTheEditInProgressAndThenClosesTheCard)
{
    editName();
    QTest::keyClick(box(u"txtFullName"_s), Qt::Key_Escape);
    EXPECT_EQ(fullName(), u"Молоко"_s);
    EXPECT_FALSE(button(u"cmdSave"_s)->isEnabled());
    EXPECT_TRUE(card->isVisible());

    // Esc while adding goes back to the product shown before.
    click(u"cmdAdd"_s);
    cattest::typeText(box(u"txtFullName"_s), u"Лишний"_s);
    QTest::keyClick(box(u"txtFullName"_s), Qt::Key_Escape);
    EXPECT_FALSE(card->isAdding());
    EXPECT_EQ(fullName(), u"Молоко"_s);
    EXPECT_EQ(buttonStates(), u"> >> -"_s);

    // A cell being edited takes Esc itself: the edit is cancelled, the card stays.
    widgets::EditGrid *meh = grid(u"sgrMeh"_s);
    QWidget *editor = startEdit(meh, 1, 2);
    // Without an editor the key press below would go to a null widget, so the test stops here.
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(meh->isEditing());
    EXPECT_TRUE(card->isVisible());

    // Nothing in progress: Esc closes, from anywhere in the card.
    QTest::keyClick(meh, Qt::Key_Escape);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Лишний was typed and dropped, so there are still three rows.
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 3);
}

// A button that goes off loses the focus, and Qt would pass it on along the tab order, perhaps out
// of the row. The card has to hand it to a button that is still on, so the keyboard user can go on
// moving.
TEST_F(ProductCardTest, FocusStaysInTheButtonRowWhenAMoveDisablesItsButton)
{
    threeProducts();
    openCard();
    struct Step
    {
        const char16_t *clicked;
        const char16_t *focusAfter;
    };
    // The steps follow one another from the first product: to the last, back to the second, to the
    // first, to the second. The loop ends on the second product, which the Space check below
    // relies on.
    const Step steps[] = {
        {u"cmdLast", u"cmdPrev"},  // ">>" and ">" are off on the last product
        {u"cmdPrev", u"cmdPrev"},  // still on
        {u"cmdFirst", u"cmdNext"}, // "<<" and "<" are off on the first
        {u"cmdNext", u"cmdNext"},
    };
    for (const Step &s : steps) {
        click(QString::fromUtf16(s.clicked));
        EXPECT_EQ(QApplication::focusWidget(), button(QString::fromUtf16(s.focusAfter)))
            << QString::fromUtf16(s.clicked).toStdString();
    }
    // With the keyboard: Space on ">" up to the last product.
    button(u"cmdNext"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(card->currentProductCode(), 5);
    EXPECT_EQ(QApplication::focusWidget(), button(u"cmdPrev"_s));
}

TEST_F(ProductCardTest, EveryPopupItemShowsItsKeysAndTheKeysDoWhatTheItemDoes)
{
    threeProducts();
    const int supplier = addSupplier(u"Рынок"_s);
    addUnit(1, u"кг"_s, 1);
    // Gives the price grid a delivery for product 3, which the Delete check at the end needs.
    addDelivery(3, supplier, 30, 0, 1);
    openCard();
    const QList<widgets::PopupMenu *> popups = {card->popup(), card->deliveryGrid()->popup(),
                                                card->markupRulesGrid()->popup(), card->processingLossGrid()->popup()};
    for (widgets::PopupMenu *popup : popups) {
        // Walks the items of the card's and the three grids' popups, so a new item without keys
        // fails here under its own name.
        for (QAction *item : popup->menu()->actions()) {
            if (!item->isSeparator()) {
                EXPECT_FALSE(item->shortcut().isEmpty()) << popup->objectName().toStdString() << ' '
                                                         << item->text().toStdString();
            }
        }
    }
    // The card's keys work wherever the focus is in the card.
    QWidget *prices = grid(u"sgrPrice"_s);
    prices->setFocus();
    QTest::keyClick(prices, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(fullName(), u"Хлеб"_s);
    // In a text box Ctrl+End moves the cursor, so the card must leave it alone and stay on Хлеб.
    QTest::keyClick(box(u"txtShortName"_s), Qt::Key_End, Qt::ControlModifier); // the box's own key
    EXPECT_EQ(fullName(), u"Хлеб"_s);
    QTest::keyClick(button(u"cmdNext"_s), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(fullName(), u"Сахар"_s);
    // The keys go to a button that is on at this position: "<" on the last product, ">" on the
    // first. A disabled widget takes no key presses.
    QTest::keyClick(button(u"cmdPrev"_s), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(fullName(), u"Молоко"_s);
    QTest::keyClick(button(u"cmdNext"_s), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(card->isAdding());
    // Ends the adding, because the price grid is off until then and could not take the focus.
    QTest::keyClick(box(u"txtFullName"_s), Qt::Key_Escape);

    // A grid's keys work while it has the focus: Insert opens the new delivery.
    prices->setFocus();
    QTest::keyClick(prices, Qt::Key_Insert);
    ASSERT_NE(card->deliveryGrid()->deliveryDialog(), nullptr);
    // Closes the new delivery without storing it, so the count at the end still sees one row.
    card->deliveryGrid()->deliveryDialog()->reject();
    // Delete asks before the delivery goes, «Нет» first.
    prices->setFocus();
    dialogs.answers = {platform::Answer::No};
    QTest::keyClick(prices, Qt::Key_Delete);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().defaultButton, platform::Answer::No);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE KodProd = 3"_s), 1);
}

} // namespace
