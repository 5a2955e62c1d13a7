#pragma once
// The main window mdiMain: a frame for the child windows with the program's menu. The menu
// items open their windows through factories that the subsystems register; an item without a
// factory is left out of the menu. Its status bar tells what the child windows' commands did
// (shell::StatusMessages, reached through widgets::showStatusMessage).

#include "shell/StatusMessages.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace shell {

using WindowFactory = std::function<QWidget *()>;

class MainWindow : public QMainWindow, public StatusMessages
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Makes the menu item `itemName` (base_prod, Поставщики, menu, Feat_Sys, Rename_Menu, real)
    // open the window that `factory` creates. The factory returns a new window without a
    // parent, or nullptr when it cannot open one (after its own message).
    void registerWindow(const QString &itemName, WindowFactory factory);

    // Shows the item's window as a child, or brings it to the front when it is open.
    // Returns the window (nullptr when the item has no factory or the factory gave none).
    QWidget *openWindow(const QString &itemName);
    // The item's window while it is open.
    QWidget *openedWindow(const QString &itemName) const;

    // Shows any window (one that no menu item opens, such as the product picker) as a child;
    // it is destroyed when closed. A window that was moved, resized or maximised before it is
    // shown keeps that placement.
    QMdiSubWindow *showChild(QWidget *window);

    QMdiArea *mdiArea() const { return m_mdi; }
    // The menu item of that name (also the three hidden ones); nullptr for an unknown name.
    QAction *menuItem(const QString &itemName) const;

    // The about box, modal.
    void showAbout();

    // Shows `text` in the status bar for a while (until the next message or a menu's hint).
    void showStatusMessage(const QString &text) override;
    static constexpr int kStatusMessageMs = 15000;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut = {});
    void addHiddenItem(QMenu *menu, const QString &name, const QString &caption);
    void updateMenus();
    void fillScreenIfNotMaximised();

    QMdiArea *m_mdi = nullptr;
    QList<QMenu *> m_menus;
    QHash<QString, QAction *> m_items;
    QHash<QString, WindowFactory> m_factories;
    QHash<QString, QPointer<QMdiSubWindow>> m_open;
};

// The program icon.
QIcon programIcon();

} // namespace shell
