#pragma once
// The mark-up rules of a product as the product card edits them: the rules whose point of sale
// exists, the points of sale still without a rule, and a rule's point of sale or mark-up stored
// with the day of the change. A line of the card names its point of sale by name only, so the
// rules are found by that name.

#include "data/MarkupRuleRepository.h"
#include "data/PointOfSaleRepository.h"
#include "shell/Result.h"

#include <QDate>
#include <QList>
#include <optional>

namespace catalogue {

class MarkupRules
{
public:
    MarkupRules(data::MarkupRuleRepository &rules, data::PointOfSaleRepository &pointsOfSale)
        : m_rules(rules), m_pointsOfSale(pointsOfSale)
    {
    }

    // In the order the rules were made.
    shell::Result<QList<data::MarkupRule>> ofProduct(int productCode);
    // In stored order.
    shell::Result<QList<data::PointOfSale>> pointsWithoutRule(int productCode);
    shell::Result<int> pointOfSaleCount();
    // The first point of sale of exactly that name.
    shell::Result<std::optional<int>> pointOfSaleNamed(const QString &name);

    // The product's rule at `currentPointId` (a new rule when there is none) moves to the point
    // of sale `newPointId`; a new rule starts without a mark-up.
    shell::Status setPointOfSale(int productCode, int currentPointId, int newPointId, const QDate &today);
    // The product's rule at `pointId` takes the mark-up (a new rule there when there is none).
    shell::Status setMarkup(int productCode, int pointId, double markup, const QDate &today);
    // Removes the product's rule at the point of sale named `pointName`; false when no point of
    // sale has the name or the product has no rule there.
    shell::Result<bool> remove(int productCode, const QString &pointName);

private:
    data::MarkupRuleRepository &m_rules;
    data::PointOfSaleRepository &m_pointsOfSale;
};

} // namespace catalogue
