#include "costing/ui/MenuCosting.h"

#include "costing/CardSettings.h"
#include "costing/PriceCorrection.h"
#include "costing/ui/ExportProgressDialog.h"
#include "data/DataStore.h"
#include "menu/KeyedTree.h"
#include "menu/MenuTree.h"
#include "menu/frmMenu.h"
#include "platform/Dialogs.h"
#include "shell/widgets/WaitCursor.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace costing {

MenuCosting::MenuCosting(menu::frmMenu *window, shell::SettingsStore &settings, data::DataStore &store)
    : QObject(window), m_window(window), m_settings(settings), m_store(store)
{
    setObjectName(u"MenuCosting"_s);
    // The tree shows the price the card prints.
    window->composition().setPriceRule(cardPriceRule(settings, store.units()));

    connect(window, &menu::frmMenu::previewMenuRequested, this, [this] { runExport(exportMenuWorkbook, false); });
    connect(window, &menu::frmMenu::calcPrevRequested, this, [this] { runExport(exportSelectedCards, false); });
    connect(window, &menu::frmMenu::calcPrevAllRequested, this, [this] { runExport(exportAllCards, false); });
    connect(window, &menu::frmMenu::pdfExportRequested, this, [this](int exportItem) {
        switch (exportItem) {
        case menu::frmMenu::ItemExportMenu: runExport(exportMenuWorkbook, true); break;
        case menu::frmMenu::ItemExportCalc: runExport(exportSelectedCards, true); break;
        case menu::frmMenu::ItemExportAllCalc: runExport(exportAllCards, true); break;
        default: break;
        }
    });
    connect(window, &menu::frmMenu::corPriceRequested, this, [this] { correctPrice(); });
}

MenuTreeView MenuCosting::treeView() const
{
    MenuTreeView view;
    const menu::KeyedTree &nodes = m_window->menuTree().nodes();
    for (QTreeWidgetItem *item : nodes.nodes())
        view.nodes.append({menu::KeyedTree::keyOf(item), menu::KeyedTree::keyOf(menu::KeyedTree::parentOf(item))});
    view.selectedKey = nodes.selectedKey();
    return view;
}

MenuExportContext MenuCosting::exportContext() const
{
    MenuExportContext ctx(m_settings, m_store, m_window->composition());
    ctx.tree = treeView();
    ctx.menuDate = m_window->menuDate();
    // The window offers its point of sale only through its list for now.
    if (auto *real = m_window->findChild<QComboBox *>(u"cboReal"_s); real && real->currentIndex() >= 0) {
        ctx.pointOfSale = real->currentText();
        ctx.pointOfSaleId = std::max(0, m_window->currentKodReal());
    }
    return ctx;
}

void MenuCosting::runExport(ExportCommand command, bool pdf)
{
    ExportReport report;
    {
        widgets::WaitCursor wait;
        ExportProgressDialog progress(m_window);
        MenuExportContext ctx = exportContext();
        ctx.progress = &progress;
        ctx.pdf = pdf;
        report = command(ctx);
    }
    showMessages(report.messages);
}

void MenuCosting::correctPrice()
{
    const MenuTreeView view = treeView();
    const PriceCorrection corrected =
        costing::correctPrice(m_window->composition(), view, readCardUnit(m_settings, m_store.units()),
                              [](const PriceQuestion &q) { return platform::dialogs().input(q.title, q.prompt, q.proposed); });
    showMessages(corrected.messages);
    if (!corrected.changed)
        return;
    m_window->Generate_Tree_Menu();
    m_window->selectMenuNode(view.selectedKey);
    m_window->trvMenu()->setFocus(Qt::OtherFocusReason);
}

menu::frmMenu *createMenuWindow(shell::SettingsStore &settings, data::DataStore &store)
{
    auto *window = new menu::frmMenu;
    new MenuCosting(window, settings, store);
    return window;
}

} // namespace costing
