// What the windows share from the shell: the tree pictures, the text-box helper, the error box,
// the bad-recipe-text question, the remembered window placement and the box of many entries.
#include "fixtures/QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "platform/ui/QtDialogs.h"
#include "shell/EndProgram.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/ErrorBox.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/LongListBox.h"
#include "shell/widgets/NameElidingDelegate.h"
#include "shell/widgets/PopupMenu.h"
#include "shell/widgets/RecipeTextQuestion.h"
#include "shell/widgets/TextBoxHelpers.h"
#include "shell/widgets/TreeIcons.h"
#include "shell/widgets/WindowPlacementKeeper.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tests the widgets the windows share, partly through recorded dialogs and partly on real Qt
// windows. Tests that depend on keyboard focus or a visible window first activate or expose it,
// then send events with QTest. The placement tests use an MDI area and a settings file of their
// own; stored sizes and positions are 15 times the pixel values. The counter below is global
// because the hook that raises it is a plain function.
int g_endRequests = 0;
// Set as the end-of-program hook, so a request to end is counted and can be checked afterwards.
void countEnd(int) { ++g_endRequests; }

} // namespace

TEST(ShellWidgets, TreeImagesAreDistinctPicturesByIndex)
{
    // Pictures are numbered from 1, so 0 and the number after the last one must both give a null
    // icon.
    EXPECT_TRUE(widgets::treeIcon(0).isNull());
    EXPECT_TRUE(widgets::treeIcon(widgets::kTreeImageCount + 1).isNull());
    QSet<qint64> pictures;
    for (int i = 1; i <= widgets::kTreeImageCount; ++i) {
        const QIcon icon = widgets::treeIcon(i);
        ASSERT_FALSE(icon.isNull()) << i;
        const QImage image = icon.pixmap(16, 16).toImage();
        // Equal pixels give equal hashes and collapse into one entry, so a picture used twice
        // makes the set smaller than the image count.
        pictures.insert(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), widgets::kTreeImageCount);
}

TEST(ShellWidgets, SelectAllTextSelectsTheFocusedTextBoxOnly)
{
    QWidget window;
    auto *edit = new QLineEdit(u"Борщ"_s, &window);
    auto *other = new QLineEdit(u"Щи"_s, &window);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // Getting the focus may itself select text, so both boxes are cleared first; a selection found
    // later comes from the helper.
    edit->deselect();
    other->deselect();
    // The helper takes no argument and goes by the focus, so without it the checks below would
    // mean nothing.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    widgets::selectAllText();
    EXPECT_EQ(edit->selectedText(), u"Борщ");
    EXPECT_TRUE(other->selectedText().isEmpty());
}

TEST(ShellWidgets, ErrorBoxHasItsTitleIconAndFourLines)
{
    platform::ScopedRecordingDialogs dialogs;
    // The third part is empty but keeps its line, which is why the expected text has two line
    // breaks in a row before the code.
    widgets::showErrorBox(u"Нет шаблона калькуляции"_s, u"frmMenu"_s, QString(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Меновар");
    EXPECT_EQ(dialogs.messages[0].text, u"Нет шаблона калькуляции\nfrmMenu\n\nКод: 0");
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::Ok);
}

TEST(ShellWidgets, BadRecipeTextQuestionGoesOnOnYesAndEndsTheProgramOnNo)
{
    shell::setEndProgramHook(&countEnd);
    // The counter is global, so it is set back before it is compared.
    g_endRequests = 0;
    platform::ScopedRecordingDialogs dialogs;
    // Used in order: the first question gets Yes and leaves the counter at 0, the second gets No
    // and raises it to 1.
    dialogs.answers = {platform::Answer::Yes, platform::Answer::No};
    EXPECT_TRUE(widgets::askToGoOnAfterBadRecipeText(13));
    EXPECT_EQ(g_endRequests, 0);
    EXPECT_FALSE(widgets::askToGoOnAfterBadRecipeText(5));
    EXPECT_EQ(g_endRequests, 1);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
    EXPECT_EQ(dialogs.messages[0].text, u"Внутренняя ошибка\nПродолжить?\nSet_Str\n13"_s);
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
    // The hook is process-wide and would otherwise stay set for the tests that follow.
    shell::setEndProgramHook(nullptr);
}

namespace {

// Gives each test an empty settings file and a visible area of 1200 by 900 to put frames in. The
// store is held by pointer because its path is known only once the directory has been checked in
// SetUp().
class Placement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_unique<shell::SettingsStore>(m_dir.filePath(u"Меновар.ini"_s));
        m_area.resize(1200, 900);
        m_area.show();
    }

    // A window in a frame of the area, as the main window shows its children.
    QWidget *frame()
    {
        // The area wraps the widget in a sub-window and owns it. m_frame is the latest frame, so a
        // second call makes it point to the new one.
        m_frame = m_area.addSubWindow(new QWidget);
        return m_frame;
    }

    // Writes the placement on every move and resize of the frame, as the windows do.
    static void saveOnEveryChange(QWidget *frame, widgets::WindowPlacementKeeper &keeper)
    {
        struct Saver : QObject
        {
            widgets::WindowPlacementKeeper &keeper;
            Saver(QObject *parent, widgets::WindowPlacementKeeper &k) : QObject(parent), keeper(k) {}
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // Both events matter: a move changes only the position and a resize only the size.
                // The cast holds because the filter is installed on a widget only.
                if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
                    keeper.save(static_cast<QWidget *>(watched));
                // Lets the frame handle the event as usual; true would swallow it.
                return false;
            }
        };
        // The filter is a child of the frame and is deleted with it.
        frame->installEventFilter(new Saver(frame, keeper));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<shell::SettingsStore> m_settings;
    QMdiArea m_area;
    QMdiSubWindow *m_frame = nullptr;
};

} // namespace

TEST_F(Placement, StoredSizeAndPositionAreAppliedWithoutBeingWrittenBack)
{
    // Height, width, top and left in fifteenths of a pixel: 5655 / 15 = 377 wide and 4755 / 15 =
    // 317 high.
    const shell::WindowPlacement defaults{4755, 5655, 0, 0};
    widgets::WindowPlacementKeeper keeper(*m_settings, u"Продукты"_s, defaults);
    QWidget *f = frame();
    f->show();
    EXPECT_EQ(widgets::WindowPlacementKeeper::frameOf(m_frame->widget()), f);

    // Nothing stored: the defaults, in pixels; the resize this causes writes nothing.
    saveOnEveryChange(f, keeper);
    // The filter is already installed, so the moves and resizes made here reach save(). The keeper
    // has to ignore them, or opening a window would store its defaults.
    keeper.restore(f);
    EXPECT_EQ(f->geometry(), QRect(0, 0, 5655 / 15, 4755 / 15));
    EXPECT_FALSE(m_settings->contains(u"Продукты"_s, u"Height"_s));

    // The filter saves this at once: 300 * 15 = 4500 high, 600 * 15 = 9000 wide, top 45 * 15 = 675
    // and left 30 * 15 = 450.
    f->setGeometry(30, 45, 600, 300);
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Height"_s, {}), u"4500");
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Width"_s, {}), u"9000");
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Top"_s, {}), u"675");
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Left"_s, {}), u"450");
    EXPECT_FALSE(m_settings->contains(u"Продукты"_s, u"WindowState"_s)) << "this window keeps no state";

    // The next opening, in a later run.
    shell::SettingsStore later(m_settings->fileName());
    // Reads through the new store, so the geometry must come from what was written and not from
    // values kept in memory.
    widgets::WindowPlacementKeeper next(later, u"Продукты"_s, defaults);
    QWidget *reopened = frame();
    next.restore(reopened);
    EXPECT_EQ(reopened->geometry(), QRect(30, 45, 600, 300));
}

TEST_F(Placement, AWindowThatKeepsItsStateOpensMaximisedAndThenWritesOnlyTheState)
{
    using Keeper = widgets::WindowPlacementKeeper;
    Keeper keeper(*m_settings, u"Меню"_s, {4755, 5655, 0, 0}, Keeper::KeepsState::Yes);
    m_settings->setWindowState(u"Меню"_s, 1);
    m_settings->setPlacement(u"Меню"_s, {3000, 3000, 15, 15});
    QWidget *f = frame();
    keeper.restore(f);
    EXPECT_TRUE(f->isMaximized()) << "any stored state but 0 opens maximised";

    keeper.save(f);
    // State 1 was stored and opened maximised; saving a maximised window writes 2.
    EXPECT_EQ(m_settings->windowState(u"Меню"_s), 2);
    EXPECT_EQ(m_settings->placement(u"Меню"_s, {}).height, 3000) << "the size of a maximised window is not written";

    // Back to normal, the same keeper writes the size again and state 0: 15 * 15 = 225, 30 * 15 =
    // 450, 450 * 15 = 6750 and 300 * 15 = 4500.
    f->showNormal();
    f->setGeometry(15, 30, 450, 300);
    keeper.save(f);
    EXPECT_EQ(m_settings->windowState(u"Меню"_s), 0);
    const shell::WindowPlacement p = m_settings->placement(u"Меню"_s, {});
    EXPECT_EQ(QRect(p.left, p.top, p.width, p.height), QRect(225, 450, 6750, 4500));
}

TEST_F(Placement, AWindowNeverPlacedOpensAtItsFirstSizeAsFarAsTheAreaAllows)
{
    using Keeper = widgets::WindowPlacementKeeper;
    Keeper keeper(*m_settings, u"Меню"_s, {4755, 5655, 0, 0}, Keeper::KeepsState::Yes);
    QWidget *f = frame();
    saveOnEveryChange(f, keeper);
    // The wished height of 2000 exceeds the area. boundedTo() takes the smaller value of width and
    // height separately, so the proportions are not kept.
    keeper.restore(f, QSize(1000, 2000));
    const QSize area = f->parentWidget()->size();
    EXPECT_EQ(f->geometry(), QRect(QPoint(0, 0), QSize(1000, 2000).boundedTo(area)));
    // A stored first size would count as the user's placement and win at the next opening.
    EXPECT_FALSE(m_settings->hasPlacement(u"Меню"_s)) << "placing it writes nothing";

    // Once placed, the stored placement wins over the first size.
    m_settings->setPlacement(u"Меню"_s, {3000, 4500, 15, 30});
    QWidget *again = frame();
    keeper.restore(again, QSize(1000, 700));
    // Left 30 / 15 = 2, top 15 / 15 = 1, width 4500 / 15 = 300, height 3000 / 15 = 200.
    EXPECT_EQ(again->geometry(), QRect(2, 1, 300, 200));
}

namespace {

// A window with a text box and the popup of its list.
struct PopupWindow : QWidget
{
    // The popup is both a member and a child of the window. Members are destroyed before the
    // QWidget base deletes its children, so the popup has left the parent by then and is not
    // deleted twice.
    PopupWindow() : edit(new QLineEdit(this)), popup(this)
    {
        // The last argument is the number that setItemShortcut() takes and clicked() reports.
        popup.addItem(u"&Сохранить"_s, QString(), 1);
        popup.addItem(u"Корректировка цены"_s, QString(), 2);
        QObject::connect(&popup, &widgets::PopupMenu::clicked, this, [this](int n) { chosen << n; });
    }
    QLineEdit *edit;
    widgets::PopupMenu popup;
    QList<int> chosen;
};

} // namespace

TEST(ShellWidgets, PopupKeysAreShownAndWorkOnlyWhereTheyAreMadeToWork)
{
    PopupWindow w;
    // The window passed here is where the key works, as long as that window is active.
    w.popup.setItemShortcut(1, QKeySequence::Save, &w);
    w.popup.setItemShortcut(2, QKeySequence(Qt::Key_F4), widgets::PopupMenu::ShortcutScope::ShownOnly); // shown only: another key does it
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.popup.itemShortcut(1), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(w.popup.itemShortcut(2), QKeySequence(Qt::Key_F4));
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(w.edit, Qt::Key_F4);
    // Ctrl+S chose item 1 and F4 chose nothing, although itemShortcut() reports a key for both.
    EXPECT_EQ(w.chosen, QList<int>{1});

    // Not from another window.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_S, Qt::ControlModifier);
    // Still one entry: Ctrl+S typed in the other window did not reach this popup.
    EXPECT_EQ(w.chosen, QList<int>{1});
}

TEST(ShellWidgets, EscClosesAWindowOnlyWithoutAnEditInProgress)
{
    bool editing = true;
    auto *w = new PopupWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> alive(w);
    // The question is asked at the key press, not once at set-up, so changing the flag below is
    // enough to let Esc through.
    widgets::closeOnEscape(w, [&editing] { return editing; });
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->edit->setFocus();
    QTest::keyClick(w->edit, Qt::Key_Escape);
    QTest::keyClick(w->edit, Qt::Key_Escape, Qt::ShiftModifier);
    // A close would only have posted the deletion; delivering it here makes the check below able
    // to notice one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    editing = false;
    // The key goes to the text box, not to the window, and must still close the window.
    QTest::keyClick(w->edit, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(ShellWidgets, ALongNodeTextGivesUpTheMiddleOfItsNameBeforeItsBracketedValues)
{
    const QFontMetrics fm(QApplication::font());
    using D = widgets::NameElidingDelegate;
    // The result is the index where the name ends, before the blanks that precede the brackets: 4
    // for Борщ. Without brackets it is the full length, 18, and with no name it is 0.
    EXPECT_EQ(D::valuesStart(u"Борщ [12,50] [250]"_s), 4);
    EXPECT_EQ(D::valuesStart(u"Борщ     [250/10]"_s), 4);
    EXPECT_EQ(D::valuesStart(u"Салат «Витаминный»"_s), 18);
    EXPECT_EQ(D::valuesStart(u"[1] [2]"_s), 0);

    const QString dish = u"Борщ из свежей капусты с картофелем и сметаной [12,50] [250]"_s;
    EXPECT_EQ(D::fittedText(dish, fm, fm.horizontalAdvance(dish)), dish) << "a text that fits stays whole";
    // The limit is measured in the font in use, so the test does not depend on which font the
    // machine has.
    const int narrow = fm.horizontalAdvance(u"Борщ из свежей [12,50] [250]"_s);
    const QString fitted = D::fittedText(dish, fm, narrow);
    EXPECT_TRUE(fitted.startsWith(u"Бор"_s)) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith(u" [12,50] [250]"_s)) << fitted.toStdString();
    EXPECT_TRUE(fitted.contains(QChar(0x2026))) << fitted.toStdString();
    EXPECT_LE(fm.horizontalAdvance(fitted), narrow);
    // The gap before a recipe's output shrinks before the name gives way.
    const QString recipe = u"Каша гречневая рассыпчатая с луком и морковью     [150]"_s;
    // Five pixels too many are won from the five blanks, which shrink to one before the bracket.
    const QString cut = D::fittedText(recipe, fm, fm.horizontalAdvance(recipe) - 5);
    EXPECT_TRUE(cut.endsWith(u" [150]"_s) && !cut.endsWith(u"  [150]"_s)) << cut.toStdString();
    // Too narrow even for the values: the whole text is shortened.
    EXPECT_LE(fm.horizontalAdvance(D::fittedText(dish, fm, 30)), 30);
}

TEST(ShellWidgets, TheDesktopsQuestionBoxPressesItsDefaultButtonOnEnter)
{
    platform::QtDialogs dialogs;
    // Both buttons are tried as the default, so a box with a fixed default would fail one round.
    for (const platform::Answer defaultButton : {platform::Answer::No, platform::Answer::Yes}) {
        QString defaultText;
        // message() blocks until the box is answered, so the key press has to be scheduled before
        // it; the timer fires inside the box's own event loop.
        QTimer::singleShot(0, [&defaultText] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Copied out now, because the box is no longer there to ask once message() has
            // returned.
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const platform::Answer answer =
            dialogs.message(u"Себестой"_s, u"Удалить - 'A' ?"_s, platform::Icon::Question, platform::Buttons::YesNo,
                             defaultButton);
        EXPECT_EQ(answer, defaultButton);
        EXPECT_FALSE(defaultText.isEmpty());
    }
}

TEST(ShellWidgets, ABoxOfManyEntriesIsAsWideAsAComboBoxFittingItsContentsOnFirstShow)
{
    QStringList dates;
    for (int d = 0; d < 3000; ++d)
        dates.append(QDate(2005, 1, 1).addDays(d).toString(u"dd.MM.yyyy"_s));
    QStringList named = dates;
    // One wide entry in the middle of the list: measuring only the first entries would miss it and
    // give a box that is too narrow.
    named[1234] += u", Столовая № 1 (корпус Б, второй этаж)"_s;
    const QList<QStringList> cases = {{}, {u"1"_s}, dates, named};
    for (const QStringList &entries : cases) {
        // An ordinary combo box with the same settings serves as the measure, so no pixel width is
        // written into the test.
        QComboBox plain;
        widgets::LongListBox box;
        for (QComboBox *b : {&plain, static_cast<QComboBox *>(&box)}) {
            b->setEditable(true);
            b->setMinimumContentsLength(10);
            b->addItems(entries);
            // A combo box by default fits its width to its contents at the first show, so the
            // entries must be in before this.
            b->show();
        }
        EXPECT_EQ(box.sizeHint(), plain.sizeHint()) << entries.size() << " entries";
        // Entries added after the first show leave the width as it was, as they do in a plain box.
        box.addItem(u"очень длинная строка, добавленная после первого показа"_s);
        plain.addItem(u"очень длинная строка, добавленная после первого показа"_s);
        EXPECT_EQ(box.sizeHint(), plain.sizeHint());
    }
}
