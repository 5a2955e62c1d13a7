/*
 * Turns a command or a plain icon name into a QIcon, asking the desktop theme first and the
 * embedded PNG files second.
 */
#include "shell/widgets/CommandIcons.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The resources of a static library are registered by hand, outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(widget_icons);
}

namespace widgets {

QString themeIconName(CommandIcon which)
{
    switch (which) {
    case CommandIcon::Products: return u"x-office-address-book"_s;
    case CommandIcon::Suppliers: return u"system-users"_s;
    case CommandIcon::PriceListImport: return u"document-open"_s;
    case CommandIcon::Menu: return u"accessories-text-editor"_s;
    case CommandIcon::Settings: return u"preferences-system"_s;
    case CommandIcon::MenuVariants: return u"document-properties"_s;
    case CommandIcon::PointsOfSale: return u"go-home"_s;
    case CommandIcon::About: return u"help-about"_s;
    }
    return QString();
}

QIcon commandIcon(CommandIcon which)
{
    return themedIcon(themeIconName(which));
}

QIcon ownIcon(const QString &name)
{
    // The static runs the registration once, on the first call and ahead of the file checks below,
    // which need the resources registered.
    static const bool registered = [] {
        initIconResources();
        return true;
    }();
    Q_UNUSED(registered);
    QIcon own;
    // For "go-next" this tries go-next-16.png, then the 24 and 32 versions. Sizes without a file
    // are skipped, so with none found the icon stays null.
    for (int size : {16, 24, 32}) {
        const QString file = u":/sebestoy/icons/%1-%2.png"_s.arg(name).arg(size);
        if (QFile::exists(file))
            own.addFile(file, QSize(size, size));
    }
    return own;
}

QIcon themedIcon(const QString &name)
{
    // The fallback is an ordinary argument, so it is built on each call, even when the theme has
    // the icon.
    return QIcon::fromTheme(name, ownIcon(name));
}

} // namespace widgets
