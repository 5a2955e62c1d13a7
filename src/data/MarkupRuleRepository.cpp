/*
 * Reads and writes the rows of the price table that tie a product to a point of sale. The reading
 * methods build one statement from the stored column names, bind the codes as parameters and
 * collect rows in a callback. store() and remove() first ask firstRuleId() for the matching row
 * with the lowest ID and then change that row by its ID, so of several rules at one point just one
 * is touched. Nothing read is kept between calls, and a database error goes back to the caller as
 * the result.
 */
#include "data/MarkupRuleRepository.h"

#include "data/MainDatabaseColumns.h"
#include "data/SqlList.h"
#include "data/StoredValue.h"

using namespace Qt::StringLiterals;

namespace data {

// The inner join does the filtering: a row whose ID_Real is Null or names no existing point of
// sale matches nothing in the second table and drops out. That also keeps out delivery rows
// without a point, as ID_Sel is not tested here.
shell::Result<QList<MarkupRule>> MarkupRuleRepository::ofProduct(int productCode, const QString &pointsOfSaleTable)
{
    QList<MarkupRule> out;
    const QString sql = u"SELECT p.%1, r.%2, r.%3, p.%4 FROM %5 AS p, %6 AS r WHERE p.%7 = r.%2 AND p.%8 = ? ORDER BY p.%1"_s
                            .arg(quoteIdent(prices::kId), quoteIdent(pointsOfSale::kId), quoteIdent(pointsOfSale::kName),
                                 quoteIdent(prices::kMarkup), m_db.table(m_table), m_db.table(pointsOfSaleTable),
                                 quoteIdent(prices::kPointOfSaleId), quoteIdent(prices::kProductCode));
    if (auto s = m_db.select(sql, {productCode}, [&](const Database::Row &r) {
            // The order of the values follows both the SELECT list and the fields of MarkupRule;
            // change the three together.
            out.append({storedInt(r.value(0)).value_or(0), storedInt(r.value(1)).value_or(0), r.text(2), r.value(3)});
        });
        !s)
        return s.error();
    return out;
}

shell::Result<QList<QVariant>> MarkupRuleRepository::markupsAt(int productCode, int pointOfSaleId)
{
    QList<QVariant> out;
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %5"_s.arg(
        quoteIdent(prices::kMarkup), m_db.table(m_table), quoteIdent(prices::kPointOfSaleId),
        quoteIdent(prices::kProductCode), m_db.storedOrder());
    // The binds follow the placeholders in the SQL text, so the point of sale comes before the
    // product, the reverse of the parameters.
    if (auto s = m_db.select(sql, {pointOfSaleId, productCode}, [&](const Database::Row &r) { out.append(r.value(0)); });
        !s)
        return s.error();
    return out;
}

shell::Result<QHash<int, QList<QVariant>>> MarkupRuleRepository::markupsAt(const QList<int> &productCodes,
                                                                          int pointOfSaleId)
{
    QHash<int, QList<QVariant>> out;
    const QVariantList keys = distinctKeys(productCodes);
    // Without codes there is nothing to look up, so no statement with an empty IN list is built.
    if (keys.isEmpty())
        return out;
    // "+": the point of sale's own index would walk every rule of the point; the products'
    // index finds the few rows of these products.
    const QString sql = u"SELECT %1, %2 FROM %3 WHERE +%4 = ? AND %2 IN (%5) ORDER BY %6"_s.arg(
        quoteIdent(prices::kMarkup), quoteIdent(prices::kProductCode), m_db.table(m_table),
        quoteIdent(prices::kPointOfSaleId), placeholderList(keys.size()), m_db.storedOrder());
    // The point of sale fills the first placeholder and the codes fill the IN list: for point 2
    // and codes 7 and 9 the binds are 2, 7, 9. Rows of different products may come interleaved;
    // each is appended to its own code's list, which so keeps the stored order.
    if (auto s = m_db.select(sql, QVariantList{pointOfSaleId} + keys, [&](const Database::Row &r) {
            if (const std::optional<int> code = storedInt(r.value(1)))
                out[*code].append(r.value(0));
        });
        !s)
        return s.error();
    return out;
}

// The IS NOT NULL test inside the subquery is essential. Delivery rows share the table, and if one
// of this product had a Null ID_Real, NOT IN would compare with Null and be true for no point,
// leaving the list empty.
shell::Result<QList<PointOfSale>> MarkupRuleRepository::pointsWithoutRule(int productCode,
                                                                          const QString &pointsOfSaleTable)
{
    QList<PointOfSale> out;
    const QString sql = u"SELECT %1, %2 FROM %3 WHERE %1 NOT IN (SELECT %4 FROM %5 WHERE %6 = ? AND %4 IS NOT NULL)"
                        " ORDER BY %7"_s.arg(quoteIdent(pointsOfSale::kId), quoteIdent(pointsOfSale::kName),
                                             m_db.table(pointsOfSaleTable), quoteIdent(prices::kPointOfSaleId),
                                             m_db.table(m_table), quoteIdent(prices::kProductCode), m_db.storedOrder());
    if (auto s = m_db.select(sql, {productCode}, [&](const Database::Row &r) {
            out.append({storedInt(r.value(0)).value_or(0), r.text(1), r.isNull(1)});
        });
        !s)
        return s.error();
    return out;
}

// Decides which row counts as the rule when there are several: the lowest ID, so rows 4 and 11
// give 4. An error and "no rule" are different results; callers test the outer value for the first
// and the inner optional for the second.
shell::Result<std::optional<int>> MarkupRuleRepository::firstRuleId(int productCode, int pointOfSaleId)
{
    auto v = m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %1 LIMIT 1"_s.arg(
                             quoteIdent(prices::kId), m_db.table(m_table), quoteIdent(prices::kPointOfSaleId),
                             quoteIdent(prices::kProductCode)),
                         {pointOfSaleId, productCode});
    if (!v)
        return v.error();
    return v->isValid() ? storedInt(*v) : std::nullopt;
}

// A given newPointOfSaleId takes precedence and `markup` is then ignored. For product 7 at point 2
// with rule 4, a new point 5 sets ID_Real of row 4 to 5 and leaves its mark-up alone, while a
// mark-up of 25 sets Nac to 25 and leaves the point alone. Either way the date is renewed.
shell::Status MarkupRuleRepository::store(int productCode, int pointOfSaleId, std::optional<int> newPointOfSaleId,
                                          std::optional<double> markup, const QDate &today)
{
    auto rule = firstRuleId(productCode, pointOfSaleId);
    if (!rule)
        return rule.error();
    const QString date = today.toString(u"dd.MM.yyyy"_s);
    // The one column the edit is about: the point of sale or the mark-up.
    const QString column = quoteIdent(newPointOfSaleId ? prices::kPointOfSaleId : prices::kMarkup);
    const QVariant value = newPointOfSaleId ? QVariant(*newPointOfSaleId) : QVariant(markup.value_or(0.0));
    // *rule is the optional inside the result, and **rule the row's ID.
    if (*rule) {
        auto n = m_db.exec(u"UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?"_s.arg(
                               m_db.table(m_table), quoteIdent(prices::kProductCode), column, quoteIdent(prices::kDate),
                               quoteIdent(prices::kId)),
                           {productCode, value, date, **rule});
        if (!n)
            return n.error();
        return {};
    }
    // A rule is never a delivery row: ID_Sel 0. A new rule made by a mark-up edit belongs to
    // the point of sale it was asked for.
    const int point = newPointOfSaleId.value_or(pointOfSaleId);
    // A rule created by choosing a point has no mark-up yet, so it gets a Null of type double, not
    // the 0 that an empty mark-up edit stores.
    const QVariant nac = newPointOfSaleId ? QVariant(QMetaType(QMetaType::Double)) : value;
    auto id = m_db.insert(u"INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, 0, ?, ?, ?)"_s.arg(
                              m_db.table(m_table), quoteIdent(prices::kProductCode), quoteIdent(prices::kSupplierId),
                              quoteIdent(prices::kPointOfSaleId), quoteIdent(prices::kMarkup), quoteIdent(prices::kDate)),
                          {productCode, point, nac, date});
    if (!id)
        return id.error();
    return {};
}

// Further rules of the product at the same point stay; the one with the next lowest ID is then the
// first.
shell::Result<bool> MarkupRuleRepository::remove(int productCode, int pointOfSaleId)
{
    auto rule = firstRuleId(productCode, pointOfSaleId);
    if (!rule)
        return rule.error();
    if (!*rule)
        return false;
    auto n = m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(m_db.table(m_table), quoteIdent(prices::kId)), {**rule});
    if (!n)
        return n.error();
    return *n > 0;
}

} // namespace data
