/*
 * Keeps a list of numbered items beside a QMenu and turns a triggered QAction back into the item's
 * number. addItem fills both; the setters and queries look an item up through find(), a linear
 * scan in which the first match wins. An item starts plain and becomes a sub-menu when a later
 * addItem names it as parent. The QMenu belongs to the owner widget, so it is held by a QPointer
 * that turns null if the owner destroys it first.
 */
#include "shell/widgets/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace widgets {

PopupMenu::PopupMenu(QWidget *owner, const QString &objectName) : QObject(owner), m_menu(new QMenu(owner))
{
    setObjectName(objectName);
    m_menu->setObjectName(objectName);
}

PopupMenu::~PopupMenu()
{
    // If the owner has already destroyed the menu, the QPointer is null and this delete does
    // nothing.
    delete m_menu.data();
}

void PopupMenu::clear()
{
    if (m_menu) {
        // QMenu::clear() removes actions but leaves sub-menus alive. Each sub-menu is a direct
        // child of m_menu, even a nested one, so deleting one here never deletes another in the
        // list.
        for (const Item &it : std::as_const(m_items))
            delete it.subMenu;
        m_menu->clear();
    }
    m_items.clear();
}

QMenu *PopupMenu::menuFor(int parent)
{
    if (parent == 0)
        return m_menu;
    Item *p = find(parent);
    // An unknown number or a separator cannot hold a sub-menu, so the new item lands at the top
    // level.
    if (!p || !p->action || p->action->isSeparator())
        return m_menu;
    if (!p->subMenu) {
        p->subMenu = new QMenu(p->action->text(), m_menu);
        p->subMenu->setObjectName(objectName() + u'_' + QString::number(parent));
        p->action->setMenu(p->subMenu);
    }
    return p->subMenu;
}

void PopupMenu::addItem(const QString &caption, const QString &description, int number, int parent, int icon,
                        bool checked, bool enabled, const QString &key)
{
    if (!m_menu)
        return;
    // Resolved before the append below, because menuFor works with a pointer into m_items that an
    // append could invalidate.
    QMenu *target = menuFor(parent);
    Item item;
    item.number = number;
    item.key = key;
    if (caption == u"-") {
        item.action = target->addSeparator();
    } else {
        QAction *a = target->addAction(caption);
        a->setStatusTip(description);
        a->setToolTip(description);
        if (icon >= 0 && icon < m_icons.size())
            a->setIcon(m_icons.at(icon));
        if (checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        a->setEnabled(enabled);
        // Captures the number, not a pointer, since m_items may reallocate. The lookup at trigger
        // time also sees whether the item has become a sub-menu since it was added.
        connect(a, &QAction::triggered, this, [this, number] {
            const Item *it = find(number);
            if (it && !it->subMenu)
                emit clicked(number);
        });
        item.action = a;
    }
    m_items.append(item);
}

PopupMenu::Item *PopupMenu::find(int number)
{
    for (Item &it : m_items) {
        if (it.number == number)
            return &it;
    }
    return nullptr;
}

const PopupMenu::Item *PopupMenu::find(int number) const
{
    for (const Item &it : m_items) {
        if (it.number == number)
            return &it;
    }
    return nullptr;
}

void PopupMenu::setItemEnabled(int number, bool on)
{
    if (Item *it = find(number); it && it->action)
        it->action->setEnabled(on);
}

void PopupMenu::setItemEnabledByKey(const QString &key, bool on)
{
    for (Item &it : m_items) {
        // Items added without a key hold an empty one, so an empty key must match nothing. Items
        // sharing a key all change together.
        if (!key.isEmpty() && it.key == key && it.action)
            it.action->setEnabled(on);
    }
}

bool PopupMenu::isItemEnabled(int number) const
{
    const Item *it = find(number);
    return it && it->action && it->action->isEnabled();
}

void PopupMenu::setItemChecked(int number, bool on)
{
    if (Item *it = find(number); it && it->action && !it->action->isSeparator()) {
        it->action->setCheckable(true);
        it->action->setChecked(on);
    }
}

bool PopupMenu::hasItem(int number) const
{
    return find(number) != nullptr;
}

QString PopupMenu::itemCaption(int number) const
{
    const Item *it = find(number);
    return it && it->action ? it->action->text() : QString();
}

void PopupMenu::setItemShortcut(int number, const QKeySequence &keys, ShortcutScope scope)
{
    Item *it = find(number);
    if (!it || !it->action || it->action->isSeparator())
        return;
    it->action->setShortcut(keys);
    auto *owner = qobject_cast<QWidget *>(parent());
    if (scope == ShortcutScope::ShownOnly || !owner) {
        // An action only in a menu that is not shown has no shortcut in force.
        if (owner)
            owner->removeAction(it->action);
        return;
    }
    it->action->setShortcutContext(scope == ShortcutScope::Owner ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
    owner->addAction(it->action);
}

void PopupMenu::setItemShortcut(int number, const QKeySequence &keys, QWidget *activeIn)
{
    Item *it = find(number);
    if (!it || !it->action || it->action->isSeparator() || !activeIn)
        return;
    it->action->setShortcut(keys);
    it->action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    activeIn->addAction(it->action);
}

QKeySequence PopupMenu::itemShortcut(int number) const
{
    const Item *it = find(number);
    return it && it->action ? it->action->shortcut() : QKeySequence();
}

void PopupMenu::showAt(const QPoint &globalPos)
{
    if (m_menu)
        m_menu->popup(globalPos);
}

bool PopupMenu::choose(int number)
{
    const Item *it = find(number);
    if (!it || !it->action || it->action->isSeparator() || it->subMenu || !it->action->isEnabled())
        return false;
    // The menu closes before the trigger, so handlers of clicked() run without it on screen.
    if (m_menu && m_menu->isVisible())
        m_menu->hide();
    it->action->trigger();
    return true;
}

} // namespace widgets
