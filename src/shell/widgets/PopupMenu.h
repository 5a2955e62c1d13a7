#pragma once
// The popup menu the windows share: items carry the number the window acts on; choosing an
// enabled item raises clicked(number). A disabled item, a separator or an item with sub-items
// raises nothing.

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QKeySequence>
#include <QMenu>

class QAction;
class QWidget;

namespace widgets {

class PopupMenu : public QObject
{
    Q_OBJECT
public:
    // Where the keys of an item choose it besides the shown menu.
    enum class ShortcutScope {
        ShownOnly,        // nowhere: the owner answers the keys itself
        Owner,            // while the owner has the focus
        OwnerAndChildren, // while the owner or a widget inside it has the focus
    };

    explicit PopupMenu(QWidget *owner, const QString &objectName = QString());
    ~PopupMenu() override;

    // Icons referred to by index in addItem.
    void setImageList(const QList<QIcon> &icons) { m_icons = icons; }

    void clear();
    // Caption "-" is a separator. parent 0: top level; otherwise the number of an earlier item,
    // which becomes a sub-menu. icon -1: none.
    void addItem(const QString &caption, const QString &description, int number, int parent = 0,
                 int icon = -1, bool checked = false, bool enabled = true, const QString &key = QString());
    void setItemEnabled(int number, bool on);
    void setItemEnabledByKey(const QString &key, bool on);
    bool isItemEnabled(int number) const;
    void setItemChecked(int number, bool on);
    bool hasItem(int number) const;
    QString itemCaption(int number) const;
    // Shows `keys` beside item `number`; within `scope` the keys choose the item as a click does
    // (an item that is disabled does nothing).
    void setItemShortcut(int number, const QKeySequence &keys, ShortcutScope scope = ShortcutScope::OwnerAndChildren);
    // Shows `keys` beside the item; they choose it while the focus is in `activeIn` or a widget
    // inside it (a whole window whose popup belongs to one of its trees).
    void setItemShortcut(int number, const QKeySequence &keys, QWidget *activeIn);
    QKeySequence itemShortcut(int number) const;

    // Look options (kept; drawn by the platform style).
    void setOfficeXpStyle(bool on) { m_officeXp = on; }
    void setGradientHighlight(bool on) { m_gradient = on; }
    void setButtonHighlight(bool on) { m_buttonHighlight = on; }
    void setHeaderStyle(int style) { m_headerStyle = style; }
    bool officeXpStyle() const { return m_officeXp; }
    bool gradientHighlight() const { return m_gradient; }
    bool buttonHighlight() const { return m_buttonHighlight; }
    int headerStyle() const { return m_headerStyle; }

    // Shows the menu at a global position without blocking; the choice arrives as clicked().
    void showAt(const QPoint &globalPos);
    // The top-level menu (visible while shown); for tests and keyboard driving.
    QMenu *menu() const { return m_menu; }
    // Chooses item `number` as a click would: raises clicked only for an enabled, plain item.
    bool choose(int number);

signals:
    void clicked(int number);

private:
    struct Item
    {
        int number = 0;
        QString key;
        QAction *action = nullptr;
        QMenu *subMenu = nullptr;
    };
    Item *find(int number);
    const Item *find(int number) const;
    QMenu *menuFor(int parent);

    QPointer<QMenu> m_menu;
    QList<Item> m_items;
    QList<QIcon> m_icons;
    bool m_officeXp = false;
    bool m_gradient = false;
    bool m_buttonHighlight = false;
    int m_headerStyle = 1;
};

} // namespace widgets
