/*
 * Climbs from the source itself through its parents and hands the text to the first widget
 * implementing the interface; a null source returns false.
 */
#include "shell/widgets/StatusMessage.h"

#include <QWidget>

namespace widgets {

bool showStatusMessage(const QWidget *source, const QString &text)
{
    for (const QWidget *w = source; w; w = w->parentWidget()) {
        if (auto *sink = dynamic_cast<shell::StatusMessages *>(const_cast<QWidget *>(w))) {
            sink->showStatusMessage(text);
            return true;
        }
    }
    return false;
}

} // namespace widgets
