#include "shell/widgets/CharFilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace widgets {

CharFilter::CharFilter(QWidget *field, std::function<bool(int)> accepts) : QObject(field), m_accepts(std::move(accepts))
{
    field->installEventFilter(this);
}

bool CharFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_accepts) {
        // Control characters (Backspace, Esc, the 127 that Delete carries on X11, Ctrl+C and
        // Ctrl+V) are editing keys, never typed text.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !m_accepts(text.at(0).unicode()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

std::function<bool(int)> acceptsOnly(const QString &allowed)
{
    return [allowed](int code) { return (code >= 0 && code < 27) || allowed.contains(QChar(code)); };
}

} // namespace widgets
