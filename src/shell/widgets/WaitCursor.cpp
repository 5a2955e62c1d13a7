/*
 * Pushes an override cursor on construction and pops it on destruction, so objects may nest; m_on
 * pairs each pop with a push.
 */
#include "shell/widgets/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace widgets {

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_on = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_on)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace widgets
