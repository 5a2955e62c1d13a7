#include "shell/ui/MainWindow.h"

#include "shell/ui/AboutDialog.h"
#include "shell/widgets/CommandIcons.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

using namespace Qt::StringLiterals;

// Resources of a static library are registered by hand (outside any namespace).
static void initShellResources()
{
    Q_INIT_RESOURCE(shell_ui);
}

namespace shell {

namespace {

// The frame of one child window. A window that closes itself (its own "close" command) takes
// its frame with it, so that no empty frame stays behind.
class ChildFrame final : public QMdiSubWindow
{
public:
    explicit ChildFrame(QWidget *parent) : QMdiSubWindow(parent)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }

    void adopt(QWidget *window)
    {
        setWidget(window);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::Close) {
            QTimer::singleShot(0, this, [this] {
                if (!widget() || widget()->isHidden())
                    close();
            });
        }
        return QMdiSubWindow::eventFilter(watched, event);
    }
};

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"mdiMain"_s);
    setWindowTitle(u"Себестой"_s);
    setWindowIcon(programIcon());

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"mdiArea"_s);
    setCentralWidget(m_mdi);

    // The panel along the bottom edge is the status bar the windows tell what they did in.
    auto *bottom = new QStatusBar(this);
    bottom->setObjectName(u"picBottom"_s);
    bottom->setSizeGripEnabled(false);
    setStatusBar(bottom);

    QMenu *bases = menuBar()->addMenu(u"&Базы"_s);
    bases->setObjectName(u"mnuBases"_s);
    addItem(bases, u"base_prod"_s, u"&Продукты"_s, QKeySequence(Qt::Key_F2));
    addHiddenItem(bases, u"Клиенты"_s, u"&Клиенты"_s);
    addHiddenItem(bases, u"Накладные"_s, u"&Накладные"_s);
    addItem(bases, u"Поставщики"_s, u"Постав&щики"_s, QKeySequence(Qt::Key_F3));
    addItem(bases, u"ИмпортПрайса"_s, u"&Импорт прайс-листа"_s);

    QMenu *actions = menuBar()->addMenu(u"&Действия"_s);
    actions->setObjectName(u"mnuActions"_s);
    addHiddenItem(actions, u"Поставка"_s, u"&Поставка"_s);
    addItem(actions, u"menu"_s, u"&Меню"_s, QKeySequence(Qt::Key_F5));

    QMenu *settings = menuBar()->addMenu(u"&Настройки"_s);
    settings->setObjectName(u"mnuSettings"_s);
    addItem(settings, u"Feat_Sys"_s, u"&Настройки"_s, QKeySequence(Qt::Key_F6));
    addItem(settings, u"Rename_Menu"_s, u"&Варианты меню"_s);
    addItem(settings, u"real"_s, u"&Точки реализации"_s);

    QMenu *help = menuBar()->addMenu(u"С&правка"_s);
    help->setObjectName(u"mnuHelp"_s);
    QAction *about = addItem(help, u"about"_s, u"&О программе"_s);
    about->setVisible(true);
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);

    m_menus = {bases, actions, settings, help};
    updateMenus();
}

MainWindow::~MainWindow() = default;

QAction *MainWindow::addItem(QMenu *menu, const QString &name, const QString &caption,
                             const QKeySequence &shortcut)
{
    static const QHash<QString, widgets::CommandIcon> icons = {
        {u"base_prod"_s, widgets::CommandIcon::Products},
        {u"Поставщики"_s, widgets::CommandIcon::Suppliers},
        {u"ИмпортПрайса"_s, widgets::CommandIcon::PriceListImport},
        {u"menu"_s, widgets::CommandIcon::Menu},
        {u"Feat_Sys"_s, widgets::CommandIcon::Settings},
        {u"Rename_Menu"_s, widgets::CommandIcon::MenuVariants},
        {u"real"_s, widgets::CommandIcon::PointsOfSale},
        {u"about"_s, widgets::CommandIcon::About},
    };
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    if (const auto icon = icons.constFind(name); icon != icons.constEnd())
        action->setIcon(widgets::commandIcon(*icon));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setVisible(false); // until its window is registered
    if (name != u"about") {
        connect(action, &QAction::triggered, this, [this, name] { openWindow(name); });
    }
    m_items.insert(name, action);
    return action;
}

void MainWindow::addHiddenItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setVisible(false);
    m_items.insert(name, action);
}

void MainWindow::updateMenus()
{
    for (QMenu *menu : std::as_const(m_menus)) {
        bool any = false;
        const QList<QAction *> items = menu->actions();
        for (QAction *a : items)
            any = any || a->isVisible();
        menu->menuAction()->setVisible(any);
    }
}

void MainWindow::registerWindow(const QString &itemName, WindowFactory factory)
{
    static const QStringList windowItems = {u"base_prod"_s, u"Поставщики"_s, u"menu"_s,
                                            u"Feat_Sys"_s, u"Rename_Menu"_s, u"real"_s, u"ИмпортПрайса"_s};
    QAction *action = m_items.value(itemName);
    if (!action || !windowItems.contains(itemName))
        return;
    m_factories.insert(itemName, std::move(factory));
    action->setVisible(true);
    updateMenus();
}

QAction *MainWindow::menuItem(const QString &itemName) const
{
    return m_items.value(itemName);
}

QWidget *MainWindow::openedWindow(const QString &itemName) const
{
    const QPointer<QMdiSubWindow> frame = m_open.value(itemName);
    return frame ? frame->widget() : nullptr;
}

QWidget *MainWindow::openWindow(const QString &itemName)
{
    if (QMdiSubWindow *frame = m_open.value(itemName)) {
        if (frame->isMinimized())
            frame->showNormal();
        frame->show();
        m_mdi->setActiveSubWindow(frame);
        frame->raise();
        return frame->widget();
    }
    const WindowFactory factory = m_factories.value(itemName);
    if (!factory)
        return nullptr;
    QWidget *window = factory();
    if (!window)
        return nullptr;
    // A window without a picture of its own shows its menu item's in its frame.
    if (!window->testAttribute(Qt::WA_SetWindowIcon))
        window->setWindowIcon(m_items.value(itemName)->icon());
    m_open.insert(itemName, showChild(window));
    return window;
}

QMdiSubWindow *MainWindow::showChild(QWidget *window)
{
    const bool moved = window->testAttribute(Qt::WA_Moved);
    const QPoint pos = window->pos();
    const bool resized = window->testAttribute(Qt::WA_Resized);
    const QSize size = window->size();
    const Qt::WindowStates state = window->windowState();

    auto *frame = new ChildFrame(m_mdi);
    frame->adopt(window);
    frame->setWindowIcon(window->windowIcon().isNull() ? programIcon() : window->windowIcon());
    m_mdi->addSubWindow(frame);
    // A frame is never smaller than its window's layout allows, whatever size the window
    // restores, so that no caption, button or date is cut off.
    frame->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    frame->setMinimumSize(frame->minimumSizeHint());
    // Placed before it is shown, so that a window restoring its stored placement when it is
    // first shown has the last word.
    if (resized) {
        frame->ensurePolished();
        frame->adjustSize();
        if (frame->layout())
            frame->layout()->activate();
        const QSize border = frame->size() - window->size();
        frame->resize(size + border.expandedTo(QSize(0, 0)));
    }
    if (moved)
        frame->move(pos);
    if (state & Qt::WindowMaximized)
        frame->showMaximized();
    else if (state & Qt::WindowMinimized)
        frame->showMinimized();
    else
        frame->show();
    m_mdi->setActiveSubWindow(frame);
    window->setFocus();
    return frame;
}

void MainWindow::showAbout()
{
    AboutDialog about(this);
    about.exec();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && isMaximized()) {
        // Without a window manager nobody maximises the window: it then takes the screen's
        // available area itself, once the platform has had its turn.
        QTimer::singleShot(0, this, &MainWindow::fillScreenIfNotMaximised);
    }
}

void MainWindow::fillScreenIfNotMaximised()
{
    if (!isMaximized() || !isVisible())
        return;
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    if (frameGeometry().contains(area) || geometry() == area)
        return;
    setGeometry(area);
    if (!isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::showStatusMessage(const QString &text)
{
    statusBar()->showMessage(text, kStatusMessageMs);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Child windows go with the main window. One that holds unsaved work asks first; when the
    // user keeps it open, the program goes on running.
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList();
    for (QMdiSubWindow *child : children) {
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

QIcon programIcon()
{
    static const bool registered = [] {
        initShellResources();
        return true;
    }();
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(u":/sebestoy/icons/sebestoy-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace shell
