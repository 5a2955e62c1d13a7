// The shared grid and popup helpers: the edit protocol, numbered popup items and their keys, Esc
// closing a window.

#include "shell/widgets/CharFilter.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"
#include "TypeText.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A grid with one editable column whose edits store into `stored`.
struct GridHarness
{
    // Owns the widgets below through Qt's parent relation, so they are plain pointers. It must be
    // declared before them, since each one is created with a parent from a line above.
    QWidget window;
    widgets::EditGrid *grid = new widgets::EditGrid(&window);
    // A child of the viewport, so that its place can be given in the same coordinates as the
    // cells.
    QLineEdit *editor = new QLineEdit(grid->viewport());
    // Stands outside the grid and is there to take the focus away from the editor.
    QLineEdit *other = new QLineEdit(&window);
    QStringList stored;
    // Counts editOver, which comes at the end of every edit, stored or dropped. Compared with the
    // size of `stored`, it tells the two apart.
    int over = 0;

    // `accept` is asked before an edit may end by storing. Left empty, nothing stands in the way
    // of storing.
    explicit GridHarness(std::function<bool(widgets::EditEnd)> accept = {})
    {
        grid->setGeometry(0, 0, 300, 200);
        other->setGeometry(0, 210, 100, 20);
        grid->setEditable(true);
        grid->addColumn(u"a"_s, u"A"_s, 100);
        grid->addColumn(u"b"_s, u"B"_s, 100);
        grid->addRow();
        grid->addRow();
        grid->setCellText(1, 1, u"old"_s);
        editor->hide();
        grid->attachEditor(editor, std::move(accept));
        // The slot answers through the pointer, which works because a direct connection runs it
        // before the signal returns. Column 2 refuses in this way; for column 1 the slot fills the
        // editor first and then places it.
        QObject::connect(grid, &widgets::EditGrid::editRequested, grid, [this](int row, int col, bool *cancel) {
            if (col == 2) {
                *cancel = true;
                return;
            }
            editor->setText(grid->cellText(row, col));
            grid->placeEditor(editor, row, col);
        });
        // Raised only when the edit is to be stored. Esc skips it and goes straight to editOver,
        // so this is the one place where text reaches the cell.
        QObject::connect(grid, &widgets::EditGrid::editEnding, grid, [this](int row, int col) {
            grid->setCellText(row, col, editor->text());
            stored.append(editor->text());
        });
        QObject::connect(grid, &widgets::EditGrid::editOver, grid, [this] {
            ++over;
            editor->hide();
        });
        window.resize(320, 240);
        window.show();
        window.activateWindow();
        // The tests send keys and move the focus, and a focus change takes effect only in an
        // active window. A fatal ASSERT is not possible in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void doubleClick(int row, int col)
    {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row - 1, col - 1)).center());
    }
};

TEST(EditGridTest, EnterStoresOnceAndEscStoresNothing)
{
    GridHarness h;
    h.doubleClick(1, 1);
    ASSERT_TRUE(h.grid->isEditing());
    ASSERT_TRUE(h.editor->isVisible());
    // The old text is selected when the editor opens, so typing replaces it: the result is "new"
    // and not "oldnew".
    EXPECT_EQ(h.editor->selectedText(), u"old"_s);
    QTest::keyClicks(h.editor, u"new"_s);
    QTest::keyClick(h.editor, Qt::Key_Return);
    EXPECT_EQ(h.stored, QStringList{u"new"_s});
    EXPECT_EQ(h.over, 1);
    EXPECT_FALSE(h.editor->isVisible());
    EXPECT_EQ(h.grid->cellText(1, 1), u"new"_s);
    // A second Enter has no edit to end.
    QTest::keyClick(h.editor, Qt::Key_Return);
    EXPECT_EQ(h.stored.size(), 1);

    h.doubleClick(2, 1);
    ASSERT_TRUE(h.grid->isEditing());
    QTest::keyClicks(h.editor, u"typed"_s);
    QTest::keyClick(h.editor, Qt::Key_Escape);
    EXPECT_EQ(h.stored.size(), 1);
    // The second edit is over, yet nothing was added to `stored`.
    EXPECT_EQ(h.over, 2);
    EXPECT_TRUE(h.grid->cellText(2, 1).isEmpty());
    EXPECT_FALSE(h.grid->isEditing());
}

TEST(EditGridTest, RefusedRequestOpensNoEditAndLeavingTheEditorStoresIt)
{
    GridHarness h;
    h.doubleClick(1, 2);
    EXPECT_FALSE(h.grid->isEditing());
    // A refused request never became an edit, so there is no end to report either.
    EXPECT_EQ(h.over, 0);

    // Left for another control, or for another cell of the grid: stored as Enter would.
    h.doubleClick(1, 1);
    ASSERT_TRUE(h.grid->isEditing());
    QTest::keyClicks(h.editor, u"x"_s);
    // The focus moves at once, without the event loop, so the edit has ended by the next line.
    h.other->setFocus();
    EXPECT_FALSE(h.grid->isEditing());
    EXPECT_EQ(h.stored, QStringList{u"x"_s});
    EXPECT_EQ(h.over, 1);
    h.doubleClick(2, 1);
    ASSERT_TRUE(h.grid->isEditing());
    QTest::keyClicks(h.editor, u"y"_s);
    // The click goes to cell (1, 2), away from the editor in cell (2, 1). The text must land in
    // the cell that was edited, not in the one that was clicked.
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, {},
                      h.grid->visualRect(h.grid->model()->index(0, 1)).center());
    EXPECT_FALSE(h.grid->isEditing());
    EXPECT_EQ(h.stored, (QStringList{u"x"_s, u"y"_s}));
    EXPECT_EQ(h.grid->cellText(2, 1), u"y"_s);
}

TEST(EditGridTest, EditorThatRefusesToEndIsCancelledWhenLeftAndKeptOnEnter)
{
    // Declared before the harness, because the callback held by the grid refers to it and must not
    // outlive it.
    QList<widgets::EditEnd> asked;
    GridHarness h([&asked](widgets::EditEnd how) {
        asked.append(how);
        return false;
    });
    h.doubleClick(1, 1);
    ASSERT_TRUE(h.grid->isEditing());
    QTest::keyClick(h.editor, Qt::Key_Return);
    EXPECT_TRUE(h.grid->isEditing());
    // Enter can leave the editor open for a correction, but an editor that has lost the focus
    // cannot stay. The refusal therefore drops the edit, and the cell keeps its text.
    h.other->setFocus();
    EXPECT_FALSE(h.grid->isEditing());
    EXPECT_TRUE(h.stored.isEmpty());
    EXPECT_EQ(asked, (QList<widgets::EditEnd>{widgets::EditEnd::Enter, widgets::EditEnd::FocusLost}));
}

TEST(EditGridTest, TypedCharacterStartsAnEditAndReplacesTheText)
{
    GridHarness h;
    h.grid->setFocus();
    h.grid->selectCell(1, 1);
    // The key goes to the grid, not to the editor, which is still hidden. The typed character
    // opens the edit and becomes its whole text: "7", not "old7".
    QTest::keyClick(h.grid, Qt::Key_7, {}, 10);
    ASSERT_TRUE(h.grid->isEditing());
    EXPECT_EQ(h.editor->text(), u"7"_s);
    QTest::keyClick(h.editor, Qt::Key_Enter);
    EXPECT_EQ(h.stored, QStringList{u"7"_s});
}

TEST(EditGridTest, NotEditableGridRaisesNoRequest)
{
    GridHarness h;
    h.grid->setEditable(false);
    QSignalSpy requests(h.grid, &widgets::EditGrid::editRequested);
    h.doubleClick(1, 1);
    EXPECT_EQ(requests.count(), 0);
}

TEST(EditGridTest, UserWidthChangeIsReportedProgrammaticIsNot)
{
    GridHarness h;
    QSignalSpy widths(h.grid, &widgets::EditGrid::columnWidthChanged);
    h.grid->setColWidth(1, 120);
    EXPECT_EQ(widths.count(), 0);
    // The header counts from 0, so section 1 is the second column, and the signal reports it as 2,
    // in the grid's own counting.
    h.grid->horizontalHeader()->resizeSection(1, 77); // as a drag does
    ASSERT_EQ(widths.count(), 1);
    EXPECT_EQ(widths.at(0).at(0).toInt(), 2);
    EXPECT_EQ(widths.at(0).at(1).toInt(), 77);
}

TEST(CharFilterTest, DropsCharactersNotAccepted)
{
    QLineEdit box;
    // The filter is a child of the box, which deletes it. Of the seven characters typed, the
    // letters and the minus are dropped, which leaves "12,5".
    new widgets::CharFilter(&box, widgets::acceptsOnly(u"0123456789,"_s));
    cattest::typeText(&box, u"1a-2,5б"_s);
    EXPECT_EQ(box.text(), u"12,5"_s);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), u"12,"_s);
    // Delete carries the character 127 on X11; it is an editing key, not typed text.
    QTest::keyClick(&box, Qt::Key_Home);
    // The cursor stands at the start after Home, so Delete takes the "1" of "12,". A filter that
    // looked at the character alone would swallow the key.
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_Delete, u"\x7f"_s, Qt::NoModifier);
    EXPECT_EQ(box.text(), u"2,"_s);
}

TEST(PopupMenuTest, DisabledItemSeparatorAndParentRaiseNothing)
{
    QWidget owner;
    widgets::PopupMenu popup(&owner, u"cPTest"_s);
    popup.addItem(u"&Первый"_s, u"описание"_s, 1);
    popup.addItem(u"-"_s, QString(), 2);
    popup.addItem(u"&Второй"_s, QString(), 3, 0, -1, false, false);
    popup.addItem(u"&Группа"_s, QString(), 4);
    // The number after its own names item 4 as the parent, which turns that one into a group. A
    // group just opens its submenu and cannot be chosen.
    popup.addItem(u"&Вложенный"_s, QString(), 5, 4, -1, false, true, u"sub"_s);
    QSignalSpy clicks(&popup, &widgets::PopupMenu::clicked);

    EXPECT_TRUE(popup.choose(1));
    EXPECT_FALSE(popup.choose(2));
    EXPECT_FALSE(popup.choose(3));
    EXPECT_FALSE(popup.choose(4));
    EXPECT_TRUE(popup.choose(5));
    EXPECT_FALSE(popup.choose(42));
    // Six numbers were tried and two raised the signal, the same two for which choose() returned
    // true.
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 5);

    // Reaches the item by its text key instead of its number; the effect is the same for both.
    popup.setItemEnabledByKey(u"sub"_s, false);
    EXPECT_FALSE(popup.isItemEnabled(5));
    popup.setItemEnabled(3, true);
    EXPECT_TRUE(popup.choose(3));
    EXPECT_EQ(popup.itemCaption(1), u"&Первый"_s);
}

TEST(PopupMenuTest, ItemKeysAreShownAndChooseTheItemWithinTheirScope)
{
    QWidget window;
    auto *owner = new QLineEdit(&window);
    // A child of the owner, while `elsewhere` is a sibling: together they show how far each scope
    // reaches.
    auto *inside = new QLineEdit(owner);
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 40);
    widgets::PopupMenu popup(owner, u"cPTest"_s);
    popup.addItem(u"&Добавить"_s, QString(), 1);
    popup.addItem(u"&Удалить"_s, QString(), 2);
    popup.addItem(u"&Показать"_s, QString(), 3);
    using Scope = widgets::PopupMenu::ShortcutScope;
    popup.setItemShortcut(1, QKeySequence(Qt::Key_F7), Scope::Owner);
    popup.setItemShortcut(2, QKeySequence(Qt::Key_F8), Scope::OwnerAndChildren);
    popup.setItemShortcut(3, QKeySequence(Qt::Key_F9), Scope::ShownOnly);
    QSignalSpy clicks(&popup, &widgets::PopupMenu::clicked);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(popup.itemShortcut(1), QKeySequence(Qt::Key_F7));
    // The third item displays F9 in the menu, although pressing F9 does nothing, as the last case
    // below shows.
    EXPECT_EQ(popup.menu()->actions().at(2)->shortcut(), QKeySequence(Qt::Key_F9));
    const struct
    {
        QWidget *focus;
        Qt::Key key;
        int chosen; // 0: nothing
    } cases[] = {
        {owner, Qt::Key_F7, 1},  {inside, Qt::Key_F7, 0},    {owner, Qt::Key_F8, 2}, {inside, Qt::Key_F8, 2},
        {elsewhere, Qt::Key_F8, 0}, {owner, Qt::Key_F9, 0},
    };
    for (const auto &c : cases) {
        clicks.clear();
        // A shortcut's scope depends on which widget has the focus, so the focus is set before
        // each key.
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key);
        EXPECT_EQ(clicks.count(), c.chosen ? 1 : 0) << int(c.key);
        // A failed EXPECT does not stop the test, so first() needs its own guard against an empty
        // list.
        if (c.chosen && !clicks.isEmpty()) {
            EXPECT_EQ(clicks.first().first().toInt(), c.chosen);
        }
    }
    // A disabled item's keys do nothing.
    clicks.clear();
    popup.setItemEnabled(1, false);
    owner->setFocus();
    QTest::keyClick(owner, Qt::Key_F7);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(CloseOnEscapeTest, EscClosesTheWindowUnlessAnEditIsDropped)
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    bool editing = true;
    // The callback drops an open edit and tells whether there was one. True uses up the Esc and
    // keeps the window open; false lets it close. The old state is saved before the reset, or the
    // answer would always be false.
    widgets::closeOnEscape(&window, [&editing] {
        const bool was = editing;
        editing = false;
        return was;
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(editing);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(PopupMenuTest, ShownMenuAnswersItsMnemonicOnlyForEnabledItems)
{
    QWidget owner;
    owner.show();
    widgets::PopupMenu popup(&owner, u"cPTest"_s);
    popup.addItem(u"&Добавить"_s, QString(), 1);
    popup.addItem(u"&Удалить"_s, QString(), 2, 0, -1, false, false);
    QSignalSpy clicks(&popup, &widgets::PopupMenu::clicked);

    // The menu has to be really on screen, because mnemonics are answered only by a shown menu.
    popup.showAt(owner.mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.menu()));
    // The letter is typed in lower case while the caption has a capital, so the case must not
    // matter for a mnemonic.
    cattest::typeText(popup.menu(), u"у"_s); // the disabled item's mnemonic
    EXPECT_EQ(clicks.count(), 0);
    cattest::typeText(popup.menu(), u"д"_s);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    // Choosing an item by its mnemonic closes the menu, just as a click would.
    EXPECT_FALSE(popup.menu()->isVisible());
}

} // namespace
