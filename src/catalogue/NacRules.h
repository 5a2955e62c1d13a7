#pragma once
// Mark-up rules of a product by point of sale: rule rows of the price table (ID_Real names a
// point of sale) in the main database, connection 1.

#include "catalogue/PriceRows.h"

#include <QList>
#include <QString>
#include <optional>

namespace catalogue {

struct NacRuleView
{
    int ruleId = 0;
    int realId = 0;
    QString realName;
    std::optional<double> nac;
};

// Base price b of the mark-up grid: the price row of `supplier` (0: the product's only delivery
// row) with its own mark-up and the global one, without point of sale and unit coefficient.
double nacBasePrice(int supplier, int productCode);
// Selling price of a rule: b raised by the rule's mark-up (b itself when it has none).
double sellingPrice(double base, const std::optional<double> &nac);
// The mark-up that makes base b sell at p; nothing when b is 0.
std::optional<double> markupForPrice(double price, double base);

// The product's rules whose point of sale exists, in creation order.
QList<NacRuleView> nacRulesOf(int productCode);

// Points of sale in stored order.
QList<NamedId> realsList();
int realCount();
// Points of sale without a rule for the product, in stored order.
QList<NamedId> freeRealsFor(int productCode);
// The first point of sale of that name.
std::optional<int> realIdByName(const QString &name);

// Nac_Name_Rec: finds the product's rule for `currentRealId` (or appends one when there is none)
// and stores either a new point of sale (`newRealId`) or a mark-up, with today's date.
bool storeNacRule(int productCode, int currentRealId, std::optional<int> newRealId, std::optional<double> nac);
// Deletes the product's (first) rule for point of sale `realId`.
bool deleteNacRule(int productCode, int realId);

} // namespace catalogue
