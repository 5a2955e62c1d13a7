#pragma once
// Draws a node whose text ends in bracketed values — a dish "Борщ [12,50] [250]", a recipe
// "Борщ     [250]" — so that the values stay in sight: a text too long for its column loses the
// middle of its name instead ("Борщ из све…картофелем [12,50] [250]"), and shows whole as its
// tooltip. The node's text itself is left as it is.

#include <QStyledItemDelegate>

class QFontMetrics;

namespace widgets {

class NameElidingDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text as drawn in `width` pixels: whole when it fits; else the name shortened in the
    // middle before the bracketed values; the end of the values shortened only when they alone
    // do not fit.
    static QString fittedText(const QString &text, const QFontMetrics &metrics, int width);
    // Where the bracketed values at the end begin (with the blanks before them); the text's
    // length when it has none.
    static qsizetype valuesStart(const QString &text);
    // The width the view's style leaves for the text of an item drawn with `option` (its rect,
    // icon and font set).
    static int textWidth(const QStyleOptionViewItem &option);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace widgets
