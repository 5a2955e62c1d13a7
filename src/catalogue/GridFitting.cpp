#include "catalogue/GridFitting.h"

#include "shell/widgets/EditGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidgetItem>
#include <QToolTip>

#include <algorithm>

namespace catalogue {

namespace {

// The whole text of a grid cell or column caption that its column is too narrow for comes up as
// its tooltip.
class FullTextTips final : public QObject
{
public:
    explicit FullTextTips(widgets::EditGrid *grid) : QObject(grid), m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        const auto *help = static_cast<QHelpEvent *>(event);
        QHeaderView *header = m_grid->horizontalHeader();
        QString text;
        bool cut = false;
        if (watched == header->viewport()) {
            const int col = header->logicalIndexAt(help->pos());
            if (const QTableWidgetItem *caption = col >= 0 ? m_grid->horizontalHeaderItem(col) : nullptr) {
                text = caption->text();
                cut = header->sectionSize(col) < header->sectionSizeHint(col);
            }
        } else if (const QTableWidgetItem *cell = m_grid->itemAt(help->pos())) {
            // A cell's own tooltip (the delivery that prices the product) comes first.
            if (!cell->toolTip().isEmpty())
                return QObject::eventFilter(watched, event);
            text = cell->text();
            const QModelIndex index = m_grid->indexFromItem(cell);
            cut = m_grid->columnWidth(index.column()) < m_grid->sizeHintForIndex(index).width();
        }
        if (!text.isEmpty() && cut)
            QToolTip::showText(help->globalPos(), text, static_cast<QWidget *>(watched));
        else
            QToolTip::hideText();
        return true;
    }

private:
    widgets::EditGrid *m_grid;
};

} // namespace

ColumnFitting::ColumnFitting(widgets::EditGrid *grid, int rows) : QObject(grid), m_grid(grid), m_rows(rows)
{
    new FullTextTips(grid);
    m_viewport = grid->viewport();
    m_viewport->installEventFilter(this);
    m_header = grid->horizontalHeader();
    m_header->installEventFilter(this);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Small enough for a small window; the rows scroll.
    const int frame = 2 * grid->frameWidth();
    grid->setMinimumSize(120, grid->horizontalHeader()->sizeHint().height() + 2 * grid->verticalHeader()->defaultSectionSize()
                                  + frame);
    connect(grid, &widgets::EditGrid::columnWidthChanged, this, [this](int col, int) {
        keep(col);
        fit();
    });
    updatePreferredSize();
}

void ColumnFitting::stretch(int col, int letters)
{
    // Measured in letters of the grid's font, so that a larger font asks for a wider column.
    m_stretching.append({col, letters * m_grid->fontMetrics().horizontalAdvance(u'о')});
    updatePreferredSize();
}

void ColumnFitting::keep(int col)
{
    if (m_kept.contains(col))
        return;
    m_kept.append(col);
    updatePreferredSize();
}

void ColumnFitting::setRows(int rows)
{
    m_rows = rows;
    updatePreferredSize();
}

int ColumnFitting::captionWidth(int col) const
{
    const QString caption = m_grid->model()->headerData(col - 1, Qt::Horizontal).toString();
    if (const auto known = m_captionWidths.constFind(caption); known != m_captionWidths.cend())
        return *known;
    // Two pixels besides the style's margins, against rounding in the text's measure.
    const int width = m_grid->horizontalHeader()->sectionSizeHint(col - 1) + 2;
    m_captionWidths.insert(caption, width);
    return width;
}

int ColumnFitting::wantedWidth(int col, bool *stretches) const
{
    const int caption = captionWidth(col);
    *stretches = false;
    if (keeps(col))
        return std::max(caption, m_grid->colWidth(col));
    // A name is not measured: it takes its share of the width, and a longer one is elided with
    // its tooltip rather than pushing the numbers out of sight.
    for (const auto &[stretching, least] : std::as_const(m_stretching)) {
        if (stretching == col) {
            *stretches = true;
            return std::max(caption, least);
        }
    }
    // Numbers and dates are never cut: the cells' own measure (public on the view; the table
    // keeps its override protected).
    const QAbstractItemView *view = m_grid;
    return std::max(caption, view->sizeHintForColumn(col - 1));
}

void ColumnFitting::updatePreferredSize()
{
    int width = 0;
    for (int c = 1; c <= m_grid->cols(); ++c) {
        bool stretches = false;
        if (!m_grid->isColumnHidden(c - 1))
            width += wantedWidth(c, &stretches);
    }
    const int frame = 2 * m_grid->frameWidth();
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    const int height = m_grid->horizontalHeader()->sizeHint().height()
                       + m_rows * m_grid->verticalHeader()->defaultSectionSize() + frame;
    // Room for a vertical scroll bar, so that a grid with more rows than that still shows every
    // column whole.
    m_grid->setPreferredSize(QSize(width + frame + scrollBar, height));
}

void ColumnFitting::fit()
{
    if (m_fitting)
        return;
    m_fitting = true;
    struct Want
    {
        int col;
        int width;
        bool stretches;
    };
    QList<Want> wants;
    int used = 0;
    int shared = 0;
    for (int c = 1; c <= m_grid->cols(); ++c) {
        if (m_grid->isColumnHidden(c - 1))
            continue;
        Want want{c, 0, false};
        want.width = wantedWidth(c, &want.stretches);
        used += want.width;
        if (want.stretches)
            shared += want.width;
        wants.append(want);
    }
    // The free width goes to the stretching columns in proportion to their widths.
    int free = m_grid->viewport()->width() - used;
    if (free > 0 && shared > 0) {
        int left = free;
        Want *last = nullptr;
        for (Want &w : wants) {
            if (!w.stretches)
                continue;
            const int extra = int(qint64(free) * w.width / shared);
            w.width += extra;
            left -= extra;
            last = &w;
        }
        last->width += left;
    }
    for (const Want &w : std::as_const(wants)) {
        if (m_grid->colWidth(w.col) != w.width)
            m_grid->setColWidth(w.col, w.width);
    }
    m_fitting = false;
}

bool ColumnFitting::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport and header are compared by their stored addresses: while the grid is being
    // destroyed its children still send events here, and the grid is no longer a view to ask.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        fit();
    else if (watched == m_header
             && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        m_captionWidths.clear();
    return QObject::eventFilter(watched, event);
}

} // namespace catalogue
