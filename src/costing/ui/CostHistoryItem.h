#pragma once
// The menu window's popup item «Динамика стоимости»: enabled while a dish is selected in the
// menu tree, it prices that dish's lines (the masses the menu holds, the window's point of sale)
// month by month and shows the figures in a DishCostHistoryWindow.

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

// The number of the item in the window's popup.
inline constexpr int kCostHistoryItem = 18;

// Adds the item to the popup of `window`.
void attachCostHistory(menu::MenuWindow *window, data::DataStore &store, shell::SettingsStore &settings);

} // namespace costing
