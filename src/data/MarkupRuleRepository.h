#pragma once
// Mark-up rules of the price table (main database): the mark-up of a product at one point of
// sale (ID_Real set, ID_Sel 0). Delivery rows live in the same table (DeliveryRepository).

#include "data/Database.h"

#include <QHash>
#include "data/PointOfSaleRepository.h"

#include <QDate>
#include <QList>
#include <optional>

namespace data {

struct MarkupRule
{
    int id = 0;
    int pointOfSaleId = 0;
    QString pointOfSaleName;
    QVariant markup; // as stored; may be Null
};

class MarkupRuleRepository
{
public:
    MarkupRuleRepository(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

    // The product's rules whose point of sale exists, in the order they were made.
    shell::Result<QList<MarkupRule>> ofProduct(int productCode, const QString &pointsOfSaleTable);
    // The stored mark-ups of every row of the product at the point of sale.
    shell::Result<QList<QVariant>> markupsAt(int productCode, int pointOfSaleId);
    // The same for several products in one statement, by product code (a code without rows has
    // none).
    shell::Result<QHash<int, QList<QVariant>>> markupsAt(const QList<int> &productCodes, int pointOfSaleId);
    // The points of sale without a rule for the product, in stored order.
    shell::Result<QList<PointOfSale>> pointsWithoutRule(int productCode, const QString &pointsOfSaleTable);

    // Stores into the product's first rule at `pointOfSaleId` (a new rule when it has none)
    // either a new point of sale or a mark-up (Null stored as 0), with the date `today`.
    shell::Status store(int productCode, int pointOfSaleId, std::optional<int> newPointOfSaleId,
                        std::optional<double> markup, const QDate &today);
    // Removes the product's first rule at the point of sale; false when it has none.
    shell::Result<bool> remove(int productCode, int pointOfSaleId);

    const QString &tableName() const { return m_table; }

private:
    shell::Result<std::optional<int>> firstRuleId(int productCode, int pointOfSaleId);

    Database &m_db;
    QString m_table;
};

} // namespace data
