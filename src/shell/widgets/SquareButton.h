#pragma once
// The small square buttons of the windows' button rows ("+", "<<"...).

#include <QString>

class QToolButton;
class QWidget;

namespace widgets {

// A square button with a short caption and its tooltip; with an icon (a freedesktop name, see
// themedIcon) the picture stands for the caption.
QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip,
                          const QString &icon = QString());

} // namespace widgets
