/*
 * Exercises the main window as a frame for child windows, and the about box on its own. A test
 * registers a factory under a menu item's name; triggering the item, pressing its shortcut or
 * calling openWindow then runs the factory and puts the widget into an MDI frame. Closing only
 * schedules deletion, so tests that check for destroyed widgets send the DeferredDelete events
 * themselves and watch a QPointer turn null. Tests of focus and shortcuts first wait until the
 * window is active, since neither works in an inactive one.
 */
#include "fixtures/QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "shell/SettingsStore.h"
#include "shell/ui/AboutDialog.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MenuVariantsWindow.h"
#include "shell/widgets/CommandIcons.h"
#include "shell/widgets/StatusMessage.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { testenv::resetProcess(); }

    // Gives each item of kWindowItems a plain widget that carries the item's name, so a test can
    // tell which factory ran.
    static void registerAll(MainWindow &w)
    {
        for (const QString &name : kWindowItems)
            w.registerWindow(name, [name] {
                auto *child = new QWidget;
                child->setObjectName(u"child-"_s + name);
                child->setWindowTitle(name);
                return child;
            });
    }

    // Leaves out hidden actions, which stay in the menu's list all the same.
    static QStringList visibleCaptions(QMenu *menu)
    {
        QStringList out;
        const QList<QAction *> items = menu->actions();
        for (QAction *a : items)
            if (a->isVisible())
                out << a->text();
        return out;
    }

    static const QStringList kWindowItems;
};

// The items that open a child window. Клиенты, Накладные and Поставка are missing because they
// stay hidden, and about because it shows a dialog.
const QStringList MainWindowTest::kWindowItems = {u"base_prod"_s, u"Поставщики"_s, u"menu"_s,
                                                  u"Feat_Sys"_s, u"Rename_Menu"_s, u"real"_s, u"ИмпортПрайса"_s};

// A window that restores a stored placement on its frame when it is first shown.
class SelfPlacing : public QWidget
{
protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The parent is the MDI frame, so this widget may only be shown inside one. The base class
        // handler runs first, and the placement set here is the one that has to last.
        parentWidget()->setGeometry(120, 90, 600, 400);
    }
};

} // namespace

TEST_F(MainWindowTest, FrameHasItsCaptionAreaAndTheStatusBarAChildWindowTellsWhatItDid)
{
    MainWindow w;
    EXPECT_EQ(w.objectName(), u"mdiMain");
    EXPECT_EQ(w.windowTitle(), u"Себестой");
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.centralWidget(), w.mdiArea());
    ASSERT_NE(w.statusBar(), nullptr);
    EXPECT_EQ(w.statusBar()->objectName(), u"picBottom");

    registerAll(w);
    w.resize(900, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_GE(w.statusBar()->height(), w.statusBar()->fontMetrics().height()) << "a line of text fits";
    // The label's parent is the child window, so the message has to find its way up from the label
    // to the main window's status bar.
    auto *inner = new QLabel(w.openWindow(u"menu"_s)); // any control deep in a child window
    EXPECT_TRUE(widgets::showStatusMessage(inner, u"Сохранено: 3 варианта, 42 блюда"_s));
    EXPECT_EQ(w.statusBar()->currentMessage(), u"Сохранено: 3 варианта, 42 блюда");
    QWidget alone;
    // A widget with no main window above it has nowhere to show the text, and the call reports
    // that with false.
    EXPECT_FALSE(widgets::showStatusMessage(&alone, u"никому"_s));
}

TEST_F(MainWindowTest, EveryCommandOfTheMenuHasItsPicture)
{
    MainWindow w;
    registerAll(w);
    for (const QString &name : kWindowItems + QStringList{u"about"_s})
        EXPECT_FALSE(w.menuItem(name)->icon().isNull()) << name.toStdString();
    // A window without a picture of its own shows its item's in its frame.
    w.openWindow(u"real"_s);
    // Equal cache keys mean that the frame shows the very same icon as the menu item, not just a
    // similar one.
    EXPECT_EQ(w.openedWindow(u"real"_s)->parentWidget()->windowIcon().cacheKey(), w.menuItem(u"real"_s)->icon().cacheKey());
    // The program's own picture stands in where the desktop's theme has none: for every command
    // and every button of the product card, at the sizes menus and buttons ask for.
    QStringList names = {u"edit-find"_s, u"go-first"_s, u"go-previous"_s, u"go-next"_s, u"go-last"_s,
                         u"list-add"_s, u"list-remove"_s, u"document-save"_s};
    // About has to stay the last value of the enumeration, or the commands after it would go
    // unchecked. The check on the last name pins the end of the range.
    for (int i = 0; i <= int(widgets::CommandIcon::About); ++i)
        names << widgets::themeIconName(widgets::CommandIcon(i));
    EXPECT_EQ(names.last(), u"help-about");
    for (const QString &name : std::as_const(names)) {
        for (int size : {16, 24})
            EXPECT_EQ(widgets::ownIcon(name).pixmap(size, size).size(), QSize(size, size)) << name.toStdString();
    }
    EXPECT_TRUE(widgets::ownIcon(u"no-such-icon"_s).isNull());
}

// Expected captions are gathered per menu in table order and then compared with the real menus,
// hidden items included. Rows must therefore follow the menu's order, and any extra action, even a
// separator, makes the lists differ.
TEST_F(MainWindowTest, MenuHasEveryCaptionShortcutAndHiddenItem)
{
    MainWindow w;
    registerAll(w);
    struct Item { const char16_t *menu; const char16_t *name; const char16_t *caption; QKeySequence key; bool hidden; };
    const Item items[] = {
        {u"&Базы", u"base_prod", u"&Продукты", QKeySequence(Qt::Key_F2), false},
        {u"&Базы", u"Клиенты", u"&Клиенты", {}, true},
        {u"&Базы", u"Накладные", u"&Накладные", {}, true},
        {u"&Базы", u"Поставщики", u"Постав&щики", QKeySequence(Qt::Key_F3), false},
        {u"&Базы", u"ИмпортПрайса", u"&Импорт прайс-листа", {}, false},
        {u"&Действия", u"Поставка", u"&Поставка", {}, true},
        {u"&Действия", u"menu", u"&Меню", QKeySequence(Qt::Key_F5), false},
        {u"&Настройки", u"Feat_Sys", u"&Настройки", QKeySequence(Qt::Key_F6), false},
        {u"&Настройки", u"Rename_Menu", u"&Варианты меню", {}, false},
        {u"&Настройки", u"real", u"&Точки реализации", {}, false},
        {u"С&правка", u"about", u"&О программе", {}, false},
    };
    QStringList menuTitles;
    const QList<QAction *> top = w.menuBar()->actions();
    for (QAction *a : top)
        menuTitles << a->text();
    EXPECT_EQ(menuTitles, (QStringList{u"&Базы"_s, u"&Действия"_s, u"&Настройки"_s, u"С&правка"_s}));

    QHash<QString, QStringList> order; // captions of each menu in order, hidden ones included
    for (const Item &it : items) {
        const QString name = QString::fromUtf16(it.name);
        QAction *a = w.menuItem(name);
        // Stops at a missing item, because the lines below dereference it.
        ASSERT_NE(a, nullptr) << name.toStdString();
        EXPECT_EQ(a->objectName(), name);
        EXPECT_EQ(a->text(), QString::fromUtf16(it.caption)) << name.toStdString();
        EXPECT_EQ(a->shortcut(), it.key) << name.toStdString();
        EXPECT_EQ(a->isVisible(), !it.hidden) << name.toStdString();
        order[QString::fromUtf16(it.menu)] << a->text();
    }
    for (QAction *m : top) {
        QStringList captions;
        const QList<QAction *> sub = m->menu()->actions();
        for (QAction *a : sub)
            captions << a->text();
        EXPECT_EQ(captions, order.value(m->text())) << m->text().toStdString();
    }
}

// Only Rename_Menu and Клиенты get a factory. Registering makes an ordinary item visible but does
// not bring back a hidden one, so the settings menu shows a single caption.
TEST_F(MainWindowTest, ItemWithoutAWindowIsLeftOut)
{
    MainWindow w;
    w.registerWindow(u"Rename_Menu"_s, [] { return new QWidget; });
    w.registerWindow(u"Клиенты"_s, [] { return new QWidget; }); // a hidden item stays hidden
    EXPECT_FALSE(w.menuItem(u"Клиенты"_s)->isVisible());
    // The action knows the objects it was added to, which leads back to its menu. The cast gives
    // null if the first of them is not a menu, and the assertion below catches that.
    QMenu *settings = w.menuItem(u"Rename_Menu"_s)->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu *>(w.menuItem(u"Rename_Menu"_s)->associatedObjects().first());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(visibleCaptions(settings), QStringList{u"&Варианты меню"_s});
    EXPECT_FALSE(w.menuItem(u"base_prod"_s)->isVisible());
    // Without a factory openWindow returns null, so callers have to check the result.
    EXPECT_EQ(w.openWindow(u"base_prod"_s), nullptr);
    // A menu with nothing in it is left out too; the help menu always stays.
    QStringList shown;
    const QList<QAction *> top = w.menuBar()->actions();
    for (QAction *a : top)
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{u"&Настройки"_s, u"С&правка"_s}));
}

TEST_F(MainWindowTest, EachWindowIsOpenAtMostOnceAndGoesWhenClosed)
{
    MainWindow w;
    w.show();
    // Counts the factory's runs: a second trigger must bring the existing window forward, and only
    // opening it after it was closed may build another.
    int created = 0;
    w.registerWindow(u"real"_s, [&created] {
        ++created;
        auto *child = new QWidget;
        child->setWindowTitle(u"Точки реализации"_s);
        return child;
    });
    w.menuItem(u"real"_s)->trigger();
    QPointer<QWidget> first = w.openedWindow(u"real"_s);
    ASSERT_TRUE(first);
    w.menuItem(u"real"_s)->trigger();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(w.openedWindow(u"real"_s), first.data());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget(), first.data());

    w.mdiArea()->activeSubWindow()->close();
    // No event loop is running here to carry out the deletion that closing has scheduled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first); // destroyed
    EXPECT_EQ(w.openedWindow(u"real"_s), nullptr);
    // The closed window must have been forgotten by now, or this call would return a dead widget
    // instead of running the factory.
    w.openWindow(u"real"_s);
    EXPECT_EQ(created, 2);
}

// Here the child is closed and not its frame. The frame must follow, or an empty one would stay in
// the area.
TEST_F(MainWindowTest, WindowClosingItselfTakesItsFrame)
{
    MainWindow w;
    w.show();
    w.registerWindow(u"Feat_Sys"_s, [] { return new QWidget; });
    QPointer<QWidget> child = w.openWindow(u"Feat_Sys"_s);
    ASSERT_TRUE(child);
    child->close();
    // Lets the event loop take a turn before the deletions are sent, so that a queued reaction to
    // the closing can run.
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(child);
}

TEST_F(MainWindowTest, WindowKeepsThePlacementItGaveItself)
{
    MainWindow w;
    w.resize(1000, 800);
    w.show();
    w.registerWindow(u"base_prod"_s, [] {
        auto *card = new QWidget;
        card->resize(377, 317);
        // Set before the widget has a frame. The position goes over to the frame, while 377 by 317
        // stays the size of the widget inside it.
        card->move(40, 30);
        return card;
    });
    w.registerWindow(u"menu"_s, [] {
        auto *menu = new QWidget;
        menu->setWindowState(Qt::WindowMaximized);
        return menu;
    });
    QWidget *card = w.openWindow(u"base_prod"_s);
    EXPECT_EQ(card->size(), QSize(377, 317));
    EXPECT_EQ(card->parentWidget()->pos(), QPoint(40, 30));
    QWidget *menu = w.openWindow(u"menu"_s);
    // The maximized state was set on the child but belongs to the frame once there is one.
    EXPECT_TRUE(menu->parentWidget()->isMaximized());
    w.registerWindow(u"Feat_Sys"_s, [] {
        auto *placed = new SelfPlacing;
        placed->resize(300, 200);
        return placed;
    });
    // The factory asks for 300 by 200, then the widget places its own frame while it is being
    // shown. The later placement has to win, so openWindow must not apply the first size
    // afterwards.
    EXPECT_EQ(w.openWindow(u"Feat_Sys"_s)->parentWidget()->geometry(), QRect(120, 90, 600, 400));

    // A window that no item opens is a child all the same.
    QPointer<QWidget> picker = new QWidget;
    QMdiSubWindow *frame = w.showChild(picker);
    EXPECT_EQ(frame->widget(), picker.data());
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(picker);
}

TEST_F(MainWindowTest, VariantsWindowTakesTheKeysAsSoonAsItOpens)
{
    // Declared before the main window, so it is destroyed after it: the variants window keeps
    // working on this object by reference.
    SettingsStore settings;
    MainWindow w;
    w.registerWindow(u"Rename_Menu"_s, [&settings] { return new MenuVariantsWindow(settings); });
    w.show();
    w.activateWindow();
    // A widget reports focus only inside the active window, so the check at the end depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.menuItem(u"Rename_Menu"_s)->trigger();
    auto *list = w.openedWindow(u"Rename_Menu"_s)->findChild<QListWidget *>(u"lMenu"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->hasFocus());
}

TEST_F(MainWindowTest, ShortcutOpensItsWindow)
{
    MainWindow w;
    registerAll(w);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Sent to the main window, not to the menu, so the key has to be recognised as the shortcut of
    // the item.
    QTest::keyClick(&w, Qt::Key_F5);
    QWidget *opened = w.openedWindow(u"menu"_s);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), u"child-menu");
}

TEST_F(MainWindowTest, ClosingTheMainWindowClosesTheChildren)
{
    // Created on the heap so that it still exists when the pointers are checked. That shows that
    // close() destroyed the children and not the destructor.
    auto *w = new MainWindow;
    registerAll(*w);
    w->show();
    QPointer<QWidget> a = w->openWindow(u"base_prod"_s);
    QPointer<QWidget> b = w->openWindow(u"Поставщики"_s);
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 2);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    delete w;
}

// Closing asks the children first. One that ignores its close event makes close() return false,
// and both the main window and the child stay visible. Once the child agrees, the same call
// succeeds.
TEST_F(MainWindowTest, AChildWindowThatKeepsItselfOpenKeepsTheProgramRunning)
{
    // A child that refuses to close (its user chose «Отмена» to an unsaved menu) until told.
    class Keeper : public QWidget
    {
    public:
        bool keep = true;

    protected:
        void closeEvent(QCloseEvent *event) override
        {
            if (keep)
                event->ignore();
        }
    };
    auto *w = new MainWindow;
    w->registerWindow(u"menu"_s, [] { return new Keeper; });
    w->show();
    // Keeper declares no Q_OBJECT, so qobject_cast is not available. The factory above makes the
    // static cast correct.
    auto *keeper = static_cast<Keeper *>(w->openWindow(u"menu"_s));
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(w->mdiArea()->subWindowList().first()->isVisible());
    keeper->keep = false;
    EXPECT_TRUE(w->close());
    delete w;
}

// The credits are moved by calling scrollCredits directly. No event loop runs in between, so the
// active timer adds no steps of its own and the positions can be predicted exactly.
TEST_F(MainWindowTest, AboutBoxShowsVersionBuildAndScrollsTheCredits)
{
    AboutDialog about;
    EXPECT_EQ(about.objectName(), u"frmAbout");
    EXPECT_EQ(about.windowTitle(), u"О программе");
    EXPECT_EQ(AboutDialog::versionText(), u"Версия %1.%2.%3"_s.arg(SEBESTOY_VERSION_MAJOR)
                                           .arg(SEBESTOY_VERSION_MINOR).arg(SEBESTOY_VERSION_PATCH));
    EXPECT_EQ(AboutDialog::buildText(), u"Сборка %1"_s.arg(SEBESTOY_BUILD_NUMBER));
    EXPECT_NE(about.findChild<QLabel *>(u"lblVersion"_s), nullptr);
    EXPECT_EQ(about.findChild<QLabel *>(u"lblVersion"_s)->text(), AboutDialog::versionText());
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
    auto *ok = about.findChild<QPushButton *>(u"cmdOK"_s);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(about.timer()->isActive());
    EXPECT_LE(about.timer()->interval(), 50);

    QWidget *credits = about.creditsPanel();
    // The height of the visible area is also the position at which the credits start again from
    // below.
    const int area = credits->parentWidget()->height();
    const int start = credits->y();
    about.scrollCredits();
    EXPECT_EQ(credits->y(), start - 1);
    // Up until its lower edge reaches the top of its area, then again from the bottom.
    int previous = credits->y();
    // Each step lowers y by one, so a larger y means that the credits have started over. The upper
    // bound keeps the test from running forever if that never happens.
    for (int steps = 0; steps < 10000; ++steps) {
        about.scrollCredits();
        if (credits->y() > previous)
            break;
        previous = credits->y();
    }
    // The last position before the restart leaves one pixel row in view. With credits 300 high in
    // an area of 100, y falls to -299 and the next step sets it to 100 instead of -300.
    EXPECT_EQ(previous + credits->height(), 1);
    EXPECT_EQ(credits->y(), area);

    about.show();
    QTest::keyClick(&about, Qt::Key_Escape); // OK is the cancel button as well
    EXPECT_FALSE(about.isVisible());
}

TEST_F(MainWindowTest, AboutItemShowsTheBoxModally)
{
    MainWindow w;
    w.show();
    bool seen = false;
    // Must be queued before the trigger, which does not return while the modal box is open. The
    // timer fires inside the box's own event loop and clicks OK; without that click the test would
    // hang.
    QTimer::singleShot(0, &w, [&seen] {
        auto *box = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
        seen = box != nullptr;
        if (box)
            box->findChild<QPushButton *>(u"cmdOK"_s)->click();
    });
    w.menuItem(u"about"_s)->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(MainWindowTest, AWindowIsNeverSmallerThanItsLayoutWhateverSizeItRestores)
{
    MainWindow w;
    // Leaves far more room than the card needs, so the area does not limit its size.
    w.resize(1400, 900);
    w.show();
    w.registerWindow(u"base_prod"_s, [] {
        auto *card = new QWidget;
        auto *layout = new QVBoxLayout(card);
        auto *caption = new QLabel(u"Продукт (полное наименование) с очень длинной подписью"_s);
        caption->setMinimumWidth(500);
        layout->addWidget(caption);
        layout->addWidget(new QPushButton(u"Загрузить меню"_s));
        card->resize(377, 317); // the stored default placement, too small for the layout
        return card;
    });
    QWidget *card = w.openWindow(u"base_prod"_s);
    // Lets pending layout work finish before the sizes are read.
    QCoreApplication::processEvents();
    EXPECT_GE(card->width(), card->minimumSizeHint().width());
    EXPECT_GE(card->height(), card->minimumSizeHint().height());
    // The label alone needs 500 pixels, so the frame has to grow past the stored width of 377.
    EXPECT_GE(card->parentWidget()->width(), 500);
}
