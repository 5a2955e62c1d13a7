// Suppliers (frmPostavshiki) and points of sale (fReal): listing, adding, editing, deleting,
// and list positions that keep naming the right rows after a delete.

#include "CatalogueFixture.h"
#include "TypeText.h"

#include "catalogue/PointsOfSaleWindow.h"
#include "catalogue/SuppliersWindow.h"
#include "data/DataStore.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {


template<class W>
std::unique_ptr<W> shown(std::unique_ptr<W> w)
{
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
}

QPoint cellCenter(widgets::EditGrid *g, int row, int col)
{
    return g->visualRect(g->model()->index(row - 1, col - 1)).center();
}

class SuppliersTest : public cattest::CatalogueTest
{
protected:
    std::unique_ptr<catalogue::SuppliersWindow> opened()
    {
        return shown(std::make_unique<catalogue::SuppliersWindow>(store->suppliers(), *settings));
    }
};

TEST_F(SuppliersTest, ListsSuppliersAndOffersDeleteOnlyForASelectedLine)
{
    auto empty = opened();
    EXPECT_EQ(empty->windowTitle(), u"Поставщики"_s);
    widgets::EditGrid *g = empty->grid();
    EXPECT_EQ(g->objectName(), u"sgrPostav"_s);
    EXPECT_EQ(g->rows(), 0);
    EXPECT_TRUE(g->isColumnHidden(2));
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(empty->popup()->menu()->isVisible());
    EXPECT_FALSE(empty->popup()->isItemEnabled(2));
    empty->popup()->menu()->hide();
    empty.reset();

    addSupplier(u"Молокозавод"_s, u"по вторникам"_s);
    addSupplier(u"Рынок"_s);
    auto w = opened();
    g = w->grid();
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cellText(1, 1), u"Молокозавод"_s);
    EXPECT_EQ(g->cellText(1, 2), u"по вторникам"_s);
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cellCenter(g, 2, 1));
    EXPECT_TRUE(w->popup()->isItemEnabled(2));
}

TEST_F(SuppliersTest, DefaultColumnOrderPutsTheCommentFirst)
{
    auto w = opened();
    // Col1Order and Col2Order both default to 1: the comment column is moved in front last.
    EXPECT_EQ(w->grid()->colPosition(2), 1);
    EXPECT_EQ(w->grid()->colPosition(1), 2);
    w.reset();
    settings->setText(u"Поставщики"_s, u"Col2Order"_s, u"2"_s);
    settings->setText(u"Поставщики"_s, u"col1"_s, u"150"_s);
    w = opened();
    EXPECT_EQ(w->grid()->colPosition(1), 1);
    EXPECT_EQ(w->grid()->colWidth(1), 150);
}

TEST_F(SuppliersTest, AddedSupplierGetsItsIdAndTypedNameAndComment)
{
    addSupplier(u"Старый"_s);
    auto w = opened();
    ASSERT_TRUE(w->popup()->choose(1));
    widgets::EditGrid *g = w->grid();
    ASSERT_EQ(g->rows(), 2);
    const int id = count(Main, u"SELECT MAX(ID) FROM dt101"_s);
    EXPECT_EQ(g->cellText(2, 3), QString::number(id));
    EXPECT_EQ(g->selRow(), 2);
    // The name is typed at once.
    ASSERT_TRUE(g->isEditing());
    cattest::typeText(w->editor(), u"Хлебозавод"_s);
    QTest::keyClick(w->editor(), Qt::Key_Return);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt101 WHERE ID = ?"_s, {id}).value(0).toString(), u"Хлебозавод"_s);
    EXPECT_EQ(g->cellText(2, 1), u"Хлебозавод"_s);

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 2, 2));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 2, 2));
    ASSERT_TRUE(g->isEditing());
    cattest::typeText(w->editor(), u"ночью"_s);
    QTest::keyClick(w->editor(), Qt::Key_Escape);
    EXPECT_TRUE(column(Main, u"SELECT l2 FROM dt101 WHERE ID = ?"_s, {id}).value(0).toString().isEmpty());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 2, 2));
    cattest::typeText(w->editor(), u"утром"_s);
    QTest::keyClick(w->editor(), Qt::Key_Enter);
    EXPECT_EQ(column(Main, u"SELECT l2 FROM dt101 WHERE ID = ?"_s, {id}).value(0).toString(), u"утром"_s);
}

TEST_F(SuppliersTest, DeletingAsksAndRemovesTheRowByItsId)
{
    addSupplier(u"Первый"_s);
    const int second = addSupplier(u"Второй"_s);
    addSupplier(u"Третий"_s);
    addUnit(1, u"кг"_s, 1);
    addDelivery(1, second, 10, 0, 1);
    auto w = opened();
    widgets::EditGrid *g = w->grid();
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cellCenter(g, 2, 1));

    dialogs.answers = {platform::Answer::No};
    ASSERT_TRUE(w->popup()->choose(2));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().title, u"Поставщики"_s);
    EXPECT_EQ(dialogs.messages.first().text, u"Удалить поставщика 'Второй'?"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101"_s), 3);

    // A supplier added elsewhere meanwhile does not matter: the line names its row by ID.
    addSupplier(u"Четвёртый"_s);
    ASSERT_TRUE(w->popup()->choose(2));
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101 WHERE ID = ?"_s, {second}), 0);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101"_s), 3);
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cellText(2, 1), u"Третий"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID_Sel = ?"_s, {second}), 1);
}

class RealsTest : public cattest::CatalogueTest
{
protected:
    QStringList entries(catalogue::PointsOfSaleWindow *w) const
    {
        QStringList out;
        for (int i = 0; i < w->list()->count(); ++i)
            out.append(w->list()->item(i)->text());
        return out;
    }
    QAbstractButton *button(catalogue::PointsOfSaleWindow *w, const QString &name) const
    {
        return w->findChild<QAbstractButton *>(name);
    }
    std::unique_ptr<catalogue::PointsOfSaleWindow> opened()
    {
        return shown(std::make_unique<catalogue::PointsOfSaleWindow>(store->pointsOfSale()));
    }
};

TEST_F(RealsTest, OpensWithTheFirstEntrySelectedAndUnnamedShownAsSuch)
{
    auto empty = opened();
    EXPECT_EQ(empty->list()->count(), 0);
    QTest::mouseClick(button(empty.get(), u"cmdDel"_s), Qt::LeftButton);
    QTest::keyClick(empty->list(), Qt::Key_Delete);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    empty.reset();

    addPointOfSale(u"Столовая"_s);
    exec(Main, u"INSERT INTO dt103 (l1) VALUES (NULL)"_s);
    auto w = opened();
    EXPECT_EQ(w->windowTitle(), u"Точки реализации"_s);
    EXPECT_EQ(entries(w.get()), (QStringList{u"Столовая"_s, u"(без имени)"_s}));
    EXPECT_EQ(w->list()->currentRow(), 0);
    EXPECT_EQ(button(w.get(), u"cmdAdd"_s)->toolTip(), u"Добавить новую позицию"_s);
}

TEST_F(RealsTest, AddAsksForTheNameAndAppendsTheRow)
{
    addPointOfSale(u"Столовая"_s);
    auto w = opened();
    dialogs.inputAnswers = {u"Буфет"_s, u""_s, std::nullopt};
    QTest::mouseClick(button(w.get(), u"cmdAdd"_s), Qt::LeftButton);
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs.first().title, u"Меню"_s);
    EXPECT_EQ(dialogs.inputs.first().prompt, u"Введите наименование:"_s);
    EXPECT_EQ(dialogs.inputs.first().proposed, u"точка реализации"_s);
    EXPECT_EQ(entries(w.get()), (QStringList{u"Столовая"_s, u"Буфет"_s}));
    EXPECT_EQ(w->list()->currentRow(), 1);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 ORDER BY ID"_s), (QVariantList{u"Столовая"_s, u"Буфет"_s}));

    // An empty answer and a cancel change nothing; Insert asks as "+" does.
    QTest::keyRelease(w->list(), Qt::Key_Insert);
    QTest::keyRelease(w->list(), Qt::Key_Insert);
    EXPECT_EQ(dialogs.inputs.size(), 3);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt103"_s), 2);
}

TEST_F(RealsTest, PositionsNameTheRightRowsAfterADelete)
{
    const int a = addPointOfSale(u"Столовая"_s);
    const int b = addPointOfSale(u"Буфет"_s);
    const int c = addPointOfSale(u"Кафе"_s);
    exec(Main, u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Nac) VALUES (1, 0, ?, 5)"_s, {b});
    auto w = opened();

    w->list()->setCurrentRow(1);
    dialogs.answers = {platform::Answer::No};
    QTest::keyRelease(w->list(), Qt::Key_Delete);
    EXPECT_EQ(dialogs.lastText(), u"Удалить - 'Буфет' ?"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt103"_s), 3);
    QTest::keyRelease(w->list(), Qt::Key_Backspace);
    EXPECT_EQ(entries(w.get()), (QStringList{u"Столовая"_s, u"Кафе"_s}));
    EXPECT_EQ(column(Main, u"SELECT ID FROM dt103 ORDER BY ID"_s), (QVariantList{a, c}));
    // The rule that named it stays.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID_Real = ?"_s, {b}), 1);

    // Position 2 is now the former third row.
    w->list()->setCurrentRow(1);
    dialogs.inputAnswers = {u"Кафе у реки"_s};
    const QPoint at = w->list()->visualItemRect(w->list()->item(1)).center();
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs.first().title, u"Точки реализации"_s);
    EXPECT_EQ(dialogs.inputs.first().prompt, u"Введите новое название:"_s);
    EXPECT_EQ(dialogs.inputs.first().proposed, u"Кафе"_s);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 WHERE ID = ?"_s, {c}).value(0).toString(), u"Кафе у реки"_s);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 WHERE ID = ?"_s, {a}).value(0).toString(), u"Столовая"_s);
    EXPECT_EQ(w->list()->item(1)->text(), u"Кафе у реки"_s);

    // "-" deletes the selected entry after the same question.
    w->list()->setCurrentRow(0);
    QTest::mouseClick(button(w.get(), u"cmdDel"_s), Qt::LeftButton);
    EXPECT_EQ(column(Main, u"SELECT ID FROM dt103"_s), (QVariantList{c}));
}

TEST_F(RealsTest, UnnamedPointOfSaleIsRenamedInItsOwnRow)
{
    addPointOfSale(u"Столовая"_s);
    exec(Main, u"INSERT INTO dt103 (l1) VALUES (NULL)"_s);
    const int unnamed = count(Main, u"SELECT MAX(ID) FROM dt103"_s);
    auto w = opened();
    w->list()->setCurrentRow(1);
    dialogs.inputAnswers = {u"Буфет"_s};
    w->renameSelected();
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 WHERE ID = ?"_s, {unnamed}).value(0).toString(), u"Буфет"_s);
    // Cancelling a rename changes nothing.
    w->renameSelected();
    EXPECT_EQ(w->list()->item(1)->text(), u"Буфет"_s);
}

} // namespace
