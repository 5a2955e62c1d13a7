#include "catalogue/DeliveryPriceChart.h"

#include "shell/Numbers.h"
#include "catalogue/WindowSupport.h"

#include <QChart>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

qreal timeOf(const QDate &date)
{
    return qreal(date.startOfDay().toMSecsSinceEpoch());
}

QString pointText(const PricePoint &p)
{
    const QString unit = p.unit.isEmpty() ? u"ед."_s : p.unit;
    QString text = u"%1, %2: %3 за 1 %4"_s.arg(p.dateText, p.supplierName, shell::formatNumber(p.price.value_or(0)), unit);
    if (p.prices)
        text += u"\nЭта поставка определяет цену"_s;
    return text;
}

} // namespace

DeliveryPriceChart::DeliveryPriceChart(QWidget *parent, data::DeliveryRepository &deliveries,
                                       const data::SupplierRepository &suppliers, const data::UnitRepository &units)
    : QChartView(parent), m_deliveries(deliveries), m_suppliers(suppliers), m_units(units)
{
    setObjectName(u"chtPrice"_s);
    setToolTip(u"Цены поставок продукта по датам"_s);
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(200, 150);
    QChart *c = chart();
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    c->setMargins(QMargins(2, 2, 2, 2));
    c->legend()->setAlignment(Qt::AlignBottom);
    QFont small = c->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    c->legend()->setFont(small);
    c->setTitleFont(small);
    draw();
}

QString DeliveryPriceChart::pricingSeriesName()
{
    return u"Определяет цену"_s;
}

QSize DeliveryPriceChart::sizeHint() const
{
    // Narrow enough for the card to open beside a screen's width of grids; tall enough for the
    // axes and the suppliers' names.
    return QSize(280, 230);
}

void DeliveryPriceChart::clear()
{
    m_points.clear();
    draw();
}

void DeliveryPriceChart::showProduct(int productCode)
{
    m_points.clear();
    if (productCode >= 0) {
        auto read = productPriceHistory(m_deliveries, m_suppliers, m_units, productCode);
        if (!succeeded(read)) {
            draw();
            return;
        }
        for (const PricePoint &p : std::as_const(*read)) {
            if (p.date.isValid() && p.price)
                m_points.append(p);
        }
    }
    draw();
}

void DeliveryPriceChart::addSeries(QXYSeries *series, int supplierId, bool pricingOnly, QAbstractAxis *time,
                                   QAbstractAxis *value)
{
    chart()->addSeries(series);
    series->attachAxis(time);
    series->attachAxis(value);
    connect(series, &QXYSeries::hovered, this, [this, supplierId, pricingOnly](const QPointF &at, bool state) {
        if (!state) {
            QToolTip::hideText();
            return;
        }
        // The delivery of this line nearest the pointer in time.
        const PricePoint *nearest = nullptr;
        double best = 0;
        for (const PricePoint &p : std::as_const(m_points)) {
            if (pricingOnly ? !p.prices : p.supplierId != supplierId)
                continue;
            const double d = std::abs(timeOf(p.date) - at.x());
            if (!nearest || d < best) {
                nearest = &p;
                best = d;
            }
        }
        if (nearest)
            QToolTip::showText(QCursor::pos(), pointText(*nearest), this);
    });
}

void DeliveryPriceChart::draw()
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    if (m_points.isEmpty()) {
        c->setTitle(u"Нет поставок с датой и ценой"_s);
        c->legend()->hide();
        return;
    }
    c->legend()->show();

    auto *time = new QDateTimeAxis;
    time->setFormat(u"MM.yy"_s);
    time->setTickCount(4);
    auto *value = new QValueAxis;
    QStringList units;
    for (const PricePoint &p : std::as_const(m_points)) {
        if (!units.contains(p.unit))
            units.append(p.unit);
    }
    // The unit above the chart rather than beside the axis: the chart is narrow.
    c->setTitle(units.size() == 1 && !units.first().isEmpty() ? u"Цена за 1 %1"_s.arg(units.first())
                                                              : u"Цена за 1 ед."_s);
    c->addAxis(time, Qt::AlignBottom);
    c->addAxis(value, Qt::AlignLeft);

    // One line a supplier.
    std::map<int, QLineSeries *> bySupplier;
    auto *pricing = new QScatterSeries;
    pricing->setName(pricingSeriesName());
    pricing->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    pricing->setMarkerSize(13);
    pricing->setColor(Qt::transparent);
    pricing->setBorderColor(QColor(0xc0, 0x10, 0x10));
    QPen border = pricing->pen();
    border.setWidth(2);
    border.setColor(QColor(0xc0, 0x10, 0x10));
    pricing->setPen(border);
    double low = m_points.first().price.value_or(0);
    double high = low;
    for (const PricePoint &p : std::as_const(m_points)) {
        const double price = *p.price;
        low = std::min(low, price);
        high = std::max(high, price);
        QLineSeries *&line = bySupplier[p.supplierId];
        if (!line) {
            line = new QLineSeries;
            line->setName(p.supplierName);
            line->setPointsVisible(true);
        }
        line->append(timeOf(p.date), price);
        if (p.prices)
            pricing->append(timeOf(p.date), price);
    }
    for (auto [supplierId, line] : bySupplier)
        addSeries(line, supplierId, false, time, value);
    addSeries(pricing, 0, true, time, value);
    // The suppliers' names need the legend's room; the marked delivery explains itself in its
    // tooltip and in the grid.
    for (QLegendMarker *marker : c->legend()->markers(pricing))
        marker->setVisible(false);

    // A few days either side, so that the first and last deliveries are not on the frame.
    const QDate first = m_points.first().date;
    const QDate last = m_points.last().date;
    const qint64 span = std::max<qint64>(first.daysTo(last), 30);
    time->setRange(first.addDays(-span / 20 - 1).startOfDay(), last.addDays(span / 20 + 1).startOfDay());
    const double pad = high > low ? (high - low) * 0.15 : std::max(high * 0.1, 1.0);
    value->setRange(std::max(0.0, low - pad), high + pad);
    value->applyNiceNumbers();
}

} // namespace catalogue
