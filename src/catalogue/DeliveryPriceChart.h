#pragma once
// The price chart of the product card (chtPrice), beside the delivery grid: the product's
// delivery prices of one unit over time, one line per supplier, and the delivery the costing
// prices the product with marked. Rows without a date have no place on the time axis and are
// left out (the grid lists them).

#include "catalogue/PriceHistory.h"

#include <QChartView>
#include <QList>

class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace data {
class DeliveryRepository;
class SupplierRepository;
class UnitRepository;
} // namespace data

namespace catalogue {

class DeliveryPriceChart : public QChartView
{
    Q_OBJECT
public:
    DeliveryPriceChart(QWidget *parent, data::DeliveryRepository &deliveries, const data::SupplierRepository &suppliers,
                       const data::UnitRepository &units);

    // Reads the product's deliveries anew and draws them; an empty chart for -1.
    void showProduct(int productCode);
    void clear();

    // The deliveries drawn (dated and priced ones), oldest first.
    const QList<PricePoint> &points() const { return m_points; }
    // The name of the series that marks the delivery the costing uses.
    static QString pricingSeriesName();

    QSize sizeHint() const override;

private:
    void draw();
    // One more line for a supplier, on the two axes.
    QLineSeries *addLine();
    // The tooltip of the delivery nearest the pointer: of supplier `supplierId`, or (pricingOnly)
    // the one that prices the product.
    void showPointTip(const QPointF &at, bool state, int supplierId, bool pricingOnly);

    data::DeliveryRepository &m_deliveries;
    const data::SupplierRepository &m_suppliers;
    const data::UnitRepository &m_units;
    QList<PricePoint> m_points;
    QDateTimeAxis *m_time = nullptr;
    QValueAxis *m_value = nullptr;
    QScatterSeries *m_pricing = nullptr;
    QList<QLineSeries *> m_lines; // the lines drawn first; the rest are hidden
    QList<int> m_lineSuppliers;   // the supplier of each line
};

} // namespace catalogue
