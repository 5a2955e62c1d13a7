#include "catalogue/WindowSupport.h"

#include "platform/Dialogs.h"
#include "shell/widgets/CommandIcons.h"
#include "shell/widgets/PopupMenu.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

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

QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip,
                          const QString &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    if (!icon.isEmpty())
        b->setIcon(widgets::themedIcon(icon));
    const int side = b->fontMetrics().height() + 12;
    b->setFixedSize(side, side);
    return b;
}

} // namespace catalogue
