/*
 * Passes the card's requests on to the rule and point-of-sale repositories, turning a point's name
 * into its ID where a rule is to be removed.
 */
#include "catalogue/MarkupRules.h"

namespace catalogue {

shell::Result<QList<data::MarkupRule>> MarkupRules::ofProduct(int productCode)
{
    return m_rules.ofProduct(productCode, m_pointsOfSale.tableName());
}

shell::Result<QList<data::PointOfSale>> MarkupRules::pointsWithoutRule(int productCode)
{
    return m_rules.pointsWithoutRule(productCode, m_pointsOfSale.tableName());
}

shell::Result<int> MarkupRules::pointOfSaleCount()
{
    auto all = m_pointsOfSale.all();
    if (!all)
        return all.error();
    return int(all->size());
}

shell::Result<std::optional<int>> MarkupRules::pointOfSaleNamed(const QString &name)
{
    return m_pointsOfSale.idByName(name);
}

shell::Status MarkupRules::setPointOfSale(int productCode, int currentPointId, int newPointId, const QDate &today)
{
    // Both setters go through the same store call; std::nullopt stands in the place of the part,
    // point or mark-up, for which the caller brings no new value.
    return m_rules.store(productCode, currentPointId, newPointId, std::nullopt, today);
}

shell::Status MarkupRules::setMarkup(int productCode, int pointId, double markup, const QDate &today)
{
    return m_rules.store(productCode, pointId, std::nullopt, markup, today);
}

shell::Result<bool> MarkupRules::remove(int productCode, const QString &pointName)
{
    auto point = m_pointsOfSale.idByName(pointName);
    if (!point)
        return point.error();
    // The outer result tells whether the lookup worked, the inner optional whether the name
    // exists, hence the double dereference below.
    if (!*point)
        return false;
    return m_rules.remove(productCode, **point);
}

} // namespace catalogue
