#pragma once
// The costing commands of the menu window: its popup items "&Excel" and «Экспорт в PDF» of
// "&Экспорт меню", "&Экспорт калькуляции" and "Экспорт &всей калькуляции", "Корректировка
// цены", and Enter or a double click on the menu tree; and the price the tree shows.

#include "costing/CostingCommands.h"

namespace menu {
class frmMenu;
}

namespace costing {

// The menu tree of the window as the commands see it.
MenuTreeView menuTreeView(menu::frmMenu &w);
// What an export command of the window works on.
MenuExportContext exportContext(menu::frmMenu &w);

// Connects the window's costing requests to the commands.
void attachCosting(menu::frmMenu *w);
// A menu window with the costing attached (the factory of the main menu's "&Меню").
menu::frmMenu *createMenuWindow();

// CorPrice in the window: corrects the price of the selected dish, rebuilds the tree, selects
// the same node again and gives the tree the focus.
void CorPrice(menu::frmMenu &w);

} // namespace costing
