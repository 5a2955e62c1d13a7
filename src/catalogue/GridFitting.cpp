#include "catalogue/GridFitting.h"

#include "shell/widgets/EditGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidgetItem>
#include <QToolTip>

#include <algorithm>

namespace catalogue {

namespace {

// Header captions too long for their column end in "..." instead of being cut at both sides.
class ElidingHeaderStyle final : public QProxyStyle
{
public:
    explicit ElidingHeaderStyle(QObject *owner) : QProxyStyle(nullptr) { setParent(owner); }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_HeaderLabel) {
            if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
                QStyleOptionHeader elided = *header;
                const int room = header->rect.width() - 4;
                elided.text = header->fontMetrics.elidedText(header->text, Qt::ElideRight, room);
                QProxyStyle::drawControl(element, &elided, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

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
        QString text;
        int room = 0;
        QHeaderView *header = m_grid->horizontalHeader();
        if (watched == header->viewport()) {
            const int col = header->logicalIndexAt(help->pos());
            if (const QTableWidgetItem *caption = col >= 0 ? m_grid->horizontalHeaderItem(col) : nullptr) {
                text = caption->text();
                room = header->sectionSize(col) - 4;
            }
        } else if (const QTableWidgetItem *cell = m_grid->itemAt(help->pos())) {
            text = cell->text();
            room = m_grid->visualItemRect(cell).width() - 6;
        }
        if (!text.isEmpty() && m_grid->fontMetrics().horizontalAdvance(text) > room)
            QToolTip::showText(help->globalPos(), text, static_cast<QWidget *>(watched));
        else
            QToolTip::hideText();
        return true;
    }

private:
    widgets::EditGrid *m_grid;
};

} // namespace

void fitGridToColumns(widgets::EditGrid *grid, int rows)
{
    constexpr int maxColumnsWidth = 600;
    QHeaderView *header = grid->horizontalHeader();
    header->setStyle(new ElidingHeaderStyle(header));
    new FullTextTips(grid);
    int columns = 0;
    for (int c = 1; c <= grid->cols(); ++c) {
        if (!grid->isColumnHidden(c - 1))
            columns += grid->colWidth(c);
    }
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    grid->setMinimumWidth(std::min(columns, maxColumnsWidth) + frame + scrollBar);
    grid->setMinimumHeight(header->sizeHint().height() + rows * grid->verticalHeader()->defaultSectionSize()
                           + frame + scrollBar);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

} // namespace catalogue
