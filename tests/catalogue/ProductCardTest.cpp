// The product card: what it shows, moving between products, adding, storing and deleting them.

#include "CardHarness.h"

#include "catalogue/ProcessingLossGrid.h"
#include "catalogue/DeliveryPriceGrid.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/PopupMenu.h"

#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {


class ProductCardTest : public cattest::CardTest
{
protected:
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
    EXPECT_EQ(card->windowTitle(), u"Продукты"_s);
    EXPECT_EQ(fullName(), u"Молоко"_s);
    EXPECT_EQ(box(u"txtShortName"_s)->text(), u"мол"_s);
    EXPECT_EQ(card->currentProductCode(), 3);
    EXPECT_FALSE(child<QLabel>(u"lblKod"_s)->isVisible());
    EXPECT_EQ(buttonStates(), u"> >> -"_s);

    click(u"cmdNext"_s);
    EXPECT_EQ(fullName(), u"Хлеб"_s);
    EXPECT_EQ(buttonStates(), u"<< < > >> -"_s);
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
    QTest::mouseClick(card.get(), Qt::RightButton, {}, QPoint(card->width() - 5, 5));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QTest::keyRelease(button(u"cmdNext"_s), Qt::Key_Menu);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // The grids answer the key with their own popups.
    QTest::keyRelease(grid(u"sgrMeh"_s), Qt::Key_Menu);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(card->processingLossGrid()->popup()->menu()->isVisible());
}

TEST_F(ProductCardTest, SingleProductDisablesAllFourMoves)
{
    addProduct(1, u"Соль"_s);
    openCard();
    EXPECT_EQ(buttonStates(), u"-"_s);
}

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
    full->selectAll();
    cattest::typeText(full, u"Сахар-песок"_s);
    EXPECT_EQ(buttonStates(), u"<< < > >> - #"_s);
    click(u"cmdSave"_s);
    EXPECT_EQ(buttonStates(), u"<< < > >> -"_s);
    EXPECT_EQ(row(Products, u"SELECT \"Имя2\", \"Имя\" FROM dt010 WHERE \"Код\" = 5"_s).value(u"Имя2"_s).toString(), u"Сахар-песок"_s);
    EXPECT_EQ(row(Products, u"SELECT \"Имя2\" FROM dt010 WHERE \"Код\" = 7"_s).value(u"Имя2"_s).toString(), u"Хлеб"_s);
    EXPECT_EQ(row(Products, u"SELECT \"Имя\" FROM dt010 WHERE \"Код\" = 5"_s).value(u"Имя"_s).toString(), u"сах"_s);
}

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
    EXPECT_EQ(buttonStates(), u"<< < -"_s);
    EXPECT_EQ(grid(u"sgrPrice"_s)->rows(), 0); // the old rows of code 12 stay with 12
    const QVariantMap added = row(Products, u"SELECT * FROM dt010 WHERE \"Код\" = 13"_s);
    EXPECT_EQ(added.value(u"Имя"_s).toString(), u"масло"_s);
    EXPECT_EQ(added.value(u"Out"_s).toDouble(), 100.0);
    EXPECT_EQ(grid(u"sgrMeh"_s)->cellText(1, 1), u"(стандартн.)"_s);
    EXPECT_EQ(grid(u"sgrMeh"_s)->cellText(1, 2), u"100,00"_s);

    // A product needs a name, full or short: without one the card says so and keeps adding;
    // one of the two is enough.
    click(u"cmdAdd"_s);
    cattest::typeText(box(u"txtShortName"_s), u"  "_s);
    click(u"cmdSave"_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.lastText(), u"Введите наименование продукта"_s);
    EXPECT_TRUE(card->isAdding());
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 4);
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
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(column(Products, u"SELECT \"Имя\" FROM dt010 WHERE \"Код\" = 14"_s).value(0).toString(), u"соль"_s);
}

TEST_F(ProductCardTest, AbandonedAddingStoresNothing)
{
    threeProducts();
    openCard();
    click(u"cmdAdd"_s);
    cattest::typeText(box(u"txtFullName"_s), u"Лишний"_s);
    card->popup()->choose(5); // В конец
    EXPECT_FALSE(card->isAdding());
    EXPECT_EQ(fullName(), u"Сахар"_s);
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 3);
}

TEST_F(ProductCardTest, FirstProductOfAnEmptyBaseGetsCodeOne)
{
    openCard();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().text, u"Продукт не обнаружен"_s);
    EXPECT_EQ(card->currentProductCode(), -1);
    EXPECT_EQ(buttonStates(), QString());
    click(u"cmdAdd"_s);
    cattest::typeText(box(u"txtFullName"_s), u"Мука"_s);
    click(u"cmdSave"_s);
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

    struct Step
    {
        const char *what;
        int moveTo; // 1-based position to go to first
        const char16_t *question;
        const char16_t *shownAfter;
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
        dialogs.clear();
        click(u"cmdDel"_s);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages.first().text, QString::fromUtf16(s.question));
        EXPECT_EQ(dialogs.messages.first().title, u"Себестой"_s);
        EXPECT_EQ(dialogs.messages.first().buttons, platform::Buttons::YesNo);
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
    QTest::mouseClick(season, Qt::LeftButton, {}, QPoint(5, season->height() / 2));
    EXPECT_TRUE(season->isChecked());
    EXPECT_EQ(row(Products, u"SELECT l72 FROM dt010 WHERE \"Код\" = 3"_s).value(u"l72"_s).toInt(), 1);
    widgets::EditGrid *meh = grid(u"sgrMeh"_s);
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
    settings->setText(u"Продукты"_s, u"Width"_s, u"12000"_s);
    settings->setText(u"Продукты"_s, u"Height"_s, u"9000"_s);
    settings->setText(u"Продукты"_s, u"Left"_s, u"150"_s);
    card = std::make_unique<catalogue::ProductCardWindow>(*store, *settings);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    EXPECT_EQ(card->size(), QSize(800, 600));
    card->resize(810, 600);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"Width"_s, QString()), u"12150"_s);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"Height"_s, QString()), u"9000"_s);
}

} // namespace
