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
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && !m_accepts(text.at(0).unicode()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

std::function<bool(int)> acceptsOnly(const QString &allowed)
{
    return [allowed](int code) { return (code >= 0 && code < 27) || allowed.contains(QChar(code)); };
}

} // namespace widgets
