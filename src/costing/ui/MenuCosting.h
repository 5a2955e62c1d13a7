#pragma once
// The costing of the menu window: its popup items "&Excel" and «Экспорт в PDF» of "&Экспорт
// меню", "&Экспорт калькуляции" and "Экспорт &всей калькуляции", "Корректировка цены", Enter
// and a double click on the menu tree; and the price the tree shows. The window's requests run
// the core commands on its composition and its tree; what they have to say is shown here.

#include "costing/CostingCommands.h"

#include <QObject>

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

class MenuCosting : public QObject
{
    Q_OBJECT
public:
    // Attaches itself to `window`, which owns it.
    MenuCosting(menu::MenuWindow *window, data::DataStore &store, shell::SettingsStore &settings);

    // The menu tree of the window as the commands see it.
    MenuTreeView treeView() const;
    // What an export command of the window works on.
    MenuExportContext exportContext() const;

    // The price of the selected dish corrected; then the tree is rebuilt, the same node
    // selected again and the tree given the focus.
    void correctPrice();

private:
    using ExportCommand = ExportReport (*)(const MenuExportContext &);
    void runExport(ExportCommand command, bool pdf);

    menu::MenuWindow *m_window;
    data::DataStore &m_store;
    shell::SettingsStore &m_settings;
};

// A menu window with the costing attached (the factory of the main menu's "&Меню").
menu::MenuWindow *createMenuWindow(data::DataStore &store, shell::SettingsStore &settings);

} // namespace costing
