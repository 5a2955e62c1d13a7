/*
 * Builds a QToolButton owned by the given parent, with its size taken from the font.
 */
#include "shell/widgets/SquareButton.h"

#include "shell/widgets/CommandIcons.h"

#include <QToolButton>

namespace widgets {

QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip,
                          const QString &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    if (!icon.isEmpty())
        b->setIcon(themedIcon(icon));
    // The side follows the text height: a 16-pixel font gives 16 + 12 = 28 pixels.
    const int side = b->fontMetrics().height() + 12;
    b->setFixedSize(side, side);
    return b;
}

} // namespace widgets
