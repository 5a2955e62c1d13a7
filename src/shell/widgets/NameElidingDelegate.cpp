/*
 * Draws item texts so that bracketed values at their end survive a narrow column. Both paint and
 * helpEvent fill a copy of the option, take the room from textWidth and pass the text to
 * fittedText, which splits it at valuesStart. Because they share this calculation, the full-text
 * tooltip appears just when the drawn text was changed.
 */
#include "shell/widgets/NameElidingDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

const QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

// Walks back over one bracket pair at a time. In "Борщ [12,50] [250]" the start goes from 18 to
// 13, over the blank to 12, then to 5 and over the blank to 4, where "щ" ends the walk. A "]"
// without a "[" before it stops it too.
qsizetype NameElidingDelegate::valuesStart(const QString &text)
{
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1) == u']') {
        const qsizetype open = text.lastIndexOf(u'[', start - 1);
        if (open < 0)
            break;
        start = open;
        while (start > 0 && text.at(start - 1) == u' ')
            --start;
    }
    return start;
}

QString NameElidingDelegate::fittedText(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype start = valuesStart(text);
    if (start == 0 || start == text.size())
        return metrics.elidedText(text, Qt::ElideRight, width);
    // The gap before the values shrinks to one blank once the name has to give way.
    const QString values = u' ' + text.mid(start).trimmed();
    // In 200 pixels with values 90 wide, the name gets 110; with an ellipsis of 10 it needs at
    // least 30, so it is shortened to fit 110.
    const int nameWidth = width - metrics.horizontalAdvance(values);
    if (nameWidth < metrics.horizontalAdvance(u"…"_s) * 3)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    return metrics.elidedText(text.left(start), Qt::ElideMiddle, nameWidth) + values;
}

int NameElidingDelegate::textWidth(const QStyleOptionViewItem &option)
{
    const QStyle *style = styleOf(option);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    // The style draws the text inside a margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    // A rectangle of 120 with a frame margin of 2 leaves 120 - 2 * 3 = 114.
    return text.width() - 2 * margin;
}

void NameElidingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text = fittedText(opt.text, opt.fontMetrics, textWidth(opt));
    // Drawn through the style directly, because the base class's paint would call initStyleOption
    // again and bring back the full text.
    styleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

bool NameElidingDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event && view && index.isValid() && event->type() == QEvent::ToolTip) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (fittedText(opt.text, opt.fontMetrics, textWidth(opt)) != opt.text) {
            // The whole text, and the node's own tooltip under it.
            const QString own = index.data(Qt::ToolTipRole).toString();
            QToolTip::showText(event->globalPos(), own.isEmpty() ? opt.text : opt.text + u'\n' + own, view);
            return true;
        }
    }
    // Texts that fit whole get the base class's handling, which shows the item's own tooltip.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace widgets
