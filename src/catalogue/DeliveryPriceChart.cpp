#include "catalogue/DeliveryPriceChart.h"

#include "catalogue/WindowSupport.h"
#include "shell/Numbers.h"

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

    m_time = new QDateTimeAxis(this);
    m_time->setFormat(u"MM.yy"_s);
    m_time->setTickCount(4);
    m_value = new QValueAxis(this);
    m_value->setLabelsFont(small);
    m_time->setLabelsFont(small);
    c->addAxis(m_time, Qt::AlignBottom);
    c->addAxis(m_value, Qt::AlignLeft);
    m_pricing = new QScatterSeries(this);
    m_pricing->setName(pricingSeriesName());
    m_pricing->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_pricing->setMarkerSize(13);
    m_pricing->setColor(Qt::transparent);
    QPen border = m_pricing->pen();
    border.setWidth(2);
    border.setColor(QColor(0xc0, 0x10, 0x10));
    m_pricing->setPen(border);
    c->addSeries(m_pricing);
    m_pricing->attachAxis(m_time);
    m_pricing->attachAxis(m_value);
    connect(m_pricing, &QXYSeries::hovered, this,
            [this](const QPointF &at, bool state) { showPointTip(at, state, 0, true); });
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

QLineSeries *DeliveryPriceChart::addLine()
{
    auto *line = new QLineSeries(this);
    line->setPointsVisible(true);
    chart()->addSeries(line);
    line->attachAxis(m_time);
    line->attachAxis(m_value);
    const qsizetype index = m_lines.size();
    m_lines.append(line);
    m_lineSuppliers.append(0);
    connect(line, &QXYSeries::hovered, this, [this, index](const QPointF &at, bool state) {
        showPointTip(at, state, m_lineSuppliers.value(index), false);
    });
    return line;
}

void DeliveryPriceChart::showPointTip(const QPointF &at, bool state, int supplierId, bool pricingOnly)
{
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
}

void DeliveryPriceChart::draw()
{
    // The axes and series stay and only their points change: a move to the next product in the
    // card should not wait for a chart to be built anew.
    QChart *c = chart();
    const bool any = !m_points.isEmpty();
    m_time->setVisible(any);
    m_value->setVisible(any);
    c->legend()->setVisible(any);

    std::map<int, QList<QPointF>> bySupplier;
    std::map<int, QString> names;
    QList<QPointF> pricing;
    QStringList units;
    double low = any ? *m_points.first().price : 0;
    double high = low;
    for (const PricePoint &p : std::as_const(m_points)) {
        const double price = *p.price;
        low = std::min(low, price);
        high = std::max(high, price);
        bySupplier[p.supplierId].append(QPointF(timeOf(p.date), price));
        names.emplace(p.supplierId, p.supplierName);
        if (p.prices)
            pricing.append(QPointF(timeOf(p.date), price));
        if (!units.contains(p.unit))
            units.append(p.unit);
    }
    // One line a supplier; lines left over from a product with more suppliers are hidden.
    while (m_lines.size() < qsizetype(bySupplier.size()))
        addLine();
    qsizetype i = 0;
    for (const auto &[supplierId, points] : bySupplier) {
        QLineSeries *line = m_lines.at(i);
        m_lineSuppliers[i] = supplierId;
        line->setName(names.at(supplierId));
        line->replace(points);
        line->setVisible(true);
        ++i;
    }
    for (; i < m_lines.size(); ++i) {
        m_lines.at(i)->clear();
        m_lines.at(i)->setVisible(false);
    }
    m_pricing->replace(pricing);
    m_pricing->setVisible(any);
    // The suppliers' names need the legend's room; the marked delivery explains itself in its
    // tooltip and in the grid.
    for (QLegendMarker *marker : c->legend()->markers())
        marker->setVisible(marker->series() != m_pricing && marker->series()->isVisible());

    if (!any) {
        c->setTitle(u"Нет поставок с датой и ценой"_s);
        return;
    }
    // The unit above the chart rather than beside the axis: the chart is narrow.
    c->setTitle(units.size() == 1 && !units.first().isEmpty() ? u"Цена за 1 %1"_s.arg(units.first())
                                                              : u"Цена за 1 ед."_s);
    // A few days either side, so that the first and last deliveries are not on the frame.
    const QDate first = m_points.first().date;
    const QDate last = m_points.last().date;
    // A short history (a single delivery, say) is shown over at least two months, by day, so
    // that the date labels differ.
    const qint64 span = std::max<qint64>(first.daysTo(last), 60);
    const qint64 before = std::max<qint64>(span / 20 + 1, (60 - first.daysTo(last)) / 2);
    m_time->setRange(first.addDays(-before).startOfDay(), last.addDays(span / 20 + 1).startOfDay());
    m_time->setFormat(span <= 120 ? u"dd.MM"_s : u"MM.yy"_s);
    const double pad = high > low ? (high - low) * 0.15 : std::max(high * 0.1, 1.0);
    m_value->setRange(std::max(0.0, low - pad), high + pad);
    m_value->applyNiceNumbers();
    // The chart is low: three labels on the price axis leave each of them room to be read whole.
    m_value->setTickCount(3);
}

} // namespace catalogue
