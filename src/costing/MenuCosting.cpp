#include "costing/MenuCosting.h"

#include "costing/ExportProgressDialog.h"
#include "costing/PriceCorrection.h"
#include "menu/KeyedTree.h"
#include "menu/MenuTree.h"
#include "menu/frmMenu.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace costing {

MenuTreeView menuTreeView(menu::frmMenu &w)
{
    MenuTreeView view;
    const menu::KeyedTree &nodes = w.menuTree().nodes();
    for (QTreeWidgetItem *item : nodes.nodes()) {
        menu::MenuTreeNode n;
        n.key = menu::KeyedTree::keyOf(item);
        n.text = item->text(0);
        n.parentKey = menu::KeyedTree::keyOf(menu::KeyedTree::parentOf(item));
        view.nodes << n;
    }
    view.selectedKey = nodes.selectedKey();
    return view;
}

MenuExportContext exportContext(menu::frmMenu &w)
{
    MenuExportContext ctx;
    ctx.composition = &w.composition();
    ctx.tree = menuTreeView(w);
    ctx.menuDate = w.menuDate();
    if (auto *real = w.findChild<QComboBox *>(QStringLiteral("cboReal")))
        ctx.pointOfSale = real->currentText();
    return ctx;
}

void CorPrice(menu::frmMenu &w)
{
    const MenuTreeView view = menuTreeView(w);
    if (!CorPrice(w.composition(), view))
        return;
    w.Generate_Tree_Menu();
    w.selectMenuNode(view.selectedKey);
    w.trvMenu()->setFocus(Qt::OtherFocusReason);
}

void attachCosting(menu::frmMenu *w)
{
    if (!w)
        return;
    QObject::connect(w, &menu::frmMenu::previewMenuRequested, w, [w] {
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        Preview_Menu(ctx);
    });
    QObject::connect(w, &menu::frmMenu::calcPrevRequested, w, [w] {
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        Calc_Prev(ctx);
    });
    QObject::connect(w, &menu::frmMenu::calcPrevAllRequested, w, [w] {
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        Calc_Prev_All(ctx);
    });
    QObject::connect(w, &menu::frmMenu::corPriceRequested, w, [w] { CorPrice(*w); });
}

menu::frmMenu *createMenuWindow()
{
    auto *w = new menu::frmMenu;
    attachCosting(w);
    return w;
}

} // namespace costing
