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
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {


// Shows a freshly made window and hands its ownership straight back, so a test can build, show and
// keep it in one expression. It waits until the window is exposed because the tests then aim mouse
// clicks at cell rectangles, which need a laid-out window. EXPECT is used since a fatal ASSERT
// cannot return from a function that has a result.
template<class W>
std::unique_ptr<W> shown(std::unique_ptr<W> w)
{
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
}

// Rows and columns count from 1 here, as in cellText() and selectCell(), while the model counts
// from 0: cell (2, 1) is model index (1, 0). The point is in viewport coordinates, so the click
// must be sent to g->viewport() and not to the grid itself.
QPoint cellCenter(widgets::EditGrid *g, int row, int col)
{
    return g->visualRect(g->model()->index(row - 1, col - 1)).center();
}

class SuppliersTest : public cattest::CatalogueTest
{
protected:
    // Each call builds a new window on the same store and settings. Whatever a test adds or sets
    // beforehand is therefore read on opening, and a test that changes settings has to open
    // another window to see the effect.
    std::unique_ptr<catalogue::SuppliersWindow> opened()
    {
        return shown(std::make_unique<catalogue::SuppliersWindow>(*store, *settings));
    }
};

TEST_F(SuppliersTest, ListsSuppliersAndOffersDeleteOnlyForASelectedLine)
{
    auto empty = opened();
    EXPECT_EQ(empty->windowTitle(), u"Поставщики"_s);
    widgets::EditGrid *g = empty->grid();
    EXPECT_EQ(g->objectName(), u"sgrPostav"_s);
    EXPECT_EQ(g->rows(), 0);
    // isColumnHidden() is Qt's own and counts from 0, so 2 is the third column, the one
    // cellText(row, 3) reads. It holds the supplier's ID, which the user does not see.
    EXPECT_TRUE(g->isColumnHidden(2));
    // With no rows in the grid, the click hits no line. The menu still opens, because adding must
    // be possible on an empty list, but item 2, the deletion, is disabled.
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
    // The right click also makes its line the current one. That is what enables item 2, and
    // DeletingAsksAndRemovesTheRowByItsId relies on it to choose which supplier goes.
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cellCenter(g, 2, 1));
    EXPECT_TRUE(w->popup()->isItemEnabled(2));
}

TEST_F(SuppliersTest, DefaultColumnOrderPutsTheCommentFirst)
{
    auto w = opened();
    // Col1Order and Col2Order both default to 1: the comment column is moved in front last.
    EXPECT_EQ(w->grid()->colPosition(2), 1);
    // colPosition() takes the column's fixed number and gives the place where it is shown, both
    // from 1. Column 2 moved to place 1 pushes column 1 to place 2, though cellText(row, 1) still
    // reads the name.
    EXPECT_EQ(w->grid()->colPosition(1), 2);
    w.reset();
    // The settings section is the window's title. With Col2Order at 2 the comment column is moved
    // to the second place, so the name column, still at its default of 1, is shown first.
    settings->setText(u"Поставщики"_s, u"Col2Order"_s, u"2"_s);
    settings->setText(u"Поставщики"_s, u"col1"_s, u"150"_s);
    w = opened();
    EXPECT_EQ(w->grid()->colPosition(1), 1);
    EXPECT_EQ(w->grid()->colWidth(1), 150);
}

TEST_F(SuppliersTest, AddedSupplierIsStoredWithItsTypedNameAndNeverWithoutOne)
{
    addSupplier(u"Старый"_s);
    auto w = opened();
    widgets::EditGrid *g = w->grid();

    // Left without a name, the new line goes and nothing is stored.
    ASSERT_TRUE(w->popup()->choose(1));
    // The new line is in the grid at once, with its name cell open for editing, but the table gets
    // its row only when a name is accepted. The grid thus shows 2 lines while dt101 holds 1.
    ASSERT_EQ(g->rows(), 2);
    ASSERT_TRUE(g->isEditing());
    QTest::keyClick(w->editor(), Qt::Key_Escape);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101"_s), 1);

    // Enter on an empty name is refused; the edit goes on until a name is typed.
    ASSERT_TRUE(w->popup()->choose(1));
    ASSERT_TRUE(g->isEditing());
    // Two blanks count as no name at all, so the check cannot be a plain test for an empty string.
    cattest::typeText(w->editor(), u"  "_s);
    QTest::keyClick(w->editor(), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.lastText(), u"Введите название поставщика"_s);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101"_s), 1);
    // The refused blanks are still in the editor, which stays open. They are removed so that the
    // stored value is exactly what is typed next.
    w->editor()->clear();
    cattest::typeText(w->editor(), u"Хлебозавод"_s);
    QTest::keyClick(w->editor(), Qt::Key_Return);
    // The row just inserted has the highest ID in the table, which gives the test the key without
    // asking the window for it.
    const int id = count(Main, u"SELECT MAX(ID) FROM dt101"_s);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt101 WHERE ID = ?"_s, {id}).value(0).toString(), u"Хлебозавод"_s);
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cellText(2, 1), u"Хлебозавод"_s);
    // The line receives the ID of its new row in the hidden third column. Without it a later edit
    // or deletion of this line could not find the row before the window was opened again.
    EXPECT_EQ(g->cellText(2, 3), QString::number(id));
    EXPECT_EQ(g->selRow(), 2);

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 2, 2));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 2, 2));
    ASSERT_TRUE(g->isEditing());
    cattest::typeText(w->editor(), u"ночью"_s);
    // Esc on a supplier that is already stored drops just the typed text. The line itself stays,
    // unlike a new line left without a name, and the comment can be edited again right after.
    QTest::keyClick(w->editor(), Qt::Key_Escape);
    EXPECT_TRUE(column(Main, u"SELECT l2 FROM dt101 WHERE ID = ?"_s, {id}).value(0).toString().isEmpty());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 2, 2));
    cattest::typeText(w->editor(), u"утром"_s);
    // Key_Enter is the key of the numeric pad and Key_Return the main one. Both have to end an
    // edit by storing it.
    QTest::keyClick(w->editor(), Qt::Key_Enter);
    EXPECT_EQ(column(Main, u"SELECT l2 FROM dt101 WHERE ID = ?"_s, {id}).value(0).toString(), u"утром"_s);

    // A name cannot be emptied either: Esc then keeps the old one.
    dialogs.clear();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 1, 1));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 1, 1));
    ASSERT_TRUE(g->isEditing());
    w->editor()->clear();
    // The editor opened with the old name and was cleared, so Enter meets the same refusal as on a
    // new line, and the edit stays open until Esc ends it.
    QTest::keyClick(w->editor(), Qt::Key_Return);
    EXPECT_EQ(dialogs.lastText(), u"Введите название поставщика"_s);
    QTest::keyClick(w->editor(), Qt::Key_Escape);
    EXPECT_EQ(g->cellText(1, 1), u"Старый"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101 WHERE l1 = 'Старый'"_s), 1);
}

TEST_F(SuppliersTest, DeletingAsksAndRemovesTheRowByItsId)
{
    addSupplier(u"Первый"_s);
    const int second = addSupplier(u"Второй"_s);
    addSupplier(u"Третий"_s);
    auto w = opened();
    widgets::EditGrid *g = w->grid();
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cellCenter(g, 2, 1));

    // One answer is queued, and the first question uses it up. The second choose(2) further down
    // gets the harness's default answer, which lets the deletion go through.
    dialogs.answers = {platform::Answer::No};
    ASSERT_TRUE(w->popup()->choose(2));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().title, u"Поставщики"_s);
    EXPECT_EQ(dialogs.messages.first().text, u"Удалить поставщика 'Второй'?"_s);
    // No is the default button, so pressing Enter without reading the question deletes nothing.
    EXPECT_EQ(dialogs.messages.first().defaultButton, platform::Answer::No);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101"_s), 3);

    // A supplier added elsewhere meanwhile does not matter: the line names its row by ID.
    addSupplier(u"Четвёртый"_s);
    ASSERT_TRUE(w->popup()->choose(2));
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101 WHERE ID = ?"_s, {second}), 0);
    // The table had 3 rows, gained one behind the window's back and lost one, which leaves 3. The
    // grid is not read again on a deletion: it goes from 3 lines to 2 and does not show the fourth
    // supplier.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101"_s), 3);
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cellText(2, 1), u"Третий"_s);
}

TEST_F(SuppliersTest, ASupplierWithDeliveriesGoesWithThemAfterAQuestionThatCountsThem)
{
    const int first = addSupplier(u"Первый"_s);
    const int second = addSupplier(u"Второй"_s);
    addUnit(1, u"кг"_s, 1);
    // The second supplier gets three rows over two products, 1 twice and 2 once, so the question
    // must count 3 rows but 2 products. The row kept for the first supplier shares product 2,
    // which shows that the deletion goes by supplier and not by product.
    addDelivery(1, second, 10, 0, 1);
    addDelivery(1, second, 11, 0, 1, 1, u"02.02.2024"_s);
    addDelivery(2, second, 12, 0, 1);
    const int kept = addDelivery(2, first, 13, 0, 1);
    auto w = opened();
    widgets::EditGrid *g = w->grid();
    g->selectCell(2, 1);

    dialogs.answers = {platform::Answer::No};
    ASSERT_TRUE(w->popup()->choose(2));
    EXPECT_EQ(dialogs.lastText(), u"Удалить поставщика 'Второй'?\n\n"
                                  u"Вместе с ним будут удалены его поставки: строк — 3, продуктов — 2."_s);
    // Refusing the question leaves all four deliveries, those of both suppliers.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102"_s), 4);

    // Whole or not at all: a supplier that cannot be deleted keeps its deliveries.
    exec(Main, u"CREATE TRIGGER keep BEFORE DELETE ON dt101 BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    ASSERT_TRUE(w->popup()->choose(2));
    // RAISE(ABORT) undoes just the statement that failed. Deliveries deleted before it would come
    // back only through a rollback of the whole transaction, so three remaining rows show that the
    // two deletions stand or fall together. The line must also stay in the grid, or the window
    // would hide a supplier that still exists.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID_Sel = ?"_s, {second}), 3);
    EXPECT_EQ(g->rows(), 2);
    exec(Main, u"DROP TRIGGER keep"_s);

    ASSERT_TRUE(w->popup()->choose(2));
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101 WHERE ID = ?"_s, {second}), 0);
    // Comparing the whole list of IDs checks two things at once: the three deliveries are gone,
    // and the first supplier's row is untouched.
    EXPECT_EQ(column(Main, u"SELECT ID FROM dt102"_s), (QVariantList{kept}));
    EXPECT_EQ(g->rows(), 1);
}

class RealsTest : public cattest::CatalogueTest
{
protected:
    // Gives the texts in list order, so that one comparison checks the number of entries, their
    // order and their wording.
    QStringList entries(catalogue::PointsOfSaleWindow *w) const
    {
        QStringList out;
        for (int i = 0; i < w->list()->count(); ++i)
            out.append(w->list()->item(i)->text());
        return out;
    }
    // Finds a button by its object name, since the tests reach the "+" and "-" buttons without
    // accessors of the window. A name that matches no child gives null.
    QAbstractButton *button(catalogue::PointsOfSaleWindow *w, const QString &name) const
    {
        return w->findChild<QAbstractButton *>(name);
    }
    // The window gets just the points of sale of the store, and no settings, unlike the suppliers'
    // window.
    std::unique_ptr<catalogue::PointsOfSaleWindow> opened()
    {
        return shown(std::make_unique<catalogue::PointsOfSaleWindow>(store->pointsOfSale()));
    }
};

TEST_F(RealsTest, OpensWithTheFirstEntrySelectedAndUnnamedShownAsSuch)
{
    auto empty = opened();
    EXPECT_EQ(empty->list()->count(), 0);
    // With nothing selected, neither the button nor the key may ask anything: there is no entry
    // the question could name.
    QTest::mouseClick(button(empty.get(), u"cmdDel"_s), Qt::LeftButton);
    QTest::keyClick(empty->list(), Qt::Key_Delete);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    empty.reset();

    addPointOfSale(u"Столовая"_s);
    // The row is written by SQL to get a NULL name, which the window itself refuses to store. Such
    // a row must still be listed, or it could be neither renamed nor deleted.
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
    // The answers are used in order, one for each question: a name for the button, then an empty
    // text and a cancel for the two Insert keys. std::nullopt stands for the cancel, which is not
    // the same as an empty answer.
    dialogs.inputAnswers = {u"Буфет"_s, u""_s, std::nullopt};
    QTest::mouseClick(button(w.get(), u"cmdAdd"_s), Qt::LeftButton);
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs.first().title, u"Меню"_s);
    EXPECT_EQ(dialogs.inputs.first().prompt, u"Введите наименование:"_s);
    EXPECT_EQ(dialogs.inputs.first().proposed, u"точка реализации"_s);
    EXPECT_EQ(entries(w.get()), (QStringList{u"Столовая"_s, u"Буфет"_s}));
    // The new entry becomes the current one, so a rename or deletion right after adding acts on
    // it.
    EXPECT_EQ(w->list()->currentRow(), 1);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 ORDER BY ID"_s), (QVariantList{u"Столовая"_s, u"Буфет"_s}));

    // An empty answer and a cancel change nothing; Insert asks as "+" does.
    QTest::keyRelease(w->list(), Qt::Key_Insert);
    // A key release without a press is enough here, so the window acts when the key comes up.
    QTest::keyRelease(w->list(), Qt::Key_Insert);
    // One question came from the button and two from the Insert keys, so neither key press was
    // ignored.
    EXPECT_EQ(dialogs.inputs.size(), 3);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt103"_s), 2);
}

TEST_F(RealsTest, NamesAreNeverEmptyNorTheNameOfAnotherPointOfSale)
{
    const int canteen = addPointOfSale(u"Столовая"_s);
    const int buffet = addPointOfSale(u"Буфет"_s);
    auto w = opened();
    // The message quotes the name as typed but without the blanks around it: " буфет " is reported
    // as «буфет», not in the stored spelling «Буфет».
    const QString taken = u"Точка реализации «буфет» уже есть"_s;
    const QString empty = u"Название точки реализации не может быть пустым"_s;

    // Letter case and blanks around a name do not make another name.
    const struct
    {
        const char16_t *answer;
        // A reference to one of the two texts above, which both outlive the array.
        const QString &message;
    } refused[] = {{u" буфет ", taken}, {u"", empty}, {u"   ", empty}};
    for (const auto &r : refused) {
        // Cleared on each turn, so that a single message can be expected for every refused answer.
        dialogs.clear();
        dialogs.inputAnswers = {QString::fromUtf16(r.answer)};
        QTest::mouseClick(button(w.get(), u"cmdAdd"_s), Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1) << QString::fromUtf16(r.answer).toStdString();
        EXPECT_EQ(dialogs.messages.first().title, u"Точки реализации"_s);
        EXPECT_EQ(dialogs.lastText(), r.message);
        EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt103"_s), 2);
    }
    dialogs.clear();
    // The blanks are cut off before storing and not just ignored in the comparison: the table must
    // hold exactly 'Кафе'.
    dialogs.inputAnswers = {u"  Кафе  "_s};
    QTest::mouseClick(button(w.get(), u"cmdAdd"_s), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(entries(w.get()), (QStringList{u"Столовая"_s, u"Буфет"_s, u"Кафе"_s}));
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt103 WHERE l1 = 'Кафе'"_s), 1);

    // Renaming: never to another's name, but a point of sale may change its own letter case.
    w->list()->setCurrentRow(1);
    // Three renames of «Буфет» follow. The first collides with «Столовая» despite its capitals,
    // the second is empty, and the third differs from the entry's own name by case alone, so the
    // comparison has to leave out the entry being renamed.
    dialogs.inputAnswers = {u"СТОЛОВАЯ"_s, u""_s, u"буфет"_s};
    w->renameSelected();
    EXPECT_EQ(dialogs.lastText(), u"Точка реализации «СТОЛОВАЯ» уже есть"_s);
    w->renameSelected();
    EXPECT_EQ(dialogs.lastText(), empty);
    w->renameSelected();
    // Two messages for three renames: the third one was accepted silently.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 WHERE ID = ?"_s, {buffet}).value(0).toString(), u"буфет"_s);
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 WHERE ID = ?"_s, {canteen}).value(0).toString(), u"Столовая"_s);
}

TEST_F(RealsTest, PositionsNameTheRightRowsAfterADelete)
{
    const int a = addPointOfSale(u"Столовая"_s);
    const int b = addPointOfSale(u"Буфет"_s);
    const int c = addPointOfSale(u"Кафе"_s);
    // A row of dt102 that refers to the second point of sale. It is there to show that deleting a
    // point of sale does not take along the rows that name it.
    exec(Main, u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Nac) VALUES (1, 0, ?, 5)"_s, {b});
    auto w = opened();

    w->list()->setCurrentRow(1);
    dialogs.answers = {platform::Answer::No};
    QTest::keyRelease(w->list(), Qt::Key_Delete);
    EXPECT_EQ(dialogs.lastText(), u"Удалить - 'Буфет' ?"_s);
    EXPECT_EQ(dialogs.messages.last().defaultButton, platform::Answer::No);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt103"_s), 3);
    // Backspace deletes as Delete does. The queued No is used up by now, so the question gets the
    // harness's default answer and the entry goes.
    QTest::keyRelease(w->list(), Qt::Key_Backspace);
    EXPECT_EQ(entries(w.get()), (QStringList{u"Столовая"_s, u"Кафе"_s}));
    EXPECT_EQ(column(Main, u"SELECT ID FROM dt103 ORDER BY ID"_s), (QVariantList{a, c}));
    // The rule that named it stays.
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt102 WHERE ID_Real = ?"_s, {b}), 1);

    // Position 2 is now the former third row.
    w->list()->setCurrentRow(1);
    dialogs.inputAnswers = {u"Кафе у реки"_s};
    // Taken after the deletion, because the items below the removed one have moved up.
    const QPoint at = w->list()->visualItemRect(w->list()->item(1)).center();
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, at);
    // The single click before the double click selects without asking, so there is exactly one
    // question.
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs.first().title, u"Точки реализации"_s);
    EXPECT_EQ(dialogs.inputs.first().prompt, u"Введите новое название:"_s);
    EXPECT_EQ(dialogs.inputs.first().proposed, u"Кафе"_s);
    // The list position has to be matched to the IDs again after a deletion. With the old
    // matching, position 1 would still mean the deleted row b, and the new name would reach no
    // row.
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
    // A row without a name cannot be looked up by its text, so its ID is taken as the highest one.
    const int unnamed = count(Main, u"SELECT MAX(ID) FROM dt103"_s);
    auto w = opened();
    w->list()->setCurrentRow(1);
    dialogs.inputAnswers = {u"Буфет"_s};
    w->renameSelected();
    EXPECT_EQ(column(Main, u"SELECT l1 FROM dt103 WHERE ID = ?"_s, {unnamed}).value(0).toString(), u"Буфет"_s);
    // Cancelling a rename changes nothing.
    w->renameSelected();
    // The one queued answer went to the first rename, so the second question ends without a name.
    EXPECT_EQ(w->list()->item(1)->text(), u"Буфет"_s);
}

} // namespace

namespace {

TEST_F(SuppliersTest, ACaptionClickSortsTheLinesAndTheKeysAddAndDelete)
{
    // The comments are chosen so that sorting by them gives another order than sorting by name.
    // Otherwise a click on the second caption could not be told from one on the first.
    addSupplier(u"ООО «Ягода»"_s, u"б"_s);
    addSupplier(u"ИП Ёлкин"_s, u"в"_s);
    addSupplier(u"АО Елисеев"_s, u"а"_s);
    auto w = opened();
    widgets::EditGrid *g = w->grid();
    // Reads the grid anew at each call, so the same lambda serves after every sort.
    const auto names = [g] {
        QStringList out;
        for (int r = 1; r <= g->rows(); ++r)
            out.append(g->cellText(r, 1));
        return out;
    };
    QHeaderView *header = g->horizontalHeader();
    // Takes the column's logical number, from 0, which stays the same wherever the column is
    // shown. The place on screen is looked up at each click, as the comment column stands first by
    // default.
    const auto clickCaption = [header](int logical) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
    };
    g->selectCell(1, 1); // "ООО «Ягода»"
    clickCaption(0);
    EXPECT_EQ(names(), (QStringList{u"АО Елисеев"_s, u"ИП Ёлкин"_s, u"ООО «Ягода»"_s}));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(g->cellText(g->selRow(), 1), u"ООО «Ягода»"_s); // the selection goes with its line
    clickCaption(0);
    EXPECT_EQ(names(), (QStringList{u"ООО «Ягода»"_s, u"ИП Ёлкин"_s, u"АО Елисеев"_s}));
    // Another caption starts with ascending order again, although the previous column was last
    // sorted descending. By comment а, б, в the names come as «АО», «ООО», «ИП».
    clickCaption(1);
    EXPECT_EQ(names(), (QStringList{u"АО Елисеев"_s, u"ООО «Ягода»"_s, u"ИП Ёлкин"_s}));
    // Every line still deletes its own row.
    g->setFocus();
    g->selectCell(3, 1);
    dialogs.answers = {platform::Answer::Yes};
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(dialogs.lastText(), u"Удалить поставщика 'ИП Ёлкин'?"_s);
    EXPECT_EQ(count(Main, u"SELECT COUNT(*) FROM dt101 WHERE l1 = 'ИП Ёлкин'"_s), 0);
    QTest::keyClick(g, Qt::Key_Insert);
    EXPECT_TRUE(g->isEditing());
    // Three lines, less the deleted one, plus the new line that Insert opened for editing.
    EXPECT_EQ(g->rows(), 3);
    // Popup items show their keys.
    for (QAction *item : w->popup()->menu()->actions())
        EXPECT_FALSE(item->shortcut().isEmpty()) << item->text().toStdString();
}

TEST_F(SuppliersTest, EscClosesTheWindowOnceTheEditIsOver)
{
    addSupplier(u"Рынок"_s);
    auto w = opened();
    // With this attribute set, closing would delete the window while the unique_ptr still owns it,
    // and isVisible() below would read a deleted object.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w->popup()->choose(1));
    ASSERT_TRUE(w->grid()->isEditing());
    // The first Esc belongs to the edit: it drops the unnamed line, and the window must stay open.
    // The next one finds no edit and closes the window.
    QTest::keyClick(w->editor(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->grid()->rows(), 1);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(RealsTest, EscClosesTheWindow)
{
    addPointOfSale(u"Столовая"_s);
    auto w = opened();
    // The window has to outlive its closing here too, so that isVisible() can be asked and the
    // unique_ptr can delete it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
