/*
 * Connects the menu window's requests to the export and price commands. Each export request reads
 * the window's state anew, so it works on the tree, date and point of sale of that moment.
 */
#include "costing/MenuCosting.h"

#include "costing/ExportProgressDialog.h"
#include "costing/PriceCorrection.h"
#include "menu/MenuWindow.h"

#include <algorithm>

namespace costing {

MenuTreeView menuTreeView(menu::MenuWindow &w)
{
    return {w.menuTreeNodes(), w.selectedMenuKey()};
}

MenuExportContext exportContext(menu::MenuWindow &w)
{
    MenuExportContext ctx;
    ctx.composition = &w.composition();
    ctx.tree = menuTreeView(w);
    ctx.menuDate = w.menuDate();
    // Without a chosen point of sale the name stays empty and the ID 0; a negative ID is also
    // turned into 0.
    if (w.hasChosenPointOfSale()) {
        ctx.pointOfSale = w.pointOfSaleName();
        ctx.pointOfSaleId = std::max(0, w.pointOfSaleId());
    }
    return ctx;
}

void CorPrice(menu::MenuWindow &w)
{
    // Taken before the correction, because the selected key is needed after the tree is rebuilt to
    // select the same node again. When nothing was corrected, the tree is left alone.
    const MenuTreeView view = menuTreeView(w);
    if (!CorPrice(w.composition(), view))
        return;
    w.rebuildMenuTree();
    w.selectMenuNode(view.selectedKey);
    w.focusMenuTree();
}

void attachCosting(menu::MenuWindow *w)
{
    if (!w)
        return;
    // The tree shows the price the card prints.
    w->composition().setPriceRule(cardPrice);
    auto run = [w](QStringList (*command)(const MenuExportContext &), bool pdf) {
        // Lives on the stack for the whole command, which reaches it through a plain pointer in
        // the context; its destructor removes a dialog still open.
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        ctx.pdf = pdf;
        command(ctx);
    };
    // The window is also the connection's context object, so the lambda holding its pointer is
    // disconnected when the window is destroyed.
    QObject::connect(w, &menu::MenuWindow::exportMenuWorkbookRequested, w, [run] { run(Preview_Menu, false); });
    QObject::connect(w, &menu::MenuWindow::exportSelectedCardsRequested, w, [run] { run(Calc_Prev, false); });
    QObject::connect(w, &menu::MenuWindow::exportAllCardsRequested, w, [run] { run(Calc_Prev_All, false); });
    QObject::connect(w, &menu::MenuWindow::pdfExportRequested, w, [run](int exportItem) {
        switch (exportItem) {
        case menu::MenuWindow::ExportMenuItem: run(Preview_Menu, true); break;
        case menu::MenuWindow::ExportCardItem: run(Calc_Prev, true); break;
        case menu::MenuWindow::ExportAllCardsItem: run(Calc_Prev_All, true); break;
        default: break;
        }
    });
    QObject::connect(w, &menu::MenuWindow::correctPriceRequested, w, [w] { CorPrice(*w); });
}

menu::MenuWindow *createMenuWindow(data::DataStore &store, shell::SettingsStore &settings)
{
    // Nothing here keeps or deletes the window; that is left to the caller, who receives it with
    // the costing already connected.
    auto *w = new menu::MenuWindow(store, settings);
    attachCosting(w);
    return w;
}

} // namespace costing
