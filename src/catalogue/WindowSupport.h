#pragma once
// What the catalogue windows share: the program title of their boxes, the settings they read,
// the placement of the product card and the look of its popups.

#include <QString>

class QWidget;

namespace widgets {
class PopupMenu;
}

namespace catalogue {

QString programTitle();
// Section of the product card's settings (its caption).
QString productsSection();

// A whole number stored under `section`/`key`; `fallback` when absent or not a number.
int intSetting(const QString &section, const QString &key, int fallback);
bool trueSetting(const QString &section, const QString &key, const QString &fallback);

// The card's popups: Popup_Meh_XP and Popup_Meh_GradientHighlight of section "Продукты".
void applyCardPopupLook(widgets::PopupMenu &popup);

// The frame that carries a child window's size and position: its MDI sub-window, or the
// window itself when it stands alone.
QWidget *placementFrame(QWidget *window);
// Applies Height, Width, Top, Left (1/1440 inch) of `section` to the frame, with the restoring
// flag raised so that the resizes this causes are not written back.
void restorePlacement(QWidget *window, const QString &section, int defHeight, int defWidth, int defTop, int defLeft);
// Writes the frame's current placement unless a placement is being restored.
void savePlacement(QWidget *window, const QString &section);

} // namespace catalogue
