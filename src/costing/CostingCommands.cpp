#include "costing/CostingCommands.h"

#include "costing/CostingCard.h"
#include "costing/DocumentOutput.h"
#include "costing/ExportProgress.h"
#include "costing/MenuSheet.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "shell/ErrorBox.h"
#include "shell/Helpers.h"
#include "shell/WaitCursor.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace costing {

namespace {

// A text for a place the template marks by a defined name, above the dish list; a template
// without the name simply has no such place, and a layout that starts the list at or above it
// keeps the list's rows to itself.
void writeAtName(platform::Workbook &wb, const QString &name, const QString &text, int firstListRow)
{
    if (const std::optional<platform::CellRange> at = wb.namedRange(name); at && at->row1 < firstListRow)
        wb.setString(at->row1, at->col1, text);
}

void needSelection()
{
    platform::showMessage(QStringLiteral("Меню"), QStringLiteral("Необходимо выделить рецептуры"),
                          platform::Icon::Information);
}

CardRequest requestOf(const model::MenuDish &dish)
{
    return {dish.slot, dish.markupPercent, dish.name};
}

QStringList makeCards(const MenuExportContext &ctx, const QList<CardRequest> &cards)
{
    QStringList written;
    shell::WaitCursor wait;
    if (ctx.progress)
        ctx.progress->begin(int(cards.size()));
    for (int i = 0; i < cards.size(); ++i) {
        const CardRequest &card = cards[i];
        if (ctx.progress && !ctx.progress->step(i, card.dishName))
            break;
        const QString path = Preview_Calc(*ctx.composition, card.lngBl, ctx.menuDate, card.dDopNac,
                                          ctx.pointOfSale, card.dishName);
        if (!path.isEmpty())
            written << path;
    }
    if (ctx.progress)
        ctx.progress->end();
    return written;
}

bool variantHasNodes(const MenuTreeView &tree, int m)
{
    const QString key = menu::variantKey(m);
    return std::any_of(tree.nodes.cbegin(), tree.nodes.cend(),
                       [&](const menu::MenuTreeNode &n) { return n.parentKey == key; });
}

} // namespace

QString calcTemplatePath()
{
    return shell::appState().templatesPath() + QStringLiteral("/calc.xltx");
}

QString menuTemplatePath()
{
    return shell::appState().templatesPath() + QStringLiteral("/menucalc.xltx");
}

QList<CardRequest> cardsOfTree(const model::Composition &c, const MenuTreeView &tree)
{
    QList<CardRequest> cards;
    for (const menu::MenuTreeNode &node : tree.nodes) {
        if (!menu::isBl(node.key))
            continue;
        const QString variantKey = tree.grandparentOf(node.key);
        const int m = menu::FIndex(variantKey);
        const int v = shell::LastNumOfKey(variantKey);
        if (!c.hasVariant(m))
            continue;
        for (const model::MenuDish &dish : c.dishes(m)) {
            if (menu::dishKey(v, dish.slot) == node.key)
                cards << requestOf(dish);
        }
    }
    return cards;
}

QString Preview_Calc(const model::Composition &c, int lngBl, const QDate &datDate, double dDopNac,
                     const QString &pointOfSale, const QString &dishName)
{
    const QString templatePath = calcTemplatePath();
    if (!QFileInfo::exists(templatePath)) {
        shell::ShowErr(QStringLiteral("Нет шаблона калькуляции"), QStringLiteral("frmMenu"),
                       QStringLiteral("Preview_Calc"), 0);
        return QString();
    }
    // Called on its own, the card is its own session.
    const bool ownSession = !excelSession().isActive();
    if (ownSession && !StartExcel())
        return QString();

    const QList<model::DishLine> &lines = c.lines(lngBl);
    QString name = dishName;
    if (name.isEmpty() && !lines.isEmpty())
        name = lines.first().dishName;

    CardInput in;
    in.lines = lines;
    in.date = datDate;
    in.dDopNac = dDopNac;
    in.pointOfSale = pointOfSale;
    in.settings = readCardSettings();

    const QString path = excelSession().reservePath(cardFileName(name, datDate));
    const bool saved = fillCostingCard(in, templatePath, path);
    if (saved)
        excelSession().addWritten(path);
    if (ownSession)
        ShowExcel();
    return saved ? path : QString();
}

QStringList Calc_Prev(const MenuExportContext &ctx)
{
    const QString key = ctx.tree.selectedKey;
    if (key.isEmpty()) {
        needSelection();
        return {};
    }
    if (!ctx.composition)
        return {};
    const model::Composition &c = *ctx.composition;

    if (menu::isBl(key)) {
        if (!StartExcel())
            return {};
        const int m = shell::FirstNumOfKey(key);
        const int k = shell::LastNumOfKey(key);
        const int position = c.findDishBySlot(m, k);
        QStringList written;
        if (position == 0)
            needSelection();
        else
            written = makeCards(ctx, {requestOf(c.dishes(m)[position - 1])});
        ShowExcel();
        return written;
    }
    if (menu::isSMenu(key)) {
        platform::showMessage(QStringLiteral("Себестой"), QStringLiteral("Просмотр группы недоступен"));
        return {};
    }
    if (menu::isMMenu(key)) {
        if (!StartExcel())
            return {};
        const int m = shell::FirstNumOfKey(key);
        QList<CardRequest> cards;
        for (const model::MenuDish &dish : c.dishes(m))
            cards << requestOf(dish);
        const QStringList written = makeCards(ctx, cards);
        ShowExcel();
        return written;
    }
    return {};
}

QStringList Calc_Prev_All(const MenuExportContext &ctx)
{
    if (!ctx.composition || !StartExcel())
        return {};
    const QStringList written = makeCards(ctx, cardsOfTree(*ctx.composition, ctx.tree));
    ShowExcel();
    return written;
}

QStringList Preview_Menu(const MenuExportContext &ctx)
{
    shell::WaitCursor wait;
    if (!ctx.composition || !StartExcel())
        return {};
    const model::Composition &c = *ctx.composition;

    QList<int> variants;
    for (int m = 1; m <= c.variantCount(); ++m) {
        if (variantHasNodes(ctx.tree, m) && !c.dishes(m).isEmpty())
            variants << m;
    }

    QStringList written;
    const QString templatePath = menuTemplatePath();
    if (!variants.isEmpty() && !QFileInfo::exists(templatePath)) {
        shell::ShowErr(QStringLiteral("Нет шаблона меню: ") + templatePath, QStringLiteral("frmMenu"),
                       QStringLiteral("Preview_Menu"), 0);
        variants.clear();
    }

    if (ctx.progress)
        ctx.progress->begin(int(variants.size()));
    for (int i = 0; i < variants.size(); ++i) {
        const int m = variants[i];
        const QString variantName = c.variantName(m);
        if (ctx.progress && !ctx.progress->step(i, variantName))
            break;
        platform::Workbook wb;
        QString error;
        if (!wb.open(templatePath, &error)) {
            reportCardError(error);
            continue;
        }
        // A cell the workbook refuses is skipped; the rest of the menu is still written.
        const shell::LayoutParams &l = ctx.layout;
        writeAtName(wb, QStringLiteral("MenuDate"), ctx.menuDate.toString(QStringLiteral("dd.MM.yyyy")), l.firstRow);
        writeAtName(wb, QStringLiteral("MenuPoint"), ctx.pointOfSale, l.firstRow);
        for (const MenuSheetLine &line : menuSheetLines(c, m, l)) {
            if (line.isGroup) {
                wb.setString(line.row, l.nameColumn, line.name);
                wb.setBold(line.row, l.nameColumn, l.boldGroups);
                continue;
            }
            wb.setTextFormula(line.row, l.firstColumn, line.numberText);
            wb.setString(line.row, l.nameColumn, line.name);
            wb.setString(line.row, l.outColumn, line.out);
            wb.setString(line.row, l.priceColumn, line.price);
        }
        const QString path = excelSession().reservePath(menuFileName(variantName, ctx.menuDate));
        if (!wb.save(path, &error)) {
            reportCardError(error);
            continue;
        }
        excelSession().addWritten(path);
        written << path;
    }
    if (ctx.progress)
        ctx.progress->end();
    ShowExcel();
    return written;
}

} // namespace costing
