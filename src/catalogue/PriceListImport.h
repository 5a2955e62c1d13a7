#pragma once
// The import of a supplier's price list: every line matched to a product and a unit and set
// beside the price the costing uses today for that supplier (the preview), the user's choice of
// product for a line, and then one delivery row per line with a product and a unit, all in one
// transaction, with the report of what changed.

#include "catalogue/PriceListLines.h"
#include "catalogue/PriceListReport.h"
#include "catalogue/ProductMatcher.h"
#include "data/DeliveryRepository.h"
#include "data/SupplierRepository.h"
#include "shell/Result.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <optional>

namespace data {
class DataStore;
}

namespace catalogue {

enum class PriceChange {
    New,       // no delivery of this supplier before
    Unchanged,
    Changed,
    Flagged,   // changed by more than kFlaggedChangePercent
};

struct ImportLine
{
    PriceListLine source;
    ProductMatch match;
    int unitId = 0;                         // the new row's unit; 0 when none was found
    std::optional<data::Delivery> current;  // the supplier's row that prices the product today
    PriceChange change = PriceChange::New;
    double changePercent = 0;               // per base unit, against `current`

    bool hasProduct() const { return match.productCode > 0; }
    bool isWritten() const { return hasProduct() && unitId > 0; }
};

// The supplier of that name, ignoring case, «ё»/«е» and repeated blanks; refused when there is
// none or several.
shell::Result<data::Supplier> findSupplier(const QList<data::Supplier> &suppliers, const QString &name);

class PriceListImport
{
public:
    // Reads the products, the units and the supplier's delivery rows, and matches every line.
    static shell::Result<PriceListImport> prepare(data::DataStore &store, const PriceListLines &lines, int supplierId,
                                                  const QDate &date);

    const QList<ImportLine> &lines() const { return m_lines; }
    const ProductMatcher &products() const { return m_products; }
    int supplierId() const { return m_supplierId; }
    const QDate &date() const { return m_date; }

    // The product the user chose for line `index` (0: none); its unit and current price follow.
    shell::Status pick(qsizetype index, int productCode);
    // Why line `index` gets no delivery row; empty when it gets one.
    QString problem(qsizetype index) const;
    // A unit's short name; empty for 0 or a unit that is gone.
    QString unitName(int unitId) const;
    // "Масло сливочное 82,5 %": the full name, else the short one.
    QString productName(int productCode) const;
    // The unit price of the supplier's current row of the line, when it has one.
    std::optional<double> currentPrice(qsizetype index) const;

    ImportReport report() const;
    // Adds one delivery row (supplier, price, unit, date, quantity 0, the mark-up of the
    // supplier's current row) per line with a product and a unit, in one transaction on the main
    // database: all of them or none. An import is applied once.
    shell::Result<ImportReport> apply();
    bool isApplied() const { return m_applied; }

private:
    PriceListImport(data::DataStore &store, ProductMatcher products, int supplierId, const QDate &date);
    shell::Status resolve(ImportLine &line);
    // The unit of the product's last delivery (of this supplier, else of any); 0 when none.
    shell::Result<int> lastUnitOf(const ImportLine &line);
    double unitFactor(int unitId) const;

    data::DataStore *m_store;
    ProductMatcher m_products;
    int m_supplierId = 0;
    QDate m_date;
    QList<ImportLine> m_lines;
    int m_withoutPrice = 0;
    int m_withoutName = 0;
    QHash<int, QList<data::Delivery>> m_supplierRows; // product code -> the supplier's rows
    QHash<QString, int> m_unitsByKey;                  // short name as compared -> first unit
    QHash<int, QString> m_unitNames;
    QHash<int, double> m_unitFactors;
    QHash<int, int> m_lastUnits;                       // product code -> unit of its last delivery
    bool m_applied = false;
    int m_written = 0;
};

} // namespace catalogue
