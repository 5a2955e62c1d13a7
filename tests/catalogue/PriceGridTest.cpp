// The price rows grid: what it lists, Rec_Postav through in-place edits, and delivery rows
// added and deleted through its popup.

#include "CardHarness.h"

#include "catalogue/DeliveryPriceGrid.h"
#include "catalogue/NewDeliveryDialog.h"
#include "fixtures/Today.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>

#include <functional>

#include "shell/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {


// Sets up one product with four deliveries and one with none, then drives the card through its
// widgets and compares the grid's text with the rows of dt102. Rows and columns in cellText(),
// selRow() and typeIntoCell() count from 1, while plain Qt calls such as item() and
// isColumnHidden() count from 0. The bare column numbers in the tests are 1 supplier, 2 quantity,
// 3 price, 4 mark-up, 5 date and 8 unit.
class PriceGridTest : public cattest::CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        milk = addSupplier(u"Молокозавод"_s);
        market = addSupplier(u"Рынок"_s);
        addUnit(1, u"кг"_s, 1);
        addUnit(2, u"л"_s, 1);
        addProduct(1, u"Молоко"_s);
        addProduct(2, u"Пустой"_s);
        // The arguments run product, supplier, price, mark-up, unit, quantity, date. The market
        // row is the later of the two, 05.04.2024 against 03.04.2024, so it prices the product;
        // its mark-up is null, which the grid must show as an empty cell.
        first = addDelivery(1, milk, 42.5, 10, 1, 12.5, u"03.04.2024"_s);
        second = addDelivery(1, market, 50, QVariant(), 2, 3, u"05.04.2024"_s);
        addDelivery(1, 99, 70, 0, 1);     // its supplier is gone
        addDelivery(1, market, 80, 0, 77); // its unit is gone
    }

    widgets::EditGrid *prices() const { return grid(u"sgrPrice"_s); }
    // Reads the row from the database, not from the grid, so a test can tell a stored value from
    // one that is merely displayed.
    QVariantMap stored(int id) const { return row(Main, u"SELECT * FROM dt102 WHERE ID = ?"_s, {id}); }

    int milk = 0, market = 0, first = 0, second = 0;
};

TEST_F(PriceGridTest, ListsEveryDeliveryRowAndMarksTheOneThatPrices)
{
    openCard();
    widgets::EditGrid *g = prices();
    ASSERT_EQ(g->cols(), 8);
    const QStringList captions = {u"Поставщик"_s, u"Количество"_s, u"Цена за 1 ед."_s, u"Наценка, %"_s,
                                  u"Дата поступления"_s, u"Код продукта"_s, u"Код строки"_s, u"Ед.изм."_s};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(g->horizontalHeaderItem(c - 1)->text(), captions.at(c - 1));
    // Zero-based 5 and 6 are columns 6 and 7, the product and row codes: hidden from the user, but
    // still readable through cellText() below.
    EXPECT_TRUE(g->isColumnHidden(5));
    EXPECT_TRUE(g->isColumnHidden(6));
    ASSERT_EQ(g->rows(), 4);
    const QStringList line1 = {u"Молокозавод"_s, u"12,5"_s, u"42,50"_s, u"10,00"_s, u"03.04.2024"_s,
                               QString::number(milk), QString::number(first), u"кг"_s};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(g->cellText(1, c), line1.at(c - 1)) << c;
    EXPECT_TRUE(g->cellText(2, 4).isEmpty()); // empty mark-up
    // A row whose supplier or unit is gone is shown, so that it can be deleted.
    EXPECT_EQ(g->cellText(3, 1), u"(удалён)"_s);
    EXPECT_EQ(g->cellText(3, 3), u"70,00"_s);
    EXPECT_EQ(g->cellText(4, 1), u"Рынок"_s);
    EXPECT_TRUE(g->cellText(4, 8).isEmpty());
    EXPECT_EQ(g->selRow(), 1);
    EXPECT_EQ(g->selCol(), 1);

    // The newest delivery of an existing supplier prices the product, and is marked so.
    EXPECT_EQ(card->deliveryGrid()->pricingRow(), 2);
    for (int r = 1; r <= 4; ++r) {
        // Besides finding the mark on row 2, comparing with r == 2 proves that the same cells of
        // rows 1, 3 and 4 have neither bold text nor a tooltip.
        for (int c : {1, 3, 8}) {
            const QTableWidgetItem *item = g->item(r - 1, c - 1);
            EXPECT_EQ(item->font().bold(), r == 2) << r << ',' << c;
            EXPECT_EQ(item->toolTip(), r == 2 ? u"Эта поставка определяет цену"_s : QString()) << r << ',' << c;
        }
    }
    EXPECT_FALSE(g->item(1, 0)->icon().isNull());

    card->chooseProductPosition(2);
    EXPECT_EQ(prices()->rows(), 0);
    // Rows count from 1, so 0 stands for no pricing row.
    EXPECT_EQ(card->deliveryGrid()->pricingRow(), 0);
    EXPECT_EQ(grid(u"sgrNac"_s)->rows(), 0);
}

TEST_F(PriceGridTest, WidthsComeFromAndGoToTheSettings)
{
    settings->setText(u"Продукты"_s, u"col1"_s, u"123"_s);
    openCard();
    EXPECT_EQ(prices()->colWidth(1), 123);
    // Section 2, counted from 0, is column 3, hence the key col3. The new width is expected in the
    // settings at once, with the card still open.
    prices()->horizontalHeader()->resizeSection(2, 90);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"col3"_s, QString()), u"90"_s);
}

TEST_F(PriceGridTest, TypedPriceAndMarkupAreStoredOnEnter)
{
    openCard();
    // Typed with a point, as the keypad gives it: the point is the decimal comma.
    typeIntoCell(prices(), 1, 3, u"45.75"_s);
    EXPECT_DOUBLE_EQ(stored(first).value(u"Price"_s).toDouble(), 45.75);
    EXPECT_EQ(prices()->cellText(1, 3), u"45,75"_s);
    // Quantity, mark-up, date and unit unchanged.
    EXPECT_DOUBLE_EQ(stored(first).value(u"Kol"_s).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(stored(first).value(u"Nac"_s).toDouble(), 10);
    EXPECT_EQ(stored(first).value(u"Date"_s).toString(), u"03.04.2024"_s);
    EXPECT_EQ(stored(first).value(u"EdI"_s).toInt(), 1);

    // Letters and a minus sign are dropped; an empty cell stores 0.
    typeIntoCell(prices(), 2, 4, u"-1x5"_s);
    // This mark-up was null before, so 15 can only come from the typed text: "-1x5" loses the
    // minus and the x.
    EXPECT_DOUBLE_EQ(stored(second).value(u"Nac"_s).toDouble(), 15);
    typeIntoCell(prices(), 2, 3, QString());
    EXPECT_DOUBLE_EQ(stored(second).value(u"Price"_s).toDouble(), 0);
    EXPECT_FALSE(stored(second).value(u"Price"_s).isNull());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PriceGridTest, EscStoresNothingAndOtherColumnsCannotBeEdited)
{
    openCard();
    QWidget *editor = startEdit(prices(), 1, 3);
    ASSERT_NE(editor, nullptr);
    cattest::typeText(editor, u"99"_s);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_DOUBLE_EQ(stored(first).value(u"Price"_s).toDouble(), 42.5);
    EXPECT_EQ(prices()->cellText(1, 3), u"42,50"_s);

    // Supplier, quantity and date open no editor; price, mark-up and unit do, as the other tests
    // show.
    for (int col : {1, 2, 5}) {
        EXPECT_EQ(startEdit(prices(), 1, col), nullptr) << col;
        EXPECT_FALSE(prices()->isEditing());
    }
}

// If an edit wrote the whole row back from the displayed texts, the price 0.004 would become 0 and
// the mark-up 12.345 would become 12.35. Kol is put in as the text '2,5', so a rewrite as a number
// would show too.
TEST_F(PriceGridTest, EditingOneCellStoresThatCellAlone)
{
    // Values finer than the two decimals the grid shows.
    exec(Main, u"UPDATE dt102 SET Price = 0.004, Nac = 12.345, Kol = '2,5' WHERE ID = ?"_s, {first});
    openCard();
    EXPECT_EQ(prices()->cellText(1, 3), u"0,00"_s);
    EXPECT_EQ(prices()->cellText(1, 4), u"12,35"_s);

    // The editor starts from the value as stored; Enter without a change stores nothing.
    auto *editor = qobject_cast<QLineEdit *>(startEdit(prices(), 1, 3));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"0,004"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(stored(first).value(u"Price"_s).toDouble(), 0.004);
    EXPECT_EQ(prices()->cellText(1, 3), u"0,00"_s);

    // A typed mark-up, then a chosen unit: each stores its own value and nothing else.
    typeIntoCell(prices(), 1, 4, u"15"_s);
    QWidget *units = startEdit(prices(), 1, 8);
    ASSERT_NE(units, nullptr);
    // Down moves from кг, key 1, to л, key 2, so EdI must be 2 below.
    QTest::keyClick(units, Qt::Key_Down);
    QTest::keyClick(units, Qt::Key_Return);
    const QVariantMap after = stored(first);
    EXPECT_DOUBLE_EQ(after.value(u"Nac"_s).toDouble(), 15);
    EXPECT_EQ(after.value(u"EdI"_s).toInt(), 2);
    EXPECT_DOUBLE_EQ(after.value(u"Price"_s).toDouble(), 0.004);
    EXPECT_EQ(after.value(u"Kol"_s).toString(), u"2,5"_s);
    EXPECT_EQ(after.value(u"Date"_s).toString(), u"03.04.2024"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PriceGridTest, ChosenUnitIsStoredByItsKey)
{
    openCard();
    QWidget *editor = startEdit(prices(), 1, 8);
    auto *units = qobject_cast<QComboBox *>(editor);
    ASSERT_NE(units, nullptr);
    // Only the units that exist are offered; the key 77 held by the fourth row adds no entry.
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->currentText(), u"кг"_s);
    QTest::keyClick(units, Qt::Key_Down);
    EXPECT_EQ(units->currentText(), u"л"_s);
    QTest::keyClick(units, Qt::Key_Return);
    EXPECT_EQ(stored(first).value(u"EdI"_s).toInt(), 2);
    EXPECT_EQ(prices()->cellText(1, 8), u"л"_s);
}

TEST_F(PriceGridTest, UnitNotFoundIsReportedAndNothingStored)
{
    openCard();
    QWidget *editor = startEdit(prices(), 1, 8);
    auto *units = qobject_cast<QComboBox *>(editor);
    ASSERT_NE(units, nullptr);
    // Index -1 empties the choice, so Enter has no key to store and the report carries code 0.
    units->setCurrentIndex(-1);
    QTest::keyClick(units, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().title, u"Меновар"_s);
    EXPECT_EQ(dialogs.messages.first().text,
              u"Ошибка поиска ключа системы коэффициентов\nfrmProdNew\nRec_Postav\nКод: 0"_s);
    // The cell shows the empty choice while the row in the database keeps its unit 1.
    EXPECT_TRUE(prices()->cellText(1, 8).isEmpty());
    EXPECT_EQ(stored(first).value(u"EdI"_s).toInt(), 1);

    // A row deleted behind the card's back: its unit cannot be stored, nor its price.
    exec(Main, u"DELETE FROM dt102 WHERE ID = ?"_s, {second});
    dialogs.clear();
    QWidget *unitEditor = startEdit(prices(), 2, 8);
    ASSERT_NE(unitEditor, nullptr);
    // The unit list tries to store on Enter even when the choice is unchanged, so this gives the
    // first of the two messages; the typed price gives the second.
    QTest::keyClick(unitEditor, Qt::Key_Return);
    typeIntoCell(prices(), 2, 3, u"1"_s);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages.at(0).text.startsWith(u"Ошибка поиска ключа системы коэффициентов"_s));
    EXPECT_EQ(dialogs.messages.at(1).text, u"Не удалось найти запись\nfrmProdNew\nRec_Postav\nКод: 0"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID = ?"_s, {second}), 0);
}

TEST_F(PriceGridTest, PopupAddsADeliveryRowFromTheDialogAndTheNewRowPrices)
{
    const testenv::Today today;
    openCard();
    rightClick(prices(), 1, 1);
    widgets::PopupMenu *popup = card->deliveryGrid()->popup();
    EXPECT_TRUE(popup->menu()->isVisible());
    EXPECT_TRUE(popup->isItemEnabled(2));
    // Item 1 adds a delivery, item 2 deletes the selected one. The call returns with the dialog
    // open, which lets the test fill it in.
    ASSERT_TRUE(popup->choose(1));
    catalogue::NewDeliveryDialog *dlg = card->deliveryGrid()->deliveryDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    auto *dtp = dlg->findChild<QDateEdit *>(u"dtpDate"_s);
    EXPECT_TRUE(today.includes(dtp->date()));
    // A fixed date later than 05.04.2024, the newest so far, makes the new row the pricing one,
    // whatever day the test runs.
    dtp->setDate(QDate(2024, 5, 6));
    // No supplier is chosen for the user; the unit is that of the product's last delivery.
    auto *supplier = dlg->findChild<QComboBox *>(u"cboPostav"_s);
    EXPECT_EQ(supplier->currentIndex(), -1);
    auto *unit = dlg->findChild<QComboBox *>(u"cboEdI"_s);
    EXPECT_EQ(unit->currentText(), u"л"_s);
    supplier->setCurrentIndex(supplier->findText(u"Рынок"_s));
    cattest::typeText(dlg->findChild<QLineEdit *>(u"txtKol"_s), u"2"_s);
    // A price typed with a point, as on a keypad.
    QLineEdit *price = dlg->findChild<QLineEdit *>(u"txtPrice"_s);
    QTest::keyClicks(price, u"61"_s);
    // The point goes in as a key press of its own, and the box must turn it into a comma as it is
    // typed.
    QTest::keyClick(price, Qt::Key_Period);
    QTest::keyClicks(price, u"2"_s);
    EXPECT_EQ(price->text(), u"61,2"_s);
    cattest::typeText(dlg->findChild<QLineEdit *>(u"txtNac"_s), u"5"_s);
    // Changed from the suggested л, so that EdI 1 below proves that the choice is stored and not
    // the suggestion.
    unit->setCurrentIndex(unit->findText(u"кг"_s));
    QTest::mouseClick(dlg->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The highest ID belongs to the row just added, so this order puts the new delivery first.
    const QVariantMap added = row(Main, u"SELECT * FROM dt102 ORDER BY ID DESC"_s);
    EXPECT_EQ(added.value(u"KodProd"_s).toInt(), 1);
    EXPECT_EQ(added.value(u"ID_Sel"_s).toInt(), market);
    EXPECT_DOUBLE_EQ(added.value(u"Price"_s).toDouble(), 61.2);
    EXPECT_DOUBLE_EQ(added.value(u"Kol"_s).toDouble(), 2);
    EXPECT_DOUBLE_EQ(added.value(u"Nac"_s).toDouble(), 5);
    EXPECT_EQ(added.value(u"EdI"_s).toInt(), 1);
    EXPECT_EQ(added.value(u"Date"_s).toString(), u"06.05.2024"_s);
    ASSERT_EQ(prices()->rows(), 5);
    EXPECT_EQ(prices()->selRow(), 5);
    EXPECT_EQ(prices()->cellText(5, 3), u"61,20"_s);
    // Nothing older is deleted; the new delivery is the newest, so it prices the product now.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE KodProd = 1"_s), 5);
    EXPECT_EQ(card->deliveryGrid()->pricingRow(), 5);
}

TEST_F(PriceGridTest, NewDeliveryWithoutSupplierQuantityPriceOrUnitIsRefused)
{
    openCard();
    card->chooseProductPosition(2); // no delivery yet: no unit to start with
    card->deliveryGrid()->addDelivery();
    catalogue::NewDeliveryDialog *dlg = card->deliveryGrid()->deliveryDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    auto *supplier = dlg->findChild<QComboBox *>(u"cboPostav"_s);
    auto *unit = dlg->findChild<QComboBox *>(u"cboEdI"_s);
    EXPECT_EQ(unit->currentIndex(), -1);
    auto *ok = dlg->findChild<QPushButton *>(u"cmdOK"_s);

    // Each OK names the first thing missing, in the order of the form, and adds nothing.
    const struct
    {
        // The fills add up from step to step: the form is empty at the first OK, has a supplier at
        // the second, a quantity at the third and a price at the fourth, where only the unit is
        // still missing.
        std::function<void()> fill;
        const char16_t *message;
    } steps[] = {
        {[] {}, u"Выберите поставщика"},
        {[&] { supplier->setCurrentIndex(0); }, u"Введите количество"},
        {[&] { cattest::typeText(dlg->findChild<QLineEdit *>(u"txtKol"_s), u"3"_s); }, u"Введите цену за 1 ед."},
        {[&] { cattest::typeText(dlg->findChild<QLineEdit *>(u"txtPrice"_s), u"10"_s); }, u"Выберите единицу измерения"},
    };
    for (const auto &step : steps) {
        step.fill();
        // Cleared just before the click, so the size of 1 counts the message of this OK alone.
        dialogs.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1) << QString::fromUtf16(step.message).toStdString();
        EXPECT_EQ(dialogs.lastText(), QString::fromUtf16(step.message));
        // A refused form must stay open with what was entered, since the next step builds on it.
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE KodProd = 2"_s), 0);
    }
    unit->setCurrentIndex(0);
    dialogs.clear();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The mark-up box was left empty and is not asked for. Nac = 0 would not match a NULL, so a
    // count of 1 proves a stored zero.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE KodProd = 2 AND Nac = 0"_s), 1) << "no mark-up is 0";
}

TEST_F(PriceGridTest, PopupDeletesTheSelectedRowAfterAsking)
{
    openCard();
    rightClick(prices(), 2, 1);
    EXPECT_EQ(prices()->selRow(), 2);
    // One scripted No: the first choice of item 2 leaves the row in place, and the second, with
    // that answer used up, deletes it.
    dialogs.answers = {platform::Answer::No};
    ASSERT_TRUE(card->deliveryGrid()->popup()->choose(2));
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID = ?"_s, {second}), 1);
    ASSERT_TRUE(card->deliveryGrid()->popup()->choose(2));
    EXPECT_EQ(dialogs.lastText(), u"Удалить поставку - 'Рынок' от 05.04.2024 ?"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID = ?"_s, {second}), 0);
    // The rows below move up, so row 2 is now the delivery of the missing supplier 99, which the
    // next right click aims at.
    ASSERT_EQ(prices()->rows(), 3);
    // The next newest prices now.
    EXPECT_EQ(card->deliveryGrid()->pricingRow(), 1);

    // A row of a supplier that is gone is deleted the same way.
    rightClick(prices(), 2, 1);
    ASSERT_TRUE(card->deliveryGrid()->popup()->choose(2));
    EXPECT_EQ(dialogs.lastText(), u"Удалить поставку - '(удалён)' от 01.02.2024 ?"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID_Sel = 99"_s), 0);
    EXPECT_EQ(prices()->rows(), 2);
}

} // namespace

namespace {

TEST_F(PriceGridTest, ARejectedNumberShowsTheStoredValueAgainAndALeftEditIsStored)
{
    openCard();
    // The box takes a lone comma (its decimal separator) but it is no number.
    typeIntoCell(prices(), 1, 3, u","_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.lastText(), u"Введено неверное число"_s);
    // The cell goes back to the stored value. An empty entry is stored as 0, but a lone comma is
    // refused and must not be taken for one.
    EXPECT_EQ(prices()->cellText(1, 3), u"42,50"_s);
    EXPECT_DOUBLE_EQ(stored(first).value(u"Price"_s).toDouble(), 42.5);

    // An edit left by a click on another cell, or on another control of the card, is stored.
    dialogs.clear();
    QWidget *editor = startEdit(prices(), 1, 4);
    ASSERT_NE(editor, nullptr);
    cattest::typeText(editor, u"12"_s);
    // No Enter is pressed here: the click on another cell ends the edit and must store it.
    QTest::mouseClick(prices()->viewport(), Qt::LeftButton, {}, cellCenter(prices(), 2, 1));
    EXPECT_FALSE(prices()->isEditing());
    EXPECT_DOUBLE_EQ(stored(first).value(u"Nac"_s).toDouble(), 12);
    editor = startEdit(prices(), 2, 3);
    ASSERT_NE(editor, nullptr);
    cattest::typeText(editor, u"51"_s);
    // Moving the focus to a box outside the grid ends the edit without a key or a click.
    box(u"txtShortName"_s)->setFocus();
    EXPECT_DOUBLE_EQ(stored(second).value(u"Price"_s).toDouble(), 51);
    // So is one left by a move to the next product.
    editor = startEdit(prices(), 2, 4);
    ASSERT_NE(editor, nullptr);
    cattest::typeText(editor, u"7"_s);
    // The keys go to the open editor and must still move the card on. The edit has to be stored
    // before the grid turns to the next product, or the 7 would be lost; the check below therefore
    // reads the old product's row by its ID.
    QTest::keyClick(editor, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(fullName(), u"Пустой"_s);
    EXPECT_DOUBLE_EQ(stored(second).value(u"Nac"_s).toDouble(), 7);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PriceGridTest, TheNewDeliveryNamesItsProduct)
{
    openCard();
    // addDelivery() returns while the dialog is still open, so its title can be read here.
    card->deliveryGrid()->addDelivery();
    ASSERT_NE(card->deliveryGrid()->deliveryDialog(), nullptr);
    EXPECT_EQ(card->deliveryGrid()->deliveryDialog()->windowTitle(), u"Новая поставка — Молоко"_s);
    card->deliveryGrid()->deliveryDialog()->reject();
}

} // namespace
