#include "costing/MenuCosting.h"

#include "costing/ExportProgressDialog.h"
#include "costing/PriceCorrection.h"
#include "menu/MenuWindow.h"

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
    ctx.pointOfSale = w.pointOfSaleName();
    return ctx;
}

void CorPrice(menu::MenuWindow &w)
{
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
    QObject::connect(w, &menu::MenuWindow::exportMenuWorkbookRequested, w, [w] {
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        Preview_Menu(ctx);
    });
    QObject::connect(w, &menu::MenuWindow::exportSelectedCardsRequested, w, [w] {
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        Calc_Prev(ctx);
    });
    QObject::connect(w, &menu::MenuWindow::exportAllCardsRequested, w, [w] {
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        Calc_Prev_All(ctx);
    });
    QObject::connect(w, &menu::MenuWindow::correctPriceRequested, w, [w] { CorPrice(*w); });
}

menu::MenuWindow *createMenuWindow(data::DataStore &store, shell::SettingsStore &settings)
{
    auto *w = new menu::MenuWindow(store, settings);
    attachCosting(w);
    return w;
}

} // namespace costing
