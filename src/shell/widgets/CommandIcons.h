#pragma once
// The pictures of the program's commands and buttons: the desktop's icon theme where it has the
// freedesktop icon named, else the program's own picture of it (icons/NAME.svg, embedded in the
// sizes scripts/make-icons renders).

#include <QIcon>
#include <QString>

namespace widgets {

// The commands of the main menu.
enum class CommandIcon {
    Products,
    Suppliers,
    PriceListImport,
    Menu,
    Settings,
    MenuVariants,
    PointsOfSale,
    About,
};

// The theme's name for it ("x-office-address-book", "help-about", …).
QString themeIconName(CommandIcon which);
// The theme's icon, falling back to the program's own picture.
QIcon commandIcon(CommandIcon which);

// The theme's icon of that freedesktop name (go-next, list-add…), falling back to the program's
// own picture of it.
QIcon themedIcon(const QString &name);
// The program's own picture of that name alone; a null icon when it has none.
QIcon ownIcon(const QString &name);

} // namespace widgets
