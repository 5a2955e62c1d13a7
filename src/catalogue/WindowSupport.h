#pragma once
// What the catalogue windows share: the program title of their boxes, the box for a failure the
// data layer reports, the look of their popups and the placement of a window kept in the settings.

#include "shell/Result.h"
#include "shell/SettingsStore.h"

#include <QString>

class QToolButton;
class QWidget;

namespace widgets {
class PopupMenu;
}

namespace catalogue {

QString programTitle();
// The product card's caption, and the settings section of its placement and popups.
QString productsSection();

// A failure the data layer reported (a statement the engine refused...), in a box of its own.
void showFailure(const shell::Error &error);
// showFailure when `result` failed; whether it succeeded.
template<class T>
bool succeeded(const shell::Result<T> &result)
{
    if (!result)
        showFailure(result.error());
    return result.ok();
}

void applyPopupLook(widgets::PopupMenu &popup, const shell::PopupLook &look);

// A square button with a short caption ("+", "<<"...) and its tooltip.
QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip);

// The stored placement of a child window (Height, Width, Top, Left under its section), applied
// to the frame that carries it: its MDI sub-window, or the window itself when it stands alone.
class WindowPlacementKeeper
{
public:
    WindowPlacementKeeper(QWidget *window, shell::SettingsStore &settings, QString section,
                          const shell::WindowPlacement &fallback)
        : m_window(window), m_settings(settings), m_section(std::move(section)), m_fallback(fallback)
    {
    }

    // Applies the stored placement once (the resizes it causes are not written back), then
    // writes what the frame got.
    void restoreOnce();
    // Writes the frame's placement, once it has been restored and unless it is being restored.
    void save();

private:
    QWidget *frame() const;

    QWidget *m_window;
    shell::SettingsStore &m_settings;
    QString m_section;
    shell::WindowPlacement m_fallback;
    bool m_restored = false;
    bool m_restoring = false;
};

} // namespace catalogue
