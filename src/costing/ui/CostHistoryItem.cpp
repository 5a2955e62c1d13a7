/*
 * Adds a cost history entry to the popup menu of a menu window. Each time the menu opens, the
 * entry is enabled or disabled by whether a dish node is selected. A click looks the dish up
 * again, prices its lines over time and puts the result into a window that is reused while it
 * stays open. Failures and a missing selection end in a notice.
 */
#include "costing/ui/CostHistoryItem.h"

#include "catalogue/UnitPriceLookup.h"
#include "costing/CostHistory.h"
#include "costing/ui/DishCostHistoryWindow.h"
#include "data/DataStore.h"
#include "menu/MenuWindow.h"
#include "menu/Notice.h"
#include "menu/NoticeBox.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "shell/widgets/PopupMenu.h"
#include "shell/widgets/WaitCursor.h"

#include <QMenu>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

const QString kItemKey = u"CostHistory"_s;

// The dish of the menu tree's selected node; nullptr when no dish node is selected.
const model::MenuDish *selectedDish(const menu::MenuWindow &window)
{
    const QString key = window.selectedMenuKey();
    if (!menu::isDishKey(key))
        return nullptr;
    const model::Composition &c = window.composition();
    const int variant = menu::firstGroupOfKey(key);
    // The position counts from 1 and 0 means not found, hence the subtraction below. The pointer
    // returned leads into the window's composition and must not be kept beyond a change to it.
    const int position = c.findDishBySlot(variant, menu::lastGroupOfKey(key));
    if (position == 0)
        return nullptr;
    return &c.dishes(variant)[position - 1];
}

class CostHistoryItem : public QObject
{
public:
    // The window is the QObject parent, so it deletes this object along with itself; m_window
    // therefore stays valid for the object's lifetime.
    CostHistoryItem(menu::MenuWindow *window, data::DataStore &store, shell::SettingsStore &settings)
        : QObject(window), m_window(window), m_store(store), m_settings(settings)
    {
        widgets::PopupMenu *popup = window->popup();
        popup->addItem(u"Динамика стоимости"_s, u"Себестоимость блюда за последние 12 месяцев"_s, kCostHistoryItem, 0,
                       -1, false, false, kItemKey);
        connect(popup->menu(), &QMenu::aboutToShow, this,
                [this] { m_window->popup()->setItemEnabledByKey(kItemKey, selectedDish(*m_window) != nullptr); });
        connect(popup, &widgets::PopupMenu::clicked, this, [this](int item) {
            // The signal is shared by the popup's items, so the others are filtered out.
            if (item == kCostHistoryItem)
                show();
        });
    }

private:
    void show()
    {
        const model::MenuDish *dish = selectedDish(*m_window);
        if (!dish) {
            menu::showNotice({u"Меню"_s, u"Необходимо выделить блюдо"_s, platform::Icon::Information});
            return;
        }
        // The lines were priced for the point of sale the window shows; without one, none.
        const int pointOfSaleId = m_window->hasChosenPointOfSale() ? std::max(0, m_window->pointOfSaleId()) : 0;
        // The lambda bounds the life of the wait cursor and the price lookup: both are gone before
        // a notice or the window appears.
        shell::Result<DishCostHistory> history = [&] {
            widgets::WaitCursor wait;
            catalogue::UnitPriceLookup prices(m_store, m_settings);
            return dishCostHistory(m_window->composition().lines(dish->slot), prices, pointOfSaleId,
                                   QDate::currentDate());
        }();
        if (!history) {
            menu::showNotice(menu::dataNotice(history.error()));
            return;
        }
        QString heading = u"%1, выход %2"_s.arg(dish->name, dish->output);
        if (m_window->hasChosenPointOfSale())
            heading += u"; "_s + m_window->pointOfSaleName();
        // The window deletes itself on close, which makes the QPointer null, so the next click
        // creates a new one.
        if (m_shown) {
            m_shown->setHistory(*history, heading);
        } else {
            m_shown = new DishCostHistoryWindow(*history, heading, m_window);
            m_shown->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_shown->show();
        m_shown->raise();
        m_shown->activateWindow();
    }

    menu::MenuWindow *m_window;
    data::DataStore &m_store;
    shell::SettingsStore &m_settings;
    QPointer<DishCostHistoryWindow> m_shown;
};

} // namespace

void attachCostHistory(menu::MenuWindow *window, data::DataStore &store, shell::SettingsStore &settings)
{
    new CostHistoryItem(window, store, settings);
}

} // namespace costing
