#include "catalogue/WindowSupport.h"

#include "platform/Dialogs.h"
#include "shell/widgets/PopupMenu.h"

#include <QIcon>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The resources of a static library are registered by hand, outside any namespace.
static void initCatalogueResources()
{
    Q_INIT_RESOURCE(catalogue_ui);
}

namespace catalogue {

QString productsSection()
{
    return u"Продукты"_s;
}

void showFailure(const shell::Error &error)
{
    platform::showMessage(programTitle(), error.text);
}

void applyPopupLook(widgets::PopupMenu &popup, const shell::PopupLook &look)
{
    popup.setOfficeXpStyle(look.officeXpStyle);
    popup.setGradientHighlight(look.gradientHighlight);
    popup.setButtonHighlight(look.buttonHighlight);
    popup.setHeaderStyle(look.headerStyle);
}

QIcon catalogueIcon(const QString &name)
{
    static const bool registered = [] {
        initCatalogueResources();
        return true;
    }();
    Q_UNUSED(registered);
    QIcon own;
    for (int size : {16, 24, 32})
        own.addFile(u":/sebestoy/catalogue/%1-%2.png"_s.arg(name).arg(size), QSize(size, size));
    return QIcon::fromTheme(name, own);
}

QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip,
                          const QString &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    if (!icon.isEmpty())
        b->setIcon(catalogueIcon(icon));
    const int side = b->fontMetrics().height() + 12;
    b->setFixedSize(side, side);
    return b;
}

} // namespace catalogue
