// What a dish cost month by month: its lines priced by hand against the deliveries newest at each
// month's end, and «Динамика стоимости» of the menu window showing the same figures.

#include "costing/CostHistory.h"
#include "costing/ui/CostHistoryItem.h"
#include "costing/ui/DishCostHistoryWindow.h"
#include "costing/ui/MenuCosting.h"

#include "CardFixture.h"
#include "catalogue/CsvText.h"
#include "catalogue/UnitPriceLookup.h"
#include "menu/MenuWindow.h"
#include "menu/TreeKeys.h"
#include "shell/widgets/PopupMenu.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CostHistoryTest : public costingtest::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        onMain(u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'кг', 0.001)"_s);
        onMain(u"INSERT INTO dt101 (ID, l1) VALUES (1, 'Ферма'), (2, 'Рынок')"_s);
        onMain(u"INSERT INTO dt103 (ID, l1) VALUES (1, 'Столовая')"_s);
        // Картофель a kilogram: 40 from 10.01, 50 + 10 % from another supplier from 20.03, 45 from
        // 05.05; at the point of sale 20 % more. Морковь: 30 from the last day of February.
        onMain(u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Price, Kol, Nac, EdI, \"Date\") VALUES "
               u"(1, 1, 0, 40, 5, NULL, 1, '10.01.2026'), (1, 2, 0, 50, 5, 10, 1, '20.03.2026'), "
               u"(1, 1, 0, 45, 5, NULL, 1, '05.05.2026'), (2, 1, 0, 30, 5, NULL, 1, '28.02.2026')"_s);
        onMain(u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Nac) VALUES (1, 0, 1, 20)"_s);
    }

    static model::DishLine line(const QString &code, const QString &name, double gross)
    {
        model::DishLine l;
        l.productCode = code;
        l.shortName = name;
        l.fullName = name + u" свежий"_s;
        l.gross = gross;
        return l;
    }
    // Картофель twice (200 g and 20 g) and Морковь 50 g.
    const QList<model::DishLine> lines{line(u"1"_s, u"Картофель"_s, 200), line(u"2"_s, u"Морковь"_s, 50),
                                       line(u"1"_s, u"Картофель"_s, 20)};
};

TEST_F(CostHistoryTest, EachMonthIsPricedWithTheDeliveriesNewestAtItsEnd)
{
    catalogue::UnitPriceLookup prices(*store, *settings);
    const auto history = costing::dishCostHistory(lines, prices, 1, QDate(2026, 6, 15));
    ASSERT_TRUE(history);
    ASSERT_EQ(history->months.size(), costing::kHistoryMonths);
    EXPECT_EQ(history->months.first().month, QDate(2025, 7, 1));
    EXPECT_TRUE(history->today().current);

    // By hand, per portion: Картофель 220 g x price a kilogram x 1,2 / 1000; Морковь 50 g x 0,03.
    //   up to 12.2025 no delivery at all;       01.2026: 40 -> 10,56
    //   02.2026: + Морковь 1,50 -> 12,06        03.2026, 04.2026: 50 x 1,1 = 55 -> 14,52 + 1,50
    //   05.2026 and today: 45 -> 11,88 + 1,50
    EXPECT_EQ(catalogue::csvText(costing::costHistoryTable(*history)),
              u"Месяц;Себестоимость 1 порции;Картофель;Морковь;Без цены\n"
              u"07.2025;0,00;0,00;0,00;Картофель, Морковь\n"
              u"08.2025;0,00;0,00;0,00;Картофель, Морковь\n"
              u"09.2025;0,00;0,00;0,00;Картофель, Морковь\n"
              u"10.2025;0,00;0,00;0,00;Картофель, Морковь\n"
              u"11.2025;0,00;0,00;0,00;Картофель, Морковь\n"
              u"12.2025;0,00;0,00;0,00;Картофель, Морковь\n"
              u"01.2026;10,56;10,56;0,00;Морковь\n"
              u"02.2026;12,06;10,56;1,50;\n"
              u"03.2026;16,02;14,52;1,50;\n"
              u"04.2026;16,02;14,52;1,50;\n"
              u"05.2026;13,38;11,88;1,50;\n"
              u"06.2026;13,38;11,88;1,50;\n"_s);
    EXPECT_NEAR(history->today().cost, 13.38, 1e-9);

    // Without the point of sale, no rule: today 45 x 220 / 1000 + 1,50.
    const auto plain = costing::dishCostHistory(lines, prices, 0, QDate(2026, 6, 15));
    ASSERT_TRUE(plain);
    EXPECT_NEAR(plain->today().cost, 9.9 + 1.5, 1e-9);
}

TEST_F(CostHistoryTest, TodaysMonthIsPricedAsTheCostingPricesNow)
{
    // A delivery dated after the given day still prices today's month, as it prices a dish added
    // now; it is not in the month before.
    onMain(u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Price, Kol, EdI, \"Date\") VALUES (2, 1, 0, 60, 5, 1, '20.06.2026')"_s);
    catalogue::UnitPriceLookup prices(*store, *settings);
    const auto history = costing::dishCostHistory(lines, prices, 0, QDate(2026, 6, 15), 2);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->months.size(), 2);
    EXPECT_NEAR(history->months.at(0).productCosts.at(1), 1.5, 1e-9);
    EXPECT_NEAR(history->months.at(1).productCosts.at(1), 3.0, 1e-9);
}

class CostHistoryWindowTest : public CostHistoryTest
{
protected:
    void SetUp() override
    {
        CostHistoryTest::SetUp();
        window = costing::createMenuWindow(*store, *settings);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(window->hasChosenPointOfSale());
        const auto slot = window->composition().addDish(1, {u"Пюре"_s, u"200"_s, 0, 0}, lines);
        ASSERT_TRUE(slot);
        dishKey = menu::dishKey(1, *slot);
        window->rebuildMenuTree();
    }
    void TearDown() override
    {
        delete window;
        CostHistoryTest::TearDown();
    }

    // Opens the popup on the selected node and tells whether the item is enabled there.
    bool itemEnabledOn(const QString &key)
    {
        window->selectMenuNode(key);
        window->showPopup(window->mapToGlobal(QPoint(10, 10)));
        const bool on = window->popup()->isItemEnabled(costing::kCostHistoryItem);
        window->popup()->menu()->hide();
        return on;
    }

    QPointer<menu::MenuWindow> window;
    QString dishKey;
};

TEST_F(CostHistoryWindowTest, ThePopupItemShowsTheSelectedDishsFiguresToCopy)
{
    EXPECT_EQ(window->popup()->itemCaption(costing::kCostHistoryItem), u"Динамика стоимости"_s);
    EXPECT_FALSE(itemEnabledOn(menu::variantKey(1)));
    ASSERT_TRUE(itemEnabledOn(dishKey));
    ASSERT_TRUE(window->popup()->choose(costing::kCostHistoryItem));

    auto *shown = window->findChild<costing::DishCostHistoryWindow *>(u"frmCostHistory"_s);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    const costing::DishCostHistory &history = shown->history();
    ASSERT_EQ(history.months.size(), costing::kHistoryMonths);
    EXPECT_EQ(history.today().month, QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));

    // The line chart: one point a month, the cost of a portion.
    const auto costSeries = shown->costChart()->chart()->series();
    ASSERT_EQ(costSeries.size(), 1);
    const QList<QPointF> points = static_cast<QLineSeries *>(costSeries.first())->points();
    ASSERT_EQ(points.size(), costing::kHistoryMonths);
    for (int i = 0; i < points.size(); ++i)
        EXPECT_DOUBLE_EQ(points.at(i).y(), history.months.at(i).cost) << i;
    // Today the deliveries price Картофель 45 a kilogram, with the rule of the point of sale.
    EXPECT_NEAR(points.last().y(), 13.38, 1e-9);

    // The bars: today's part of each product, the largest on top.
    const auto barSeries = shown->productsChart()->chart()->series();
    ASSERT_EQ(barSeries.size(), 1);
    const QBarSet *today = static_cast<QHorizontalBarSeries *>(barSeries.first())->barSets().first();
    ASSERT_EQ(today->count(), 2);
    EXPECT_NEAR(today->at(0), 1.5, 1e-9);
    EXPECT_NEAR(today->at(1), 11.88, 1e-9);

    // The table and what «Копировать» puts on the clipboard: the same figures.
    const QList<QStringList> figures = costing::costHistoryTable(history);
    QTableWidget *table = shown->table();
    ASSERT_EQ(table->rowCount(), costing::kHistoryMonths);
    ASSERT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), u"Себестоимость 1 порции"_s);
    EXPECT_EQ(table->item(11, 1)->text(), u"13,38"_s);
    QTest::mouseClick(shown->findChild<QPushButton *>(u"cmdCopy"_s), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), catalogue::csvText(figures, u'\t'));

    // Ctrl+C copies the cells selected.
    table->clearSelection();
    table->setRangeSelected(QTableWidgetSelectionRange(10, 0, 11, 1), true);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              figures.at(11).at(0) + u'\t' + figures.at(11).at(1) + u'\n' + figures.at(12).at(0) + u'\t'
                  + figures.at(12).at(1) + u'\n');

    // Esc closes it, and it alone.
    const QPointer<costing::DishCostHistoryWindow> guard(shown);
    QApplication::setActiveWindow(shown);
    table->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(window.isNull());
}

} // namespace
