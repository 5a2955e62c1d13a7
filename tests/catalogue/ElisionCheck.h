#pragma once
// Which captions and visible cells of a view are cut, measured the way the view itself elides
// them: the style's label and text rectangles, the item's own font and icon, and
// QFontMetrics::elidedText against the room left.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>

namespace cattest {

// The view's own delegate fills the option as it does for painting.
struct ItemOption : QStyledItemDelegate
{
    using QStyledItemDelegate::initStyleOption;
};

// "caption: …" and "row,column: …" for every visible caption and cell whose text is elided.
inline QStringList elidedTexts(const QTableView *view)
{
    QStringList cut;
    const QAbstractItemModel *model = view->model();
    const QHeaderView *header = view->horizontalHeader();
    const QStyle *style = header->style();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        QStyleOptionHeader caption;
        caption.initFrom(header);
        caption.rect = QRect(0, 0, header->sectionSize(c), header->height());
        caption.section = c;
        caption.orientation = Qt::Horizontal;
        caption.text = model->headerData(c, Qt::Horizontal).toString();
        caption.textAlignment = header->defaultAlignment();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
            caption.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &caption, header);
        if (caption.fontMetrics.elidedText(caption.text, Qt::ElideRight, label.width()) != caption.text)
            cut.append(QStringLiteral("caption: ") + caption.text);
    }
    const QRect shown = view->viewport()->rect();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    ItemOption delegate;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            if (header->isSectionHidden(c) || !view->visualRect(index).intersects(shown))
                continue;
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.widget = view;
            option.font = view->font();
            option.fontMetrics = view->fontMetrics();
            option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
            option.textElideMode = view->textElideMode();
            option.rect = view->visualRect(index);
            delegate.initStyleOption(&option, index);
            if (option.text.isEmpty())
                continue;
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view).width() - 2 * margin;
            if (option.fontMetrics.elidedText(option.text, option.textElideMode, room) != option.text)
                cut.append(QStringLiteral("%1,%2: %3").arg(r + 1).arg(c + 1).arg(option.text));
        }
    }
    return cut;
}

} // namespace cattest
