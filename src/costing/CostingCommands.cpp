/*
 * Turns the menu's selection into costing cards and menu sheets saved as workbooks, with PDFs on
 * request. The commands start the output session, collect the dishes to write, save each workbook
 * under a path reserved in the session and register it there, and finish with ShowExcel. Cards go
 * through makeCards, which fills one common book or calls Preview_Calc for each card; Preview_Calc
 * opens a session of its own only when none is active. Card numbers are committed only after the
 * workbook holding them is saved.
 */
#include "costing/CostingCommands.h"

#include "costing/CardNumbers.h"
#include "costing/CostingCard.h"
#include "costing/DocumentOutput.h"
#include "costing/ExportProgress.h"
#include "costing/MenuSheet.h"
#include "costing/RecipeOutput.h"
#include "data/Cursor.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookConvert.h"
#include "shell/ErrorBox.h"
#include "shell/Helpers.h"
#include "shell/Settings.h"
#include "shell/WaitCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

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
    // Filled by position: the slot becomes lngBl, the mark-up dDopNac.
    return {dish.slot, dish.markupPercent, dish.name};
}

void missingCardTemplate()
{
    shell::ShowErr(QStringLiteral("Нет шаблона калькуляции"), QStringLiteral("frmMenu"), QStringLiteral("Preview_Calc"), 0);
}

// What one card holds besides the settings: its lines, the output as printed, its number
// (from `numbers`). A number the database cannot give is reported once per command.
CardInput cardInputFor(const model::Composition &c, const CardRequest &card, const QDate &date,
                       const QString &pointOfSale, int pointOfSaleId, const CardSettings &settings,
                       CardNumberBatch &numbers)
{
    CardInput in;
    in.lines = c.lines(card.lngBl);
    in.date = date;
    in.dDopNac = card.dDopNac;
    in.pointOfSale = pointOfSale;
    in.settings = settings;
    // Needs in.lines already set, since the fallback name is taken from the first line.
    in.dishName = card.dishName.isEmpty() ? cardDishName(in) : card.dishName;
    // A slot without lines leaves here, before an output is looked up or a number asked for.
    if (in.lines.isEmpty())
        return in;
    const model::DishLine &first = in.lines.first();
    in.output = printedOutput(first.output, recipeOutputText(data::DB_Database(data::kConnBl), first.recipeBaseName,
                                                             first.dishName));
    if (!numbers.isAvailable()) // filled without a data root: a line for the number
        return in;
    QString why;
    // The number is requested under the first line's dish name and output, not under
    // card.dishName, which the caller may have set differently.
    in.number = numbers.number({first.dishName, first.output, pointOfSaleId, date}, &why);
    if (!in.number && excelSession().firstReport(QStringLiteral("number")))
        reportCardError(QStringLiteral("номер калькуляции не получен, оставлена строка для номера: ") + why);
    return in;
}

// With ctx.pdf, the PDF of every workbook written; the PDFs are what the session opens. Says so
// when LibreOffice is missing or a conversion fails.
QStringList withPdfs(const MenuExportContext &ctx, const QStringList &workbooks)
{
    // Without PDFs the list comes back unchanged; otherwise it is the workbooks followed by the
    // PDFs.
    if (!ctx.pdf || workbooks.isEmpty())
        return workbooks;
    shell::WaitCursor wait;
    const platform::PdfConversion pdf = platform::convertToPdf(workbooks);
    if (pdf.noLibreOffice) {
        platform::showMessage(QStringLiteral("Себестой"),
                              QStringLiteral("PDF не записаны: не установлен LibreOffice (программа soffice).\n"
                                             "Книги записаны в папку ")
                                  + QDir::toNativeSeparators(excelSession().folder()),
                              platform::Icon::Warning);
    } else if (!pdf.failures.isEmpty()) {
        platform::showMessage(QStringLiteral("Себестой"),
                              QStringLiteral("Не удалось записать PDF:\n") + pdf.failures.join(u'\n'),
                              platform::Icon::Error);
    }
    // PDFs that did get written are registered even when others failed.
    for (const QString &path : pdf.written)
        excelSession().addWritten(path);
    // With no PDF written the session is not redirected, so it keeps the workbooks.
    if (!pdf.written.isEmpty())
        excelSession().openInstead(pdf.written);
    return workbooks + pdf.written;
}

// Writes the cards and returns the paths written. One book is made only for two or more cards; a
// single card takes the other way even with oneBook set. The session must already be active, or
// each Preview_Calc below would start and show its own.
QStringList makeCards(const MenuExportContext &ctx, const QList<CardRequest> &cards)
{
    QStringList written;
    shell::WaitCursor wait;
    if (ctx.oneBook && cards.size() > 1) {
        const QString templatePath = calcTemplatePath();
        if (!QFileInfo::exists(templatePath)) {
            missingCardTemplate();
            return {};
        }
        const CardSettings settings = readCardSettings();
        // One batch serves every card of the book, so its numbers are committed together or not at
        // all.
        CardNumberBatch numbers(data::DB_Database(data::kConnMain));
        QList<CardInput> inputs;
        for (const CardRequest &card : cards)
            inputs << cardInputFor(*ctx.composition, card, ctx.menuDate, ctx.pointOfSale, ctx.pointOfSaleId, settings,
                                   numbers);
        const QString path = excelSession().reservePath(cardsBookFileName(ctx.pointOfSale, ctx.menuDate));
        if (ctx.progress)
            ctx.progress->begin(int(cards.size()));
        // A false answer from the progress step stops the book, and then nothing is saved; without
        // a progress object filling runs to the end.
        const bool saved = fillCostingBook(inputs, templatePath, path, nullptr, [&](int i) {
            return !ctx.progress || ctx.progress->step(i, cards[i].dishName);
        });
        if (ctx.progress)
            ctx.progress->end();
        if (saved) {
            numbers.commit();
            excelSession().addWritten(path);
            written << path;
        }
        return withPdfs(ctx, written);
    }
    if (ctx.progress)
        ctx.progress->begin(int(cards.size()));
    for (int i = 0; i < cards.size(); ++i) {
        const CardRequest &card = cards[i];
        // Unlike the book, stopping here keeps the cards already written, and they still go on to
        // the PDF step.
        if (ctx.progress && !ctx.progress->step(i, card.dishName))
            break;
        const QString path = Preview_Calc(*ctx.composition, card.lngBl, ctx.menuDate, card.dDopNac,
                                          ctx.pointOfSale, card.dishName, ctx.pointOfSaleId);
        // An empty path means this card was not written; the loop goes on with the next.
        if (!path.isEmpty())
            written << path;
    }
    if (ctx.progress)
        ctx.progress->end();
    return withPdfs(ctx, written);
}

// True when some tree node hangs directly under the variant's key.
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

// Cards come out in the order of the tree's nodes, not of the composition. A dish node finds its
// variant two levels up, and a node that matches no dish there yields no card.
QList<CardRequest> cardsOfTree(const model::Composition &c, const MenuTreeView &tree)
{
    QList<CardRequest> cards;
    for (const menu::MenuTreeNode &node : tree.nodes) {
        if (!menu::isBl(node.key))
            continue;
        const QString variantKey = tree.grandparentOf(node.key);
        // Two numbers from the same key with different uses: m looks the variant up in the
        // composition, v rebuilds the dish keys of the tree.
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

bool oneBookSetting()
{
    const QString v = shell::Param_Get(shell::SectionDocuments, oneBookKey(), QStringLiteral("False")).trimmed();
    // " true " and "1" switch it on; any other text, such as "yes", leaves it off, as does a
    // setting that was never stored.
    return v.compare(u"True", Qt::CaseInsensitive) == 0 || v == u"1";
}

double cardPrice(const QList<model::DishLine> &lines, double sv)
{
    // Uses the same cardFigures as the card itself, with the unit read afresh on each call.
    return cardFigures(lines, sv, readCardUnit(data::DB_Database(data::kConnMain))).R;
}

// Writes one card and returns its path, or an empty string when the template is missing, the
// session does not start or the save fails.
QString Preview_Calc(const model::Composition &c, int lngBl, const QDate &datDate, double dDopNac,
                     const QString &pointOfSale, const QString &dishName, int pointOfSaleId)
{
    const QString templatePath = calcTemplatePath();
    // Checked before the session starts, so a missing template leaves no session open.
    if (!QFileInfo::exists(templatePath)) {
        missingCardTemplate();
        return QString();
    }
    // Called on its own, the card is its own session.
    const bool ownSession = !excelSession().isActive();
    if (ownSession && !StartExcel())
        return QString();

    CardNumberBatch numbers(data::DB_Database(data::kConnMain));
    const CardInput in = cardInputFor(c, {lngBl, dDopNac, dishName}, datDate, pointOfSale, pointOfSaleId,
                                      readCardSettings(), numbers);
    const QString path = excelSession().reservePath(cardFileName(in.dishName, datDate));
    const bool saved = fillCostingCard(in, templatePath, path);
    if (saved) {
        numbers.commit();
        excelSession().addWritten(path);
    }
    // Runs after a failed save too, so that a session started here is also finished here.
    if (ownSession)
        ShowExcel();
    return saved ? path : QString();
}

// The kind of the selected key decides: a dish gives one card, a variant a card for each of its
// dishes, a group only a message. The session is started inside the branches that write, so the
// others leave none behind.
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
        // Positions count from 1 and 0 means not found, hence the minus one when indexing below.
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
    // The composition is tested first, so without one no session is started.
    if (!ctx.composition || !StartExcel())
        return {};
    const QStringList written = makeCards(ctx, cardsOfTree(*ctx.composition, ctx.tree));
    ShowExcel();
    return written;
}

// Writes one workbook for each variant and returns the paths. A variant that fails to open or save
// is reported and skipped, and the others are still written.
QStringList Preview_Menu(const MenuExportContext &ctx)
{
    shell::WaitCursor wait;
    if (!ctx.composition || !StartExcel())
        return {};
    const model::Composition &c = *ctx.composition;

    QList<int> variants;
    for (int m = 1; m <= c.variantCount(); ++m) {
        // A variant must have nodes in the tree as well as dishes in the composition; otherwise it
        // gets no workbook.
        if (variantHasNodes(ctx.tree, m) && !c.dishes(m).isEmpty())
            variants << m;
    }

    QStringList written;
    const QString templatePath = menuTemplatePath();
    if (!variants.isEmpty() && !QFileInfo::exists(templatePath)) {
        shell::ShowErr(QStringLiteral("Нет шаблона меню: ") + templatePath, QStringLiteral("frmMenu"),
                       QStringLiteral("Preview_Menu"), 0);
        // With the list emptied the loop does nothing, yet progress and session are still closed
        // in the usual way. The missing template is thus reported once, not per variant.
        variants.clear();
    }

    const CardRequisites requisites = CardRequisites::read();
    const CardUnit unit = readCardUnit(data::DB_Database(data::kConnMain));
    if (ctx.progress)
        ctx.progress->begin(int(variants.size()));
    for (int i = 0; i < variants.size(); ++i) {
        const int m = variants[i];
        const QString variantName = c.variantName(m);
        if (ctx.progress && !ctx.progress->step(i, variantName))
            break;
        // Opened anew from the template each time, so no rows of the previous variant carry over.
        platform::Workbook wb;
        QString error;
        if (!wb.open(templatePath, &error)) {
            reportCardError(error);
            continue;
        }
        // A cell the workbook refuses is skipped; the rest of the menu is still written.
        const shell::LayoutParams &l = ctx.layout;
        writeAtName(wb, QStringLiteral("MenuOrganization"), requisites.OrgName, l.firstRow);
        writeAtName(wb, QStringLiteral("MenuVariant"), variantName, l.firstRow);
        writeAtName(wb, QStringLiteral("MenuDate"), ctx.menuDate.toString(QStringLiteral("dd.MM.yyyy")), l.firstRow);
        writeAtName(wb, QStringLiteral("MenuPoint"), ctx.pointOfSale, l.firstRow);
        const QList<MenuSheetLine> lines = menuSheetLines(c, m, l, unit);
        int dishes = 0;
        double total = 0;
        for (const MenuSheetLine &line : lines) {
            // A group row gets only its name; it is not counted as a dish and adds nothing to the
            // total.
            if (line.isGroup) {
                wb.setString(line.row, l.nameColumn, line.name);
                wb.setBold(line.row, l.nameColumn, l.boldGroups);
                continue;
            }
            wb.setTextFormula(line.row, l.firstColumn, line.numberText);
            wb.setString(line.row, l.nameColumn, line.name);
            wb.setString(line.row, l.outColumn,
                         printedOutput(line.out, recipeOutputText(data::DB_Database(data::kConnBl), line.group, line.name)));
            wb.setNumber(line.row, l.priceColumn, line.price);
            wb.setNumberFormat(line.row, l.priceColumn, QStringLiteral("0.00"));
            ++dishes;
            total += line.price;
        }
        // Under the list: how many dishes and what they cost together.
        if (!lines.isEmpty()) {
            // Relies on the lines being in row order. With a first row of 10 and a last line on
            // row 24, the total stands on row 25 and sums rows 10 to 24.
            const int row = lines.last().row + 1;
            wb.setString(row, l.nameColumn, QStringLiteral("Всего блюд: %1").arg(dishes));
            wb.setBold(row, l.nameColumn);
            const QString column = platform::columnName(l.priceColumn);
            // The total added up above, rounded, is handed over together with the formula.
            wb.setFormula(row, l.priceColumn,
                          QStringLiteral("SUM(%1%2:%1%3)").arg(column).arg(l.firstRow).arg(row - 1), roundMoney(total));
            wb.setNumberFormat(row, l.priceColumn, QStringLiteral("0.00"));
            wb.setBold(row, l.priceColumn);
            // The layout may put the columns in any order: 2, 1, 5 and 6 give a border from column
            // 1 to 6, including the columns between.
            const int from = std::min({l.firstColumn, l.nameColumn, l.outColumn, l.priceColumn});
            const int to = std::max({l.firstColumn, l.nameColumn, l.outColumn, l.priceColumn});
            for (int col = from; col <= to; ++col)
                wb.setEdge(row, col, platform::Edge::Top, platform::BorderLine::Thin);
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
    // Must come before ShowExcel, because it changes which files the session opens.
    written = withPdfs(ctx, written);
    ShowExcel();
    return written;
}

} // namespace costing
