#pragma once
// The placement a window remembers between runs: its size and position in the settings section
// named like its caption (keys Height, Width, Top, Left in 1/1440 inch) and, for a window that
// keeps it, its WindowState ("0" normal, "1" minimised, "2" maximised). While the stored
// placement is applied, the moves and resizes this causes are not written back.

#include "shell/SettingsStore.h"

#include <QSize>
#include <QString>

class QWidget;

namespace widgets {

class WindowPlacementKeeper
{
public:
    enum class KeepsState { No, Yes };

    WindowPlacementKeeper(shell::SettingsStore &settings, QString section, shell::WindowPlacement defaults,
                          KeepsState keepsState = KeepsState::No);

    // The placement used while none is stored; a window that measures its contents sets it
    // before its first restore().
    void setDefaults(const shell::WindowPlacement &defaults) { m_defaults = defaults; }

    // The frame that carries a window's placement: its MDI sub-window, or the window itself.
    static QWidget *frameOf(QWidget *window);

    // Applies the stored placement to `frame`: maximised when a state other than "0" is stored
    // (the four size keys are then not read), else the stored size (when it is not empty) and
    // position.
    void restore(QWidget *frame);
    // The same; but a window never placed before (no size stored) opens at `firstSize` (a frame
    // size that shows its contents whole), as far as the area it opens in allows, at the default
    // position.
    void restore(QWidget *frame, const QSize &firstSize);
    // Writes the frame's placement, unless restore() is under way: its state first, when the
    // window keeps it, and its size and position when it is neither maximised nor minimised.
    void save(const QWidget *frame);

    bool isRestoring() const { return m_restoring; }

private:
    shell::SettingsStore &m_settings;
    QString m_section;
    shell::WindowPlacement m_defaults;
    KeepsState m_keepsState;
    bool m_restoring = false;
};

} // namespace widgets
