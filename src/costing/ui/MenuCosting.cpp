/*
 * Connects the menu window's requests to the costing commands. An export request gathers the
 * window's composition, tree, date and point of sale into a context, runs the chosen command on
 * it, and shows the resulting status text and notices in the window. A price correction takes the
 * same tree view, asks for input through a dialog and refreshes the tree if something changed.
 * createMenuWindow puts the window, this object and the cost history item together.
 */
#include "costing/ui/MenuCosting.h"

#include "costing/CardSettings.h"
#include "costing/PriceCorrection.h"
#include "costing/ui/CostHistoryItem.h"
#include "costing/ui/ExportProgressDialog.h"
#include "data/DataStore.h"
#include "menu/MenuWindow.h"
#include "menu/NoticeBox.h"
#include "platform/Dialogs.h"
#include "shell/widgets/WaitCursor.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace costing {

MenuCosting::MenuCosting(menu::MenuWindow *window, data::DataStore &store, shell::SettingsStore &settings)
    : QObject(window), m_window(window), m_store(store), m_settings(settings)
{
    setObjectName(u"MenuCosting"_s);
    // The tree shows the price the card prints.
    window->composition().setPriceRule(cardPriceRule(settings, store.units()));

    using menu::MenuWindow;
    connect(window, &MenuWindow::exportMenuWorkbookRequested, this, [this] { runExport(exportMenuWorkbook, false); });
    connect(window, &MenuWindow::exportSelectedCardsRequested, this, [this] { runExport(exportSelectedCards, false); });
    connect(window, &MenuWindow::exportAllCardsRequested, this, [this] { runExport(exportAllCards, false); });
    // One signal serves the PDF variants of all three exports; the item number selects the
    // command, and a number not listed here does nothing.
    connect(window, &MenuWindow::pdfExportRequested, this, [this](int exportItem) {
        switch (exportItem) {
        case MenuWindow::ExportMenuItem: runExport(exportMenuWorkbook, true); break;
        case MenuWindow::ExportCardItem: runExport(exportSelectedCards, true); break;
        case MenuWindow::ExportAllCardsItem: runExport(exportAllCards, true); break;
        default: break;
        }
    });
    connect(window, &MenuWindow::correctPriceRequested, this, [this] { correctPrice(); });
}

MenuTreeView MenuCosting::treeView() const
{
    return {m_window->menuTreeNodes(), m_window->selectedMenuKey()};
}

MenuExportContext MenuCosting::exportContext() const
{
    MenuExportContext ctx(m_settings, m_store, m_window->composition());
    ctx.tree = treeView();
    ctx.menuDate = m_window->menuDate();
    // Until a point of sale is chosen, the context keeps its default name and id. A negative id is
    // passed on as 0.
    if (m_window->hasChosenPointOfSale()) {
        ctx.pointOfSale = m_window->pointOfSaleName();
        ctx.pointOfSaleId = std::max(0, m_window->pointOfSaleId());
    }
    return ctx;
}

void MenuCosting::runExport(ExportCommand command, bool pdf)
{
    // Declared outside the block so that the report outlives it. The block ends the wait cursor
    // and the progress dialog before the notices are shown, so the user does not answer them under
    // a busy cursor or behind a modal dialog.
    ExportReport report;
    {
        widgets::WaitCursor wait;
        ExportProgressDialog progress(m_window);
        MenuExportContext ctx = exportContext();
        ctx.progress = &progress;
        ctx.pdf = pdf;
        report = command(ctx);
    }
    m_window->showStatusMessage(report.statusText);
    menu::showNotices(report.notices);
}

void MenuCosting::correctPrice()
{
    // Taken before the correction because its selectedKey is needed after the tree has been
    // rebuilt.
    const MenuTreeView view = treeView();
    const PriceCorrection corrected =
        costing::correctPrice(m_window->composition(), view, readCardUnit(m_settings, m_store.units()),
                              [](const PriceQuestion &q) {
                                  return platform::dialogs().input(q.title, q.prompt, q.proposed,
                                                                   platform::InputKind::Decimal);
                              });
    // Notices are shown even when no price changed; the tree is rebuilt only after a change.
    menu::showNotices(corrected.notices);
    if (!corrected.changed)
        return;
    m_window->rebuildMenuTree();
    // The selection is carried over by key, so it can be set only once the rebuilt tree is in
    // place.
    m_window->selectMenuNode(view.selectedKey);
    m_window->focusMenuTree();
}

menu::MenuWindow *createMenuWindow(data::DataStore &store, shell::SettingsStore &settings)
{
    auto *window = new menu::MenuWindow(store, settings);
    // Not kept in a variable: the window is its QObject parent and deletes it.
    new MenuCosting(window, store, settings);
    attachCostHistory(window, store, settings);
    return window;
}

} // namespace costing
