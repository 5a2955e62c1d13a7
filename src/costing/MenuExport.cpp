// The menu command: one workbook per variant that has dishes, the dishes grouped by their
// recipe base, with their outputs and prices, the count and the total under the list.
#include "costing/CostingCommands.h"

#include "costing/CardSettings.h"
#include "costing/DocumentError.h"
#include "costing/ExportProgress.h"
#include "costing/ExportRun.h"
#include "costing/MenuSheet.h"
#include "costing/RecipeOutput.h"
#include "data/DataStore.h"
#include "platform/Workbook.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

// The width of a column the template does not size, in characters.
constexpr double kDefaultColumnWidth = 8.43;

// A text for a place the template marks by a defined name, above the dish list; a template
// without the name simply has no such place, and a layout that starts the list at or above it
// keeps the list's rows to itself.
void writeAtName(platform::Workbook &wb, const QString &name, const QString &text, int firstListRow)
{
    if (const std::optional<platform::CellRange> at = wb.namedRange(name); at && at->row1 < firstListRow)
        wb.setString(at->row1, at->col1, text);
}

// The count of the dishes and the sum of their prices under the list, with a line above.
void writeTotals(platform::Workbook &wb, const shell::MenuLayout &l, int row, int dishes, double total)
{
    wb.setString(row, l.nameColumn, u"Всего блюд: %1"_s.arg(dishes));
    wb.setBold(row, l.nameColumn);
    const QString column = platform::columnName(l.priceColumn);
    wb.setFormula(row, l.priceColumn, u"SUM(%1%2:%1%3)"_s.arg(column).arg(l.firstRow).arg(row - 1), shell::roundMoney(total));
    wb.setNumberFormat(row, l.priceColumn, u"0.00"_s);
    wb.setBold(row, l.priceColumn);
    const int from = std::min({l.firstColumn, l.nameColumn, l.outColumn, l.priceColumn});
    const int to = std::max({l.firstColumn, l.nameColumn, l.outColumn, l.priceColumn});
    for (int col = from; col <= to; ++col)
        wb.setEdge(row, col, platform::Edge::Top, platform::BorderLine::Thin);
}

// A merged area shows only its first cell. Where the layout puts the list on cells the template
// merges, every merged area in which the list writes another cell is split first, so that
// nothing written is hidden; one whose first cell alone is written keeps its look.
void uncoverListCells(platform::Workbook &wb, const shell::MenuLayout &l, const QList<MenuSheetLine> &lines)
{
    if (lines.isEmpty())
        return;
    QList<std::pair<int, int>> cells;
    for (const MenuSheetLine &line : lines) {
        if (line.isGroup) {
            cells.append({line.row, l.nameColumn});
        } else {
            for (const int col : {l.firstColumn, l.nameColumn, l.outColumn, l.priceColumn})
                cells.append({line.row, col});
        }
    }
    const int totalsRow = lines.last().row + 1;
    cells.append({totalsRow, l.nameColumn});
    cells.append({totalsRow, l.priceColumn});
    for (const platform::CellRange &merged : wb.mergedRanges()) {
        const bool hides = std::any_of(cells.cbegin(), cells.cend(), [&](const std::pair<int, int> &cell) {
            const auto [row, col] = cell;
            return merged.contains(row, col) && (row != merged.row1 || col != merged.col1);
        });
        if (hides)
            wb.unmerge(merged);
    }
}

// A number wider than its column shows as "###": the price column grows to its widest amount.
void fitPriceColumn(platform::Workbook &wb, const shell::MenuLayout &l, const QList<MenuSheetLine> &lines,
                    double total)
{
    qsizetype widest = shell::formatAmount(total).size();
    for (const MenuSheetLine &line : lines)
        widest = std::max(widest, shell::formatAmount(line.price).size());
    const double needed = double(widest) + 2; // characters, with the cell's margins
    if (wb.columnWidth(l.priceColumn).value_or(kDefaultColumnWidth) < needed)
        wb.setColumnWidth(l.priceColumn, needed);
}

} // namespace

ExportReport exportMenuWorkbook(const MenuExportContext &ctx)
{
    ExportRun run(ctx, ExportedDocuments::Menus);
    if (!run.begin())
        return run.finish();
    const model::Composition &c = ctx.composition;

    QList<int> variants;
    for (int m = 1; m <= c.variantCount(); ++m) {
        if (ctx.tree.variantHasNodes(m) && !c.dishes(m).isEmpty())
            variants << m;
    }

    QString templatePath;
    if (!variants.isEmpty()) {
        const auto found = templateFile(ctx.store, u"menucalc.xltx"_s);
        if (!found) {
            run.say(documentError(found.error().text));
            variants.clear();
        } else if (!QFileInfo::exists(*found)) {
            run.say(menu::errorBoxNotice(u"Нет шаблона меню: "_s + *found, u"frmMenu"_s, u"Preview_Menu"_s));
            variants.clear();
        } else {
            templatePath = *found;
        }
    }

    const shell::CardRequisites requisites = ctx.settings.cardRequisites();
    const CardUnit unit = readCardUnit(ctx.settings, ctx.store.units());
    // Its own reader, asking no question: an output that cannot be read is the menu's.
    data::RecipeRepository recipes(ctx.store.recipeDatabase(), ctx.store.recipes().tableName(),
                                   ctx.store.recipes().codeOffset());
    const shell::MenuLayout &l = ctx.layout;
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
            run.say(documentError(error));
            continue;
        }
        // A cell the workbook refuses is skipped; the rest of the menu is still written.
        writeAtName(wb, u"MenuOrganization"_s, requisites.organisation, l.firstRow);
        writeAtName(wb, u"MenuVariant"_s, variantName, l.firstRow);
        writeAtName(wb, u"MenuDate"_s, ctx.menuDate.toString(u"dd.MM.yyyy"_s), l.firstRow);
        writeAtName(wb, u"MenuPoint"_s, ctx.pointOfSale, l.firstRow);
        const QList<MenuSheetLine> lines = menuSheetLines(c, m, l, unit);
        uncoverListCells(wb, l, lines);
        int dishes = 0;
        double total = 0;
        for (const MenuSheetLine &line : lines) {
            if (line.isGroup) {
                wb.setString(line.row, l.nameColumn, line.name);
                wb.setBold(line.row, l.nameColumn, l.boldGroups);
                continue;
            }
            wb.setTextFormula(line.row, l.firstColumn, line.numberText);
            wb.setString(line.row, l.nameColumn, line.name);
            wb.setString(line.row, l.outColumn, printedOutput(line.output, recipeOutputText(recipes, line.group, line.name)));
            wb.setNumber(line.row, l.priceColumn, line.price);
            wb.setNumberFormat(line.row, l.priceColumn, u"0.00"_s);
            ++dishes;
            total += line.price;
        }
        if (!lines.isEmpty()) {
            writeTotals(wb, l, lines.last().row + 1, dishes, total);
            fitPriceColumn(wb, l, lines, total);
        }
        const QString path = run.session().reservePath(menuFileName(variantName, ctx.menuDate));
        if (!wb.save(path, &error)) {
            run.say(documentError(error));
            continue;
        }
        run.wrote(path);
    }
    if (ctx.progress)
        ctx.progress->end();
    run.addPdfs();
    return run.finish();
}

} // namespace costing
