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

#include "shell/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {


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
        first = addDelivery(1, milk, 42.5, 10, 1, 12.5, u"03.04.2024"_s);
        second = addDelivery(1, market, 50, QVariant(), 2, 3, u"05.04.2024"_s);
        addDelivery(1, 99, 70, 0, 1);     // its supplier is gone
        addDelivery(1, market, 80, 0, 77); // its unit is gone
    }

    widgets::EditGrid *prices() const { return grid(u"sgrPrice"_s); }
    QVariantMap stored(int id) const { return row(Main, u"SELECT * FROM dt102 WHERE ID = ?"_s, {id}); }

    int milk = 0, market = 0, first = 0, second = 0;
};

TEST_F(PriceGridTest, ListsRowsWithExistingSupplierAndUnit)
{
    openCard();
    widgets::EditGrid *g = prices();
    ASSERT_EQ(g->cols(), 8);
    const QStringList captions = {u"Поставщик"_s, u"Количество"_s, u"Цена за 1 ед."_s, u"Наценка, %"_s,
                                  u"Дата поступления"_s, u"Код продукта"_s, u"Код строки"_s, u"Ед.изм."_s};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(g->horizontalHeaderItem(c - 1)->text(), captions.at(c - 1));
    EXPECT_TRUE(g->isColumnHidden(5));
    EXPECT_TRUE(g->isColumnHidden(6));
    EXPECT_EQ(g->colWidth(1), 200);
    EXPECT_EQ(g->colWidth(2), 50);
    ASSERT_EQ(g->rows(), 2);
    const QStringList line1 = {u"Молокозавод"_s, u"12,5"_s, u"42,50"_s, u"10,00"_s, u"03.04.2024"_s,
                               QString::number(milk), QString::number(first), u"кг"_s};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(g->cellText(1, c), line1.at(c - 1)) << c;
    EXPECT_TRUE(g->cellText(2, 4).isEmpty()); // empty mark-up
    EXPECT_EQ(g->selRow(), 1);
    EXPECT_EQ(g->selCol(), 1);

    card->chooseProductPosition(2);
    EXPECT_EQ(prices()->rows(), 0);
    EXPECT_EQ(grid(u"sgrNac"_s)->rows(), 0);
}

TEST_F(PriceGridTest, WidthsComeFromAndGoToTheSettings)
{
    settings->setText(u"Продукты"_s, u"col1"_s, u"123"_s);
    openCard();
    EXPECT_EQ(prices()->colWidth(1), 123);
    prices()->horizontalHeader()->resizeSection(2, 90);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"col3"_s, QString()), u"90"_s);
}

TEST_F(PriceGridTest, TypedPriceAndMarkupAreStoredOnEnter)
{
    openCard();
    typeIntoCell(prices(), 1, 3, u"45,75"_s);
    EXPECT_DOUBLE_EQ(stored(first).value(u"Price"_s).toDouble(), 45.75);
    EXPECT_EQ(prices()->cellText(1, 3), u"45,75"_s);
    // The whole row goes back: quantity, mark-up, date and unit unchanged.
    EXPECT_DOUBLE_EQ(stored(first).value(u"Kol"_s).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(stored(first).value(u"Nac"_s).toDouble(), 10);
    EXPECT_EQ(stored(first).value(u"Date"_s).toString(), u"03.04.2024"_s);
    EXPECT_EQ(stored(first).value(u"EdI"_s).toInt(), 1);

    // Letters and a minus sign are dropped; an empty cell stores 0.
    typeIntoCell(prices(), 2, 4, u"-1x5"_s);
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

    for (int col : {1, 2, 5}) {
        EXPECT_EQ(startEdit(prices(), 1, col), nullptr) << col;
        EXPECT_FALSE(prices()->isEditing());
    }
}

TEST_F(PriceGridTest, ChosenUnitIsStoredByItsKey)
{
    openCard();
    QWidget *editor = startEdit(prices(), 1, 8);
    auto *units = qobject_cast<QComboBox *>(editor);
    ASSERT_NE(units, nullptr);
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
    units->setCurrentIndex(-1);
    QTest::keyClick(units, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().title, u"Меновар"_s);
    EXPECT_EQ(dialogs.messages.first().text,
              u"Ошибка поиска ключа системы коэффициентов\nfrmProdNew\nRec_Postav\nКод: 0"_s);
    EXPECT_TRUE(prices()->cellText(1, 8).isEmpty());
    EXPECT_EQ(stored(first).value(u"EdI"_s).toInt(), 1);

    // A row deleted behind the card's back is not found either.
    exec(Main, u"DELETE FROM dt102 WHERE ID = ?"_s, {second});
    dialogs.clear();
    typeIntoCell(prices(), 2, 3, u"1"_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.startsWith(u"Ошибка поиска ключа системы коэффициентов"_s));
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID = ?"_s, {second}), 0);
}

TEST_F(PriceGridTest, PopupAddsADeliveryRowFromTheDialog)
{
    const testenv::Today today;
    openCard();
    rightClick(prices(), 1, 1);
    widgets::PopupMenu *popup = card->deliveryGrid()->popup();
    EXPECT_TRUE(popup->menu()->isVisible());
    EXPECT_TRUE(popup->isItemEnabled(2));
    ASSERT_TRUE(popup->choose(1));
    catalogue::NewDeliveryDialog *dlg = card->deliveryGrid()->deliveryDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    auto *dtp = dlg->findChild<QDateEdit *>(u"dtpDate"_s);
    EXPECT_TRUE(today.includes(dtp->date()));
    dtp->setDate(QDate(2024, 5, 6));
    auto *supplier = dlg->findChild<QComboBox *>(u"cboPostav"_s);
    supplier->setCurrentIndex(supplier->findText(u"Рынок"_s));
    cattest::typeText(dlg->findChild<QLineEdit *>(u"txtKol"_s), u"2"_s);
    cattest::typeText(dlg->findChild<QLineEdit *>(u"txtPrice"_s), u"61,2"_s);
    cattest::typeText(dlg->findChild<QLineEdit *>(u"txtNac"_s), u"5"_s);
    auto *unit = dlg->findChild<QComboBox *>(u"cboEdI"_s);
    unit->setCurrentIndex(unit->findText(u"л"_s));
    QTest::mouseClick(dlg->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);

    const QVariantMap added = row(Main, u"SELECT * FROM dt102 ORDER BY ID DESC"_s);
    EXPECT_EQ(added.value(u"KodProd"_s).toInt(), 1);
    EXPECT_EQ(added.value(u"ID_Sel"_s).toInt(), market);
    EXPECT_DOUBLE_EQ(added.value(u"Price"_s).toDouble(), 61.2);
    EXPECT_DOUBLE_EQ(added.value(u"Kol"_s).toDouble(), 2);
    EXPECT_DOUBLE_EQ(added.value(u"Nac"_s).toDouble(), 5);
    EXPECT_EQ(added.value(u"EdI"_s).toInt(), 2);
    EXPECT_EQ(added.value(u"Date"_s).toString(), u"06.05.2024"_s);
    ASSERT_EQ(prices()->rows(), 3);
    EXPECT_EQ(prices()->selRow(), 3);
    EXPECT_EQ(prices()->cellText(3, 3), u"61,20"_s);
}

TEST_F(PriceGridTest, PopupDeletesTheSelectedRowAfterAsking)
{
    openCard();
    rightClick(prices(), 2, 1);
    EXPECT_EQ(prices()->selRow(), 2);
    dialogs.answers = {platform::Answer::No};
    ASSERT_TRUE(card->deliveryGrid()->popup()->choose(2));
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID = ?"_s, {second}), 1);
    ASSERT_TRUE(card->deliveryGrid()->popup()->choose(2));
    EXPECT_EQ(dialogs.lastText(), u"Удалить поставку - 'Рынок' от 05.04.2024 ?"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID = ?"_s, {second}), 0);
    EXPECT_EQ(prices()->rows(), 1);
}

} // namespace
