#include "costing/MenuCosting.h"

#include "costing/ExportProgressDialog.h"
#include "costing/PriceCorrection.h"
#include "menu/KeyedTree.h"
#include "menu/MenuTree.h"
#include "menu/frmMenu.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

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
    if (auto *real = w.findChild<QComboBox *>(QStringLiteral("cboReal")); real && real->currentIndex() >= 0) {
        ctx.pointOfSale = real->currentText();
        ctx.pointOfSaleId = std::max(0, w.currentKodReal());
    }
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
    // The tree shows the price the card prints.
    w->composition().setPriceRule(cardPrice);
    auto run = [w](QStringList (*command)(const MenuExportContext &), bool pdf) {
        ExportProgressDialog progress(w);
        MenuExportContext ctx = exportContext(*w);
        ctx.progress = &progress;
        ctx.pdf = pdf;
        command(ctx);
    };
    QObject::connect(w, &menu::frmMenu::previewMenuRequested, w, [run] { run(Preview_Menu, false); });
    QObject::connect(w, &menu::frmMenu::calcPrevRequested, w, [run] { run(Calc_Prev, false); });
    QObject::connect(w, &menu::frmMenu::calcPrevAllRequested, w, [run] { run(Calc_Prev_All, false); });
    QObject::connect(w, &menu::frmMenu::pdfExportRequested, w, [run](int exportItem) {
        switch (exportItem) {
        case menu::frmMenu::ItemExportMenu: run(Preview_Menu, true); break;
        case menu::frmMenu::ItemExportCalc: run(Calc_Prev, true); break;
        case menu::frmMenu::ItemExportAllCalc: run(Calc_Prev_All, true); break;
        default: break;
        }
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
