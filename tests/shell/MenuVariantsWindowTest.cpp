// The menu variants window: the stored names, add, rename and delete, each saved at once and
// handed on as read back.
#include "fixtures/QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/ui/MenuVariantsWindow.h"

#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

namespace {

// Drives the variants window through its list, its two buttons and queued dialog answers. A change
// is looked for in the names shown, in the Menu<n> keys as a second store reads them, and in the
// names handed to the callback. Tests fill the store before they call window(), because the list
// already holds its names once the window is built. Answers are queued before the key press or
// click that uses them up.
class MenuVariants : public ::testing::Test
{
protected:
    // GoogleTest constructs the fixture, m_settings included, before it calls this, so the store
    // object already exists when the process state is reset.
    void SetUp() override { testenv::resetProcess(); }

    // Keys Menu<n> of section Calc that hold a value, in number order, as a later run reads
    // them: "Menu1=A", ...
    QStringList storedVariants() const
    {
        // A separate object does not share the values m_settings has read and kept, so what it
        // returns has really been written through.
        const SettingsStore later(m_settings.fileName());
        QStringList out;
        // Goes one past the hundred names the store reads back, so that a name stored beyond that
        // limit still shows up here.
        for (int i = 1; i <= 101; ++i) {
            // The marker default stands for a missing key, so gaps in the numbering drop out of
            // the list instead of appearing as empty names.
            const QString v = later.text(u"Calc"_s, u"Menu"_s + QString::number(i), u"<absent>"_s);
            if (v != u"<absent>")
                out << u"Menu%1=%2"_s.arg(i).arg(v);
        }
        return out;
    }

    // Leaves Menu2 unset, so a save can be told from no save: it turns Menu1=A, Menu3=B into
    // Menu1=A, Menu2=B.
    void storeAB()
    {
        m_settings.setText(u"Calc"_s, u"Menu1"_s, u"A"_s);
        m_settings.setText(u"Calc"_s, u"Menu3"_s, u"B"_s);
    }

    // The window, with the names it hands on kept in m_saved.
    std::unique_ptr<MenuVariantsWindow> window()
    {
        // The callback writes into this fixture, so the window must not outlive it; the tests hold
        // the window in a local pointer that goes first. The counter shows a save even when the
        // names handed on are the same as before.
        return std::make_unique<MenuVariantsWindow>(m_settings, [this](const QStringList &names) {
            m_saved = names;
            ++m_savings;
        });
    }

    // QTest delivers the key straight to the list, so the window needs neither to be shown nor to
    // have the focus.
    static void key(MenuVariantsWindow &w, Qt::Key k) { QTest::keyClick(w.list(), k); }

    SettingsStore m_settings;
    QStringList m_saved;
    int m_savings = 0;
};

} // namespace

// The gap at Menu2 gives no empty line: the list has two names. The first line is current from the
// start, so Delete has a target without a click.
TEST_F(MenuVariants, OpensWithTheStoredNamesAndTheFirstSelected)
{
    storeAB();
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    EXPECT_EQ(w.objectName(), u"frmRenameMenu");
    EXPECT_EQ(w.windowTitle(), u"Варианты меню");
    EXPECT_EQ(w.list()->objectName(), u"lMenu");
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(w.list()->currentRow(), 0);
    auto *add = w.findChild<QToolButton *>(u"cmdAdd"_s);
    auto *del = w.findChild<QToolButton *>(u"cmdDel"_s);
    // Stops the test here if a button is missing, since both pointers are dereferenced below.
    ASSERT_TRUE(add && del);
    EXPECT_EQ(add->text(), u"+");
    EXPECT_EQ(add->toolTip(), u"Добавить новую позицию");
    EXPECT_EQ(del->text(), u"-");
    EXPECT_EQ(del->toolTip(), u"Удалить выделенное");
}

TEST_F(MenuVariants, FreshStoreShowsTheDefaults)
{
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    EXPECT_EQ(w.names(), (QStringList{u"Основное меню"_s, u"Диетическое меню"_s, u"Банкетное меню"_s}));
}

TEST_F(MenuVariants, InsertKeyAppendsSelectsAndRewritesTheKeysInOrder)
{
    storeAB();
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    // While this object is in scope, dialogs take their replies from its queues and are recorded
    // instead of waiting for a user.
    platform::ScopedRecordingDialogs dialogs;
    dialogs.inputAnswers = {u"C"_s};
    key(w, Qt::Key_Insert);
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs[0].title, u"Меню");
    EXPECT_EQ(dialogs.inputs[0].prompt, u"Введите наименование:");
    EXPECT_EQ(dialogs.inputs[0].proposed, u"(наименование меню)");
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(w.list()->currentRow(), 2);
    // B moves from Menu3 to Menu2 and C takes Menu3: an addition rewrites the whole list, not just
    // the new key.
    EXPECT_EQ(storedVariants(), (QStringList{u"Menu1=A"_s, u"Menu2=B"_s, u"Menu3=C"_s}));
    EXPECT_EQ(m_saved, (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(m_savings, 1);

    // A cancel changes nothing; an empty answer is refused and asked again.
    dialogs.inputAnswers = {QString(), std::nullopt};
    // This one press uses up both answers: the empty one brings a message and a second prompt, and
    // nullopt cancels that prompt.
    key(w, Qt::Key_Insert);
    w.findChild<QToolButton *>(u"cmdAdd"_s)->click();
    // One prompt from the first addition, two from the press above and one from the click, which
    // finds no answer left and ends like a cancel.
    EXPECT_EQ(dialogs.inputs.size(), 4);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(w.names().size(), 3);
    EXPECT_EQ(m_savings, 1);
}

TEST_F(MenuVariants, AnyChangeRewritesGappedKeysWithoutGaps)
{
    storeAB();
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    platform::ScopedRecordingDialogs dialogs;
    w.list()->setCurrentRow(1);
    dialogs.inputAnswers = {u"B"_s}; // renamed to the same text: saved all the same
    // Works on the current line, hence the selection of row 1 (B) above.
    w.renameSelected();
    // value(0) gives a default record when nothing was asked, so a missing prompt fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(dialogs.inputs.value(0).prompt, u"Введите новое название:");
    EXPECT_EQ(dialogs.inputs.value(0).proposed, u"B");
    EXPECT_EQ(storedVariants(), (QStringList{u"Menu1=A"_s, u"Menu2=B"_s}));
}

TEST_F(MenuVariants, DeleteAndBackspaceAskBeforeRemoving)
{
    storeAB();
    // A third name, so that a line is still left for the "-" button after B has been deleted.
    m_settings.setText(u"Calc"_s, u"Menu4"_s, u"D"_s);
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    platform::ScopedRecordingDialogs dialogs;

    dialogs.answers = {platform::Answer::No};
    // Row 0 is current after opening, so the question is about A.
    key(w, Qt::Key_Delete);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
    EXPECT_EQ(dialogs.messages[0].text, u"Удалить - 'A' ?");
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(w.names().size(), 3);
    // A save would have renumbered the keys to 1, 2, 3; the gap that is still there shows that
    // none took place.
    EXPECT_EQ(storedVariants(), (QStringList{u"Menu1=A"_s, u"Menu3=B"_s, u"Menu4=D"_s})); // not saved

    dialogs.answers = {platform::Answer::Yes};
    w.list()->setCurrentRow(1);
    key(w, Qt::Key_Backspace);
    EXPECT_EQ(dialogs.lastText(), u"Удалить - 'B' ?");
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"D"_s}));
    // D moves from Menu4 to Menu2, and the old Menu3 and Menu4 are gone.
    EXPECT_EQ(storedVariants(), (QStringList{u"Menu1=A"_s, u"Menu2=D"_s}));

    dialogs.answers = {platform::Answer::Yes};
    w.findChild<QToolButton *>(u"cmdDel"_s)->click(); // "-" is Backspace
    EXPECT_EQ(w.names().size(), 1);

    // Other keys do nothing.
    const qsizetype asked = dialogs.messages.size();
    key(w, Qt::Key_A);
    key(w, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages.size(), asked);
    // No text was asked for in this whole test, so Return on a line does not start a rename.
    EXPECT_TRUE(dialogs.inputs.isEmpty());
}

TEST_F(MenuVariants, DeletingEveryLineBringsBackTheDefaultsInTheStoreOnly)
{
    storeAB();
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    platform::ScopedRecordingDialogs dialogs;
    // Row 0 is deleted twice, since B moves up once A is gone. No answer is queued, yet both
    // deletions go through, so the recorder's reply from an empty queue counts as consent.
    for (int i = 0; i < 2; ++i) {
        w.list()->setCurrentRow(0);
        key(w, Qt::Key_Delete);
    }
    // The list is not refilled from what was read back, so here the window shows nothing while the
    // store and the callback have three names.
    EXPECT_TRUE(w.names().isEmpty());
    EXPECT_EQ(storedVariants(), (QStringList{u"Menu1=Основное меню"_s, u"Menu2=Диетическое меню"_s,
                                             u"Menu3=Банкетное меню"_s}));
    EXPECT_EQ(m_saved.size(), 3) << "the names read back are the defaults";
    key(w, Qt::Key_Delete); // nothing selected: nothing asked
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(MenuVariants, DoubleClickRenamesTheLine)
{
    storeAB();
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    w.show();
    // The line's rectangle and the mouse events need a laid-out window, so the test waits until it
    // is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    platform::ScopedRecordingDialogs dialogs;
    dialogs.inputAnswers = {u"Детское меню"_s};
    QListWidget *list = w.list();
    // visualItemRect() is in viewport coordinates, which is why the clicks go to the viewport and
    // not to the list itself.
    const QRect r = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs[0].title, u"Меню");
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"Детское меню"_s}));
    EXPECT_EQ(storedVariants(), (QStringList{u"Menu1=A"_s, u"Menu2=Детское меню"_s}));

    dialogs.inputAnswers = {std::nullopt};
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"Детское меню"_s}));
}

TEST_F(MenuVariants, AHundredAndFirstNameIsStoredButNotReadBack)
{
    // Fills the store to the last number that is read back, so the next addition is the first one
    // past the limit.
    for (int i = 1; i <= 100; ++i)
        m_settings.setText(u"Calc"_s, u"Menu"_s + QString::number(i), u"V%1"_s.arg(i));
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    ASSERT_EQ(w.names().size(), 100);
    platform::ScopedRecordingDialogs dialogs;
    dialogs.inputAnswers = {u"V101"_s};
    key(w, Qt::Key_Insert);
    EXPECT_EQ(w.names().size(), 101);
    EXPECT_EQ(storedVariants().last(), u"Menu101=V101");
    // The list and the keys hold 101 names, but the callback gets the names as read back, which
    // stop at a hundred.
    EXPECT_EQ(m_saved.size(), 100);
}

TEST_F(MenuVariants, ABlankOrTakenNameIsRefusedWithAMessageAndAskedAgain)
{
    storeAB();
    auto window = this->window();
    MenuVariantsWindow &w = *window;
    platform::ScopedRecordingDialogs dialogs;

    // Added: blank, then another's name in other letters and blanks, then a new one (stored
    // without its surrounding blanks).
    dialogs.inputAnswers = {u"   "_s, u" a "_s, u"  C "_s};
    // One press uses all three answers: the blank one and " a " are each refused with a message,
    // and "  C " is accepted and trimmed to C.
    key(w, Qt::Key_Insert);
    ASSERT_EQ(dialogs.inputs.size(), 3);
    EXPECT_EQ(dialogs.inputs[1].proposed, u"(наименование меню)") << "a blank answer is not proposed again";
    EXPECT_EQ(dialogs.inputs[2].proposed, u" a ") << "the refused name is proposed for correction";
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, u"Варианты меню");
    EXPECT_EQ(dialogs.messages[0].text, u"Название варианта меню не может быть пустым.");
    // The message quotes the stored spelling A, not the typed " a "; only its beginning is
    // checked.
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(u"Вариант меню «A» уже есть.")) << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(storedVariants(), (QStringList{u"Menu1=A"_s, u"Menu2=B"_s, u"Menu3=C"_s}));

    // Renamed: to another's name it is refused and nothing is stored; to its own name in other
    // letters it is taken.
    dialogs.clear();
    w.list()->setCurrentRow(1);
    // C was added above, so "c" is taken: one refusal, then nullopt cancels the second prompt.
    dialogs.inputAnswers = {u"c"_s, std::nullopt};
    w.renameSelected();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(m_savings, 1);
    // A line is not compared with itself, so B may become "b"; the trailing blank is cut and this
    // counts as the second save.
    dialogs.inputAnswers = {u"b "_s};
    w.renameSelected();
    EXPECT_EQ(w.names(), (QStringList{u"A"_s, u"b"_s, u"C"_s}));
    EXPECT_EQ(m_savings, 2);
}

TEST_F(MenuVariants, TheDeleteQuestionDefaultsToNo)
{
    storeAB();
    auto window = this->window();
    platform::ScopedRecordingDialogs dialogs;
    dialogs.answers = {platform::Answer::No};
    key(*window, Qt::Key_Delete);
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Enter pressed without reading the question therefore keeps the line.
    EXPECT_EQ(dialogs.messages[0].defaultButton, platform::Answer::No);
}

TEST_F(MenuVariants, EscClosesTheWindow)
{
    // Made with new and no smart pointer, because WA_DeleteOnClose makes the window delete itself;
    // a second owner would delete it twice.
    auto *w = new MenuVariantsWindow(m_settings);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MenuVariantsWindow> alive(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::keyClick(w->list(), Qt::Key_Escape);
    // Closing only posts the deletion, and no event loop runs here to deliver it, so it is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
