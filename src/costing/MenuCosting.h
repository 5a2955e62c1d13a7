#pragma once
// The costing commands of the menu window: its popup items "&Excel" and «Экспорт в PDF» of
// "&Экспорт меню", "&Экспорт калькуляции" and "Экспорт &всей калькуляции", "Корректировка
// цены", and Enter or a double click on the menu tree; and the price the tree shows.

#include "costing/CostingCommands.h"

namespace data {
class DataStore;
}
namespace menu {
class MenuWindow;
}
namespace shell {
class SettingsStore;
}

namespace costing {

// The menu tree of the window as the commands see it.
MenuTreeView menuTreeView(menu::MenuWindow &w);
// What an export command of the window works on.
MenuExportContext exportContext(menu::MenuWindow &w);

// Connects the window's costing requests to the commands.
void attachCosting(menu::MenuWindow *w);
// A menu window with the costing attached (the factory of the main menu's "&Меню").
menu::MenuWindow *createMenuWindow(data::DataStore &store, shell::SettingsStore &settings);

// CorPrice in the window: corrects the price of the selected dish, rebuilds the tree, selects
// the same node again and gives the tree the focus.
void CorPrice(menu::MenuWindow &w);

} // namespace costing
