/*
 * Carries a window's placement between its settings section and its frame, converting stored twips
 * to pixels and back. Both restore() forms raise m_restoring while they change the frame, so a
 * save() triggered by the resulting move or resize returns at once instead of overwriting the
 * stored values.
 */
#include "shell/widgets/WindowPlacementKeeper.h"

#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace widgets {

namespace {

constexpr int kNormal = 0;
constexpr int kMinimised = 1;
constexpr int kMaximised = 2;

} // namespace

WindowPlacementKeeper::WindowPlacementKeeper(shell::SettingsStore &settings, QString section,
                                             shell::WindowPlacement defaults, KeepsState keepsState)
    : m_settings(settings), m_section(std::move(section)), m_defaults(defaults), m_keepsState(keepsState)
{
}

QWidget *WindowPlacementKeeper::frameOf(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

void WindowPlacementKeeper::restore(QWidget *frame)
{
    constexpr int px = shell::kTwipsPerPixel;
    m_restoring = true;
    if (m_keepsState == KeepsState::Yes && m_settings.windowState(m_section) != kNormal) {
        frame->showMaximized();
    } else {
        const shell::WindowPlacement p = m_settings.placement(m_section, m_defaults);
        // Integer division turns a size below one pixel into 0, which counts as empty and leaves
        // the frame's current size alone.
        if (p.width / px > 0 && p.height / px > 0)
            frame->resize(p.width / px, p.height / px);
        frame->move(p.left / px, p.top / px);
    }
    m_restoring = false;
}

void WindowPlacementKeeper::restore(QWidget *frame, const QSize &firstSize)
{
    // For a window that keeps its state, a stored non-normal state also counts as placed before,
    // even with no size stored.
    const bool placedBefore = m_settings.hasPlacement(m_section)
        || (m_keepsState == KeepsState::Yes && m_settings.windowState(m_section) != kNormal);
    if (placedBefore || !firstSize.isValid()) {
        restore(frame);
        return;
    }
    constexpr int px = shell::kTwipsPerPixel;
    QSize room;
    if (const QWidget *area = frame->parentWidget())
        room = area->size();
    else if (const QScreen *screen = frame->screen())
        room = screen->availableSize();
    m_restoring = true;
    // boundedTo limits each dimension separately: 900 by 700 in a room of 800 by 720 becomes 800
    // by 700.
    frame->resize(room.isValid() ? firstSize.boundedTo(room) : firstSize);
    frame->move(m_defaults.left / px, m_defaults.top / px);
    m_restoring = false;
}

void WindowPlacementKeeper::save(const QWidget *frame)
{
    if (m_restoring)
        return;
    const int state = frame->isMaximized() ? kMaximised : frame->isMinimized() ? kMinimised : kNormal;
    if (m_keepsState == KeepsState::Yes) {
        m_settings.setWindowState(m_section, state);
        // For a window that keeps its state, the normal size and position stored earlier survive
        // while it is maximised or minimised.
        if (state != kNormal)
            return;
    }
    constexpr int px = shell::kTwipsPerPixel;
    const QRect g = frame->geometry();
    // The braces follow the order height, width, top, left.
    m_settings.setPlacement(m_section, {g.height() * px, g.width() * px, g.y() * px, g.x() * px});
}

} // namespace widgets
