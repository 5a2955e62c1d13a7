// Deliveries as history: the price a product had at the end of a day, the list of its prices
// oldest first, and the card's chart of them.

#include "CardHarness.h"

#include "catalogue/CsvText.h"
#include "catalogue/DeliveryPriceChart.h"
#include "catalogue/PriceHistory.h"
#include "catalogue/UnitPriceLookup.h"

#include <QChart>
#include <QDateTime>
#include <QLineSeries>
#include <QScatterSeries>

using namespace Qt::StringLiterals;

namespace {

QDate day(const char16_t *text)
{
    return QDate::fromString(QString::fromUtf16(text), u"dd.MM.yyyy"_s);
}

class PriceHistoryTest : public cattest::CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        farm = addSupplier(u"Ферма"_s);
        market = addSupplier(u"Рынок"_s);
        addUnit(1, u"кг"_s, 1);
        addProduct(1, u"Картофель"_s);
        addProduct(2, u"Морковь"_s);
        addProduct(3, u"Лук"_s);
        // Картофель at three dates from two suppliers, and a later row of a supplier that is gone.
        addDelivery(1, market, 50, 10, 1, 5, u"20.03.2026"_s);
        addDelivery(1, farm, 40, QVariant(), 1, 5, u"10.01.2026"_s);
        addDelivery(1, farm, 45, QVariant(), 1, 5, u"05.05.2026"_s);
        addDelivery(1, 99, 99, QVariant(), 1, 5, u"01.06.2026"_s);
        // Морковь only from the supplier that is gone.
        addDelivery(2, 99, 30, QVariant(), 1, 5, u"01.06.2026"_s);
        // Лук: a row without a date counts as older than every dated one.
        addDelivery(3, farm, 8, QVariant(), 1, 5, u"01.04.2026"_s);
        addDelivery(3, farm, 7, QVariant(), 1, 5, QString());
    }

    catalogue::DeliveryPriceChart *chart() const { return child<catalogue::DeliveryPriceChart>(u"chtPrice"_s); }

    // The points of the chart's series named `name`, as "dd.MM.yyyy price".
    QStringList seriesPoints(const QString &name) const
    {
        for (QAbstractSeries *s : chart()->chart()->series()) {
            if (s->name() != name || !s->isVisible())
                continue;
            QStringList points;
            for (const QPointF &p : static_cast<QXYSeries *>(s)->points())
                points << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString(u"dd.MM.yyyy"_s) + u' '
                              + QString::number(p.y());
            return points;
        }
        return {u"no series "_s + name};
    }
    QStringList seriesNames() const
    {
        QStringList names;
        for (QAbstractSeries *s : chart()->chart()->series()) {
            if (s->isVisible())
                names << s->name();
        }
        return names;
    }

    int farm = 0, market = 0;
};

TEST_F(PriceHistoryTest, ThePriceAtADaysEndIsOfTheNewestDeliveryDeliveredByThen)
{
    catalogue::UnitPriceLookup lookup(*store, *settings);
    struct Case
    {
        int product;
        int supplier;
        std::optional<QDate> asOf;
        double price;
        catalogue::PriceGap gap;
    };
    using catalogue::PriceGap;
    const Case cases[] = {
        {1, 0, day(u"31.12.2025"), 0, PriceGap::NoDelivery},
        {1, 0, day(u"10.01.2026"), 40, PriceGap::None}, // delivered that day
        {1, 0, day(u"19.03.2026"), 40, PriceGap::None},
        {1, 0, day(u"20.03.2026"), 55, PriceGap::None}, // another supplier's, with its mark-up
        {1, 0, day(u"31.05.2026"), 45, PriceGap::None},
        {1, 0, day(u"30.06.2026"), 45, PriceGap::None}, // the row of a supplier that is gone prices nothing
        {1, 0, std::nullopt, 45, PriceGap::None},
        {1, market, day(u"30.06.2026"), 55, PriceGap::None},
        {1, market, day(u"01.03.2026"), 0, PriceGap::NoDelivery},
        {2, 0, day(u"31.05.2026"), 0, PriceGap::NoDelivery},
        {2, 0, day(u"30.06.2026"), 0, PriceGap::SupplierDeleted},
        {3, 0, day(u"31.03.2026"), 7, PriceGap::None},
        {3, 0, day(u"30.04.2026"), 8, PriceGap::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << " from " << c.supplier << " as of "
                                        << (c.asOf ? c.asOf->toString(u"dd.MM.yyyy"_s).toStdString() : "now"));
        catalogue::PriceOptions options;
        options.supplierId = c.supplier;
        options.asOf = c.asOf;
        const auto price = lookup.price(c.product, options);
        ASSERT_TRUE(price);
        EXPECT_DOUBLE_EQ(price->value, c.price);
        EXPECT_EQ(price->gap, c.gap);
    }
}

TEST_F(PriceHistoryTest, TheListRunsOldestFirstAndMarksTheDeliveryThatPrices)
{
    auto points = catalogue::productPriceHistory(store->deliveries(), store->suppliers(), store->units(), 1);
    ASSERT_TRUE(points);
    EXPECT_EQ(catalogue::csvText(catalogue::priceHistoryTable(*points)),
              u"Дата поступления;Поставщик;Цена за 1 ед.;Ед.изм.;Определяет цену\n"
              u"10.01.2026;Ферма;40;кг;\n"
              u"20.03.2026;Рынок;50;кг;\n"
              u"05.05.2026;Ферма;45;кг;да\n"
              u"01.06.2026;(удалён);99;кг;\n"_s);

    points = catalogue::productPriceHistory(store->deliveries(), store->suppliers(), store->units(), 3);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 2);
    EXPECT_FALSE(points->at(0).date.isValid());
    EXPECT_EQ(points->at(0).price, 7.0);
    EXPECT_TRUE(points->at(1).prices);
}

TEST_F(PriceHistoryTest, TheCardsChartDrawsEachSupplierAndFollowsTheGrid)
{
    openCard();
    // Картофель: a line a supplier; the newest delivery of a supplier that exists is marked.
    EXPECT_EQ(seriesNames(), (QStringList{catalogue::DeliveryPriceChart::pricingSeriesName(), u"Ферма"_s,
                                          u"Рынок"_s, u"(удалён)"_s}));
    EXPECT_EQ(seriesPoints(u"Ферма"_s), (QStringList{u"10.01.2026 40"_s, u"05.05.2026 45"_s}));
    EXPECT_EQ(seriesPoints(u"Рынок"_s), (QStringList{u"20.03.2026 50"_s}));
    EXPECT_EQ(seriesPoints(catalogue::DeliveryPriceChart::pricingSeriesName()), (QStringList{u"05.05.2026 45"_s}));

    // A price typed into the grid is drawn at once.
    widgets::EditGrid *g = grid(u"sgrPrice"_s);
    int row = 0;
    for (int r = 1; r <= g->rows(); ++r) {
        if (g->cellText(r, 5) == u"05.05.2026"_s)
            row = r;
    }
    ASSERT_GT(row, 0);
    typeIntoCell(g, row, 3, u"47,5"_s);
    EXPECT_EQ(seriesPoints(u"Ферма"_s), (QStringList{u"10.01.2026 40"_s, u"05.05.2026 47.5"_s}));

    // Лук: the row without a date is not on the time axis; one supplier, one line.
    card->chooseProductPosition(3);
    EXPECT_EQ(seriesNames(), (QStringList{catalogue::DeliveryPriceChart::pricingSeriesName(), u"Ферма"_s}));
    EXPECT_EQ(seriesPoints(u"Ферма"_s), (QStringList{u"01.04.2026 8"_s}));
    EXPECT_EQ(chart()->points().size(), 1);

    // A new product has no deliveries: an empty chart that says so.
    click(u"cmdAdd"_s);
    EXPECT_EQ(seriesNames(), QStringList());
    EXPECT_EQ(chart()->chart()->title(), u"Нет поставок с датой и ценой"_s);
}

} // namespace
