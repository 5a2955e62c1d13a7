#pragma once
// What a dish cost over the last months: its lines priced, month by month, as the price lookup
// priced them at the month's end (the deliveries newest by then, the point of sale's rule, the
// units' factors and the global mark-up as they are today), the current month as the costing
// prices it today; and what each product of it adds to the cost. The menu window's «Динамика
// стоимости» and `sebestoy-cli history --dish` show the same figures.

#include "model/DishLine.h"
#include "shell/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace catalogue {
class UnitPriceLookup;
}

namespace costing {

// A product of the dish; lines of one product are added together.
struct HistoryProduct
{
    QString productCode; // as the line holds it
    QString name;        // the short name, else the full name
};

struct MonthCost
{
    QDate month;              // its first day
    bool current = false;     // today's month: priced as the costing prices now
    double cost = 0;          // of one portion: the sum of unit price x gross over the lines
    QList<double> productCosts; // of one portion, by HistoryProduct
    QStringList unpriced;     // the products that had no price that month (counted as 0)
};

struct DishCostHistory
{
    QList<HistoryProduct> products; // in the order of the dish's lines
    QList<MonthCost> months;        // oldest first; the last one is today's month

    const MonthCost &today() const { return months.last(); }
};

inline constexpr int kHistoryMonths = 12;

// The dish of `lines` (their gross masses as the dish holds them) priced for point of sale
// `pointOfSaleId` (0: none) in the `monthCount` months up to the month of `today`.
shell::Result<DishCostHistory> dishCostHistory(const QList<model::DishLine> &lines, catalogue::UnitPriceLookup &prices,
                                               int pointOfSaleId, const QDate &today, int monthCount = kHistoryMonths);

// The figures as a table, its captions first: one row a month, oldest first, with the cost of
// one portion, each product's part of it (amounts "0.00") and the products without a price.
QList<QStringList> costHistoryTable(const DishCostHistory &history);

// "MM.yyyy": how the figures name a month.
QString historyMonthText(const QDate &month);

} // namespace costing
