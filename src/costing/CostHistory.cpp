/*
 * Prices a dish's product lines once per month and lays the result out as a text table.
 * dishCostHistory first folds the lines into products, then for each month asks the price lookup
 * for every line with a usable code and adds the cost both to the line's product and to the month.
 * The order of the product list is shared: productCosts and the table's columns follow it by
 * index.
 */
#include "costing/CostHistory.h"

#include "catalogue/UnitPriceLookup.h"
#include "menu/RecipeTreeLayout.h"
#include "shell/Numbers.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

// The product code of a line as the add read it from the recipe; nothing for a text that is no
// code (such a line names no product and has no price).
std::optional<int> lineProductCode(const QString &text)
{
    const std::optional<double> v = menu::parseRecipeNumber(text);
    // 12.5 fails because its whole part is 12; the upper bound is the largest int, so the
    // conversion below fits.
    if (!v || *v != double(qint64(*v)) || *v < 0 || *v > 2147483647.0)
        return std::nullopt;
    return int(*v);
}

QString productName(const model::DishLine &line)
{
    const QString shortName = line.shortName.trimmed();
    return shortName.isEmpty() ? line.fullName.trimmed() : shortName;
}

} // namespace

QString historyMonthText(const QDate &month)
{
    return month.toString(u"MM.yyyy"_s);
}

QList<QStringList> costHistoryTable(const DishCostHistory &history)
{
    QStringList captions{u"Месяц"_s, u"Себестоимость 1 порции"_s};
    for (const HistoryProduct &p : history.products)
        captions.append(p.name);
    captions.append(u"Без цены"_s);
    QList<QStringList> table{captions};
    for (const MonthCost &m : history.months) {
        QStringList row{historyMonthText(m.month), shell::formatAmount(m.cost)};
        // Keeps the order of history.products, as the captions do, so each amount stands under its
        // own product.
        for (double cost : m.productCosts)
            row.append(shell::formatAmount(cost));
        row.append(m.unpriced.join(u", "_s));
        table.append(row);
    }
    return table;
}

shell::Result<DishCostHistory> dishCostHistory(const QList<model::DishLine> &lines, catalogue::UnitPriceLookup &prices,
                                               int pointOfSaleId, const QDate &today, int monthCount)
{
    DishCostHistory history;
    QList<int> productOfLine; // index into history.products
    QHash<QString, int> byCode;
    for (const model::DishLine &line : lines) {
        // Products are told apart by the trimmed text, not the number: " 12" joins "12", but "012"
        // gets an entry of its own. The first line met gives the name.
        const QString key = line.productCode.trimmed();
        auto known = byCode.constFind(key);
        if (known == byCode.cend()) {
            known = byCode.insert(key, int(history.products.size()));
            history.products.append({line.productCode, productName(line)});
        }
        productOfLine.append(*known);
    }

    // At least one month is always made, because today() reads the last entry.
    monthCount = std::max(1, monthCount);
    const QDate thisMonth(today.year(), today.month(), 1);
    for (int back = monthCount - 1; back >= 0; --back) {
        MonthCost month;
        month.month = thisMonth.addMonths(-back);
        month.current = back == 0;
        month.productCosts.fill(0.0, history.products.size());
        catalogue::PriceOptions options;
        options.pointOfSaleId = pointOfSaleId;
        // The month's last day: 01.02.2024 gives 01.03.2024, less a day 29.02.2024. The current
        // month sets no date.
        if (!month.current)
            options.asOf = month.month.addMonths(1).addDays(-1);
        QList<bool> unpriced(history.products.size(), false);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const model::DishLine &line = lines.at(i);
            const int product = productOfLine.at(i);
            double unitPrice = 0;
            if (const std::optional<int> code = lineProductCode(line.productCode)) {
                auto price = prices.price(*code, options);
                // One failed lookup ends the whole history; no partial months are returned.
                if (!price)
                    return price.error();
                unitPrice = price->value;
                if (price->gap != catalogue::PriceGap::None)
                    unpriced[product] = true;
            } else {
                unpriced[product] = true;
            }
            const double cost = unitPrice * line.gross;
            month.productCosts[product] += cost;
            month.cost += cost;
        }
        // The flags are per product, so one standing on two lines is named once.
        for (qsizetype p = 0; p < unpriced.size(); ++p) {
            if (unpriced.at(p))
                month.unpriced.append(history.products.at(p).name);
        }
        history.months.append(month);
    }
    return history;
}

} // namespace costing
