#include "shell/widgets/EscapeClose.h"

#include <QKeyEvent>
#include <QWidget>

namespace widgets {

EscapeClose::EscapeClose(QWidget *window, EditInProgress editInProgress)
    : QObject(window), m_window(window), m_editInProgress(std::move(editInProgress))
{
    window->installEventFilter(this);
}

EscapeClose *EscapeClose::install(QWidget *window, EditInProgress editInProgress)
{
    return new EscapeClose(window, std::move(editInProgress));
}

bool EscapeClose::eventFilter(QObject *watched, QEvent *event)
{
    // A key reaches the window itself only when the control that had it let it pass.
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
            && !(m_editInProgress && m_editInProgress())) {
            m_window->close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace widgets
