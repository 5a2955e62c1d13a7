#pragma once
// The pictures of the program's commands: the desktop's icon theme where it has one that fits
// (freedesktop names), else the program's own.

#include <QIcon>
#include <QString>

namespace widgets {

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
// The program's own picture alone.
QIcon ownCommandIcon(CommandIcon which);

} // namespace widgets
