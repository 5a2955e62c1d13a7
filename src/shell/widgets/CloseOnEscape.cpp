/*
 * Ties an Escape shortcut to a window: the optional callback goes first, and the window's frame
 * closes only if no edit was ended.
 */
#include "shell/widgets/CloseOnEscape.h"

#include "shell/widgets/WindowPlacementKeeper.h"

#include <QShortcut>
#include <QWidget>

namespace widgets {

void closeOnEscape(QWidget *window, std::function<bool()> cancelEdit)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName(QStringLiteral("scEscape"));
    // Limits Esc to the window that holds the focus, so open child windows do not compete for it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, window, [window, cancelEdit = std::move(cancelEdit)] {
        if (cancelEdit && cancelEdit())
            return;
        WindowPlacementKeeper::frameOf(window)->close();
    });
}

} // namespace widgets
