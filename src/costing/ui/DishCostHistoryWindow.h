#pragma once
// «Динамика стоимости» of the menu window: what the selected dish's portion cost in each of the
// last twelve months (a line chart), which products make up its cost today (a bar chart), and
// the same figures as a table the user can copy into a spreadsheet.

#include "costing/CostHistory.h"

#include <QWidget>

class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;

namespace costing {

class DishCostHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    // `heading` names the dish, its output and the point of sale.
    DishCostHistoryWindow(const DishCostHistory &history, const QString &heading, QWidget *parent = nullptr);

    void setHistory(const DishCostHistory &history, const QString &heading);
    const DishCostHistory &history() const { return m_history; }

    QChartView *costChart() const { return m_costChart; }
    QChartView *productsChart() const { return m_productsChart; }
    QTableWidget *table() const { return m_table; }

    // The whole table with its captions, tab-separated, to the clipboard (cmdCopy).
    void copyTable();
    // The selected cells' block, tab-separated, to the clipboard (Ctrl+C in the table).
    void copySelection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawCostChart();
    void drawProductsChart();
    void fillTable();

    DishCostHistory m_history;
    QLabel *m_heading = nullptr;
    QChartView *m_costChart = nullptr;
    QChartView *m_productsChart = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace costing
