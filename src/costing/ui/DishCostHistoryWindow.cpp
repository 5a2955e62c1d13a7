/*
 * Shows one dish's cost history as a line chart, a bar chart and a table, all drawn from the
 * single copy in m_history. setHistory is the way in for new figures: it replaces the copy, then
 * rewrites the heading, both charts and the table, so the parts cannot disagree. The constructor
 * builds every widget first and calls setHistory last, because that call writes into them. Copying
 * puts tab-separated text on the clipboard, either the whole table rebuilt from m_history or just
 * the cells selected in the grid.
 */
#include "costing/ui/DishCostHistoryWindow.h"

#include "catalogue/CsvText.h"
#include "costing/CardFigures.h"
#include "shell/Numbers.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

// The legend is hidden because each chart holds a single series, whose meaning its title already
// gives.
QChartView *chartView(QWidget *parent, const QString &name, const QString &title)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 220);
    QChart *c = view->chart();
    c->setTitle(title);
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    c->setMargins(QMargins(2, 2, 2, 2));
    c->legend()->hide();
    return view;
}

void clearChart(QChart *c)
{
    // This also deletes the series, which ends the hover connection made for the old line.
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
}

// From 0 to a little above the largest value, in round steps.
QValueAxis *amountAxis(double largest)
{
    // Created without a parent; the chart takes ownership when the caller passes it to addAxis.
    auto *axis = new QValueAxis;
    // Room above the largest for the value written beside it.
    axis->setRange(0, largest > 0 ? largest * 1.25 : 1.0);
    // Must follow setRange, since it rounds the range already set: a largest value of 90 asks for
    // 0 to 112.5, and the axis then ends at a round number that still covers it.
    axis->applyNiceNumbers();
    axis->setLabelFormat(u"%.2f"_s);
    return axis;
}

} // namespace

DishCostHistoryWindow::DishCostHistoryWindow(const DishCostHistory &history, const QString &heading, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"frmCostHistory"_s);
    m_heading = new QLabel(this);
    m_heading->setObjectName(u"lblDish"_s);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_heading->setWordWrap(true);
    m_costChart = chartView(this, u"chtCost"_s, u"Себестоимость 1 порции по месяцам"_s);
    m_productsChart = chartView(this, u"chtProducts"_s, u"Из чего складывается себестоимость сегодня"_s);

    m_table = new QTableWidget(this);
    m_table->setObjectName(u"grdHistory"_s);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    // The table has its own handling of the copy key, so the filter has to see the key press
    // before the table does.
    m_table->installEventFilter(this);

    m_copyButton = new QPushButton(u"&Копировать"_s, this);
    m_copyButton->setObjectName(u"cmdCopy"_s);
    m_copyButton->setToolTip(u"Скопировать таблицу для вставки в электронную таблицу"_s);
    m_closeButton = new QPushButton(u"&Закрыть"_s, this);
    m_closeButton->setObjectName(u"cmdClose"_s);
    connect(m_copyButton, &QPushButton::clicked, this, &DishCostHistoryWindow::copyTable);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *charts = new QHBoxLayout;
    charts->addWidget(m_costChart, 3);
    charts->addWidget(m_productsChart, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(charts, 3);
    layout->addWidget(m_table, 2);
    layout->addLayout(buttons);
    resize(1100, 720);

    setHistory(history, heading);
}

void DishCostHistoryWindow::setHistory(const DishCostHistory &history, const QString &heading)
{
    // Kept as a member because the hover handler and copyTable read the figures long after this
    // call has returned.
    m_history = history;
    // Only the part of the heading before its first comma goes into the title: "Борщ, 250 г" gives
    // "Борщ".
    setWindowTitle(u"Динамика стоимости — "_s + heading.section(u',', 0, 0));
    QString text = heading;
    if (!m_history.months.isEmpty()) {
        const MonthCost &today = m_history.today();
        // Takes the cost as text from the table's last row, column 1, so the heading and the grid
        // show the same rounding. This relies on today's month being the last row and the portion
        // cost the second column; without months there is no such row, hence the test above.
        text += u"\nСебестоимость 1 порции сегодня: "_s + costHistoryTable(m_history).last().at(1);
        if (!today.unpriced.isEmpty())
            text += u" (без цены: "_s + today.unpriced.join(u", "_s) + u')';
    }
    m_heading->setText(text);
    drawCostChart();
    drawProductsChart();
    fillTable();
}

// A point's x is the month's index in m_history.months. The category axis puts its i-th label at x
// = i, so each point stands above its own month as long as labels and points are appended in the
// same loop.
void DishCostHistoryWindow::drawCostChart()
{
    QChart *c = m_costChart->chart();
    clearChart(c);
    auto *series = new QLineSeries;
    series->setName(u"Себестоимость 1 порции"_s);
    series->setPointsVisible(true);
    // The figures are in the table; a point names its month and cost when the pointer is on it.
    connect(series, &QLineSeries::hovered, this, [this](const QPointF &at, bool state) {
        // The pointer may be anywhere along the line, so x is rounded to the nearest month: 3.4
        // names month 3 and 3.6 names month 4. The test below hides the tip when the pointer
        // leaves the line or the index falls outside the list.
        const qsizetype i = qRound(at.x());
        if (!state || i < 0 || i >= m_history.months.size()) {
            QToolTip::hideText();
            return;
        }
        const MonthCost &m = m_history.months.at(i);
        QToolTip::showText(QCursor::pos(), historyMonthText(m.month) + u": "_s + shell::formatAmount(m.cost),
                           m_costChart);
    });
    QStringList months;
    double largest = 0;
    for (qsizetype i = 0; i < m_history.months.size(); ++i) {
        const MonthCost &m = m_history.months.at(i);
        months.append(m.month.toString(u"MM.yy"_s)); // short enough for twelve under the chart
        series->append(qreal(i), m.cost);
        largest = std::max(largest, m.cost);
    }
    c->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(months);
    axis->setLabelsAngle(-60); // twelve months whole in a narrow chart
    c->addAxis(axis, Qt::AlignBottom);
    QValueAxis *amounts = amountAxis(largest);
    amounts->setTitleText(u"руб."_s);
    c->addAxis(amounts, Qt::AlignLeft);
    // attachAxis works only for a series and an axis that the chart already holds, so the
    // addSeries and addAxis calls must come first.
    series->attachAxis(axis);
    series->attachAxis(amounts);
}

// today.productCosts runs parallel to m_history.products: the same index means the same product in
// both. With no months the chart is left cleared.
void DishCostHistoryWindow::drawProductsChart()
{
    QChart *c = m_productsChart->chart();
    clearChart(c);
    if (m_history.months.isEmpty())
        return;
    const MonthCost &today = m_history.today();
    // The largest part on top.
    QList<qsizetype> order(m_history.products.size());
    // Sorts product indices instead of the products, so names and costs stay paired. The axis
    // draws its first category at the bottom, hence the ascending order: costs 5, 12, 3 give the
    // order 2, 0, 1, and the bars read 3, 5, 12 from bottom to top. Equal costs keep the order of
    // the product list.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return today.productCosts.at(a) < today.productCosts.at(b); });
    auto *set = new QBarSet(u"Сегодня"_s);
    QStringList names;
    for (qsizetype p : std::as_const(order)) {
        QString name = m_history.products.at(p).name;
        if (today.unpriced.contains(name))
            name += u" (нет цены)"_s;
        // The name and the bar value are appended in the same pass, which is what ties each label
        // to its bar.
        names.append(name);
        set->append(shell::roundMoney(today.productCosts.at(p))); // the bar's label to the kopeck
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(u"@value"_s);
    series->setLabelsPrecision(4);
    set->setLabelColor(Qt::black);
    c->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(names);
    c->addAxis(axis, Qt::AlignLeft);
    // max_element on an empty list returns the end iterator, which must not be dereferenced; 0
    // makes amountAxis fall back to its range of 0 to 1.
    const double largest =
        today.productCosts.isEmpty() ? 0 : *std::max_element(today.productCosts.cbegin(), today.productCosts.cend());
    QValueAxis *amounts = amountAxis(largest);
    c->addAxis(amounts, Qt::AlignBottom);
    series->attachAxis(axis);
    series->attachAxis(amounts);
}

void DishCostHistoryWindow::fillTable()
{
    // Row 0 holds the captions and becomes the header, so row r of the list lands in grid row r -
    // 1: 13 rows give 12 in the grid. The caption row has to be there even for an empty history,
    // because first() is called without a check.
    const QList<QStringList> rows = costHistoryTable(m_history);
    m_table->clear();
    m_table->setRowCount(int(rows.size()) - 1);
    m_table->setColumnCount(int(rows.first().size()));
    m_table->setHorizontalHeaderLabels(rows.first());
    for (int r = 1; r < rows.size(); ++r) {
        for (int col = 0; col < rows.at(r).size(); ++col) {
            auto *item = new QTableWidgetItem(rows.at(r).at(col));
            // Amounts line up at the right, as in a spreadsheet.
            if (col > 0 && col + 1 < rows.at(r).size())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item.
            m_table->setItem(r - 1, col, item);
        }
    }
    m_table->resizeColumnsToContents();
    // Today's month in sight.
    m_table->scrollToBottom();
}

void DishCostHistoryWindow::copyTable()
{
    QApplication::clipboard()->setText(catalogue::csvText(costHistoryTable(m_history), u'\t'));
}

// Copies the smallest rectangle that encloses every selected range, without captions. Cells inside
// it that are not selected become empty fields, so the others keep their relative places:
// selecting row 0, column 1 and row 2, column 3 gives three rows of three fields, seven of them
// empty. With nothing selected the whole table is copied, captions included.
void DishCostHistoryWindow::copySelection()
{
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (ranges.isEmpty()) {
        copyTable();
        return;
    }
    int top = ranges.first().topRow(), bottom = ranges.first().bottomRow();
    int left = ranges.first().leftColumn(), right = ranges.first().rightColumn();
    for (const QTableWidgetSelectionRange &r : ranges) {
        top = std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
        left = std::min(left, r.leftColumn());
        right = std::max(right, r.rightColumn());
    }
    QList<QStringList> block;
    for (int row = top; row <= bottom; ++row) {
        QStringList fields;
        for (int col = left; col <= right; ++col) {
            const QTableWidgetItem *item = m_table->item(row, col);
            fields.append(item && item->isSelected() ? item->text() : QString());
        }
        block.append(fields);
    }
    QApplication::clipboard()->setText(catalogue::csvText(block, u'\t'));
}

// Returning true stops the key press here; otherwise the table would go on to put its own copy of
// the current cell on the clipboard over the block.
bool DishCostHistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace costing
